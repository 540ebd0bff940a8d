#pragma once
#include "platform/rtl/Types.h"

#include <QtGlobal>

namespace vcl {

// Calendar arithmetic on TDateTime. A value before 1899-12-30 is negative, and its
// fraction is still the time of day: -1.25 is 1899-12-29 06:00.

bool IsLeapYear(int Year);
quint16 DaysInAMonth(int Year, int Month);
quint16 DaysInMonth(TDateTime AValue);

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// Joins a date and a time of day, keeping the sign rule of negative dates.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);

// Values outside 0001-01-01..9999-12-31 (or not finite) decode as year, month and day 0.
void DecodeDate(TDateTime Date, quint16& Year, quint16& Month, quint16& Day);
void DecodeTime(TDateTime Time, quint16& Hour, quint16& Min, quint16& Sec, quint16& MSec);
void DecodeDateTime(TDateTime AValue, quint16& Year, quint16& Month, quint16& Day, quint16& Hour,
                    quint16& Min, quint16& Sec, quint16& MSec);

TDateTime Now();
TDateTime Date();
TDateTime Time();

TDateTime DateOf(TDateTime AValue);
TDateTime TimeOf(TDateTime AValue);
quint16 YearOf(TDateTime AValue);
quint16 MonthOf(TDateTime AValue);
quint16 DayOf(TDateTime AValue);
int DayOfWeek(TDateTime AValue);  // 1 = Sunday .. 7 = Saturday

TDateTime IncDay(TDateTime AValue, int ANumberOfDays = 1);
TDateTime IncMonth(TDateTime AValue, int NumberOfMonths = 1);  // day clamped to the month's last
TDateTime StartOfTheMonth(TDateTime AValue);
TDateTime EndOfTheMonth(TDateTime AValue);  // 23:59:59.999 of the last day

}  // namespace vcl
