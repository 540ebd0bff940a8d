/*
 * Pins down the date and time helpers with tables of inputs and expected answers, mostly around
 * short months, leap years and the turn of the year. The commercial calendar, which counts a month
 * as 30 days, has its own sums and differences. Expected dates are compared through Text and
 * failures through ErrorText, while the server format comes from a Textos.ini written by the
 * fixture. The stopwatches keep their start times between calls, so their tests share state.
 */
#include "framework/data/UGnFechas.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "TempVelkorRoot.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

using namespace GnFechas;
using namespace Qt::StringLiterals;
using vcl::EncodeDate;
using vcl::EncodeTime;
using vcl::TDateTime;

namespace {

// Comparing text to the millisecond keeps the last bits of a floating-point sum from mattering,
// and a failure shows a readable date.
std::string Text(TDateTime Value) {
    return vcl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz"_s, Value).toStdString();
}

const QString kDateEncode = u"EConvertError: Invalid argument to date encode"_s;
const QString kTimeEncode = u"EConvertError: Invalid argument to time encode"_s;

}  // namespace

TEST(EncodeDateC, FoldsMonthsAndClampsDays) {
    // Months outside 1 to 12 carry into the year, then the day is cut to the month's length:
    // 2023-14-31 becomes February 2024 and day 29. Month 0 is December of the year before, so -13
    // is November 2021.
    const struct { qint16 y, m, d; TDateTime expected; } cases[] = {
        {2023, 14, 31, EncodeDate(2024, 2, 29)},
        {2023, 0, 15, EncodeDate(2022, 12, 15)},
        {2023, -13, 5, EncodeDate(2021, 11, 5)},
        {2023, 13, 1, EncodeDate(2024, 1, 1)},
        {2023, 4, 31, EncodeDate(2023, 4, 30)},
        {2023, 2, 30, EncodeDate(2023, 2, 28)},
        {2024, 2, 31, EncodeDate(2024, 2, 29)},
        {2023, 1, 31, EncodeDate(2023, 1, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(EncodeDateC(c.y, c.m, c.d)), Text(c.expected)) << c.y << "-" << c.m << "-" << c.d;
}

TEST(EncodeDateC, ImpossibleDatesFailInTheEncoding) {
    // Days 0 and 32 are not clamped. February 1900 and February 2100 are given 29 days, as
    // EsBisiesto counts them, but the encoding has no such day and raises the error.
    const struct { qint16 y, m, d; } cases[] = {{2023, 1, 0}, {2023, 1, 32}, {1900, 2, 29}, {2100, 2, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText([&] { EncodeDateC(c.y, c.m, c.d); }), kDateEncode) << c.y << "-" << c.m << "-" << c.d;
}

TEST(EsBisiesto, EveryFourthYear) {
    // The century years 1900 and 2100 answer true here, unlike in the Gregorian calendar that
    // EncodeDate follows.
    const struct { quint16 year; bool leap; } cases[] = {
        {2000, true}, {2024, true}, {1900, true}, {2100, true}, {2023, false}, {2022, false}};
    for (const auto& c : cases)
        EXPECT_EQ(EsBisiesto(c.year), c.leap) << c.year;
}

TEST(SumaAFecha, AddsByUnit) {
    const TDateTime jan31 = EncodeDate(2023, 1, 31);
    const TDateTime noon = EncodeDate(2023, 3, 10) + 0.5;
    // A and y are years, M months, D days and S weeks. The day is clamped as in EncodeDateC, so 31
    // January plus a month is 28 February. plusOne adds a day: a week back becomes -7 + 1 = -6
    // days.
    const struct { qint16 n; char16_t unit; TDateTime date; bool plusOne; TDateTime expected; } cases[] = {
        {1, u'M', jan31, false, EncodeDate(2023, 2, 28)},
        {1, u'M', jan31, true, EncodeDate(2023, 3, 1)},
        {-1, u'A', EncodeDate(2024, 2, 29), false, EncodeDate(2023, 2, 28)},
        {2, u'y', EncodeDate(2024, 2, 29), false, EncodeDate(2026, 2, 28)},
        {1, u'm', noon, false, EncodeDate(2023, 4, 10)},  // years and months drop the time
        {3, u'D', noon, false, noon + 3},                  // days and weeks keep it
        {2, u's', noon, false, noon + 14},
        {-1, u'S', noon, true, noon - 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(SumaAFecha(c.n, c.unit, c.date, c.plusOne)), Text(c.expected))
            << c.n << char(c.unit) << " " << Text(c.date) << " " << c.plusOne;
}

TEST(SumaAFecha, UnknownUnitFails) {
    const QString message = u"Exception: Unidad de Tiempo inválida para la función SumaAFecha"_s;
    EXPECT_EQ(ErrorText([] { SumaAFecha(1, u'X', EncodeDate(2023, 1, 1), false); }), message);
    // The commercial variant fails with the same text, which names SumaAFecha.
    EXPECT_EQ(ErrorText([] { SumaAFechaComerc(1, u'X', EncodeDate(2023, 1, 1), false, u'C'); }), message);
}

TEST(SumaAFechaComerc, CommercialDaysSkipThe31st) {
    const TDateTime jan25 = EncodeDate(2023, 1, 25);
    // In calendar C a 31st passed or reached going forward adds a day: 25 January + 10 is 4
    // February, and 31 January makes it the 5th. 25 December + 40 is 3 February, plus two is again
    // the 5th. A sum in months gets no such correction.
    const struct { qint16 n; char16_t unit; TDateTime date; bool plusOne; char16_t calendar; TDateTime expected; } cases[] = {
        {10, u'D', jan25, false, u'C', EncodeDate(2023, 2, 5)},
        {10, u'D', jan25, false, u'X', EncodeDate(2023, 2, 4)},
        {10, u'd', jan25 - 1, true, u'C', EncodeDate(2023, 2, 5)},  // counted from the adjusted date
        {6, u'D', jan25, false, u'C', EncodeDate(2023, 2, 1)},      // the end itself is the 31st
        {40, u'D', EncodeDate(2022, 12, 25), false, u'C', EncodeDate(2023, 2, 5)},  // two 31st days
        {-5, u'D', EncodeDate(2023, 2, 2), false, u'C', EncodeDate(2023, 1, 28)},  // backwards counts nothing
        {1, u'M', EncodeDate(2023, 1, 31), false, u'C', EncodeDate(2023, 2, 28)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(SumaAFechaComerc(c.n, c.unit, c.date, c.plusOne, c.calendar)), Text(c.expected))
            << c.n << char(c.unit) << " " << Text(c.date) << " " << char(c.calendar);
}

TEST(LimitesDelMes, AnswerDatesWithoutTime) {
    // Two rows carry a time of day, which must be gone from the answers.
    const struct { TDateTime date; TDateTime first, last, jan1, dec31; } cases[] = {
        {EncodeDate(2023, 2, 10) + 0.75, EncodeDate(2023, 2, 1), EncodeDate(2023, 2, 28), EncodeDate(2023, 1, 1),
         EncodeDate(2023, 12, 31)},
        {EncodeDate(2023, 12, 15), EncodeDate(2023, 12, 1), EncodeDate(2023, 12, 31), EncodeDate(2023, 1, 1),
         EncodeDate(2023, 12, 31)},
        {EncodeDate(2024, 2, 1) + 0.1, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29), EncodeDate(2024, 1, 1),
         EncodeDate(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        const std::string at = Text(c.date);
        EXPECT_EQ(Text(PrimerDiaDelMes(c.date)), Text(c.first)) << at;
        EXPECT_EQ(Text(UltimoDiaDelMes(c.date)), Text(c.last)) << at;
        EXPECT_EQ(Text(EneroPrimero(c.date)), Text(c.jan1)) << at;
        EXPECT_EQ(Text(DiciembreUltimo(c.date)), Text(c.dec31)) << at;
    }
    const TDateTime d = EncodeDate(2024, 7, 9) + 0.5;
    EXPECT_EQ(QList<quint16>({Year(d), Month(d), Day(d)}), QList<quint16>({2024, 7, 9}));
}

TEST(DiasEntre, ActualAndCommercialCalendars) {
    const TDateTime jan1 = EncodeDate(2023, 1, 1), jan31 = EncodeDate(2023, 1, 31);
    // Both ends count: 1 to 31 January is 30 + 1 = 31 days in type A. In type C a 31st counts as
    // 30, and so does an end on the last day of February; 28 February to 31 March 2023 is 30 + 2 +
    // 1 = 33.
    const struct { TDateTime ini, fin; const char* type; qint16 entre, consol; } cases[] = {
        {jan1, jan31, "A", 31, 31},
        {jan31, jan1, "A", 31, -29},
        {jan1, jan1 + 1.5, "Actual", 2, 2},  // the first character counts; the span is truncated
        {jan1, jan31, "C", 30, 30},
        {EncodeDate(2023, 2, 1), EncodeDate(2023, 2, 28), "C", 30, 30},
        {EncodeDate(2023, 1, 15), EncodeDate(2023, 3, 14), "C", 60, 60},
        {jan31, EncodeDate(2023, 3, 31), "C", 61, 61},
        {EncodeDate(2023, 2, 28), EncodeDate(2024, 2, 28), "C", 360, 362},
        {EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 31), "C", 33, 33},  // a February start keeps its day
        {EncodeDate(2023, 3, 1), EncodeDate(2023, 2, 1), "C", -29, -29},
        {jan1, jan31, "a", 0, 0},
        {jan1, jan31, "c", 0, 0},
        {jan1, jan31, "X", 0, 0},
        {jan1, jan31, "", 0, 0},
    };
    for (const auto& c : cases) {
        const QString type = QString::fromUtf8(c.type);
        const std::string at = Text(c.ini) + " " + Text(c.fin) + " " + c.type;
        // The two functions are not interchangeable. For reversed dates of type A the first gives
        // 31 and the second -30 + 1 = -29, and they also differ on the year from 28 February 2023.
        // With type C both keep the sign.
        EXPECT_EQ(DiasEntre(c.ini, c.fin, type), c.entre) << at;
        EXPECT_EQ(DiasEntreConsol(c.ini, c.fin, type), c.consol) << at;
    }
}

TEST(ValidarLimFecCalCom, LastDayOfTheMonthBecomes30) {
    // The start of a span only turns 31 into 30, while its end also moves the last day of February
    // to 30. In a leap year the 28th is not the last day and stays.
    const struct { quint16 y, m, d, inic, com; } cases[] = {
        {2023, 1, 31, 30, 30}, {2023, 4, 30, 30, 30}, {2023, 2, 28, 28, 30},
        {2024, 2, 28, 28, 28}, {2024, 2, 29, 29, 30}, {1900, 2, 28, 28, 28},  // 1900 counts as leap
    };
    for (const auto& c : cases) {
        // Both functions change their arguments in place, so copies are passed and d is reset
        // before the second call.
        quint16 y = c.y, m = c.m, d = c.d;
        ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.inic) << c.y << "-" << c.m << "-" << c.d;
        d = c.d;
        ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.com) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(QList<quint16>({y, m}), QList<quint16>({c.y, c.m}));
    }
}

TEST(NombreMes, FullForTypeCOnly) {
    // A lower-case c gives the short name, just as X does. Months outside 1 to 12 answer an empty
    // string.
    const struct { qint16 month; char16_t type; const char* expected; } cases[] = {
        {9, u'C', "SEPTIEMBRE"}, {9, u'c', "SEP"}, {1, u'C', "ENERO"}, {12, u'X', "DIC"},
        {13, u'C', ""},          {0, u'x', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NombreMes(c.month, c.type), QString::fromUtf8(c.expected)) << c.month << char(c.type);
}

using FechaServidorTest = TempVelkorRoot;

TEST_F(FechaServidorTest, UsesTheConfiguredFormat) {
    // In the format mm is the month and nn the minutes, hence 03 and 09 in the answer.
    WriteTextos("[FormatoFechaServidor]\r\nFormato=yyyy-mm-dd hh:nn\r\n");
    EXPECT_EQ(FechaServidor(EncodeDate(2026, 3, 5) + EncodeTime(7, 9, 0, 0)), u"2026-03-05 07:09"_s);
}

TEST_F(FechaServidorTest, WithoutAFormatFails) {
    const QString message = u"Exception: No se ha configurado un formato para fecha de servidor"_s;
    EXPECT_EQ(ErrorText([] { FechaServidor(EncodeDate(2026, 3, 5)); }), message) << "no file";
    WriteTextos("[FormatoFechaServidor]\r\nFormato=\r\n");
    EXPECT_EQ(ErrorText([] { FechaServidor(EncodeDate(2026, 3, 5)); }), message) << "empty value";
}

TEST(FormatearFecha, TakesTheFormatInLowerCase) {
    const TDateTime t = EncodeDate(2026, 3, 5) + EncodeTime(19, 9, 0, 0);
    EXPECT_EQ(FormatearFecha(t, u"DD/MM/YYYY"_s), u"05/03/2026"_s);
    // Comparing two calls avoids spelling out the month name and the am/pm text.
    EXPECT_EQ(FormatearFecha(t, u"DD-MMM-YY HH:NN AM/PM"_s), FormatearFecha(t, u"dd-mmm-yy hh:nn am/pm"_s));
}

TEST(EsFecha, ConversionErrorsAnswerFalse) {
    // A plain number is accepted because a TDateTime is itself a count of days. Null fails to
    // convert, while Unassigned does not.
    const struct { vcl::Variant value; bool expected; } cases[] = {
        {vcl::Variant::FromDate(EncodeDate(2026, 3, 5)), true},
        {vcl::Variant(45000.5), true},
        {vcl::Variant(u"05/03/2026"_s), true},
        {vcl::Variant(u"mañana"_s), false},
        {vcl::Null(), false},
        {vcl::Unassigned(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EsFecha(c.value), c.expected) << vcl::VarToStr(c.value).toStdString();
}

TEST(Cronometro, MeasuresFromItsStart) {
    IniciarCronometro(1);
    const TDateTime span = GetTiempoCronometro(1);
    EXPECT_GE(span, 0.0);
    EXPECT_LT(span, 5.0 / 86400);
    // An unstarted stopwatch counts from day zero.
    const TDateTime before = vcl::Now();
    // Stopwatch 5 must not be started by another test in this program, or the answer would be a
    // short span instead of the present moment.
    EXPECT_GE(Cronometro(5, u'R'), before);
}

TEST(Cronometro, RejectsUnknownActionsAndNumbers) {
    // Number 2 is valid, so the action is what fails here; below, 0 and 6 lie just outside the
    // valid range.
    EXPECT_EQ(ErrorText([] { Cronometro(2, u'X'); }), u"Exception: Accion inválida para la función Cronometro"_s);
    for (const quint8 n : {0, 6})
        EXPECT_EQ(ErrorText([n] { Cronometro(n, u'I'); }),
                  u"Exception: Número de cronómetro inválido para la función Cronometro: %1 (de 1 a 5)"_s.arg(int(n)));
}

TEST(SumaATiempo, AddsAndCarriesWithinTheDay) {
    const TDateTime ten = EncodeTime(10, 0, 0, 0);
    // The letters differ from SumaAFecha: M is minutes and S seconds, and an unknown one returns
    // the time unchanged instead of failing. Amounts carry upwards, so 1500 milliseconds become 1
    // second and 500.
    const struct { qint16 n; char16_t unit; TDateTime time; TDateTime expected; } cases[] = {
        {90, u'S', ten, EncodeTime(10, 1, 30, 0)},
        {5, u'X', ten, ten},
        {1500, u'l', ten, EncodeTime(10, 0, 1, 500)},
        {59, u'm', EncodeTime(10, 30, 0, 0), EncodeTime(11, 29, 0, 0)},
        {13, u'h', EncodeTime(10, 59, 59, 999), EncodeTime(23, 59, 59, 999)},
        {-30, u'M', ten, EncodeTime(9, 30, 0, 0)},  // borrows from the hour
        {1, u'H', EncodeDate(2026, 3, 5) + ten, EncodeTime(11, 0, 0, 0)},  // the date is dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(SumaATiempo(c.n, c.unit, c.time)), Text(c.expected)) << c.n << char(c.unit);
}

TEST(SumaATiempo, LeavingTheDayFailsInTheEncoding) {
    // 10:00 plus 20 hours would be hour 30, and a millisecond before midnight would be negative;
    // neither rolls over to another day.
    EXPECT_EQ(ErrorText([] { SumaATiempo(20, u'H', EncodeTime(10, 0, 0, 0)); }), kTimeEncode);
    EXPECT_EQ(ErrorText([] { SumaATiempo(-1, u'L', EncodeTime(0, 0, 0, 0)); }), kTimeEncode);
}

TEST(TimeEllapsed, DaysHoursMinutesSeconds) {
    const TDateTime start = EncodeDate(2026, 3, 5) + EncodeTime(8, 0, 0, 0);
    const TDateTime span = 1 + EncodeTime(2, 3, 4, 900);
    // Milliseconds are cut, not rounded, so 4.9 seconds show as 4. In a reversed span each part
    // carries its own minus sign.
    const struct { TDateTime from, to; const char* expected; } cases[] = {
        {start, start, "0D:0H:0M:0S."},
        {start, start + span, "1D:2H:3M:4S."},
        {start + span, start, "-1D:-2H:-3M:-4S."},
        {start, start + EncodeTime(0, 59, 59, 999), "0D:0H:59M:59S."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeEllapsed(c.from, c.to), QString::fromUtf8(c.expected)) << c.expected;
}
