/*
 * Checks how header values become the bytes of a mail header: free text, display names, mailboxes,
 * addresses and dates. Where the output is fixed, the tables hold the exact bytes. Longer encoded
 * text is decoded again with DecodeWords and compared with the input, so the tests do not depend
 * on where the encoder starts a new word.
 */
#include "platform/mail/MailHeaders.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace vcl::MailHeaders;

namespace {

QString DecodeWords(const QByteArray& Encoded) {
    QByteArray utf8;
    for (QByteArray word : Encoded.split(' ')) {
        // Folded output is split at the space that follows a CRLF, which leaves the CRLF at the
        // end of the word before.
        word = word.trimmed();
        EXPECT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
        // RFC 2047 allows an encoded word 75 characters at most, delimiters included.
        EXPECT_LE(word.size(), 75) << word.constData();
        // The prefix takes 10 characters and the closing ?= takes 2, so a word of 32 characters
        // holds 20 of Base64.
        utf8 += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    return QString::fromUtf8(utf8);
}

}  // namespace

TEST(MailHeaders, TextEncoding) {
    const struct { QString value; QByteArray expected; } plain[] = {
        {u"Weekly report"_s, "Weekly report"},
        {u"Line\r\nBcc: x@y.z"_s, "LineBcc: x@y.z"},  // no new header line
        {u""_s, ""},
    };
    for (const auto& c : plain)
        EXPECT_EQ(EncodeText(c.value), c.expected) << c.value.toStdString();

    const QString encoded[] = {
        u"Nómina de marzo"_s,
        u"=?looks encoded?="_s,                   // a literal encoded-word marker is encoded too
        QString(40, u'ñ') + u" año €"_s,          // long: several words, no split character
        u"Tab\there"_s,
    };
    for (const QString& c : encoded) {
        const QByteArray out = EncodeText(c);
        // Equal counts mean that each line feed belongs to a CRLF and a space, which continues the
        // same header. After a bare one, the rest would be read as a new header.
        EXPECT_EQ(out.count('\n'), out.count("\r\n ")) << "every break folds: " << out.constData();
        EXPECT_EQ(DecodeWords(out), c) << c.toStdString();
    }
}

TEST(MailHeaders, DisplayNames) {
    // A comma calls for quotes, and quotes inside the name get a backslash. One letter outside
    // ASCII encodes the whole name, not just its own word.
    const struct { QString name; QByteArray expected; } cases[] = {
        {u"Ana Gomez"_s, "Ana Gomez"},
        {u"Gomez, Ana"_s, "\"Gomez, Ana\""},
        {u"Ana \"La\" Gomez"_s, "\"Ana \\\"La\\\" Gomez\""},
        {u"Ana\r\n Gomez"_s, "Ana Gomez"},
        {u"Ana Gómez"_s, "=?UTF-8?B?QW5hIEfDs21leg==?="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeDisplayName(c.name), c.expected) << c.name.toStdString();
    EXPECT_EQ(FormatMailbox(u"Ana"_s, u"ana@x.test"_s), "Ana <ana@x.test>");
    // A name of blanks counts as no name, so the angle brackets go as well.
    EXPECT_EQ(FormatMailbox(u" "_s, u"ana@x.test"_s), "ana@x.test");
}

TEST(MailHeaders, Addresses) {
    const struct { const char* address; bool valid; } cases[] = {
        {"ana@x.test", true},
        {"ana.gomez+notes@mail.x.test", true},
        {"", false},
        {"ana", false},
        {"@x.test", false},
        {"ana@", false},
        {"ana@b@x.test", false},
        {"ana@x.test\r\nRCPT TO:<e@v.il>", false},
        {"ana @x.test", false},
        {"<ana@x.test>", false},
        {"a,b@x.test", false},
        {"añа@x.test", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(MailHeaders, Date) {
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 9, 0), QTimeZone(3600));
    EXPECT_EQ(FormatDate(when), "Thu, 05 Mar 2026 07:09:00 +0100");
    // The offset is -19800 seconds, 5 hours 30 minutes west. Both terms are negative, as -5 * 3600
    // + 1800 would give -0430.
    const QDateTime west(QDate(2026, 12, 31), QTime(23, 0, 5), QTimeZone(-5 * 3600 - 1800));
    EXPECT_EQ(FormatDate(west), "Thu, 31 Dec 2026 23:00:05 -0530");
}
