#include "framework/data/UGnLibre.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {
const vcl::TClassRegistration<TDtmGnLibre> Registration(u":/framework/data/UGnLibre.vfm"_s);
}

// ---- Date, number, text and file services (UGnFechas, UGnNumeros, UGnTextos, UGnArchivos) ----

using vcl::TDateTime;

TDateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) {
    return GnFechas::EncodeDateC(pSmAno, pSmMes, pSmDia);
}

TDateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia) {
    return GnFechas::SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
}

TDateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                                        QChar pChTipoCalen) {
    return GnFechas::SumaAFechaComerc(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia, pChTipoCalen);
}

qint16 TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) {
    return GnFechas::DiasEntre(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario);
}

qint16 TDtmGnLibre::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                    const QString& pStTipoDeCalentario) {
    return GnFechas::DiasEntreConsol(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario);
}

void TDtmGnLibre::ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) {
    GnFechas::ValidarLimFecCalComInic(pWoYear, pWoMonth, pWoDay);
}

void TDtmGnLibre::ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) {
    GnFechas::ValidarLimFecCalCom(pWoYear, pWoMonth, pWoDay);
}

TDateTime TDtmGnLibre::EneroPrimero(TDateTime pDTFecha) { return GnFechas::EneroPrimero(pDTFecha); }

TDateTime TDtmGnLibre::DiciembreUltimo(TDateTime pDTFecha) { return GnFechas::DiciembreUltimo(pDTFecha); }

TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) { return GnFechas::PrimerDiaDelMes(pDTFecha); }

TDateTime TDtmGnLibre::UltimoDiaDelMes(TDateTime pDTFecha) { return GnFechas::UltimoDiaDelMes(pDTFecha); }

bool TDtmGnLibre::EsBisiesto(quint16 Year) { return GnFechas::EsBisiesto(Year); }

quint16 TDtmGnLibre::Year(TDateTime pTDFecha) { return GnFechas::Year(pTDFecha); }

quint16 TDtmGnLibre::Month(TDateTime pTDFecha) { return GnFechas::Month(pTDFecha); }

quint16 TDtmGnLibre::Day(TDateTime pTDFecha) { return GnFechas::Day(pTDFecha); }

QString TDtmGnLibre::NombreMes(qint16 pSmMes, QChar pChTipo) { return GnFechas::NombreMes(pSmMes, pChTipo); }

QString TDtmGnLibre::FechaServidor(TDateTime pDTFecha) { return GnFechas::FechaServidor(pDTFecha); }

QString TDtmGnLibre::FormatearFecha(TDateTime pTDFecha, const QString& pStFormato) {
    return GnFechas::FormatearFecha(pTDFecha, pStFormato);
}

bool TDtmGnLibre::EsFecha(const vcl::Variant& pVrFecha) { return GnFechas::EsFecha(pVrFecha); }

TDateTime TDtmGnLibre::Cronometro(quint8 pByCronometro, QChar pChAccion) {
    return GnFechas::Cronometro(pByCronometro, pChAccion);
}

void TDtmGnLibre::IniciarCronometro(quint8 pByCronometro) { GnFechas::IniciarCronometro(pByCronometro); }

TDateTime TDtmGnLibre::GetTiempoCronometro(quint8 pByCronometro) {
    return GnFechas::GetTiempoCronometro(pByCronometro);
}

TDateTime TDtmGnLibre::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) {
    return GnFechas::SumaATiempo(pSmCantidad, pChUnidad, pTDTiempo);
}

QString TDtmGnLibre::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) {
    return GnFechas::TimeEllapsed(pDtHorInic, pDtHorFina);
}

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) {
    return GnArchivos::GenerarSecuenciaArchivo(pStFileName, pBoUseExist);
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError) {
    GnArchivos::GenerarSecuenciaArchivo(pStFileName, pStFileExt, pStArchivoError);
}

bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName) { return GnArchivos::ArchivoenUso(pStFileName); }

qint16 TDtmGnLibre::VersionMSSQL() { return GnArchivos::VersionMSSQL(); }

bool TDtmGnLibre::EsNumero(const vcl::Variant& pVrNumero) { return GnNumeros::EsNumero(pVrNumero); }

double TDtmGnLibre::FormatearFloat(const QString& pStFormato, double pExNumero) {
    return GnNumeros::FormatearFloat(pStFormato, pExNumero);
}

QString TDtmGnLibre::FormatFloatDef(const QString& Format, const vcl::Variant& Value, double Default) {
    return GnNumeros::FormatFloatDef(Format, Value, Default);
}

QString TDtmGnLibre::FStFormatearFlotante(double PExValFlot) { return GnNumeros::FStFormatearFlotante(PExValFlot); }

QString TDtmGnLibre::FormatearNumero(double pExNumero, const QString& pStSeparador, qint16 pSmDecimales) {
    return GnNumeros::FormatearNumero(pExNumero, pStSeparador, pSmDecimales);
}

double TDtmGnLibre::RedondearFloat(double pExNumero, qint16 pSmPotenciaDiez) {
    return GnNumeros::RedondearFloat(pExNumero, pSmPotenciaDiez);
}

double TDtmGnLibre::RedondearValor(double pNumeroARedondear, qint32 pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo) {
    return GnNumeros::RedondearValor(pNumeroARedondear, pNumeroDeRedondeo, pTipoRedondeo);
}

double TDtmGnLibre::RedondearVenez(double pExNumero) { return GnNumeros::RedondearVenez(pExNumero); }

TArrayVar TDtmGnLibre::IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                                       const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der) {
    return GnNumeros::IntersecRangNum(pVrRango1Izq, pVrRango1Der, pVrRango2Izq, pVrRango2Der);
}

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) {
    return GnTextos::CorregirLongitud(pSmLongitud, pStCadena, pChTruncamiento, pChRelleno, pChJustificacion);
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString& pStFrase) { return GnTextos::SepararPalabras(pStFrase); }

// ---- end of date, number, text and file services ----
