/*
 * Keeps both stored forms of an exception's text in step and raises the silent EAbort.
 */
#include "platform/rtl/Exceptions.h"

namespace vcl {

Exception::Exception(const QString& Message) : FMessage(Message), FWhat(Message.toUtf8()) {}

void Exception::SetMessage(const QString& Value) {
    FMessage = Value;
    FWhat = Value.toUtf8();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

}  // namespace vcl
