#pragma once
#include "framework/data/UGnArchivos.h"
#include "framework/data/UGnFechas.h"
#include "framework/data/UGnNumeros.h"
#include "framework/data/UGnTextos.h"
#include "platform/vcl/Forms.h"

// The shared service data module: one per loaded module, the first object the module creates.
class TDtmGnLibre : public vcl::TDataModule {
    Q_OBJECT
public:
    using TDataModule::TDataModule;

    // ---- Date, number, text and file services (UGnFechas, UGnNumeros, UGnTextos, UGnArchivos) ----
    vcl::TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia);
    vcl::TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha, bool pBoAjusteUnDia);
    vcl::TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia, QChar pChTipoCalen);
    qint16 DiasEntre(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);
    qint16 DiasEntreConsol(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin,
                           const QString& pStTipoDeCalentario);
    void ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    vcl::TDateTime EneroPrimero(vcl::TDateTime pDTFecha);
    vcl::TDateTime DiciembreUltimo(vcl::TDateTime pDTFecha);
    vcl::TDateTime PrimerDiaDelMes(vcl::TDateTime pDTFecha);
    vcl::TDateTime UltimoDiaDelMes(vcl::TDateTime pDTFecha);
    bool EsBisiesto(quint16 Year);
    quint16 Year(vcl::TDateTime pTDFecha);
    quint16 Month(vcl::TDateTime pTDFecha);
    quint16 Day(vcl::TDateTime pTDFecha);
    QString NombreMes(qint16 pSmMes, QChar pChTipo);
    QString FechaServidor(vcl::TDateTime pDTFecha);
    QString FormatearFecha(vcl::TDateTime pTDFecha, const QString& pStFormato);
    bool EsFecha(const vcl::Variant& pVrFecha);
    vcl::TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    vcl::TDateTime GetTiempoCronometro(quint8 pByCronometro);
    vcl::TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDTiempo);
    QString TimeEllapsed(vcl::TDateTime pDtHorInic, vcl::TDateTime pDtHorFina);

    QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
    void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt, QString& pStArchivoError);
    bool ArchivoenUso(const QString& pStFileName);
    qint16 VersionMSSQL();
    bool EsNumero(const vcl::Variant& pVrNumero);
    double FormatearFloat(const QString& pStFormato, double pExNumero);
    QString FormatFloatDef(const QString& Format, const vcl::Variant& Value, double Default);
    QString FStFormatearFlotante(double PExValFlot);
    QString FormatearNumero(double pExNumero, const QString& pStSeparador, qint16 pSmDecimales);
    double RedondearFloat(double pExNumero, qint16 pSmPotenciaDiez);
    double RedondearValor(double pNumeroARedondear, qint32 pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo);
    double RedondearVenez(double pExNumero);
    TArrayVar IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                              const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der);
    QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                             QChar pChJustificacion);
    TArrayPalabras SepararPalabras(const QString& pStFrase);
    // ---- end of date, number, text and file services ----
};

extern TDtmGnLibre* DtmGnLibre;
