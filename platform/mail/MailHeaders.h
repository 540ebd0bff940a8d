#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Header values of outgoing mail: every text that goes into a header passes through here, so no
// value can end a header line or start a new one.
namespace vcl::MailHeaders {

// The text without its carriage returns and line feeds.
QString StripLineBreaks(const QString& Value);

// An unstructured header value (Subject): plain ASCII as it stands, anything else as RFC 2047
// "B" encoded words of UTF-8, folded onto continuation lines.
QByteArray EncodeText(const QString& Value);

// A display name: an atom sequence as it stands, other ASCII as a quoted string, anything else
// as encoded words.
QByteArray EncodeDisplayName(const QString& Name);

// "Name <address>", or the bare address without a name.
QByteArray FormatMailbox(const QString& Name, const QString& Address);

// One ASCII address: no blanks or control characters, no brackets, exactly one '@' between a
// non-empty local part and a non-empty domain.
bool IsValidAddress(const QString& Address);

// RFC 5322 date with the local offset ("Thu, 05 Mar 2026 07:09:00 +0100").
QByteArray FormatDate(const QDateTime& When);

}  // namespace vcl::MailHeaders
