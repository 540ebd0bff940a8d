/*
 * Tells whether a mechanism may be offered, by matching its ServiceName exactly against a fixed
 * list.
 */
#include "platform/mail/SASL.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vcl {

bool TIdSASL::IsOffered() const {
    static const QStringList offered = {u"PLAIN"_s, u"LOGIN"_s, u"CRAM-MD5"_s, u"DIGEST-MD5"_s};
    return offered.contains(ServiceName());
}

}  // namespace vcl
