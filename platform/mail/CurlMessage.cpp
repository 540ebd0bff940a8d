/*
 * Turns a TIdMessage into the structures libcurl sends by SMTP. The constructor checks addresses
 * and attachment files first, then builds the header lines, the body and the attachments, and any
 * failure on the way raises EIdMessageException while the smart pointers free what was already
 * built. ApplyTo then lends the results to the handle, and Detach clears those options before the
 * handle is used without this message.
 */
#include "platform/mail/CurlMessage.h"

#include "platform/mail/MailExceptions.h"
#include "platform/mail/MailHeaders.h"
#include "platform/rtl/DateUtils.h"

#include <QMimeDatabase>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The refused address may itself contain line breaks, so they are stripped before it is quoted in
// the error. Role only names the culprit there.
QString CheckedAddress(const QString& Address, const QString& Role) {
    if (!MailHeaders::IsValidAddress(Address))
        throw EIdMessageException(u"Invalid %1 address \"%2\""_s.arg(Role, MailHeaders::StripLineBreaks(Address)));
    return Address;
}

// The result is in local time with whole seconds; the decoded milliseconds are dropped.
QDateTime SendingTime(TDateTime Date) {
    if (Date == 0)
        return QDateTime::currentDateTime();
    quint16 y, m, d, h, n, s, ms;
    DecodeDateTime(Date, y, m, d, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

QByteArray MessageId(const QString& FromAddress) {
    return '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@'
           + FromAddress.mid(FromAddress.indexOf(u'@') + 1).toLatin1() + '>';
}

void Check(CURLcode Code, const char* What) {
    if (Code != CURLE_OK)
        throw EIdMessageException(u"Cannot compose the message (%1): %2"_s.arg(QLatin1StringView(What),
                                                                              QString::fromUtf8(Curl().easy_strerror(Code))));
}

}  // namespace

CurlMessage::CurlMessage(CURL* Handle, const TIdMessage& AMsg) : FMime(Curl().mime_init(Handle)) {
    const QString from = CheckedAddress(AMsg.From().Address(), u"sender"_s);
    // A checked address is pure ASCII, so the Latin-1 conversion loses nothing.
    FMailFrom = '<' + from.toLatin1() + '>';
    if (AMsg.Recipients().Count() == 0)
        throw EIdMessageException(u"No recipient address"_s);
    QList<QByteArray> to;
    for (int i = 0; i < AMsg.Recipients().Count(); ++i) {
        const TIdEmailAddressItem& item = AMsg.Recipients().Items(i);
        // The envelope gets the bare address in angle brackets, one list entry per recipient; the
        // To header gets the display name as well.
        Append(FRecipients, '<' + CheckedAddress(item.Address(), u"recipient"_s).toLatin1() + '>');
        to.append(MailHeaders::FormatMailbox(item.Name(), item.Address()));
    }
    // A file accepted when it was attached may have gone since, so each one is tested again before
    // anything is composed.
    for (int i = 0; i < AMsg.MessageParts().Count(); ++i)
        CheckAttachmentFile(AMsg.MessageParts().Items(i).StoredPathName());

    Append(FHeaders, "Date: " + MailHeaders::FormatDate(SendingTime(AMsg.Date())));
    Append(FHeaders, "From: " + MailHeaders::FormatMailbox(AMsg.From().Name(), from));
    Append(FHeaders, "To: " + to.join(",\r\n "));
    Append(FHeaders, "Subject: " + MailHeaders::EncodeText(AMsg.Subject()));
    Append(FHeaders, "Message-ID: " + MessageId(from));

    // Parts are sent in the order they are added, so the body must precede the attachments.
    AddBody(Handle, AMsg);
    for (int i = 0; i < AMsg.MessageParts().Count(); ++i)
        AddAttachment(AMsg.MessageParts().Items(i));
}

CurlMessage::~CurlMessage() = default;

// A failed slist_append leaves the old list intact and still owned by L. On success the head is
// usually the same pointer, so L must release it first; reset alone would free the list it is
// about to hold.
void CurlMessage::Append(List& L, const QByteArray& Line) {
    curl_slist* grown = Curl().slist_append(L.get(), Line.constData());
    if (!grown)
        throw EIdMessageException(u"Out of memory while composing the message"_s);
    L.release();
    L.reset(grown);
}

void CurlMessage::AddText(curl_mime* Mime, const TStringList& Lines, const QString& ContentType) {
    QByteArray text;
    for (const QString& line : Lines.ToStringList())
        text += line.toUtf8() + "\r\n";
    // The type also becomes a header line, hence the stripping; text/html turns into "text/html;
    // charset=utf-8".
    const QByteArray type = MailHeaders::StripLineBreaks(ContentType).toLatin1() + "; charset=utf-8";
    curl_mimepart* part = Curl().mime_addpart(Mime);
    Check(Curl().mime_data(part, text.constData(), text.size()), "body");
    Check(Curl().mime_type(part, type.constData()), "body type");
    Check(Curl().mime_encoder(part, "quoted-printable"), "body encoding");
}

void CurlMessage::AddBody(CURL* Handle, const TIdMessage& AMsg) {
    const TIdMessageParts& parts = AMsg.MessageParts();
    if (parts.TextCount() == 0) {
        AddText(FMime.get(), *AMsg.Body(), AMsg.ContentType());
        return;
    }
    // Owned here until mime_subparts succeeds, so an error while adding a text or attaching the
    // group still frees it.
    std::unique_ptr<curl_mime, MimeDeleter> alternatives(Curl().mime_init(Handle));
    for (int i = 0; i < parts.TextCount(); ++i)
        AddText(alternatives.get(), *parts.Texts(i).Body(), parts.Texts(i).ContentType());
    curl_mimepart* part = Curl().mime_addpart(FMime.get());
    Check(Curl().mime_subparts(part, alternatives.get()), "body");
    alternatives.release();  // the part owns it now
    // Without an explicit type libcurl would label the group multipart/mixed, and the texts would
    // count as separate content instead of versions of one.
    Check(Curl().mime_type(part, "multipart/alternative"), "body type");
}

void CurlMessage::AddAttachment(const TIdAttachmentFile& Attachment) {
    static const QMimeDatabase types;
    const QByteArray path = Attachment.StoredPathName().toLocal8Bit();
    // EncodeText folds long values, but this one goes inside a quoted parameter, so each fold
    // becomes a single blank.
    const QByteArray name = MailHeaders::EncodeText(Attachment.FileName()).replace("\r\n ", " ");
    const QByteArray type = (Attachment.ContentType().isEmpty()
                                 ? types.mimeTypeForFile(Attachment.StoredPathName()).name()
                                 : MailHeaders::StripLineBreaks(Attachment.ContentType()))
                                .toLatin1();
    curl_mimepart* part = Curl().mime_addpart(FMime.get());
    Check(Curl().mime_filedata(part, path.constData()), "attachment");
    // Must follow mime_filedata, which sets the part's file name from the path and would overwrite
    // the chosen one. The file's content is read during the transfer.
    Check(Curl().mime_filename(part, name.constData()), "attachment name");
    Check(Curl().mime_type(part, type.constData()), "attachment type");
    Check(Curl().mime_encoder(part, "base64"), "attachment encoding");
}

void CurlMessage::Detach(CURL* Handle) {
    Curl().easy_setopt(Handle, CURLOPT_MAIL_FROM, nullptr);
    Curl().easy_setopt(Handle, CURLOPT_MAIL_RCPT, nullptr);
    Curl().easy_setopt(Handle, CURLOPT_HTTPHEADER, nullptr);
    Curl().easy_setopt(Handle, CURLOPT_MIMEPOST, nullptr);
}

// libcurl copies the sender string but keeps bare pointers to both lists and the MIME tree, which
// this object goes on owning.
void CurlMessage::ApplyTo(CURL* Handle) const {
    Curl().easy_setopt(Handle, CURLOPT_MAIL_FROM, FMailFrom.constData());
    Curl().easy_setopt(Handle, CURLOPT_MAIL_RCPT, FRecipients.get());
    Curl().easy_setopt(Handle, CURLOPT_HTTPHEADER, FHeaders.get());
    Curl().easy_setopt(Handle, CURLOPT_MIMEPOST, FMime.get());
}

}  // namespace vcl
