/*
 * Checks the conversion between GUID text and its binary fields in both directions, the refusal of
 * text that departs from the braced form, and the creation of new ids. Parsing is strict about
 * layout but not about letter case, while writing gives upper case.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vcl;

TEST(Guid, ParsesTheRegistryTextIntoItsFields) {
    const TGUID g = StringToGUID(u"{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}"_s);
    EXPECT_EQ(g.D1, 0xF0B7F8F7u);
    EXPECT_EQ(g.D2, 0x2258u);
    EXPECT_EQ(g.D3, 0x46DAu);
    // The last field runs across a dash: its first two bytes are the fourth group and the other
    // six are the fifth, in the order written.
    const quint8 d4[8] = {0xAB, 0xFE, 0xEA, 0xEF, 0x13, 0x0C, 0x2A, 0x00};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.D4[i], d4[i]) << i;
    EXPECT_FALSE(g.IsEmpty());
}

TEST(Guid, RoundTripInUpperCase) {
    // The third row has small fields, which must be padded with zeros to their full width: 1 in
    // the first field is written as 00000001.
    const struct { const char* text; const char* canonical; } cases[] = {
        {"{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}", "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}"},
        {"{0202e274-8848-44c9-a91b-899319cad29b}", "{0202E274-8848-44C9-A91B-899319CAD29B}"},
        {"{00000001-0002-0003-0405-060708090A0B}", "{00000001-0002-0003-0405-060708090A0B}"},
        {"{00000000-0000-0000-0000-000000000000}", "{00000000-0000-0000-0000-000000000000}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUIDToString(StringToGUID(QString::fromUtf8(c.text))), QString::fromUtf8(c.canonical)) << c.text;
    EXPECT_TRUE(StringToGUID(u"{00000000-0000-0000-0000-000000000000}"_s).IsEmpty());
    EXPECT_TRUE(GUID_NULL.IsEmpty());
    EXPECT_EQ(GUIDToString(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}"_s);
}

TEST(Guid, MalformedTextRaisesConvertError) {
    // Several rows keep the valid length of 38 characters, so a length check alone would let them
    // through. The last row does too: its two final bytes are one character in UTF-8, and it fails
    // because that character is no hexadecimal digit.
    const char* cases[] = {
        "",
        "{}",
        "F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00",      // no braces
        " {F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}",   // leading blank
        "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00} ",   // trailing blank
        "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A0}",     // short
        "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A000}",   // long
        "{F0B7F8F7_2258-46DA-ABFE-EAEF130C2A00}",    // wrong separator
        "{F0B7F8F-72258-46DA-ABFE-EAEF130C2A00}",    // dash out of place
        "{G0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}",    // not hexadecimal
        "{F0B7F8F7-2258-46DA-ABFEEAEF-130C2A00}",    // groups of the wrong length
        "(F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00)",
        "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A0\xC3\xA9}",
    };
    for (const char* text : cases) {
        const QString value = QString::fromUtf8(text);
        try {
            StringToGUID(value);
            // Without this line a call that throws nothing would pass unnoticed.
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), u"'%1' is not a valid GUID value"_s.arg(value));
        }
    }
}

TEST(Guid, CreateGivesDistinctVersion4Ids) {
    const TGUID a = CreateGUID();
    const TGUID b = CreateGUID();
    EXPECT_FALSE(IsEqualGUID(a, b));
    EXPECT_TRUE(IsEqualGUID(a, StringToGUID(GUIDToString(a))));
    for (const TGUID& g : {a, b}) {
        // The top four bits of D3 hold the version. The top two bits of D4[0] must be binary 10,
        // so that byte lies between 0x80 and 0xBF.
        EXPECT_EQ(g.D3 >> 12, 4);
        EXPECT_EQ(g.D4[0] & 0xC0, 0x80);  // RFC 4122 variant
        EXPECT_FALSE(g.IsEmpty());
    }
}
