#pragma once
#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

#include <QChar>
#include <QString>

// Date and time services of the service data module. Dates are TDateTime values; units and
// calendar types are single characters as the callers pass them.
namespace GnFechas {

// Months outside 1..12 fold into the neighbouring years; the day is clamped to the month's
// last (February by EsBisiesto). An impossible date still fails with the encoding error.
vcl::TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia);

// Units "A"/"Y" years, "M" months, "D" days, "S" weeks; lower case counts as capital.
vcl::TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha, bool pBoAjusteUnDia);
// With calendar "C", adding days skips the 31st days on the way.
vcl::TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha,
                                bool pBoAjusteUnDia, QChar pChTipoCalen);

// Types "A" (actual days) and "C" (30-day months, 360-day years); any other answers 0.
qint16 DiasEntre(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);
// As DiasEntre, but signed in the actual calendar and with only day 31 cut at the start.
qint16 DiasEntreConsol(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);

void ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);

vcl::TDateTime EneroPrimero(vcl::TDateTime pDTFecha);
vcl::TDateTime DiciembreUltimo(vcl::TDateTime pDTFecha);
vcl::TDateTime PrimerDiaDelMes(vcl::TDateTime pDTFecha);
vcl::TDateTime UltimoDiaDelMes(vcl::TDateTime pDTFecha);

// Every year divisible by 4, 1900 and 2100 included.
bool EsBisiesto(quint16 Year);
quint16 Year(vcl::TDateTime pTDFecha);
quint16 Month(vcl::TDateTime pTDFecha);
quint16 Day(vcl::TDateTime pTDFecha);

// Full name for type "C", short name otherwise; empty outside 1..12.
QString NombreMes(qint16 pSmMes, QChar pChTipo);

// The date in the server-date format of the suite's settings file.
QString FechaServidor(vcl::TDateTime pDTFecha);
// The format is taken in lower case, so "DD/MM/YYYY" works too.
QString FormatearFecha(vcl::TDateTime pTDFecha, const QString& pStFormato);
bool EsFecha(const vcl::Variant& pVrFecha);

// Process-wide stopwatches 1 to 5: "I" starts one and answers the start, "R" answers the span.
vcl::TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
void IniciarCronometro(quint8 pByCronometro);
vcl::TDateTime GetTiempoCronometro(quint8 pByCronometro);

// Units "H", "M", "S", "L" (milliseconds); any other adds nothing. The time must stay within
// the day, else the time-encoding error.
vcl::TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDTiempo);
// "1D:2H:3M:4S." for the span between the two times.
QString TimeEllapsed(vcl::TDateTime pDtHorInic, vcl::TDateTime pDtHorFina);

}  // namespace GnFechas
