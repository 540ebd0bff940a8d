/*
 * Checks the memory layout of two string forms that keep a four-byte count just before the first
 * character and a null after the last. The count is in bytes for a BSTR and in characters for the
 * counted text, so the tests read it straight from memory.
 */
#include "platform/rtl/WideStrings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Valid only for a pointer that has such a prefix, never for a plain literal.
std::uint32_t PrefixOf(const char16_t* Text) {
    std::uint32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(Text) - 4, 4);
    return v;
}

}  // namespace

TEST(WideStrings, BStrKeepsByteLengthAndTerminator) {
    const QString text = u"Nómina\u0000 fin"_s;  // an inner null is kept
    BSTR b = StringToBStr(text);
    ASSERT_NE(b, nullptr);
    // 11 characters, the inner null included, give a prefix of 22.
    EXPECT_EQ(PrefixOf(b), std::uint32_t(text.size() * 2));
    EXPECT_EQ(SysStringLen(b), std::uint32_t(text.size()));
    EXPECT_EQ(b[text.size()], u'\0');
    EXPECT_EQ(BStrToString(b), text);
    SysFreeString(b);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BStrToString(nullptr), QString());
    SysFreeString(nullptr);

    // A null source with a length still allocates: three null characters, not a null pointer.
    BSTR zeros = SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(BStrToString(zeros), QString(3, QChar()));
    SysFreeString(zeros);
}

TEST(WideStrings, CountedTextCarriesItsCharacterCount) {
    const TCountedText t(u"600"_s);
    EXPECT_EQ(PrefixOf(t.Data()), 3u);  // characters, not bytes
    EXPECT_EQ(t.Data()[3], u'\0');
    EXPECT_EQ(CountedToString(t.Data()), u"600"_s);
    EXPECT_EQ(CountedToString(TCountedText({}).Data()), u""_s);
    EXPECT_EQ(CountedToString(nullptr), u""_s);
}
