#pragma once
#include "platform/mail/EMailAddress.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <vector>

namespace vcl {

// A file sent with a message. The file must exist when the attachment is made; it is read when
// the message is sent.
class TIdAttachmentFile {
public:
    explicit TIdAttachmentFile(const QString& AFileName);

    // The path the content is read from.
    QString StoredPathName() const { return FStoredPathName; }
    // The name the recipient sees: the file name part of the path unless set otherwise.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    // Empty: guessed from the file's name and content.
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString& Value) { FContentType = Value; }

private:
    QString FStoredPathName;
    QString FFileName;
    QString FContentType;
};

// Raises EIdMessageException when FileName is not a readable file.
void CheckAttachmentFile(const QString& FileName);

// One form of the message's text (text/plain, text/html), sent as UTF-8.
class TIdText {
public:
    explicit TIdText(const QString& AContentType);

    TStringList* Body() const { return FBody.get(); }
    QString ContentType() const { return FContentType; }

private:
    std::unique_ptr<TStringList> FBody;
    QString FContentType;
};

class TIdMessageParts {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TIdAttachmentFile& Items(int Index) const { return FItems.at(Index); }
    void Clear() {
        FItems.clear();
        FTexts.clear();
    }
    // Attaches the file at AFileName; raises EIdMessageException when it is not a readable file.
    TIdAttachmentFile& AddFile(const QString& AFileName);
    // With text parts the message's body lines are not sent: the texts go, in the order added
    // (the plainest first), as the alternatives of the message's text.
    int TextCount() const { return static_cast<int>(FTexts.size()); }
    const TIdText& Texts(int Index) const { return FTexts.at(Index); }
    TIdText& AddText(const QString& AContentType) { return FTexts.emplace_back(AContentType); }

private:
    std::vector<TIdAttachmentFile> FItems;
    std::vector<TIdText> FTexts;
};

// An outgoing mail: sender, recipients, subject, body lines and file attachments.
class TIdMessage {
public:
    TIdMessage();
    ~TIdMessage();

    TIdEmailAddressItem& From() { return FFrom; }
    const TIdEmailAddressItem& From() const { return FFrom; }
    TIdEmailAddressList& Recipients() { return FRecipients; }
    const TIdEmailAddressList& Recipients() const { return FRecipients; }
    QString Subject() const { return FSubject; }
    void SetSubject(const QString& Value) { FSubject = Value; }
    // The body's lines; sent as UTF-8, each line ended by CR LF.
    TStringList* Body() const { return FBody.get(); }
    TIdMessageParts& MessageParts() { return FMessageParts; }
    const TIdMessageParts& MessageParts() const { return FMessageParts; }
    // 0 sends the time of sending.
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime Value) { FDate = Value; }
    // The body's type; the charset is always UTF-8.
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString& Value) { FContentType = Value; }

    // Back to a new message: no sender, recipients, subject, body or attachments.
    void Clear();

private:
    TIdEmailAddressItem FFrom;
    TIdEmailAddressList FRecipients;
    QString FSubject;
    std::unique_ptr<TStringList> FBody;
    TIdMessageParts FMessageParts;
    TDateTime FDate = 0;
    QString FContentType;
};

}  // namespace vcl
