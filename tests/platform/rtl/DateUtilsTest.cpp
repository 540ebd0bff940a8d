/*
 * Checks the date functions, which store a moment as a double: whole days counted from 1899-12-30,
 * with the time of day as the fraction. The tests go from encoding and decoding single dates to
 * arithmetic by days and months, then to the parts of a date and the clock. Text decodes a value
 * into a fixed form so that date and time can be compared as one string. Much of the care goes to
 * values before day zero, where the fraction still counts forward, and to the ends of the
 * calendar.
 */
#include "platform/rtl/DateUtils.h"

#include "tests/platform/rtl/ConvertError.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <limits>

using namespace vcl;

namespace {

// Plain numbers without checks, so that impossible dates can be written in the tables too.
struct Ymd {
    int y, m, d;
};

// Goes through DecodeDateTime, so a value outside the calendar shows as 0000-00-00.
QString Text(TDateTime t) {
    quint16 y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
}

}  // namespace

TEST(DateUtils, SerialNumbersFromDayZero) {
    // 1900-01-01 is 2 and 1900-03-01 is 2 + 31 + 28 = 61, so no February 29 is counted for 1900.
    // The last two entries are the first and last days accepted.
    const struct { Ymd date; double serial; } cases[] = {
        {{1899, 12, 30}, 0},       {{1899, 12, 29}, -1},     {{1900, 1, 1}, 2},
        {{1900, 3, 1}, 61},        {{2000, 2, 29}, 36585},   {{2024, 2, 29}, 45351},
        {{1, 1, 1}, -693593},      {{9999, 12, 31}, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.date.y, c.date.m, c.date.d), c.serial) << c.date.y << "-" << c.date.m;
        quint16 y, m, d;
        DecodeDate(c.serial, y, m, d);
        // Packs the date into one number, 2000-02-29 as 20000229, to compare all three parts at
        // once.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.date.y * 10000 + c.date.m * 100 + c.date.d) << c.serial;
    }
}

TEST(DateUtils, ImpossibleDatesAndTimesFailWithThePlatformMessage) {
    const Ymd dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2023, 4, 31},
                         {2023, 1, 0},  {2023, 13, 1}, {0, 1, 1},     {10000, 1, 1}};
    for (const auto& c : dates) {
        // A marker value: a failed attempt must leave the output as it was.
        TDateTime t = -7;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, t)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t, -7);
        EXPECT_EQ(ConvertErrorOf([&] { EncodeDate(c.y, c.m, c.d); }), QStringLiteral("Invalid argument to date encode"));
    }
    const int times[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& c : times)
        EXPECT_EQ(ConvertErrorOf([&] { EncodeTime(c[0], c[1], c[2], c[3]); }),
                  QStringLiteral("Invalid argument to time encode"))
            << c[0] << ":" << c[1] << ":" << c[2] << "." << c[3];
    // The last millisecond of the day, as a fraction of its 86400000.
    EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

TEST(DateUtils, LeapYearsFollowTheGregorianRule) {
    const struct { int year; bool leap; } cases[] = {
        {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {1600, true}};
    // Years divisible by 100 are leap years only when 400 divides them too, so 2000 and 1600 are
    // and 1900 and 2100 are not.
    for (const auto& c : cases) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInAMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(EncodeDate(2024, 2, 10)), 29);
}

TEST(DateUtils, NegativeValuesKeepTheFractionAsTheTime) {
    // -1.25 is 1899-12-29 06:00; -0.5 is 1899-12-30 12:00, as is 0.5.
    const struct { double value; const char* text; } cases[] = {
        {-1.25, "1899-12-29 06:00:00.000"},
        {-0.5, "1899-12-30 12:00:00.000"},
        {0.5, "1899-12-30 12:00:00.000"},
        {-2.75, "1899-12-28 18:00:00.000"},
        {1.9999999999, "1900-01-01 00:00:00.000"},  // rounds up to the next midnight
    };
    // The whole part picks the day and the size of the fraction gives the time. For -2.75 that is
    // day -2, 1899-12-28, at 0.75 of a day, 18:00.
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // On a negative day the time is subtracted: -2 with 0.75 gives -2.75, where a plain sum would
    // give -1.25.
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 28), EncodeTime(18, 0, 0, 0)), -2.75);
    EXPECT_EQ(DateOf(-1.25), -1.0);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(IncDay(-1.25), 0.25);  // 1899-12-30 06:00
    // Moves the day and keeps the time: day 0 becomes -1, still at 06:00, so the result is -1.25.
    // Plain addition would give -0.75, which reads as 18:00. In the same way 2.5 less 3 days is
    // -1.5, not -0.5.
    EXPECT_EQ(IncDay(0.25, -1), -1.25);
    EXPECT_EQ(IncDay(2.5, -3), -1.5);
}

TEST(DateUtils, ValuesOutsideTheCalendarDecodeAsZero) {
    // The first two values lie one day beyond either end of the calendar.
    const double values[] = {-693594.0, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_EQ(Text(v).left(10), QStringLiteral("0000-00-00")) << v;
        EXPECT_EQ(DaysInMonth(v), 0) << v;
    }
    // The decoded zero date cannot be encoded again, so this raises instead of returning a value.
    EXPECT_EQ(ConvertErrorOf([] { StartOfTheMonth(1e300); }), QStringLiteral("Invalid argument to date encode"));
}

TEST(DateUtils, IncMonthClampsTheDayAndKeepsTheTime) {
    const struct { Ymd from; int months; Ymd to; } cases[] = {
        {{2023, 1, 31}, 1, {2023, 2, 28}},  {{2024, 1, 31}, 1, {2024, 2, 29}},
        {{2023, 3, 31}, -1, {2023, 2, 28}}, {{2023, 12, 15}, 1, {2024, 1, 15}},
        {{2023, 1, 15}, -13, {2021, 12, 15}}, {{2023, 5, 31}, 0, {2023, 5, 31}},
        {{2024, 2, 29}, 12, {2025, 2, 28}},
    };
    const TDateTime time = EncodeTime(13, 45, 0, 0);
    // A day that the target month lacks becomes its last day, so January 31 plus one month is
    // February 28 or 29. All these dates lie after day zero, where adding the time as a plain sum
    // is right.
    for (const auto& c : cases) {
        const TDateTime got = IncMonth(EncodeDate(c.from.y, c.from.m, c.from.d) + time, c.months);
        EXPECT_EQ(got, EncodeDate(c.to.y, c.to.m, c.to.d) + time) << c.from.y << "-" << c.from.m << " " << c.months;
    }
    // Uses the default step of one month, which leads past the year 9999.
    EXPECT_EQ(ConvertErrorOf([] { IncMonth(EncodeDate(9999, 12, 1)); }), QStringLiteral("Invalid argument to date encode"));
    EXPECT_EQ(ConvertErrorOf([] { IncMonth(EncodeDate(1, 1, 1), -1); }), QStringLiteral("Invalid argument to date encode"));
}

TEST(DateUtils, PartsOfADate) {
    const TDateTime t = EncodeDateTime(2026, 3, 5, 7, 9, 3, 45);  // a Thursday
    EXPECT_EQ(YearOf(t), 2026);
    EXPECT_EQ(MonthOf(t), 3);
    EXPECT_EQ(DayOf(t), 5);
    EXPECT_EQ(DateOf(t), EncodeDate(2026, 3, 5));
    EXPECT_EQ(Text(TimeOf(t)), QStringLiteral("1899-12-30 07:09:03.045"));
    EXPECT_EQ(Text(StartOfTheMonth(t)), QStringLiteral("2026-03-01 00:00:00.000"));
    // The end of a month is its last millisecond, not the following midnight.
    EXPECT_EQ(Text(EndOfTheMonth(t)), QStringLiteral("2026-03-31 23:59:59.999"));
    EXPECT_EQ(Text(EndOfTheMonth(EncodeDate(2024, 2, 3))), QStringLiteral("2024-02-29 23:59:59.999"));

    // Days run from 1 for Sunday to 7 for Saturday. 1899-12-24 has the serial -6, so the count
    // must also work for negative days.
    const struct { Ymd date; int dow; } days[] = {
        {{2026, 3, 5}, 5}, {{1899, 12, 30}, 7}, {{1899, 12, 31}, 1}, {{1899, 12, 24}, 1}, {{1, 1, 1}, 2}};
    for (const auto& c : days)
        EXPECT_EQ(DayOfWeek(EncodeDate(c.date.y, c.date.m, c.date.d)), c.dow) << c.date.y << "-" << c.date.m;
}

TEST(DateUtils, NowIsTheLocalClock) {
    const TDateTime now = Now();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(YearOf(now), today.year());
    // Truncation gives the date here because the current serial is positive.
    EXPECT_EQ(DateOf(now), std::trunc(now));
    // Tests a lower bound with a day to spare, so midnight passing between the two readings does
    // no harm.
    EXPECT_GE(Date(), EncodeDate(today.year(), today.month(), today.day()) - 1);
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}
