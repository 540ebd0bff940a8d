/*
 * Formats text, mailboxes and dates as header bytes. EncodeText and EncodeDisplayName first drop
 * line breaks, then pick the simplest form that can carry the text: as it stands, quoted (names
 * only) or encoded words built from Chunks. FormatMailbox builds on EncodeDisplayName.
 */
#include "platform/mail/MailHeaders.h"

#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vcl::MailHeaders {

namespace {

// Encoded words stay within 75 characters: "=?UTF-8?B?" + text + "?=" leaves 63 for base64,
// which carries 45 bytes.
constexpr int MaxBytesPerWord = 45;

bool IsPlainAscii(const QString& Value) {
    for (QChar c : Value)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    // ASCII text containing "=?" is encoded as well, since a mail reader could otherwise take it
    // for an encoded word.
    return !Value.contains(u"=?"_s);
}

// Spaces pass, so Ann Lee needs no quotes while Lee, Ann does.
bool IsAtomText(const QString& Value) {
    static const QString specials = u"()<>[]:;@\\,.\""_s;
    for (QChar c : Value)
        if (specials.contains(c))
            return false;
    return true;
}

// The UTF-8 bytes cut into pieces that never split a character.
QList<QByteArray> Chunks(const QByteArray& Utf8) {
    QList<QByteArray> chunks;
    int start = 0;
    while (start < Utf8.size()) {
        int end = qMin<int>(start + MaxBytesPerWord, Utf8.size());
        // Steps back while the cut would fall on a continuation byte. With 46 bytes ending in a
        // two-byte character, end goes from 45 to 44, giving pieces of 44 and 2 bytes.
        while (end < Utf8.size() && (static_cast<unsigned char>(Utf8[end]) & 0xC0) == 0x80)
            --end;
        chunks.append(Utf8.mid(start, end - start));
        start = end;
    }
    return chunks;
}

QByteArray EncodedWords(const QString& Value) {
    QByteArray out;
    for (const QByteArray& chunk : Chunks(Value.toUtf8())) {
        // Readers drop the white space between neighbouring encoded words, so the fold adds
        // nothing to the decoded text.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

}  // namespace

QString StripLineBreaks(const QString& Value) {
    QString out = Value;
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

QByteArray EncodeText(const QString& Value) {
    const QString text = StripLineBreaks(Value);
    return IsPlainAscii(text) ? text.toLatin1() : EncodedWords(text);
}

QByteArray EncodeDisplayName(const QString& Name) {
    const QString text = StripLineBreaks(Name);
    if (!IsPlainAscii(text))
        return EncodedWords(text);
    if (IsAtomText(text))
        return text.toLatin1();
    QByteArray quoted = text.toLatin1();
    // Backslashes must be doubled first; otherwise those added before the quotes would be doubled
    // too.
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + quoted + '"';
}

QByteArray FormatMailbox(const QString& Name, const QString& Address) {
    const QByteArray address = StripLineBreaks(Address).toUtf8();
    if (Name.trimmed().isEmpty())
        return address;
    return EncodeDisplayName(Name) + " <" + address + '>';
}

bool IsValidAddress(const QString& Address) {
    static const QString forbidden = u"<>(),;:\\\"[]"_s;
    for (QChar c : Address)
        if (c.unicode() <= 32 || c.unicode() >= 127 || forbidden.contains(c))
            return false;
    const qsizetype at = Address.indexOf(u'@');
    // A missing '@' gives -1 and fails the first test; a second one makes the two indexes differ.
    return at > 0 && at == Address.lastIndexOf(u'@') && at < Address.size() - 1;
}

QByteArray FormatDate(const QDateTime& When) {
    // Day and month names are English whatever the process locale.
    const QLocale c = QLocale::c();
    const int offset = When.offsetFromUtc() / 60;
    // The sign is written apart from the absolute value: -210 minutes becomes -0330.
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60,
                                           qAbs(offset) % 60);
    return (c.toString(When, u"ddd, dd MMM yyyy hh:mm:ss"_s) + u' ' + zone).toLatin1();
}

}  // namespace vcl::MailHeaders
