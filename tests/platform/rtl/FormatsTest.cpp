/*
 * Checks how dates, times, floating-point numbers and currency become text, and how dates and
 * times are read back, mostly under Spanish settings. Tables of cases drive most tests, with the
 * failing input printed beside a mismatch. The conversions use process-wide settings unless a
 * settings object is passed in. A test that changes the shared ones therefore holds a guard, or
 * later tests in the same process would run with its formats.
 */
#include "platform/rtl/Formats.h"

#include "platform/rtl/DateUtils.h"
#include "tests/platform/rtl/ConvertError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vcl;

namespace {

// Puts the process-wide settings back after a test changes them.
class SettingsGuard {
public:
    ~SettingsGuard() { FormatSettings() = FSaved; }

private:
    // The copy is taken when the guard is constructed, so the guard must be declared before the
    // first change to the settings. The destructor then restores it on every way out of the scope,
    // including a failed assertion that returns early.
    TFormatSettings FSaved = FormatSettings();
};

QString U(const char* s) { return QString::fromUtf8(s); }

// Hour, minute, day and milliseconds all differ, so a token that picks the wrong one of these
// fields shows up in the text. Month and seconds are both 3.
const TDateTime Morning = EncodeDateTime(2026, 3, 5, 7, 9, 3, 45);  // a Thursday
const TDateTime Evening = EncodeDateTime(2026, 3, 5, 19, 30, 0, 0);
// A date without a time is a whole number of days counted from 30/12/1899: this one is 46086, and
// Evening is 46086.8125 because 19.5 / 24 = 0.8125.
const TDateTime Midnight = EncodeDate(2026, 3, 5);

}  // namespace

TEST(FormatDateTime, PlatformTokens) {
    // Tokens match in either case, but am/pm marks keep the case of the format. A single letter
    // gives no padding and a longer run pads, so 45 ms is "45" for z and "045" for zzz. An empty
    // format acts like "c", an unclosed quote runs to the end, and letters that are no token are
    // copied.
    const struct { const char* format; const char* expected; } cases[] = {
        {"dd/mm/yyyy", "05/03/2026"},  // mm is the month
        {"d/m/yy", "5/3/26"},
        {"hh:nn", "07:09"},            // nn is the minutes
        {"h:mm", "7:09"},              // mm right after h is the minutes
        {"hh:mm:ss", "07:09:03"},
        {"hh 'x' mm", "07 x 09"},      // a literal in between keeps mm the minutes
        {"mm hh", "03 07"},
        {"hh nn mm", "07 09 03"},      // after the minutes mm is the month again
        {"DD/MM/YYYY HH:NN", "05/03/2026 07:09"},
        {"yyyymmdd", "20260305"},
        {"yy-m-d", "26-3-5"},
        {"dd/mmm/yyyy", "05/mar/2026"},
        {"mmmm mmmmmm", "marzo marzo"},
        {"ddd dddd", "jue jueves"},
        {"ddddd", "05/03/2026"},
        {"dddddd", "jueves, 5 de marzo de 2026"},
        {"z zzz s", "45 045 3"},
        {"t|tt", "07:09|07:09:03"},
        {"c", "05/03/2026 07:09:03"},
        {"", "05/03/2026 07:09:03"},
        {"h:nn am/pm", "7:09 am"},
        {"h:nn AM/PM", "7:09 AM"},
        {"h a/p", "7 a"},
        {"hh ampm", "07 a.m."},
        {"\"del\" yyyy 'at' d", "del 2026 at 5"},
        {"'open", "open"},
        {"x q", "x q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(U(c.format), Morning), U(c.expected)) << c.format;
}

TEST(FormatDateTime, TwelveHourClock) {
    // With an am/pm mark in the format the hour runs from 1 to 12: 19 becomes 7, hour 0 becomes 12
    // am, and noon stays 12 but takes the P mark. Without a mark, 19 stays 19.
    const struct { TDateTime t; const char* format; const char* expected; } cases[] = {
        {Evening, "h:nn am/pm", "7:30 pm"},
        {Evening, "hh:nn ampm", "07:30 p.m."},
        {Evening, "hh:nn", "19:30"},
        {Midnight, "h am/pm", "12 am"},
        {EncodeDateTime(2026, 3, 5, 12, 0, 0, 0), "h A/P", "12 P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(U(c.format), c.t), U(c.expected)) << c.format;
}

TEST(FormatDateTime, SeparatorsAndNamesComeFromTheSettings) {
    // This is a local copy handed over as an argument, so the shared settings stay as they are and
    // no guard is needed yet.
    TFormatSettings s = TFormatSettings::Spanish();
    s.DateSeparator = u'-';
    s.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime(U("dd/mm/yyyy hh:nn"), Morning, s), U("05-03-2026 07.09"));
    // An unquoted "/" stands for the date separator and would come out as "-" here; inside quotes
    // it is plain text.
    EXPECT_EQ(FormatDateTime(U("yyyy'/'mm"), Morning, s), U("2026/03"));

    SettingsGuard guard;
    // The month names are indexed from zero, so 2 is March.
    FormatSettings().ShortMonthNames[2] = U("MAR");
    // "c" expands to the short date format, which is now "c" again. The expansion has to stop by
    // itself, and the check below asks just for some text, not for a particular one.
    FormatSettings().ShortDateFormat = U("c");  // a format naming itself still ends
    EXPECT_EQ(FormatDateTime(U("mmm"), Morning), U("MAR"));
    EXPECT_FALSE(FormatDateTime(U("c"), Morning).isEmpty());
}

TEST(FormatDateTime, DateTimeToStrLeavesOutMidnight) {
    EXPECT_EQ(DateTimeToStr(Midnight), U("05/03/2026"));
    EXPECT_EQ(DateTimeToStr(Morning), U("05/03/2026 07:09:03"));
    // This value is -1.25: the day part is -1 and the time is the size of the fraction, 0.25 of a
    // day or 6 hours, not 18.
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0)), U("29/12/1899 06:00:00"));
    EXPECT_EQ(DateToStr(Morning), U("05/03/2026"));
    EXPECT_EQ(TimeToStr(Morning), U("07:09:03"));
    EXPECT_EQ(TimeToStr(Midnight), U("00:00:00"));
}

TEST(StrToDate, SpanishDefaultOrder) {
    // Text without a year takes the current one, so the expected value has to follow the clock.
    const int year = YearOf(Now());
    // The two-digit rows depend on the current year too. In 2026 the window starts at 1976, so 90
    // becomes 1990, while 30 would fall before the start as 1930 and becomes 2030.
    const struct { const char* text; int y, m, d; } cases[] = {
        {"05/03/2026", 2026, 3, 5},
        {"5/3/2026", 2026, 3, 5},
        {" 5 / 3 / 2026  ", 2026, 3, 5},
        {"29/02/2024", 2024, 2, 29},
        {"5/3/26", 2026, 3, 5},   // two-digit years in a window of 50 years back
        {"5/3/30", 2030, 3, 5},
        {"5/3/90", 1990, 3, 5},
        {"5/3/0", 2000, 3, 5},
        {"5/3/026", 26, 3, 5},    // three digits are a year as written
        {"5/3", year, 3, 5},      // day and month of this year
    };
    for (const auto& c : cases) {
        TDateTime t = 0;
        EXPECT_TRUE(TryStrToDate(U(c.text), t)) << c.text;
        EXPECT_EQ(t, EncodeDate(c.y, c.m, c.d)) << c.text;
    }
    const char* invalid[] = {"31/02/2026", "29/02/2023", "2026-03-05", "05/03/2026x", "", "  ",
                             "abc",        "05/03/",     "5/3/20265", "05/03/2026 10:00", "0/3/2026", "-5/3/2026"};
    for (const char* text : invalid) {
        // The value 42 is a marker: a failed parse must leave the caller's variable untouched.
        TDateTime t = 42;
        EXPECT_FALSE(TryStrToDate(U(text), t)) << text;
        EXPECT_EQ(t, 42) << text;
        EXPECT_EQ(StrToDateDef(U(text), 7), 7) << text;
    }
    EXPECT_EQ(ConvertErrorOf([] { StrToDate(U("31/02/2026")); }), U("'31/02/2026' is not a valid date"));
    EXPECT_EQ(StrToDateDef(U("05/03/2026"), 7), Midnight);
}

TEST(StrToDate, FollowsAChangedShortDateFormat) {
    SettingsGuard guard;
    // The order of day, month and year in the short date format decides how the numbers are read.
    // With the year first, "3-5" has no year left to fill and is read as month 3, day 5.
    FormatSettings().ShortDateFormat = U("yyyy-mm-dd");
    FormatSettings().DateSeparator = u'-';
    EXPECT_EQ(StrToDate(U("2026-03-05")), Midnight);
    EXPECT_EQ(StrToDate(U("26-3-5")), Midnight);
    EXPECT_EQ(StrToDate(U("3-5")), EncodeDate(YearOf(Now()), 3, 5));
    TDateTime t;
    EXPECT_FALSE(TryStrToDate(U("05/03/2026"), t));
    EXPECT_EQ(DateToStr(Midnight), U("2026-03-05"));

    FormatSettings().ShortDateFormat = U("mm/dd/yyyy");
    FormatSettings().DateSeparator = u'/';
    EXPECT_EQ(StrToDate(U("03/05/2026")), Midnight);
    // Month 13 is refused; the parser does not swap day and month to make the date fit.
    EXPECT_FALSE(TryStrToDate(U("13/05/2026"), t));

    FormatSettings().TwoDigitYearCenturyWindow = 0;  // no window: this century
    // In 2026 the expected year is 2026 / 100 * 100 + 99 = 2099. Under a 50-year window the same
    // text would mean 1999.
    EXPECT_EQ(StrToDate(U("03/05/99")), EncodeDate(YearOf(Now()) / 100 * 100 + 99, 3, 5));
}

TEST(StrToDate, SettingsGuardRestoresTheProcessSettings) {
    {
        // The inner block ends the guard's life before the checks below, which therefore see the
        // restored settings.
        SettingsGuard guard;
        FormatSettings().ShortDateFormat = U("yyyy-mm-dd");
        FormatSettings().DateSeparator = u'-';
    }
    EXPECT_EQ(DateToStr(Midnight), U("05/03/2026"));
    EXPECT_EQ(StrToDate(U("05/03/2026")), Midnight);
}

TEST(StrToDateTime, DateTimeAndTimeAlone) {
    // A time alone lands on day zero, so its value is just the fraction of a day, and a lone
    // number such as " 19 " is an hour. The comparison is exact, so parsing must arrive at the
    // same double as the encoding functions.
    const struct { const char* text; TDateTime expected; } cases[] = {
        {"05/03/2026 07:09:03", EncodeDateTime(2026, 3, 5, 7, 9, 3, 0)},
        {"05/03/2026", Midnight},
        {"5/3/2026 7:09", EncodeDateTime(2026, 3, 5, 7, 9, 0, 0)},
        {"05/03/2026 7:30 p.m.", Evening},
        {"05/03/2026 7:30 PM", Evening},
        {"05/03/2026 12:00 am", Midnight},
        {"05/03/2026 7:09:03,045", Morning},
        {"07:09", EncodeTime(7, 9, 0, 0)},
        {" 19 ", EncodeTime(19, 0, 0, 0)},
        {"29/12/1899 06:00", -1.25},  // before day zero the time still counts forward
    };
    for (const auto& c : cases) {
        TDateTime t = 0;
        EXPECT_TRUE(TryStrToDateTime(U(c.text), t)) << c.text;
        EXPECT_EQ(t, c.expected) << c.text;
    }
    // With an am/pm mark the hour must lie between 1 and 12, which rules out both 13:00 pm and
    // 0:00 am.
    const char* invalid[] = {"05/03/2026 25:00", "05/03/2026 13:00 pm", "05/03/2026 0:00 am", "05/03/2026 7:",
                             "05/03/2026 7:09 x", "7:60", "", "31/02/2026 10:00"};
    for (const char* text : invalid) {
        TDateTime t;
        EXPECT_FALSE(TryStrToDateTime(U(text), t)) << text;
    }
    EXPECT_EQ(ConvertErrorOf([] { StrToDateTime(U("05/03/2026 25:00")); }),
              U("'05/03/2026 25:00' is not a valid date and time"));
    EXPECT_EQ(ConvertErrorOf([] { StrToTime(U("7:60")); }), U("'7:60' is not a valid time"));
    EXPECT_EQ(StrToTime(U("7:09:03,045")), TimeOf(Morning));
    EXPECT_EQ(ConvertErrorOf([] { StrToTime(U("05/03/2026")); }), U("'05/03/2026' is not a valid time"));
}

TEST(StrToDateTime, ReadsBackWhatDateTimeToStrWrites) {
    // None of the values has milliseconds, because the text stops at seconds and could not bring
    // them back. Years 1 and 9999 are the outer cases; year 1 must not be written in a way that
    // the two-digit window would move.
    const TDateTime values[] = {Midnight, EncodeDateTime(2026, 3, 5, 7, 9, 3, 0), EncodeDateTime(1899, 12, 29, 6, 0, 0, 0),
                                EncodeDate(1, 1, 1), EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)};
    for (TDateTime v : values)
        EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v) << DateTimeToStr(v).toStdString();
}

TEST(FormatFloat, PlatformNumberFormats) {
    // The double nearest to 1.005 lies slightly below it. Rounding to 15 significant digits first
    // restores the tie, which then goes up to 1,01. In exponent formats the zeros before the point
    // set how many digits stand there, so 12345 under "00.0E+0" is 12,3E+3. "E+" writes the sign
    // in both directions, "E-" just for negative exponents.
    const struct { const char* format; double value; const char* expected; } cases[] = {
        {"0", 2.5, "3"},  // ties away from zero
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 12.4, "12"},
        {"0.00", 0.125, "0,13"},
        {"0.00", 1.005, "1,01"},  // ties judged on 15 significant digits
        {"0.00", 2.675, "2,68"},
        {"0", (3.05 - 3) * 100, "5"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0", 999.5, "1.000"},
        {"#,##0", 0, "0"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {"0.##", 5, "5"},
        {"0.0#", 5.1, "5,1"},
        {"0.0#", 5.123, "5,12"},
        {"000", 5, "005"},
        {"#0", 1234, "1234"},
        {".00", 12.5, "12,50"},
        {"0.00", 1e15, "1000000000000000,00"},
        {"0", 1e20, "1E20"},  // too many digits for a plain format: the general form
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E-00", 12345, "1,23E04"},
        {"0.00e+0", 0.00012345, "1,23e-4"},
        {"0.00E-00", -0.00012345, "-1,23E-04"},
        {"00.0E+0", 12345, "12,3E+3"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00E+0000", 1e300, "1,00E+0300"},
        {"'Total: '0.00", 5, "Total: 5,00"},
        {"\"#\"0 \"kg\"", 5, "#5 kg"},
        {"0 %", 42, "42 %"},
        {"", 1.5, "1,5"},
        {";0", 1.5, "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(U(c.format), c.value), U(c.expected)) << c.format << " " << c.value;
}

TEST(FormatFloat, SectionsAndNegativeZero) {
    // The section is settled after rounding: -0.4 rounds to 0 under "0" and so moves from the
    // negative section to the zero one. Without a zero section it falls to the first, which is why
    // -0.04 shows neither a minus nor parentheses.
    const struct { const char* format; double value; const char* expected; } cases[] = {
        {"0;(0);'cero'", 5, "5"},
        {"0;(0);'cero'", -5, "(5)"},
        {"0;(0);'cero'", 0, "cero"},
        {"0;(0);'cero'", -0.4, "cero"},   // rounded to zero: the zero section
        {"0;(0)", 0, "0"},
        {"0;;'cero'", -5, "-5"},          // empty negative section: the first, with a minus
        {"0;'a;b'0", -5, "a;b5"},         // a quoted ";" parts nothing
        {"0.00", -0.001, "0,00"},
        {"0.0;(0.0)", -0.04, "0,0"},
        {"0", -0.0, "0"},
        {"#,##0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"#,##0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(U(c.format), c.value), U(c.expected)) << c.format << " " << c.value;
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
    TFormatSettings s = TFormatSettings::Spanish();
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    EXPECT_EQ(FormatFloat(U("#,##0.00"), 1234.5, s), U("1,234.50"));
    EXPECT_EQ(FloatToStr(1.5, s), U("1.5"));
    s.ThousandSeparator = u'\'';
    EXPECT_EQ(FormatFloat(U("#,##0"), 1234567, s), U("1'234'567"));
}

TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    // The plain form is left once more than 15 integer digits would be needed: 1e14 has 15 and
    // stays plain, 1e15 has 16 and does not. This is judged after rounding, so 999999999999999.9
    // also becomes 1E15. At the small end 0.0001 is still plain and 0.00001 is not.
    const struct { double value; const char* expected; } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1,5"},
        {-1.5, "-1,5"},
        {1234, "1234"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {100000000000000.0, "100000000000000"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1.5e20, "1,5E20"},
        {-1.5e-7, "-1,5E-7"},
        {0.0001, "0,0001"},
        {1e-5, "1E-5"},
        {999999999999999.9, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), U(c.expected)) << c.value;
}

TEST(FloatToStr, FixedNumberExponentAndCurrency) {
    // The meaning of digits depends on the format: decimals for fixed, number and currency, but
    // the minimum number of exponent digits for ffExponent. There precision counts significant
    // digits, so 1234.5678 with 4 and 2 gives 1,235E+03.
    const struct { double value; TFloatFormat format; int precision, digits; const char* expected; } cases[] = {
        {1234.5, ffFixed, 15, 2, "1234,50"},
        {1234.5, ffNumber, 15, 2, "1.234,50"},
        {-1234567.125, ffNumber, 15, 2, "-1.234.567,13"},
        {1234.5, ffNumber, 15, 0, "1.235"},
        {-0.004, ffFixed, 15, 2, "0,00"},
        {123.456, ffFixed, 4, 2, "123,50"},  // rounded to the precision first
        {1e20, ffFixed, 15, 2, "1E20"},
        {1234.5678, ffExponent, 4, 2, "1,235E+03"},
        {-0.00012, ffExponent, 3, 0, "-1,20E-4"},
        {0, ffExponent, 3, 2, "0,00E+00"},
        {1234.5, ffGeneral, 3, 0, "1,23E3"},
        {1234.5, ffCurrency, 15, 2, "$ 1.234,50"},
        {-1234.5, ffCurrency, 15, 2, "$ -1.234,50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), U(c.expected))
            << c.value << " format " << c.format;
}

TEST(CurrToStr, ExactToTheLastDecimal) {
    // The scaled integer is the amount times 10000, so 125000 is 12,5. The largest values have 19
    // digits, more than a double can hold, so a detour through double would change the last ones.
    // The minimum has no positive counterpart in qint64, so its sign cannot simply be flipped.
    const struct { qint64 scaled; const char* general; const char* grouped; } cases[] = {
        {125000, "12,5", "12,50"},
        {0, "0", "0,00"},
        {-1, "-0,0001", "0,00"},
        {-125, "-0,0125", "-0,01"},
        {std::numeric_limits<qint64>::max(), "922337203685477,5807", "922.337.203.685.477,58"},
        {std::numeric_limits<qint64>::min(), "-922337203685477,5808", "-922.337.203.685.477,58"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrToStr(Currency::FromScaled(c.scaled)), U(c.general)) << c.scaled;
        EXPECT_EQ(FormatCurr(U("#,##0.00"), Currency::FromScaled(c.scaled)), U(c.grouped)) << c.scaled;
    }
}
