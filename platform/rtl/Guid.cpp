/*
 * Converts 16-byte identifiers between their braced registry text and the four-field struct, and
 * makes new random ones through QUuid. Parsing first gathers the hexadecimal digits into sixteen
 * bytes in text order and only then builds the integer fields by shifting, so the result does not
 * depend on the byte order of the machine.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exceptions.h"

#include <QUuid>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Digits of the text's groups, in order: D1, D2, D3, D4[0..1], D4[2..7].
constexpr int GroupDigits[] = {8, 4, 4, 4, 12};

int HexDigit(QChar C) {
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

bool TGUID::IsEmpty() const { return *this == GUID_NULL; }

TGUID StringToGUID(const QString& Value) {
    const auto malformed = [&] { return EConvertError(u"'%1' is not a valid GUID value"_s.arg(Value)); };
    // 32 digits, 4 hyphens and 2 braces make 38. With the length fixed here, the indexing below
    // cannot run past the text, whatever its characters are.
    if (Value.size() != 38 || Value.front() != u'{' || Value.back() != u'}')
        throw malformed();
    quint8 bytes[16] = {};
    int pos = 1;
    int nibble = 0;
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && Value[pos++] != u'-')
            throw malformed();
        for (int i = 0; i < GroupDigits[group]; ++i, ++nibble) {
            const int d = HexDigit(Value[pos++]);
            if (d < 0)
                throw malformed();
            // Two digits fill a byte, the high one first: "1F" gives 1, then 1 << 4 | 15 = 31.
            bytes[nibble / 2] = static_cast<quint8>(bytes[nibble / 2] << 4 | d);
        }
    }
    TGUID g;
    g.D1 = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    g.D2 = static_cast<quint16>(bytes[4] << 8 | bytes[5]);
    g.D3 = static_cast<quint16>(bytes[6] << 8 | bytes[7]);
    std::copy(bytes + 8, bytes + 16, g.D4);
    return g;
}

QString GUIDToString(const TGUID& Guid) {
    QString text = u"{%1-%2-%3-"_s.arg(Guid.D1, 8, 16, QChar(u'0'))
                       .arg(Guid.D2, 4, 16, QChar(u'0'))
                       .arg(Guid.D3, 4, 16, QChar(u'0'));
    for (int i = 0; i < 8; ++i) {
        // The hyphen after the first two bytes splits D4 into groups of 4 and 12 digits.
        if (i == 2)
            text += u'-';
        text += u"%1"_s.arg(Guid.D4[i], 2, 16, QChar(u'0'));
    }
    return (text + u'}').toUpper();
}

bool IsEqualGUID(const TGUID& A, const TGUID& B) { return A == B; }

TGUID CreateGUID() {
    const QUuid u = QUuid::createUuid();
    TGUID g;
    g.D1 = u.data1;
    g.D2 = u.data2;
    g.D3 = u.data3;
    std::copy(u.data4, u.data4 + 8, g.D4);
    return g;
}

}  // namespace vcl
