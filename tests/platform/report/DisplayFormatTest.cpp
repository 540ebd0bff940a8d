/*
 * Checks FormatNumber and FormatDate against literal results written the Spanish way, with dots
 * between thousands and a comma before the decimals. A table of format, value and expected text
 * drives the number cases.
 */
#include "platform/report/DisplayFormat.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(DisplayFormat, Numbers) {
    const struct {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"%2.2m", 1234.5, "$ 1.234,50"},
        {"%2.2m", 1234567.891, "$ 1.234.567,89"},
        {"%2.2m", -30, "$ -30,00"},
        {"%2.2m", -0.001, "$ 0,00"},  // no sign on a rounded zero
        {"%2.2m", 0, "$ 0,00"},
        {"%2.2f", 1234.5, "1234,50"},
        {"%2.2f", 2, "2,00"},
        {"%2.2f", -0.5, "-0,50"},
        {"%.0n", 1234567, "1.234.567"},
        {"%2.2n", 999.999, "1.000,00"},  // the carry reaches the thousands
        {"#,##0.0", 1234.56, "1.234,6"},  // a picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    // An unknown conversion letter has to raise EConvertError, not print something.
    EXPECT_THROW(FormatNumber(u"%x"_s, 1), EConvertError);
}

TEST(DisplayFormat, SlipDates) {
    // 2026-03-05 and 2026-12-31 as days from 1899-12-30.
    EXPECT_EQ(FormatDate(SlipDateFormat, 46086.0), u"05/mar/2026"_s);
    // The fraction .75 is 18:00; it must neither show nor push the date on to 1 January.
    EXPECT_EQ(FormatDate(SlipDateFormat, 46387.75), u"31/dic/2026"_s);
}
