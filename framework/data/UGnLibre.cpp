/*
 * Data module that keeps a session's error log and offers shared services to the programs around
 * it. InicLog sets the key, connection and statements of the log and has to run before GrabarLog,
 * which writes each line straight to GN_DLOGE or, after InicLogCache, into a cached query flushed
 * in batches. Lines for the client go to the in-memory list CdsRptErrores instead. Other parts
 * write flag rows numbered by GenerarRMT, clear session rows through the application server, show
 * the error report, re-run queries and look up places. The date, number, text and file methods
 * near the end mostly forward to free functions.
 */
#include "framework/data/UGnLibre.h"

#include "framework/data/UGnLog.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <QCoreApplication>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

const vcl::TClassRegistration<TDtmGnLibre> Registration(u":/framework/data/UGnLibre.vfm"_s);

// The cache flushes itself once this many rows wait.
constexpr int PendientesCache = 50;

// Shared by both checks in InicLog: no program name at all, and a name that the program query does
// not find.
const QString MsgProgramaNoEncontrado =
    u"Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de programas."_s;

// The executable's file name without its folder and without any ".exe".
QString NombreEjecutable() {
    // The suffix is removed in any case and at any place, so "Nomina.EXE" gives "Nomina"; a name
    // without it stays as it is.
    return vcl::StringReplace(vcl::ExtractFileName(QCoreApplication::applicationFilePath()), u".exe"_s, QString(),
                              vcl::rfReplaceAll | vcl::rfIgnoreCase);
}

// Gives user and program one spelling where they serve as a search key.
QString Mayusculas(const QString& S) { return vcl::UpperCase(vcl::Trim(S)); }

}  // namespace

// ---- Session error log and error report ----

using vcl::Variant;

QString TDtmGnLibre::LimpiarMensajeError(const QString& pStMenErro) const {
    return GnLog::LimpiarMensajeError(pStMenErro);
}

// The client-side start: it needs no connection and sets no session key. It has to come before
// GrabarLogCli, which appends to the dataset made active here.
void TDtmGnLibre::InicLog() {
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    // The dataset is created once; on later starts it is already active and just loses its rows.
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
}

// Common end of the client-side writers, and also the place where AgregarAlCache reports a failed
// flush. It raises the error flag, so a caller can tell from gBoIndErro that something was logged.
void TDtmGnLibre::AgregarLineaCliente(const QString& pStTexto) {
    gBoIndErro = true;
    CdsRptErrores->Append();
    // Cut to the line length of the log, so a long message loses its tail here.
    CdsRptErrores->FieldByName(u"TXT_ERRO"_s)->SetAsString(pStTexto.left(GnLog::LongitudLinea));
    CdsRptErrores->Post();
}

void TDtmGnLibre::GrabarLogCli(Variant& pVaCodigo, const QString& pStMenErro) {
    AgregarLineaCliente(GnLog::LineaLog(pVaCodigo, vcl::Trim(LimpiarMensajeError(pStMenErro))));
}

// Same path as GrabarLogCli, but the message is stored without a code in front.
void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro) {
    AgregarLineaCliente(vcl::Trim(LimpiarMensajeError(pStMenErro)));
}

// Adds the errors of another dataset, received as XML, to the client list. Rows already in the
// list stay, and the text moves from column TEX_EROR to TXT_ERRO.
void TDtmGnLibre::CopiarErrores(const QString& pStErrores) {
    // Rows left by an earlier call go first, so they cannot be copied a second time.
    if (CdsRptErrorAux->Active())
        CdsRptErrorAux->EmptyDataSet();
    CdsRptErrorAux->SetXMLData(pStErrores);
    for (CdsRptErrorAux->First(); !CdsRptErrorAux->Eof(); CdsRptErrorAux->Next()) {
        CdsRptErrores->Append();
        CdsRptErrores->FieldByName(u"TXT_ERRO"_s)
            ->SetAsString(CdsRptErrorAux->FieldByName(u"TEX_EROR"_s)->AsString().left(GnLog::LongitudLinea));
        CdsRptErrores->Post();
    }
}

// Every statement of the data module runs on the caller's connection.
void TDtmGnLibre::ApuntarConsultas(SDatabase* pDataBase, bool ConCache) {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* query = qobject_cast<vcl::TADQuery*>(Components(i));
        // With ConCache every TADQuery of the module moves to the connection; without it just the
        // SQuery ones do, and the cached query keeps its connection together with any rows still
        // waiting.
        if (query && (ConCache || qobject_cast<SQuery*>(query)))
            query->SetConnection(pDataBase);
    }
}

// Order matters here: the queries get their connection first, then the program is looked up
// through it, and the session key and statements are set once the program is known. A blank or
// unknown program raises, so GrabarLog should not be used after a failed start.
void TDtmGnLibre::InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                          SDatabase* pDataBase, const QString& pStCodUsua, vcl::TDateTime pDtFecProc,
                          const QString& /*pStSqlQbe*/, qint32 pInThreadID) {
    // Direct writing is the default; InicLogCache switches the cache on after this method returns.
    gBoCacheLogErrores = false;
    // Closes the program query on every way out, including the exceptions below.
    struct TCerrar {
        SQuery* Query;
        ~TCerrar() { Query->Close(); }
    } cerrar{QryGnProgr};
    // A user already set wins over the argument, whereas the program and company are overwritten
    // by each call.
    if (vcl::Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
    ApuntarConsultas(pDataBase, true);
    // A caller that passes no program name is logged under the name of the executable.
    if (vcl::Trim(gStCodProg).isEmpty())
        gStCodProg = NombreEjecutable();
    if (vcl::Trim(gStCodProg).isEmpty())
        throw vcl::Exception(MsgProgramaNoEncontrado);
    QryGnProgr->Close();
    QryGnProgr->ParamByName(u"PSTCODPROG"_s)->SetAsString(gStCodProg);
    QryGnProgr->Open();
    // From here on the code is the one stored in the table, not the caller's spelling. When the
    // query returns no row the text is empty and the start fails.
    gStCodProg = vcl::Trim(QryGnProgr->FieldByName(u"COD_PROG"_s)->AsString());
    if (gStCodProg.isEmpty())
        throw vcl::Exception(MsgProgramaNoEncontrado);
    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;
    // The statement text depends on the engine, so it is rebuilt at each start. The parameters are
    // filled at write time, after the text is in place.
    QryUpdGnDloge->Close();
    QryUpdGnDloge->SQL()->Clear();
    for (const QString& linea : GnLog::SqlActualizarLog(pDataBase->DriverName()))
        QryUpdGnDloge->SQL()->Add(linea);
    QryGnDlogeIns->Close();
    // Takes the driver from the query's own connection, which ApuntarConsultas has set above.
    QryGnDlogeIns->SQL()->Clear();
    for (const QString& linea : GnLog::SqlInsertarLog(QryGnDlogeIns->Connection()->DriverName()))
        QryGnDlogeIns->SQL()->Add(linea);
}

void TDtmGnLibre::InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                               SDatabase* pDataBase, const QString& pStCodUsua, vcl::TDateTime pDtFecProc,
                               const QString& pStSqlQbe, qint32 pInThreadID) {
    // Goes first because it points the cached query at the connection tested below and also turns
    // the cache flag off.
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe, pInThreadID);
    if (QryInsGnDlogeCache->Connection()->DriverName() == u"ORA"_s) {  // the client numbers the rows there
        QryInsGnDlogeCacheRMT_ERRO->SetAutoGenerateValue(vcl::arNone);
        QryInsGnDlogeCacheRMT_ERRO->SetReadOnly(false);
    }
    // Set last, so an exception from the start leaves the log in direct mode.
    gBoCacheLogErrores = true;
    FInUmbralCache = PendientesCache;
}

// Puts the code in front of the cleaned message and asks for the cut to the log's line length;
// GrabarLogQ2 does neither.
void TDtmGnLibre::GrabarLog(Variant& pVaCodigo, const QString& pStMenErro) {
    EscribirLog(GnLog::LineaLog(pVaCodigo, LimpiarMensajeError(pStMenErro)), true);
}

void TDtmGnLibre::GrabarLogQ2(const QString& pStMenErro) { EscribirLog(LimpiarMensajeError(pStMenErro), false); }

// Chooses the target by the cache flag. Cortar limits the text of a new row; in direct mode an
// update of an existing row receives the whole line, so the cut is left to EscribirLogDirecto.
void TDtmGnLibre::EscribirLog(const QString& pStLinea, bool Cortar) {
    gBoIndErro = true;
    if (gBoCacheLogErrores)
        AgregarAlCache(Cortar ? pStLinea.left(GnLog::LongitudLinea) : pStLinea);
    else
        EscribirLogDirecto(pStLinea, Cortar);
}

// The columns of a new row of the log, with their parameters in the INSERT. The row number is
// the database's, except on the engine named "ORA", where the client sends it.
std::vector<TDtmGnLibre::TValorLog> TDtmGnLibre::FilaLog(const QString& pStTexto, bool Ora) const {
    // Both writers use this list: the cache takes Columna and the direct INSERT takes Parametro. A
    // column added here therefore has to exist in the cached query and as a parameter of the
    // statement from GnLog.
    std::vector<TValorLog> fila{
        {u"ACT_USUA"_s, u"PST_ACT_USUA"_s, gStCodUsua},
        {u"ACT_HORA"_s, u"PDT_ACT_HORA"_s, Variant::FromDate(vcl::Now())},
        {u"ACT_ESTA"_s, u"PST_ACT_ESTA"_s, u"A"_s},
        {u"COD_EMPR"_s, u"PSM_COD_EMPR"_s, gSmCodigoEmpresa},
        {u"RMT_LOGP"_s, u"PIN_RMT_LOGP"_s, gInRmtLogP},
        {u"COD_USUA"_s, u"PST_COD_USUA"_s, gStCodUsua},
        {u"COD_PROG"_s, u"PST_COD_PROG"_s, gStCodProg},
        {u"FEC_PROC"_s, u"PDT_FEC_PROC"_s, Variant::FromDate(gDtFecProc)},
        {u"RMT_THRD"_s, u"PIN_RMT_THRD"_s, gInRmtThrd},
        {u"TXT_ERRO"_s, u"PST_TXT_ERRO"_s, pStTexto},
    };
    if (Ora)
        fila.push_back({u"RMT_ERRO"_s, u"PIN_RMT_ERRO"_s, 0});
    return fila;
}

// Each line becomes a row of its own, unlike direct mode, where lines with the same key share one.
// The row stays in memory until the threshold or AplicarLogCache.
void TDtmGnLibre::AgregarAlCache(const QString& pStTexto) {
    vcl::TADQuery* cache = QryInsGnDlogeCache;
    const bool ora = cache->Connection()->DriverName() == u"ORA"_s;
    // Opened by the first line, so a run without errors does not open it.
    if (!cache->Active())
        cache->Open();
    cache->Append();
    for (const TValorLog& valor : FilaLog(pStTexto, ora))
        cache->FieldByName(valor.Columna)->SetValue(valor.Valor);
    cache->Post();
    if (cache->ChangeCount() < FInUmbralCache)
        return;
    // Raised from here, a failure would leave every later GrabarLog of an error handler; it goes
    // to the client-side list instead, and the next try waits for another full batch.
    const QString falla = VaciarLogCache();
    // After a successful flush nothing waits and the next one comes at 0 + 50 rows. When the table
    // was out of reach and 50 rows stay, the threshold becomes 50 + 50 = 100, so not every further
    // line repeats the failing attempt.
    FInUmbralCache = cache->ChangeCount() + PendientesCache;
    if (!falla.isEmpty())
        AgregarLineaCliente(u"Error AplicarLogCache: "_s + falla);
}

// The key of a row of the log: company, session, user, program and thread.
void TDtmGnLibre::AsignarClaveLog(SQuery& Query) const {
    // Serves the count and the update alike, so both statements must know these five parameters
    // and look for the same row.
    Query.ParamByName(u"PSM_COD_EMPR"_s)->SetAsSmallInt(gSmCodigoEmpresa);
    Query.ParamByName(u"PIN_RMT_LOGP"_s)->SetAsInteger(gInRmtLogP);
    Query.ParamByName(u"PST_COD_USUA"_s)->SetAsString(Mayusculas(gStCodUsua));
    Query.ParamByName(u"PST_COD_PROG"_s)->SetAsString(Mayusculas(gStCodProg));
    Query.ParamByName(u"PIN_RMT_THRD"_s)->SetAsInteger(gInRmtThrd);
}

// One row per company, session, user, program and thread holds every line of that key.
void TDtmGnLibre::EscribirLogDirecto(const QString& pStLinea, bool Cortar) {
    try {
        // Closed before and after use, so each line counts anew and sees a row that an earlier
        // line has added.
        QryGnDlogeCount->Close();
        AsignarClaveLog(*QryGnDlogeCount);
        QryGnDlogeCount->Open();
        const qint64 conteo = QryGnDlogeCount->FieldByName(u"CONTEO"_s)->AsLargeInt();
        QryGnDlogeCount->Close();
        // No row for the key yet: the first line inserts it. For example, three lines of one
        // thread lead to one INSERT and two UPDATEs.
        if (conteo < 1) {
            const bool ora = QryGnDlogeIns->Connection()->DriverName() == u"ORA"_s;
            for (const TValorLog& valor : FilaLog(Cortar ? pStLinea.left(GnLog::LongitudLinea) : pStLinea, ora))
                QryGnDlogeIns->ParamByName(valor.Parametro)->SetValue(valor.Valor);
            QryGnDlogeIns->ExecSQL();
        } else {
            // The statement comes from GnLog and receives the new line alone; the row's earlier
            // text is not read here.
            QryUpdGnDloge->ParamByName(u"PST_TXT_ERRO"_s)->SetAsString(pStLinea);
            AsignarClaveLog(*QryUpdGnDloge);
            QryUpdGnDloge->ExecSQL();
        }
    } catch (vcl::Exception& E) {
        // Changes the message of the exception caught by reference, and the bare throw passes on
        // that same object with its type intact.
        E.SetMessage(u"Error GrabarLog: "_s + E.Message());
        throw;
    }
}

// Flushes what is left below the threshold, so a cached session should end with this call: with 70
// lines logged, the first 50 go out by themselves and 20 wait for it. Unlike the automatic flush
// it raises the failure to the caller.
void TDtmGnLibre::AplicarLogCache() {
    const QString falla = VaciarLogCache();
    // Set before the throw, so a caller that catches the error and goes on logging has a
    // consistent threshold.
    FInUmbralCache = QryInsGnDlogeCache->ChangeCount() + PendientesCache;
    // Also raised when just some rows were refused; in that case the others are written already.
    if (!falla.isEmpty())
        throw vcl::EDatabaseError(u"Error AplicarLogCache: "_s + falla);
}

// Writes the pending rows, each on its own, in a transaction of the cache's own or, when the
// caller has one open on the connection, inside it without committing or rolling it back. Rows
// the database refuses are dropped and answered with their texts; when the table cannot be
// reached at all, nothing is kept written and every row stays pending. Answers the failure.
QString TDtmGnLibre::VaciarLogCache() {
    vcl::TADQuery* cache = QryInsGnDlogeCache;
    // Nothing opened or nothing waiting counts as success, answered as an empty text.
    if (!cache->Active() || !cache->UpdatesPending())
        return {};
    vcl::TADConnection* conexion = cache->Connection();
    // Decides who ends the transaction: only one started here is committed or rolled back here.
    const bool propia = !conexion->InTransaction();
    QStringList rechazos;
    // Notes each refused row with its text and lets the run go on to the next one.
    cache->OnUpdateError = [&](vcl::TDataSet* DataSet, vcl::EDatabaseError* E) {
        rechazos << E->Message() + u" ("_s + DataSet->FieldByName(u"TXT_ERRO"_s)->AsString() + u")"_s;
    };
    // The handler refers to local variables, so it has to be detached before they end, on the
    // exception path too.
    const auto soltar = qScopeGuard([cache] { cache->OnUpdateError.Clear(); });
    QString falla;
    try {
        if (propia)
            conexion->StartTransaction();
        // The limit of -1 lets any number of rows fail without stopping. If some did, running the
        // cache's own SELECT tells refused rows from an unreachable table: in the second case it
        // raises and control goes to the catch below.
        if (cache->ApplyUpdates(-1) > 0)
            conexion->SqlConnection().Query(cache->SQL()->Text());  // the table still answers
        if (propia)
            conexion->Commit();
        // Clears the change log, refused rows included, and comes after the commit, so a commit
        // that raises leaves every row pending.
        cache->CommitUpdates();
        return rechazos.join(u"\r\n"_s);
    } catch (const vcl::Exception& E) {
        falla = E.Message();
    }
    // The transaction may be missing here, for instance when starting it was what failed.
    if (propia && conexion->InTransaction())
        conexion->Rollback();
    return falla;
}

// Goes to the text file alone; neither the log table nor the error flag is touched.
void TDtmGnLibre::GrabarTitulo(const QString& pStMenErro) { gTxArcErro.WriteLn(pStMenErro + u" "_s); }

// Just answers the closing time. Rows waiting in the cache are not written here; that takes
// AplicarLogCache.
void TDtmGnLibre::CerrarLog(vcl::TDateTime /*pDtHorInic*/, vcl::TDateTime& pDtHorFina) { pDtHorFina = vcl::Now(); }

// Prepares the flag log. Company and session number are not parameters, so they come from an
// InicLog made earlier.
void TDtmGnLibre::InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase, const QString& pStCodUsua,
                               vcl::TDateTime pDtFecProc) {
    vcl::ForceDirectories(vcl::ExtractFilePath(pStArchivoBanderas));
    // Leaves the cached query alone, so error rows waiting there keep their connection.
    ApuntarConsultas(pDataBase, false);
    gQrTemporalB = std::make_unique<SQuery>(nullptr);
    // Flag rows use the module's own connection, the same one on which GenerarRMT draws their
    // numbers.
    gQrTemporalB->SetConnection(DBGnLibre);
    // Fills in just what is still empty, so the program and user of a started error log stay
    // valid.
    if (gStCodProg.isEmpty())
        gStCodProg = NombreEjecutable();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    // The request for GenerarRMT: company, table and column in this order. The company is copied
    // now, so a later change of gSmCodigoEmpresa does not reach the numbering until the next
    // InicBanderas.
    gDataIB = vcl::VarArrayOf({Variant(gSmCodigoEmpresa), u"GN_DLOGF"_s, u"RMT_FLAG"_s});
}

// Writes one flag both to the text file and to GN_DLOGF. InicBanderas has to come first.
void TDtmGnLibre::GenerarBandera(const QString& pStMenBand) {
    // Runs before the check below, so the file already has the line when the missing start is
    // reported.
    gTxArcBand.WriteLn(pStMenBand);
    if (!gQrTemporalB)
        throw vcl::Exception(u"El log de banderas no ha sido iniciado."_s);
    gQrTemporalB->Close();
    gQrTemporalB->SQL()->SetText(
        u"INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, "
        "COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, "
        ":PDTACT_HORA,                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,        "
        "                            :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,"
        "                      :PSTTXT_FLAG ) "_s);
    gQrTemporalB->ParamByName(u"PSTACT_USUA"_s)->SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(u"PDTACT_HORA"_s)->SetAsDateTime(vcl::Now());
    gQrTemporalB->ParamByName(u"PSTACT_ESTA"_s)->SetAsString(u"A"_s);
    gQrTemporalB->ParamByName(u"PSMCOD_EMPR"_s)->SetAsSmallInt(gSmCodigoEmpresa);
    gQrTemporalB->ParamByName(u"PINRMT_LOGP"_s)->SetAsInteger(gInRmtLogP);
    gQrTemporalB->ParamByName(u"PSTCOD_USUA"_s)->SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(u"PSTCOD_PROG"_s)->SetAsString(gStCodProg);
    gQrTemporalB->ParamByName(u"PDTFEC_PROC"_s)->SetAsDateTime(gDtFecProc);
    // The number is drawn before the insert runs. Outside a caller's transaction it is committed
    // by then, so a failed insert leaves a gap in the sequence and not a number used twice.
    gQrTemporalB->ParamByName(u"PINRMT_FLAG"_s)->SetAsInteger(GenerarRMT(gDataIB));
    gQrTemporalB->ParamByName(u"PSTTXT_FLAG"_s)->SetAsString(pStMenBand);
    gQrTemporalB->ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(vcl::TDateTime /*pDtHorInic*/, vcl::TDateTime /*pDtHorFina*/) {
    // May be called without an open file or more than once. Afterwards GenerarBandera raises until
    // InicBanderas runs again.
    if (gBoBanderasAbierto)
        gTxArcBand.CloseFile();
    gBoBanderasAbierto = false;
    gQrTemporalB.reset();
}

// Table and column become part of the statement's text: only plain identifiers are accepted.
// The counter row is locked by an update before it is read, so two sessions never answer the
// same number; a missing row is first created empty, once whoever else creates it at the same
// time, and then locked like any other.
qint32 TDtmGnLibre::GenerarRMT(Variant& pDataIn) {
    // Expects an array with company, table and column at positions 0 to 2.
    const qint16 empresa = qint16(pDataIn[0].AsInteger());
    const QString tabla = pDataIn[1].AsString();
    const QString columna = pDataIn[2].AsString();
    if (!vcl::IsValidIdent(tabla) || !vcl::IsValidIdent(columna))
        throw vcl::EDatabaseError(u"GenerarRMT: nombre de tabla o de columna no válido: %1.%2"_s.arg(tabla, columna));
    vcl::TSqlConnection& sql = DBGnLibre->SqlConnection();
    const vcl::TSqlParams clave{{u"P_COD_EMPR"_s, empresa}, {u"P_NOM_TABL"_s, tabla}};
    const QString bloqueo = u" UPDATE GN_CORMT SET RMT_MAXI = RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND "
                            " (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s;
    // Inside a caller's transaction the counter row stays locked until the caller ends it, and
    // other sessions asking for the same company and table wait that long. If the caller rolls
    // back, the raised counter is undone as well.
    const bool propia = !sql.InTransaction();
    if (propia)
        sql.StartTransaction();
    try {
        // The update writes the value back unchanged; its purpose is the row lock, and its row
        // count shows whether the counter exists.
        if (sql.Exec(bloqueo, clave) == 0) {
            sql.Exec(u" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), NULL) ON CONFLICT DO NOTHING "_s,
                     clave);
            sql.Exec(bloqueo, clave);
        }
        const vcl::TSqlResult maximo = sql.Query(
            u" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s,
            clave);
        // The table's own maximum is read as well, so rows numbered without the counter are taken
        // into account.
        const vcl::TSqlResult secuencial =
            sql.Query(u" SELECT MAX (%1) AS SECUENCIAL  FROM %2 WHERE (COD_EMPR = :P_COD_EMPR) "_s.arg(columna, tabla),
                      {{u"P_COD_EMPR"_s, empresa}});
        // MAX over no rows answers one row holding null, which counts as 0.
        const Variant ultimo = secuencial.Rows.empty() ? Variant() : secuencial.Rows[0][0];
        const qint32 actual = vcl::VarIsNull(ultimo) ? 0 : ultimo.AsInteger();
        const Variant guardado = maximo.Rows.empty() ? Variant() : maximo.Rows[0][0];
        // Takes the larger of counter and table maximum plus one: 17 and 20 give 21, and so do 20
        // and 12, which keeps the numbers of deleted rows from coming back. An empty counter over
        // an empty table gives 0 + 1 = 1.
        const qint32 valor = (vcl::VarIsNull(guardado) || vcl::VarIsEmpty(guardado) ? actual
                                                                                    : qMax(guardado.AsInteger(), actual)) +
                             1;
        vcl::TSqlParams escritura = clave;
        escritura.push_back({u"P_RMT_MAXI"_s, valor});
        sql.Exec(u" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND "
                 " (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s,
                 escritura);
        // The commit publishes the new maximum and releases the lock together, so a waiting
        // session then reads the raised value.
        if (propia)
            sql.Commit();
        return valor;
    } catch (...) {
        // Skipped when the failure has already ended the transaction; the first exception goes on
        // to the caller either way.
        if (propia && sql.InTransaction())
            sql.Rollback();
        throw;
    }
}

// Each statement clears the session's rows of one table on the application server.
void TDtmGnLibre::EjecutarLimpieza(vcl::TDCOMConnection* pDcomCnction, const QString& pStSentencia,
                                   const Variant& pVaEmpr, const Variant& pVaSesion, const QString& pStCodUsua,
                                   const QString& pStCodProg, const QString& pStMensaje) {
    // The values follow the order of the parameters in the statement: company, session, user,
    // program. A new statement passed to this helper has to keep that order.
    Variant datos = vcl::VarArrayOf({pStSentencia, pVaEmpr, pVaSesion, pStCodUsua, pStCodProg});
    Variant salida;
    Variant error = QString();
    // An answer of 1 means failure, with the server's text in the third argument, which is
    // appended to the caller's message.
    if (pDcomCnction->AppServer().Invoke(u"EjecutarSQL"_s, {datos, salida, error}).AsInteger() == 1)
        throw vcl::Exception(pStMensaje + vcl::VarToStr(error));
}

// Two separate calls, the detail rows first: if that deletion fails, the exception leaves the rows
// of GN_LOGPR in place and the whole cleaning can be repeated.
void TDtmGnLibre::LimpiarLogErrores(vcl::TDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                    const QString& pStCodUsua, const QString& pStCodProg) {
    const Variant empresa(pSmCodEmpr), sesion(pInSessionID);
    EjecutarLimpieza(pDcomCnction,
                     u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
                     "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
                     "UPPER(RTRIM(:PST_COD_PROG))) "_s,
                     empresa, sesion, Mayusculas(pStCodUsua), Mayusculas(pStCodProg),
                     u"Error al Borrar el Detalle del Log de Errores: "_s);
    EjecutarLimpieza(pDcomCnction,
                     u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
                     "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
                     "UPPER(RTRIM(:PST_COD_PROG))) "_s,
                     empresa, sesion, Mayusculas(pStCodUsua), Mayusculas(pStCodProg),
                     u"Error al Borrar el Log de Errores: "_s);
}

// User and program are sent as given and compared without regard to case; spaces around them are
// not trimmed as they are in LimpiarLogErrores.
void TDtmGnLibre::LimpiarRegistroProc(vcl::TDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                      const QString& pStCodUsua, const QString& pStCodProg) {
    EjecutarLimpieza(pDcomCnction,
                     u" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) "
                     "AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER "
                     "(:PST_COD_PROG)) "_s,
                     Variant(pSmCodEmpr), Variant(pInSessionID), pStCodUsua, pStCodProg,
                     u"Error al Borrar el Registro del Proceso: "_s);
}

// The company dataset has two uses: it feeds the report and lends its server connection to the log
// query. The company number comes from the started log, the session from the argument.
void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, SClientDataSet* pQryGnEmpre, bool /*pBoCliente*/) {
    frxDtsGnEmpre->SetDataSet(pQryGnEmpre);
    QryGnDloge->SetRemoteServer(pQryGnEmpre->RemoteServer());
    // Closed first, so the report shows the lines logged up to now and those of the requested
    // session.
    QryGnDloge->Close();
    QryGnDloge->Params()->ParamByName(u"PSM_COD_EMPR"_s)->SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->Params()->ParamByName(u"PIN_RMT_LOGP"_s)->SetAsInteger(pInSessionID);
    QryGnDloge->Open();
    RptErrores->ShowReport(true);
}

// Answers the report's variables by name; for an unknown name Value stays untouched, so the report
// can treat it in its own way.
void TDtmGnLibre::RptErroresGetValue(const QString& VarName, Variant& Value) {
    if (VarName == u"gStCodUsua"_s)
        Value = gStCodUsua;
    else if (VarName == u"gStNomProg"_s)
        Value = gStCodProg;
    else if (VarName == u"gStTituloReporte"_s)
        Value = gStTituloRpt == u" "_s ? u"Reporte Errores"_s : gStTituloRpt;
    else if (VarName == u"gStRptDefinicion"_s)
        Value = gStRptDefinicion;
}

// These settings belong to the database session, so they are repeated after every connect. They
// make the server read dates as day, month, year, and on MSSQL also report the number of rows a
// statement touched. Other engines get no settings.
void TDtmGnLibre::DBGnLibreAfterConnect(vcl::TObject* /*Sender*/) {
    const QString motor = vcl::UpperCase(DBGnLibre->DriverName());
    if (motor == u"MSSQL"_s) {
        DBGnLibre->ExecSQL(u"SET NOCOUNT OFF"_s);
        DBGnLibre->ExecSQL(u"SET DATEFORMAT dmy"_s);
    } else if (motor == u"ORA"_s) {
        DBGnLibre->ExecSQL(u"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"_s);
    }
}

// ---- end of session error log and error report ----

// ---- Re-query helpers and location lookups ----

namespace {

// An unassigned variant and a database null both count as no value.
bool SinValor(const Variant& V) { return vcl::VarIsEmpty(V) || vcl::VarIsNull(V); }

// A locality code that does not compare with 0 is not 0.
bool EsCero(const Variant& V) {
    try {
        return V == Variant(0);
    } catch (const vcl::EVariantError&) {
        return false;
    }
}

bool ParametrosIguales(const vcl::TParams& Params, const QList<Variant>& Valores) {
    // A call without values cannot prove that the open result still fits, so it leads to a fresh
    // query; a null among the values has the same effect.
    if (Valores.isEmpty())
        return false;
    // Values and parameters are matched by position, so the list must not be longer than the
    // parameters.
    for (int i = 0; i < Valores.size(); ++i)
        if (SinValor(Valores[i]) || !(Valores[i] == Params.Items(i)->Value()))
            return false;
    return true;
}

// By the parameter's declared type first, else by the value's variant type.
void AsignarParametro(vcl::TParam& Param, const Variant& Valor) {
    using namespace vcl;
    // A declared type wins over the value's own: the text "12" for an integer parameter is sent as
    // the number 12.
    switch (Param.DataType()) {
    case ftString: case ftFixedChar: case ftWideString: Param.SetAsString(VarToStr(Valor)); return;
    case ftSmallint: Param.SetAsSmallInt(Valor.AsInteger()); return;
    case ftInteger: case ftWord: Param.SetAsInteger(Valor.AsInteger()); return;
    case ftFloat: case ftCurrency: Param.SetAsFloat(Valor.AsDouble()); return;
    case ftDate: Param.SetAsDate(Valor.AsDate()); return;
    case ftDateTime: Param.SetAsDateTime(Valor.AsDate()); return;
    default: break;
    }
    // Reached when the parameter has no declared type, or one not listed above.
    switch (Valor.VarType()) {
    case varSmallint: Param.SetAsSmallInt(Valor.AsInteger()); return;
    case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varUInt64:
        Param.SetAsInteger(Valor.AsInteger());
        return;
    case varSingle: case varDouble: case varCurrency: Param.SetAsFloat(Valor.AsDouble()); return;
    // Without a declared type the time of day is kept, as nothing says that just the date is
    // wanted.
    case varDate: Param.SetAsDateTime(Valor.AsDate()); return;
    case varOleStr: case 0x48: case 0x4A: case varString: case varUString: Param.SetAsString(VarToStr(Valor)); return;
    default: Param.SetValue(Valor); return;
    }
}

// Opens the query again only when needed: when forced, when closed, or when a value differs. With
// the same complete values a second call costs no trip to the database and just returns to the
// first row.
void ReConsultarDataSet(vcl::TDataSet& DataSet, vcl::TParams& Params, const QList<Variant>& Valores, bool Forzar) {
    if (Forzar || !DataSet.Active() || !ParametrosIguales(Params, Valores)) {
        DataSet.Close();
        // A value left empty keeps what the parameter held before, so a caller can change some
        // parameters and leave the rest.
        for (int i = 0; i < Valores.size(); ++i)
            if (!SinValor(Valores[i]))
                AsignarParametro(*Params.Items(i), Valores[i]);
        // Checked after the assignment, so a parameter set earlier passes. For the values 5 and
        // null on a fresh query the error names parameter 2, counted from 1, and the dataset stays
        // closed.
        for (int i = 0; i < Params.Count(); ++i)
            if (Params.Items(i)->ParamType() == vcl::ptInput && SinValor(Params.Items(i)->Value()))
                throw vcl::Exception(u"No se ha asignado el parámetro %1 de la consulta %2"_s.arg(i + 1).arg(DataSet.Name()));
        DataSet.Open();
    }
    // Done also when nothing was reopened, so the caller finds the first row in both cases.
    if (DataSet.Active() && !DataSet.IsEmpty())
        DataSet.First();
}

// Serves as display text and as the mark of a failed search that LocalQuerys tests for.
const QString NoExiste = u"NO EXISTE"_s;

QString Buscar(vcl::TDataSet& DataSet, const QString& Campos, const QList<Variant>& Valores, const QString& Resultado) {
    // One field is searched with a plain value, several with an array in the same order as the
    // names in Campos.
    const Variant clave = Valores.size() == 1 ? Valores[0] : vcl::VarArrayOf(Valores);
    return DataSet.Locate(Campos, clave) ? DataSet.FieldByName(Resultado)->AsString() : NoExiste;
}

}  // namespace

void TDtmGnLibre::ReConsultar(vcl::TClientDataSet* DataSet, const QList<Variant>& Valores, bool Forzar) {
    ReConsultarDataSet(*DataSet, *DataSet->Params(), Valores, Forzar);
}

void TDtmGnLibre::ReConsultar(vcl::TADQuery* DataSet, const QList<Variant>& Valores, bool Forzar) {
    ReConsultarDataSet(*DataSet, *DataSet->Params(), Valores, Forzar);
}

// The four lists are read once through the server and then served from memory.
void TDtmGnLibre::LocalQuerys(vcl::TCustomRemoteServer* DComConnection, const Variant& Pais, const Variant& Dpto,
                              const Variant& Mpio, const Variant& Loca, QString& NomPais, QString& NomDpto,
                              QString& NomMpio, QString& NomLoca) {
    // A list already open is not read again, so the connection matters just for the first call and
    // later changes on the server stay unseen while the list is open.
    for (SClientDataSet* lista : {QryPais, QryDpto, QryMpio, QryLoca}) {
        if (lista->Active())
            continue;
        lista->SetRemoteServer(DComConnection);
        lista->SetProviderName(u"DtsPTemporal"_s);
        lista->Open();
    }
    NomPais = Buscar(*QryPais, u"cod_pais"_s, {Pais}, u"nom_pais"_s);
    // The search uses the whole path from the country down, because a department code alone does
    // not say which country it belongs to. The three lower lists all carry their name in nom_mpio.
    NomDpto = Buscar(*QryDpto, u"cod_pais;cod_dpto"_s, {Pais, Dpto}, u"nom_mpio"_s);
    NomMpio = Buscar(*QryMpio, u"cod_pais;cod_dpto;cod_mpio"_s, {Pais, Dpto, Mpio}, u"nom_mpio"_s);
    NomLoca.clear();
    // A null locality is allowed and gives an empty name, without a search.
    if (vcl::VarIsNull(Loca))
        return;
    NomLoca = Buscar(*QryLoca, u"cod_pais;cod_dpto;cod_mpio;cod_loca"_s, {Pais, Dpto, Mpio, Loca}, u"nom_mpio"_s);
    // A locality of 0 that is not in the list means there is none, so the name is left empty; any
    // other unknown code still shows "NO EXISTE".
    if (NomLoca == NoExiste && EsCero(Loca))
        NomLoca.clear();
}

// Asks the server for the names and writes them into the caller's row, which must already be in
// edit or insert state.
void TDtmGnLibre::DiviPol(vcl::TDCOMConnection* DComConnection, vcl::TDataSet* DataSet, const QList<Variant>& Valores,
                          const QStringList& Campos) {
    QList<Variant> entrada;
    // The server receives 0 in place of a null code.
    for (const Variant& valor : Valores)
        entrada << (vcl::VarIsNull(valor) ? Variant(0) : valor);
    Variant datos = vcl::VarArrayOf(entrada);
    Variant salida;
    Variant error = QString();
    // Here any answer other than 0 is a failure, unlike EjecutarSQL, where 1 marks it.
    if (DComConnection->AppServer().Invoke(u"DiviPol"_s, {datos, salida, error}).AsInteger() != 0)
        throw vcl::Exception(vcl::VarToStr(error));
    // Results are matched to fields by position, so the server has to answer at least as many
    // values as Campos has names.
    for (int i = 0; i < Campos.size(); ++i)
        DataSet->FieldByName(Campos[i])->SetAsString(vcl::VarToStr(salida[i]));
}

// ---- end of re-query helpers and location lookups ----

// ---- Date, number, text and file services (UGnFechas, UGnNumeros, UGnTextos, UGnArchivos) ----

using vcl::TDateTime;

// This and the following date methods pass their arguments on unchanged; limits, units and errors
// are those of GnFechas, and a change of rule belongs there.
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

// Counts upwards from 1: "C:\tmp\log.txt" gives "C:\tmp\log_001.txt", or "log_002.txt" when the
// first exists. The file is not created here, so the name is not reserved for the caller.
QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) {
    return GnArchivos::GenerarSecuenciaArchivo(pStFileName, pBoUseExist);
}

// Tries the suffixes in random order and without an underscore: "log" and "txt" may give
// "log042.txt". An existing file that is not in use is accepted, so the caller may be handed one
// with content.
void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError) {
    GnArchivos::GenerarSecuenciaArchivo(pStFileName, pStFileExt, pStArchivoError);
}

// A file that does not exist answers false, so false alone does not mean that it can be read.
bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName) { return GnArchivos::ArchivoenUso(pStFileName); }

// The settings file is read at each call, so a changed entry takes effect without a restart.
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

long double TDtmGnLibre::RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) {
    return GnNumeros::RedondearFloat(pExNumero, pSmPotenciaDiez);
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) {
    return GnNumeros::RedondearValor(pNumeroARedondear, pNumeroDeRedondeo, pTipoRedondeo);
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) { return GnNumeros::RedondearVenez(pExNumero); }

TArrayVar TDtmGnLibre::IntersecRangNum(const vcl::Variant& pVrRango1Izq, const vcl::Variant& pVrRango1Der,
                                       const vcl::Variant& pVrRango2Izq, const vcl::Variant& pVrRango2Der) {
    return GnNumeros::IntersecRangNum(pVrRango1Izq, pVrRango1Der, pVrRango2Izq, pVrRango2Der);
}

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) {
    return GnTextos::CorregirLongitud(pSmLongitud, pStCadena, pChTruncamiento, pChRelleno, pChJustificacion);
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString& pStFrase) { return GnTextos::SepararPalabras(pStFrase); }

// Works on the command text alone; the dataset is neither opened nor moved.
QString TDtmGnLibre::SentenciaWhere(SClientDataSet* pQry) { return GnTextos::SentenciaWhere(pQry->CommandText()); }

void TDtmGnLibre::VerOrden(SQuery* pQuery, const QString& pStFiltro) {
    // Closed before its SQL list is handed over for the new order, then run again, so the caller's
    // position in the old result is lost.
    pQuery->Close();
    GnTextos::VerOrden(pQuery->SQL(), pStFiltro);
    pQuery->Open();
}

// A dataset of a form whose name carries an underscore is looked up on the application's copy
// of that form; any other dataset is answered as it is.
vcl::TDataSet* TDtmGnLibre::BuscarDataset(vcl::TDataSet* pDataset) {
    const vcl::TComponent* owner = pDataset->Owner();
    if (owner == nullptr || !owner->Name().contains(u'_')) return pDataset;
    const vcl::TComponent* form = vcl::Application->FindComponent(owner->Name());
    if (form == nullptr) return pDataset;
    // When the form is found but holds no dataset of that name the answer is null, unlike the
    // earlier exits, which give back the argument; callers have to allow for it.
    return qobject_cast<vcl::TDataSet*>(form->FindComponent(pDataset->Name()));
}

// Raises the column list's index error when no column carries the field.
qint32 TDtmGnLibre::NumeroColumna(vcl::TDBGrid* Grilla, const QString& NomCampo) {
    vcl::TDBGridColumns* columns = Grilla->Columns();
    // Compares the names with regard to case and stops at the first match. Without one, index ends
    // equal to the column count, and the access below is what raises the error.
    int index = 0;
    while (index < columns->Count() && Grilla->Column(index)->FieldName() != NomCampo) ++index;
    return columns->Items(index)->Index();
}

// ---- end of date, number, text and file services ----
