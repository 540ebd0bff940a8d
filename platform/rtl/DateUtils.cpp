/*
 * Converts between TDateTime numbers, calendar fields and clock fields. Reading a value goes
 * through ToStamp, which splits it into a whole day and milliseconds with a single rounding, so a
 * date and a time taken from the same value agree. Results that join a day and a time are built by
 * FromStamp or ComposeDateTime, which apply the sign rule for days before zero. The Try encoders
 * answer false on bad fields, the plain ones raise EConvertError, and decoding yields zeros
 * instead of raising.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 FirstDay = -693593;  // 0001-01-01
constexpr qint64 LastDay = 2958465;   // 9999-12-31
constexpr qint64 UnixDay = 25569;     // 1970-01-01

// A date-time split into its calendar day (days from 1899-12-30) and its time of day.
struct Stamp {
    qint64 Day;
    qint64 MSec;
};

std::optional<Stamp> ToStamp(TDateTime Value) {
    // The bound also keeps the cast to qint64 below within range.
    if (!(std::fabs(Value) < 1e15))  // also rejects NaN
        return std::nullopt;
    // Truncation goes toward zero and the fraction then loses its sign, so -1.25 gives day -1 and
    // 21600000 ms, which is 06:00.
    const double whole = std::trunc(Value);
    Stamp s{static_cast<qint64>(whole), std::llround(std::fabs(Value - whole) * MSecsPerDay)};
    if (s.MSec >= MSecsPerDay) {  // rounded up to midnight: the next calendar day
        ++s.Day;
        s.MSec = 0;
    }
    return s;
}

TDateTime FromStamp(qint64 Day, qint64 MSec) {
    const double time = static_cast<double>(MSec) / MSecsPerDay;
    return Day < 0 ? static_cast<double>(Day) - time : static_cast<double>(Day) + time;
}

// Day numbers of the proleptic Gregorian calendar (days from 1970-01-01 and back).
qint64 DaysFromCivil(qint64 y, int m, int d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days; plain division would round negative years
    // toward zero.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 from 0000-03-01 to 1970-01-01: for that date era 4 gives 584388 and doe
    // is 135080, which cancel to 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(qint64 z, quint16& Year, quint16& Month, quint16& Day) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes out the leap days before dividing, so the last day of a leap year stays in its year:
    // doe 135080 gives 134991 / 365 = 369.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0: doy 306 gives 10, January, whose year is raised by one again
    // below.
    const qint64 mp = (5 * doy + 2) / 153;
    Day = static_cast<quint16>(doy - (153 * mp + 2) / 5 + 1);
    Month = static_cast<quint16>(mp < 10 ? mp + 3 : mp - 9);
    Year = static_cast<quint16>(yoe + era * 400 + (Month <= 2));
}

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

quint16 DaysInAMonth(int Year, int Month) {
    static constexpr quint16 days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

quint16 DaysInMonth(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return DaysInAMonth(y, m);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
    // A month outside 1 to 12 has 0 days, so the day test rejects it as well; on failure Date is
    // left untouched.
    if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + UnixDay);
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    Time = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    TDateTime result;
    if (!TryEncodeDate(Year, Month, Day, result))
        throw EConvertError(u"Invalid argument to date encode"_s);
    return result;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    TDateTime result;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
        throw EConvertError(u"Invalid argument to time encode"_s);
    return result;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
    return ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

// Day -1 with time 0.25 gives -1.25; plain addition would give -0.75, which reads as day 0 at
// 18:00.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time) {
    const double day = std::trunc(Date);
    const double time = TimeOf(Time);
    return day < 0 ? day - time : day + time;
}

void DecodeDate(TDateTime Date, quint16& Year, quint16& Month, quint16& Day) {
    const auto s = ToStamp(Date);
    if (!s || s->Day < FirstDay || s->Day > LastDay) {
        Year = Month = Day = 0;
        return;
    }
    CivilFromDays(s->Day - UnixDay, Year, Month, Day);
}

// Works for days beyond the calendar range too; a value ToStamp rejects reads as midnight.
void DecodeTime(TDateTime Time, quint16& Hour, quint16& Min, quint16& Sec, quint16& MSec) {
    const auto s = ToStamp(Time);
    const qint64 ms = s ? s->MSec : 0;
    Hour = static_cast<quint16>(ms / 3600000);
    Min = static_cast<quint16>(ms / 60000 % 60);
    Sec = static_cast<quint16>(ms / 1000 % 60);
    MSec = static_cast<quint16>(ms % 1000);
}

void DecodeDateTime(TDateTime AValue, quint16& Year, quint16& Month, quint16& Day, quint16& Hour,
                    quint16& Min, quint16& Sec, quint16& MSec) {
    DecodeDate(AValue, Year, Month, Day);
    DecodeTime(AValue, Hour, Min, Sec, MSec);
}

// One clock reading supplies both halves; calling Date and then Time reads the clock twice, and
// midnight can pass in between.
TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    return FromStamp(DaysFromCivil(d.year(), d.month(), d.day()) + UnixDay, now.time().msecsSinceStartOfDay());
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

TDateTime DateOf(TDateTime AValue) {
    const auto s = ToStamp(AValue);
    return s ? static_cast<double>(s->Day) : std::trunc(AValue);
}

TDateTime TimeOf(TDateTime AValue) {
    const auto s = ToStamp(AValue);
    return s ? static_cast<double>(s->MSec) / MSecsPerDay : 0.0;
}

quint16 YearOf(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return y;
}

quint16 MonthOf(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return m;
}

quint16 DayOf(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return d;
}

int DayOfWeek(TDateTime AValue) {
    const auto s = ToStamp(AValue);
    const qint64 day = s ? s->Day : 0;
    // The second modulo keeps days before zero within 0 to 6: day -1 gives 5, then 6, a Friday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;  // 1899-12-30 was a Saturday
}

TDateTime IncDay(TDateTime AValue, int ANumberOfDays) {
    const auto s = ToStamp(AValue);
    // Moves the day apart from the time, so crossing zero keeps the hour: -1.25 plus 2 days is
    // 1.25, not 0.75.
    return s ? FromStamp(s->Day + ANumberOfDays, s->MSec) : AValue + ANumberOfDays;
}

TDateTime IncMonth(TDateTime AValue, int NumberOfMonths) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    // A single month count carries across years: December 2023 plus 2 is 24289, which splits into
    // year 2024 and month 2.
    const qint64 months = qint64(y) * 12 + (m - 1) + NumberOfMonths;
    const qint64 year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    // 31 January 2024 plus one month lands on the 29th. An undecodable value has day 0, so the
    // encode below raises EConvertError.
    const int clamped = std::min<int>(d, DaysInAMonth(static_cast<int>(year), month));
    const int safeYear = static_cast<int>(std::clamp<qint64>(year, -1, 10000));  // out of range fails the encode
    return ComposeDateTime(EncodeDate(safeYear, month, clamped), AValue);
}

// The time of day is dropped; an undecodable value gives year 0, which EncodeDate refuses with
// EConvertError.
TDateTime StartOfTheMonth(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime AValue) {
    quint16 y, m, d;
    DecodeDate(AValue, y, m, d);
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

}  // namespace vcl
