/*
 * Converts between Windows-1252 bytes and UTF-16 text. The table High serves both directions, so a
 * decoded byte encodes back to itself.
 */
#include "platform/rtl/AnsiCodePage.h"

namespace vcl {

namespace {

// The characters of the bytes 0x80..0x9F; the other bytes are their own code points.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeChar(char16_t C) {
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return char(C);
    // The position in High gives the byte: a match at index 5 is 0x85.
    for (int i = 0; i < 32; ++i)
        if (High[i] == C)
            return char(0x80 + i);
    return '?';
}

}  // namespace

QString DecodeWindows1252(const QByteArray& Bytes) {
    QString text(Bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        // Where char is signed, a byte above 0x7F would be negative without the cast, and neither
        // the range test nor the table index would work.
        const auto b = static_cast<unsigned char>(Bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& Text) {
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate())
            ++i;  // one character outside the code page, not two
        // A lone surrogate becomes one "?" as well, so the result can be shorter than Text but not
        // longer.
        bytes += c.isSurrogate() ? '?' : EncodeChar(c.unicode());
    }
    return bytes;
}

}  // namespace vcl
