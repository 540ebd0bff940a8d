/*
 * Declares one data module that gathers session error logging, a flags log, re-query helpers and
 * date, number, text and file services behind a single global pointer. InicLog or InicLogCache
 * receives the company, session, database, user and process date; the later GrabarLog and
 * GrabarLogQ2 calls receive only message data, so they depend on state held in the module. The
 * flags log follows the same pattern with InicBanderas, GenerarBandera and CerrarBanderas. That
 * state sits in single fields, so one module instance has room for one log context at a time.
 */
#pragma once
#include "framework/data/UGnArchivos.h"
#include "framework/data/UGnFechas.h"
#include "framework/data/UGnNumeros.h"
#include "framework/data/UGnTextos.h"
#include "framework/data/USClientDataSet.h"
#include "framework/data/USDatabase.h"
#include "framework/data/USProvider.h"
#include "framework/data/USQuery.h"
#include "platform/com/DCOMConnection.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBGrids.h"
#include "platform/report/DBDataset.h"
#include "platform/report/Report.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sql/ADQuery.h"
#include "platform/vcl/Forms.h"

#include <memory>
#include <vector>

// The shared service data module: one per loaded module, the first object the module creates.
// Its logging services keep the session's error lines in a client-side list and in GN_DLOGE
// (through a direct connection, statement by statement or through a local cache), write the
// flags log, clear a session's rows on the application server and show the error report.
class TDtmGnLibre : public vcl::TDataModule {
    Q_OBJECT
    Q_PROPERTY(vcl::TClientDataSet* CdsRptErrores MEMBER CdsRptErrores STORED false)
    Q_PROPERTY(vcl::TClientDataSet* CdsRptErrorAux MEMBER CdsRptErrorAux STORED false)
    Q_PROPERTY(SClientDataSet* QryGnDloge MEMBER QryGnDloge STORED false)
    Q_PROPERTY(SDatabase* DBGnLibre MEMBER DBGnLibre STORED false)
    Q_PROPERTY(SQuery* QryGnProgr MEMBER QryGnProgr STORED false)
    Q_PROPERTY(SQuery* QryGnDlogeCount MEMBER QryGnDlogeCount STORED false)
    Q_PROPERTY(SQuery* QryGnDlogeIns MEMBER QryGnDlogeIns STORED false)
    Q_PROPERTY(SQuery* QryUpdGnDloge MEMBER QryUpdGnDloge STORED false)
    Q_PROPERTY(vcl::TADQuery* QryInsGnDlogeCache MEMBER QryInsGnDlogeCache STORED false)
    Q_PROPERTY(vcl::TADAutoIncField* QryInsGnDlogeCacheRMT_ERRO MEMBER QryInsGnDlogeCacheRMT_ERRO STORED false)
    Q_PROPERTY(SQuery* QryInsGnDloge MEMBER QryInsGnDloge STORED false)
    Q_PROPERTY(SQuery* QryTemporal MEMBER QryTemporal STORED false)
    Q_PROPERTY(vcl::TfrxReport* RptErrores MEMBER RptErrores STORED false)
    Q_PROPERTY(vcl::TfrxDBDataset* frxDtsErrorres MEMBER frxDtsErrorres STORED false)
    Q_PROPERTY(vcl::TfrxDBDataset* frxDtsGnDloge MEMBER frxDtsGnDloge STORED false)
    Q_PROPERTY(vcl::TfrxDBDataset* frxDtsGnEmpre MEMBER frxDtsGnEmpre STORED false)
    Q_PROPERTY(SClientDataSet* QryPais MEMBER QryPais STORED false)
    Q_PROPERTY(SClientDataSet* QryDpto MEMBER QryDpto STORED false)
    Q_PROPERTY(SClientDataSet* QryMpio MEMBER QryMpio STORED false)
    Q_PROPERTY(SClientDataSet* QryLoca MEMBER QryLoca STORED false)

public:
    using TDataModule::TDataModule;

    // These pointers start as null, and each has a Q_PROPERTY above with the same name and type.
    // Code that sets them by name goes through that property, so renaming or retyping a field
    // means changing both places.
    vcl::TClientDataSet* CdsRptErrores = nullptr;
    vcl::TClientDataSet* CdsRptErrorAux = nullptr;
    SClientDataSet* QryGnDloge = nullptr;
    SDatabase* DBGnLibre = nullptr;
    SQuery* QryGnProgr = nullptr;
    SQuery* QryGnDlogeCount = nullptr;
    SQuery* QryGnDlogeIns = nullptr;
    SQuery* QryUpdGnDloge = nullptr;
    vcl::TADQuery* QryInsGnDlogeCache = nullptr;
    vcl::TADAutoIncField* QryInsGnDlogeCacheRMT_ERRO = nullptr;
    SQuery* QryInsGnDloge = nullptr;
    SQuery* QryTemporal = nullptr;
    vcl::TfrxReport* RptErrores = nullptr;
    vcl::TfrxDBDataset* frxDtsErrorres = nullptr;
    vcl::TfrxDBDataset* frxDtsGnDloge = nullptr;
    vcl::TfrxDBDataset* frxDtsGnEmpre = nullptr;
    SClientDataSet* QryPais = nullptr;
    SClientDataSet* QryDpto = nullptr;
    SClientDataSet* QryMpio = nullptr;
    SClientDataSet* QryLoca = nullptr;

    // ---- Session error log and error report ----
    void InicLog();
    // The code is taken by non-const reference, so standard C++ rejects a literal or a temporary
    // here. Pass a Variant variable, and keep a copy if its value is needed after the call.
    void GrabarLogCli(vcl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2Cli(const QString& pStMenErro);
    void CopiarErrores(const QString& pStErrores);

    void InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID, SDatabase* pDataBase,
                 const QString& pStCodUsua, vcl::TDateTime pDtFecProc, const QString& pStSqlQbe, qint32 pInThreadID);
    // The parameter list is the same as that of the eight-argument InicLog, so a caller switches
    // between direct and cached logging by changing the method name alone.
    void InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID, SDatabase* pDataBase,
                      const QString& pStCodUsua, vcl::TDateTime pDtFecProc, const QString& pStSqlQbe,
                      qint32 pInThreadID);
    void GrabarLog(vcl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    void AplicarLogCache();
    void GrabarTitulo(const QString& pStMenErro);
    // The end time is a reference here, so the caller's variable can come back changed;
    // CerrarBanderas takes its end time by value and cannot hand one back.
    void CerrarLog(vcl::TDateTime pDtHorInic, vcl::TDateTime& pDtHorFina);

    void InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase, const QString& pStCodUsua,
                      vcl::TDateTime pDtFecProc);
    void GenerarBandera(const QString& pStMenBand);
    void CerrarBanderas(vcl::TDateTime pDtHorInic, vcl::TDateTime pDtHorFina);

    // The user and program codes are adjacent strings, so swapping them still compiles; keep the
    // order user, then program. The same holds for LimpiarRegistroProc.
    void LimpiarLogErrores(vcl::TDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                           const QString& pStCodUsua, const QString& pStCodProg);
    void LimpiarRegistroProc(vcl::TDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             const QString& pStCodUsua, const QString& pStCodProg);

    void GenerarRptError(qint32 pInSessionID, SClientDataSet* pQryGnEmpre, bool pBoCliente);

    // The next number of a company's sequence of a table's key column: [company, table, column].
    qint32 GenerarRMT(vcl::Variant& pDataIn);
    // ---- end of session error log and error report ----

    // ---- Re-query helpers and location lookups ----
    // Re-runs the dataset when it is closed, when Forzar is set or when a value differs from its
    // parameter of the same position (empty and Null values count as a change and leave their
    // parameter as it was); an open dataset is left on its first record.
    void ReConsultar(vcl::TClientDataSet* DataSet, const QList<vcl::Variant>& Valores, bool Forzar = false);
    // Takes the same values for an AnyDAC query. With an open dataset whose parameters are 5 and
    // 10, the values 5 and 10 cause no new run, while 5 and 11 do. The values 5 and Null also
    // cause a run, but the second parameter stays at 10.
    void ReConsultar(vcl::TADQuery* DataSet, const QList<vcl::Variant>& Valores, bool Forzar = false);
    // The four names come back through the reference strings at the end, in the same order as the
    // codes: country, department, municipality, locality.
    void LocalQuerys(vcl::TCustomRemoteServer* DComConnection, const vcl::Variant& Pais, const vcl::Variant& Dpto,
                     const vcl::Variant& Mpio, const vcl::Variant& Loca, QString& NomPais, QString& NomDpto,
                     QString& NomMpio, QString& NomLoca);
    void DiviPol(vcl::TDCOMConnection* DComConnection, vcl::TDataSet* DataSet, const QList<vcl::Variant>& Valores,
                 const QStringList& Campos);
    // ---- end of re-query helpers and location lookups ----

    // ---- Date, number, text and file services (UGnFechas, UGnNumeros, UGnTextos, UGnArchivos) ----
    vcl::TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia);
    vcl::TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha, bool pBoAjusteUnDia);
    vcl::TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, vcl::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia, QChar pChTipoCalen);
    // The result is a 16-bit count, so it cannot express more than 32767 days, a little under 90
    // years.
    qint16 DiasEntre(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);
    qint16 DiasEntreConsol(vcl::TDateTime pDTFechaIni, vcl::TDateTime pDTFechaFin,
                           const QString& pStTipoDeCalentario);
    // The three parts are references to quint16 and can be changed in place. A qint16 variable,
    // the type EncodeDateC takes, does not bind to them.
    void ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    vcl::TDateTime EneroPrimero(vcl::TDateTime pDTFecha);
    vcl::TDateTime DiciembreUltimo(vcl::TDateTime pDTFecha);
    vcl::TDateTime PrimerDiaDelMes(vcl::TDateTime pDTFecha);
    vcl::TDateTime UltimoDiaDelMes(vcl::TDateTime pDTFecha);
    // Inside this method the parameter hides the Year method of the same class, so Year there
    // means the number passed in.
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
    // A TDateTime counts days, so the difference between two of them is a number of days: 0.25 is
    // six hours and 1.5 is a day and a half.
    QString TimeEllapsed(vcl::TDateTime pDtHorInic, vcl::TDateTime pDtHorFina);

    QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
    // This overload returns nothing and gives its result through pStArchivoError, whereas the
    // two-argument one returns a string.
    void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt, QString& pStArchivoError);
    bool ArchivoenUso(const QString& pStFileName);
    qint16 VersionMSSQL();
    bool EsNumero(const vcl::Variant& pVrNumero);
    double FormatearFloat(const QString& pStFormato, double pExNumero);
    QString FormatFloatDef(const QString& Format, const vcl::Variant& Value, double Default);
    QString FStFormatearFlotante(double PExValFlot);
    QString FormatearNumero(double pExNumero, const QString& pStSeparador, qint16 pSmDecimales);
    long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez);
    long double RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo);
    long double RedondearVenez(long double pExNumero);
    // The bounds are Variants, so an end of a range can arrive as Null, which a plain number could
    // not express.
    TArrayVar IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                              const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der);
    QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                             QChar pChJustificacion);
    TArrayPalabras SepararPalabras(const QString& pStFrase);
    QString SentenciaWhere(SClientDataSet* pQry);
    void VerOrden(SQuery* pQuery, const QString& pStFiltro);
    vcl::TDataSet* BuscarDataset(vcl::TDataSet* pDataset);
    qint32 NumeroColumna(vcl::TDBGrid* Grilla, const QString& NomCampo);
    // ---- end of date, number, text and file services ----

public slots:  // published handlers, bound by name from the resource
    // Because the binding is by name, renaming a handler still compiles but breaks the link with
    // the resource at run time.
    void DBGnLibreAfterConnect(vcl::TObject* Sender);
    // FastReport raises this event for a name it cannot resolve itself; the answer goes back
    // through Value.
    void RptErroresGetValue(const QString& VarName, vcl::Variant& Value);

public:
    qint16 gSmCodigoEmpresa = 0;
    vcl::TTextFile gTxArcErro;
    vcl::TTextFile gTxArcBand;
    bool gBoBanderasAbierto = false;
    bool gBoIndErro = false;
    bool gBoArchivoAbierto = false;
    // Owned by the module, unlike the raw pointers: assigning a new query deletes the previous
    // one, and the last is deleted with the module. Don't keep a raw pointer to it across a
    // reassignment.
    std::unique_ptr<SQuery> gQrTemporalB;
    SProvider* gDtsProvider = nullptr;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStRptDefinicion;
    QString gStTituloRpt;
    vcl::TDateTime gDtFecProc = 0;
    qint32 gInRmtLogP = 0;
    qint32 gInRmtThrd = 0;
    vcl::Variant gDataIB;

private:
    // One column of a log row: its name, the parameter that carries it and the value to bind.
    // Keeping the three together lets a row travel as one list.
    struct TValorLog {
        QString Columna;
        QString Parametro;
        vcl::Variant Valor;
    };

    QString LimpiarMensajeError(const QString& pStMenErro) const;
    std::vector<TValorLog> FilaLog(const QString& pStTexto, bool Ora) const;
    // Const protects only the module's own fields; the query passed in is still open to change.
    void AsignarClaveLog(SQuery& Query) const;
    // Writes a line of the database log: cut to the line length where a row starts when Cortar.
    void EscribirLog(const QString& pStLinea, bool Cortar);
    void AgregarAlCache(const QString& pStTexto);
    // Returns a string, whereas the public AplicarLogCache returns nothing, so outside callers do
    // not receive this result.
    QString VaciarLogCache();
    void EscribirLogDirecto(const QString& pStLinea, bool Cortar);
    void AgregarLineaCliente(const QString& pStTexto);
    void ApuntarConsultas(SDatabase* pDataBase, bool ConCache);
    // The statement and the message are arguments, so one routine can serve different clean-ups.
    // Company and session are Variants here, though the public clean-up methods take them as
    // integers.
    void EjecutarLimpieza(vcl::TDCOMConnection* pDcomCnction, const QString& pStSentencia, const vcl::Variant& pVaEmpr,
                          const vcl::Variant& pVaSesion, const QString& pStCodUsua, const QString& pStCodProg,
                          const QString& pStMensaje);

    bool gBoCacheLogErrores = false;
    // With a threshold of 100, for example, 250 added rows cause two flushes and leave 50 pending,
    // which need a further flush to reach the table.
    int FInUmbralCache = 0;  // pending rows that make GrabarLog flush the cache
};

// Only a declaration: the pointer is defined once in a source file. Code that runs before the
// module object is created must not use it.
extern TDtmGnLibre* DtmGnLibre;
