#pragma once
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Types.h"

#include <QString>

namespace vcl {

// Date and number texts in the platform's format languages (not Qt's): in a date-time
// format "mm" is the month (the minutes right after an hour), "nn" the minutes, "/" and
// ":" the settings' separators; in a number format "." and "," are the decimal point and
// the thousands mark, written with the settings' separators.

QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings = FormatSettings());
QString DateToStr(TDateTime Date, const TFormatSettings& Settings = FormatSettings());
QString TimeToStr(TDateTime Time, const TFormatSettings& Settings = FormatSettings());
QString DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings = FormatSettings());  // no time at midnight

// Dates are read in the order of d, m and y in ShortDateFormat, parted by DateSeparator;
// a year of one or two digits falls in the window of TwoDigitYearCenturyWindow.
bool TryStrToDate(const QString& S, TDateTime& Value, const TFormatSettings& Settings = FormatSettings());
bool TryStrToTime(const QString& S, TDateTime& Value, const TFormatSettings& Settings = FormatSettings());
bool TryStrToDateTime(const QString& S, TDateTime& Value, const TFormatSettings& Settings = FormatSettings());
TDateTime StrToDate(const QString& S, const TFormatSettings& Settings = FormatSettings());
TDateTime StrToTime(const QString& S, const TFormatSettings& Settings = FormatSettings());
TDateTime StrToDateTime(const QString& S, const TFormatSettings& Settings = FormatSettings());
TDateTime StrToDateDef(const QString& S, TDateTime Default, const TFormatSettings& Settings = FormatSettings());

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Doubles are taken at 15 significant digits; rounding is half away from zero.
QString FormatFloat(const QString& Format, double Value, const TFormatSettings& Settings = FormatSettings());
QString FormatCurr(const QString& Format, Currency Value, const TFormatSettings& Settings = FormatSettings());
QString FloatToStr(double Value, const TFormatSettings& Settings = FormatSettings());
QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& Settings = FormatSettings());
QString CurrToStr(Currency Value, const TFormatSettings& Settings = FormatSettings());

}  // namespace vcl
