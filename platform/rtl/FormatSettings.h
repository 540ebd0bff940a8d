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
    quint8 CurrencyFormat;     // position of the currency string: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    quint8 NegCurrFormat;      // 0 to 15, the platform's negative currency patterns
    quint8 CurrencyDecimals;
    int TwoDigitYearCenturyWindow;  // two-digit years fall within this many years before today
    QStringList ShortMonthNames;  // 12 entries, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames;    // 7 entries, Sunday first
    QStringList LongDayNames;

    static TFormatSettings Spanish();
};

// The process-wide settings every conversion reads (the platform's global FormatSettings).
TFormatSettings& FormatSettings();

}  // namespace vcl
