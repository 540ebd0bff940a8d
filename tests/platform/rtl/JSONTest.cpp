#include "platform/rtl/JSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

TEST(ParseJSONValue, StrictAndLenientForms) {
    const struct {
        const char16_t* text;
        bool strict, lenient;  // parses in each mode
    } cases[] = {
        {u"{\"texto\":{\"traducciones\":[]}}", true, true},
        {u"[1, 2]", true, true},
        {u"\uFEFF {\"a\":1}\r\n\t", true, true},      // Qt's own parser takes a byte order mark
        {u"\u0001{\"a\":1}\u001F", false, true},       // control characters around
        {u"{\"a\":[1,2,],}", false, true},           // trailing commas
        {u"{\"a\":\",}\"}", true, true},              // a comma inside a text is text
        {u"{\"a\":\"\\\",]\"}", true, true},          // also after an escaped quote
        {u"{\"a\":[,]}", false, true},                // a stray comma in an empty list
        {u"{\"a\":[1,,]}", false, false},             // only the last comma goes
        {u"{\"a\":1", false, false},
        {u"", false, false},
        {u"   ", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ParseJSONValue(text, true).has_value(), c.strict) << text.toStdString();
        EXPECT_EQ(ParseJSONValue(text).has_value(), c.lenient) << text.toStdString();
    }
}

TEST(ParseJSONValue, LenientKeepsTheValues) {
    const auto document = ParseJSONValue(u"{\"texto\":{\"traducciones\":[{\"original\":\" a, ]\",\"traducido\":\"b\"},]}}"_s);
    ASSERT_TRUE(document);
    const QJsonArray entries = document->object()[u"texto"_s][u"traducciones"_s].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0][u"original"_s].toString(), u" a, ]"_s);
}

}  // namespace
