/*
 * Builds the Spanish set of date, time, number and currency settings and keeps the one shared copy
 * that conversions fall back on. Callers get that copy by reference, so a change made through it
 * stays for later callers.
 */
#include "platform/rtl/FormatSettings.h"

using namespace Qt::StringLiterals;

namespace vcl {

TFormatSettings TFormatSettings::Spanish() {
    TFormatSettings s;
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    // The quoted parts are copied as they stand; unquoted, the "d" of "de" would be written as the
    // day number.
    s.LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("a.m.");
    s.TimePMString = QStringLiteral("p.m.");
    s.CurrencyString = QStringLiteral("$");
    s.CurrencyFormat = 2;
    // Pattern 12 is "$ -1", so -1234.5 with two decimals is written "$ -1.234,50".
    s.NegCurrFormat = 12;
    s.TwoDigitYearCenturyWindow = 50;
    s.ShortMonthNames = {u"ene"_s, u"feb"_s, u"mar"_s, u"abr"_s, u"may"_s, u"jun"_s,
                         u"jul"_s, u"ago"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dic"_s};
    s.LongMonthNames = {u"enero"_s, u"febrero"_s, u"marzo"_s,     u"abril"_s,   u"mayo"_s,      u"junio"_s,
                        u"julio"_s, u"agosto"_s,  u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    s.ShortDayNames = {u"dom"_s, u"lun"_s, u"mar"_s, u"mié"_s, u"jue"_s, u"vie"_s, u"sáb"_s};
    s.LongDayNames = {u"domingo"_s, u"lunes"_s, u"martes"_s, u"miércoles"_s,
                      u"jueves"_s,  u"viernes"_s, u"sábado"_s};
    return s;
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = TFormatSettings::Spanish();
    return settings;
}

}  // namespace vcl
