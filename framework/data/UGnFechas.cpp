/*
 * Calculates with TDateTime values, where one day is 1 and the time of day is the fraction. Adding
 * months or years goes through EncodeDateC, which fits the day to the month, and UltimoDiaDelMes
 * builds on that. Day counts follow either the real calendar or a commercial one with months of 30
 * days, whose end-of-month rules sit in the two ValidarLim functions. Other functions produce
 * names and texts, and five stopwatches share one static table without any locking.
 */
#include "framework/data/UGnFechas.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;
using vcl::TDateTime;

namespace GnFechas {

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 MSecsPerHour = 3600000;
constexpr qint64 MSecsPerMinute = 60000;
constexpr qint64 MSecsPerSecond = 1000;

// Letters a to z count as their capitals.
QChar Capital(QChar Unidad) {
    return Unidad >= u'a' && Unidad <= u'z' ? QChar(Unidad.unicode() - 32) : Unidad;
}

// Whole days of a span, wrapped into 16 bits as the callers' counters are.
qint16 DiasCortos(double Dias) { return static_cast<qint16>(static_cast<qint64>(std::trunc(Dias))); }

// Counts on months of 30 days, both ends included: 15 January to 31 March gives 2 * 30 + (30 - 15)
// + 1 = 76. The ValidarLim calls change the decoded days in place and must run before the
// subtraction.
qint16 DiasComerciales(TDateTime Ini, TDateTime Fin, bool Consol) {
    quint16 y1, m1, d1, y2, m2, d2;
    vcl::DecodeDate(Ini, y1, m1, d1);
    vcl::DecodeDate(Fin, y2, m2, d2);
    // From the last day of one February to the day before the last of another.
    const bool entreFebreros = m1 == 2 && m2 == 2 && vcl::DateOf(Ini) == UltimoDiaDelMes(Ini)
                               && vcl::DateOf(Fin) + 1 == UltimoDiaDelMes(Fin);
    // Moves the end onto the last day of February, and the final + 1 is dropped in return. Without
    // Consol, 28 February 2022 to 27 February 2023 then has day 30 at both ends and gives exactly
    // 360.
    if (entreFebreros)
        ++d2;
    // Otherwise a start in February keeps its day number: 28 February to 31 March 2023 gives 30 +
    // (30 - 28) + 1 = 33.
    if (Consol)
        ValidarLimFecCalComInic(y1, m1, d1);
    else if (entreFebreros || m1 != 2)
        ValidarLimFecCalCom(y1, m1, d1);
    ValidarLimFecCalCom(y2, m2, d2);
    const int dias = (y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1) + (entreFebreros ? 0 : 1);
    // Sixteen bits hold 32767 days, about 91 commercial years.
    return static_cast<qint16>(dias);
}

qint16 DiasEntreSegun(TDateTime Ini, TDateTime Fin, const QString& Tipo, bool Consol) {
    // An empty string has no first character to read. It gives 0, as does a letter other than
    // capital A or C.
    if (Tipo.isEmpty())
        return 0;
    // Consol keeps the sign and the other form does not: with the end ten days before the start,
    // Consol gives -10 + 1 = -9 and the other 10 + 1 = 11.
    if (Tipo.front() == u'A')
        return Consol ? DiasCortos(Fin - Ini + 1) : static_cast<qint16>(DiasCortos(std::fabs(Fin - Ini)) + 1);
    if (Tipo.front() == u'C')
        return DiasComerciales(Ini, Fin, Consol);
    return 0;
}

std::array<TDateTime, 5>& Cronometros() {
    // Created on first use with zeros, so a stopwatch that was never started measures from
    // TDateTime zero.
    static std::array<TDateTime, 5> table{};
    return table;
}

}  // namespace

bool EsBisiesto(quint16 Year) { return (Year & 3) == 0; }

TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) {
    int ano = pSmAno;
    int mes = pSmMes;
    int dia = pSmDia;
    // Months beyond the year are carried into it one year at a time: month 14 of 2023 becomes
    // February 2024, and month 0 of 2024 becomes December 2023.
    const int direccion = mes > 0 ? 1 : -1;
    while (mes < 1 || mes > 12) {
        ano += direccion;
        mes -= 12 * direccion;
    }
    // A day from 29 to 31 is cut to the end of February, where the leap test needs the year
    // already corrected above. Other impossible days are left to EncodeDate.
    if (mes == 2 && dia >= 29 && dia <= 31)
        dia = EsBisiesto(static_cast<quint16>(ano)) ? 29 : 28;
    else if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia == 31)
        dia = 30;
    return vcl::EncodeDate(ano, mes, dia);
}

TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia) {
    // The extra day is added before the date is split, so it can change the month that the sum
    // starts from.
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    quint16 ano, mes, dia;
    vcl::DecodeDate(fecha, ano, mes, dia);
    switch (Capital(pChUnidad).unicode()) {
    case u'A':
    case u'Y':
        // Years and months are rebuilt from whole parts, so the time of day is lost; days and
        // weeks keep it. One month after 31 January 2023 is 28 February.
        return EncodeDateC(static_cast<qint16>(ano + pSmCantidad), static_cast<qint16>(mes), static_cast<qint16>(dia));
    case u'M':
        return EncodeDateC(static_cast<qint16>(ano), static_cast<qint16>(mes + pSmCantidad), static_cast<qint16>(dia));
    case u'D':
        return fecha + pSmCantidad;
    case u'S':
        // S stands for weeks here, while in SumaATiempo it stands for seconds.
        return fecha + 7 * pSmCantidad;
    }
    throw vcl::Exception(u"Unidad de Tiempo inválida para la función SumaAFecha"_s);
}

TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                           QChar pChTipoCalen) {
    if (Capital(pChUnidad) != u'D' || pChTipoCalen != u'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    // Each 31st from the start to the plain sum, both included, is skipped by adding a day. 30
    // January plus 5 passes one, so the result is 5 February, not 4 February.
    int dias31 = 0;
    for (int i = 0; i <= pSmCantidad; ++i)
        if (vcl::DayOf(fecha + i) == 31)
            ++dias31;
    return fecha + pSmCantidad + dias31;
}

qint16 DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) {
    return DiasEntreSegun(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario, false);
}

qint16 DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) {
    return DiasEntreSegun(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario, true);
}

// The start of a Consol count turns just the 31st into 30, and the end of February keeps its
// number. Year and month are not needed.
void ValidarLimFecCalComInic(quint16&, quint16&, quint16& pWoDay) {
    if (pWoDay == 31)
        pWoDay = 30;
}

void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) {
    // The last day of February also becomes 30, so a full month counts 30 days. The year matters:
    // 28 February 2024 stays 28, while 29 February becomes 30.
    if (pWoMonth != 2 ? pWoDay == 31 : pWoDay == (EsBisiesto(pWoYear) ? 29 : 28))
        pWoDay = 30;
}

TDateTime EneroPrimero(TDateTime pDTFecha) { return vcl::EncodeDate(Year(pDTFecha), 1, 1); }

TDateTime DiciembreUltimo(TDateTime pDTFecha) { return vcl::EncodeDate(Year(pDTFecha), 12, 31); }

TDateTime PrimerDiaDelMes(TDateTime pDTFecha) { return vcl::EncodeDate(Year(pDTFecha), Month(pDTFecha), 1); }

// Goes to the first of the next month and one day back, so no month lengths are needed. From 31
// January this relies on EncodeDateC cutting the day to fit February.
TDateTime UltimoDiaDelMes(TDateTime pDTFecha) { return PrimerDiaDelMes(SumaAFecha(1, u'm', pDTFecha, false)) - 1; }

quint16 Year(TDateTime pTDFecha) { return vcl::YearOf(pTDFecha); }

quint16 Month(TDateTime pTDFecha) { return vcl::MonthOf(pTDFecha); }

quint16 Day(TDateTime pTDFecha) { return vcl::DayOf(pTDFecha); }

QString NombreMes(qint16 pSmMes, QChar pChTipo) {
    static const std::array<QString, 12> completos = {
        u"ENERO"_s, u"FEBRERO"_s, u"MARZO"_s,      u"ABRIL"_s,   u"MAYO"_s,      u"JUNIO"_s,
        u"JULIO"_s, u"AGOSTO"_s,  u"SEPTIEMBRE"_s, u"OCTUBRE"_s, u"NOVIEMBRE"_s, u"DICIEMBRE"_s};
    static const std::array<QString, 12> cortos = {u"ENE"_s, u"FEB"_s, u"MAR"_s, u"ABR"_s, u"MAY"_s, u"JUN"_s,
                                                   u"JUL"_s, u"AGO"_s, u"SEP"_s, u"OCT"_s, u"NOV"_s, u"DIC"_s};
    // The check protects the index below, and a month outside 1 to 12 gives an empty name. Types
    // other than capital C give the short form.
    if (pSmMes < 1 || pSmMes > 12)
        return {};
    return (pChTipo == u'C' ? completos : cortos)[pSmMes - 1];
}

QString FechaServidor(TDateTime pDTFecha) {
    const vcl::TIniFile textos(u"C:\\Velkor\\Version\\Textos.ini"_s);
    const QString formato = textos.ReadString(u"FormatoFechaServidor"_s, u"Formato"_s, QString());
    // A missing format raises an error, so no date is sent to the server in a guessed layout.
    if (formato.isEmpty())
        throw vcl::Exception(u"No se ha configurado un formato para fecha de servidor"_s);
    return vcl::FormatDateTime(formato, pDTFecha);
}

QString FormatearFecha(TDateTime pTDFecha, const QString& pStFormato) {
    // The whole format is lowered, including any literal text in it.
    return vcl::FormatDateTime(vcl::LowerCase(pStFormato), pTDFecha);
}

bool EsFecha(const vcl::Variant& pVrFecha) {
    try {
        // The conversion itself is the test and its value is dropped. Errors other than
        // EVariantError pass on to the caller.
        pVrFecha.AsDate();
        return true;
    } catch (const vcl::EVariantError&) {
        return false;
    }
}

TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion) {
    // Stopwatches are numbered from 1 and the table from 0, so the range is checked before the
    // subtraction.
    if (pByCronometro < 1 || pByCronometro > Cronometros().size())
        throw vcl::Exception(u"Número de cronómetro inválido para la función Cronometro: %1 (de 1 a 5)"_s.arg(int(pByCronometro)));
    TDateTime& inicio = Cronometros()[pByCronometro - 1];
    if (pChAccion == u'I')
        return inicio = vcl::Now();
    // The elapsed time is a fraction of a day, so 0.5 means twelve hours. The stopwatch keeps its
    // start and can be read again.
    if (pChAccion == u'R')
        return vcl::Now() - inicio;
    throw vcl::Exception(u"Accion inválida para la función Cronometro"_s);
}

void IniciarCronometro(quint8 pByCronometro) { Cronometro(pByCronometro, u'I'); }

TDateTime GetTiempoCronometro(quint8 pByCronometro) { return Cronometro(pByCronometro, u'R'); }

TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) {
    quint16 hora, minuto, segundo, milisegundo;
    vcl::DecodeTime(pTDTiempo, hora, minuto, segundo, milisegundo);
    // The time becomes milliseconds so that one addition serves the four units, and any date part
    // is dropped. 10:50 plus 15 minutes is 39000000 + 900000, which splits back into 11:05.
    qint64 total = ((hora * 60 + minuto) * 60 + segundo) * MSecsPerSecond + milisegundo;
    switch (Capital(pChUnidad).unicode()) {
    case u'H': total += pSmCantidad * MSecsPerHour; break;
    case u'M': total += pSmCantidad * MSecsPerMinute; break;
    case u'S': total += pSmCantidad * MSecsPerSecond; break;
    case u'L': total += pSmCantidad; break;
    }
    // Parts carry upward and borrow downward; hours never carry into days, and a time below
    // midnight has negative parts: both fail in the encoding.
    return vcl::EncodeTime(static_cast<int>(total / MSecsPerHour), static_cast<int>(total / MSecsPerMinute % 60),
                           static_cast<int>(total / MSecsPerSecond % 60), static_cast<int>(total % MSecsPerSecond));
}

QString TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) {
    // Each unit takes its whole part and leaves the rest to the next. A span of 1.0625 days is
    // 91800000 ms and gives "1D:1H:30M:0S."; leftover milliseconds are dropped.
    qint64 resto = static_cast<qint64>(std::trunc((pDtHorFina - pDtHorInic) * MSecsPerDay));
    const qint64 dias = resto / MSecsPerDay;
    resto -= dias * MSecsPerDay;
    const qint64 horas = resto / MSecsPerHour;
    resto -= horas * MSecsPerHour;
    const qint64 minutos = resto / MSecsPerMinute;
    resto -= minutos * MSecsPerMinute;
    const qint64 segundos = resto / MSecsPerSecond;
    return u"%1D:%2H:%3M:%4S."_s.arg(dias).arg(horas).arg(minutos).arg(segundos);
}

}  // namespace GnFechas
