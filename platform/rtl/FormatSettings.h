#pragma once
#include <QString>
#include <QStringList>

namespace vcl {

// Process-wide format settings; Spanish by default and never refreshed from the operating system.
struct TFormatSettings {
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString;
    quint8 CurrencyFormat = 0;  // where the currency string goes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    quint8 NegCurrFormat = 0;   // the platform's 16 negative patterns, 0 "($1)" to 15 "(1 $)"
    int TwoDigitYearCenturyWindow = 50;  // a two-digit year is read within this many years back, the rest ahead
    QStringList ShortMonthNames;  // 12 entries, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames;    // 7 entries, Sunday first
    QStringList LongDayNames;

    static TFormatSettings Spanish();
};

// The process-wide settings every conversion reads (the platform's global FormatSettings).
TFormatSettings& FormatSettings();

}  // namespace vcl
