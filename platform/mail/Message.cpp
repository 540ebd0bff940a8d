/*
 * Builds and resets outgoing messages, and refuses attachment files that can't be read at the
 * moment they are added.
 */
#include "platform/mail/Message.h"

#include "platform/mail/MailExceptions.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const QString DefaultContentType = u"text/plain"_s;

}  // namespace

// A directory fails too, as isFile is false for it.
void CheckAttachmentFile(const QString& FileName) {
    const QFileInfo info(FileName);
    if (!info.isFile() || !info.isReadable())
        throw EIdMessageException(u"Attachment file \"%1\" not found or not readable"_s.arg(FileName));
}

TIdAttachmentFile::TIdAttachmentFile(const QString& AFileName)
    : FStoredPathName(AFileName), FFileName(QFileInfo(AFileName).fileName()) {}

TIdText::TIdText(const QString& AContentType) : FBody(std::make_unique<TStringList>()), FContentType(AContentType) {}

TIdAttachmentFile& TIdMessageParts::AddFile(const QString& AFileName) {
    // Checked before the list grows, so a refused file leaves the attachments unchanged.
    CheckAttachmentFile(AFileName);
    // A later AddFile may move the items, which ends the validity of this reference.
    return FItems.emplace_back(AFileName);
}

TIdMessage::TIdMessage() : FBody(std::make_unique<TStringList>()), FContentType(DefaultContentType) {}

TIdMessage::~TIdMessage() = default;

void TIdMessage::Clear() {
    FFrom = TIdEmailAddressItem();
    FRecipients.Clear();
    FSubject.clear();
    // Emptied in place, so pointers obtained from Body() stay valid.
    FBody->Clear();
    FMessageParts.Clear();
    FDate = 0;
    FContentType = DefaultContentType;
}

}  // namespace vcl
