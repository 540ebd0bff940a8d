/*
 * Checks that matching and replacing ignore letter case and skip empty matches, so a pattern such
 * as [\r\n]* changes nothing in text without line breaks.
 */
#include "platform/rtl/RegularExpressions.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(RegularExpressions, CaseInsensitiveAndNeverEmpty) {
    EXPECT_TRUE(RegExMatch(u"EXPR( A > 1 )"_s, u"\\bexpr\\b\\s*\\(.*\\)$"_s));
    EXPECT_FALSE(RegExMatch(u"EXPRESS(1)"_s, u"\\bexpr\\b\\s*\\(.*\\)$"_s));
    EXPECT_FALSE(RegExMatch(u"abc"_s, u"[\\r\\n]*"_s));  // only empty matches
    EXPECT_TRUE(RegExMatch(u"a\nb"_s, u"[\\r\\n]*"_s));
    EXPECT_EQ(RegExReplaceAll(u"Expr(A) or EXPR (B)"_s, u"\\bexpr\\b\\s*"_s, QString()), u"(A) or (B)"_s);
    // The four break characters after a form one match and become one space.
    EXPECT_EQ(RegExReplaceAll(u"a\r\n\r\nb\nc"_s, u"[\\r\\n]*"_s, u" "_s), u"a b c"_s);
    EXPECT_EQ(RegExReplaceAll(u"sin cambio"_s, u"[\\r\\n]*"_s, u" "_s), u"sin cambio"_s);
}
