/*
 * Checks the error log of the data module, its report, the flag log and the sequence numbers. Log
 * lines go to a client dataset, directly to GN_DLOGE, or through a cache that is flushed to that
 * table in batches. The first tests need no database; the GnLibre fixture runs the others on each
 * engine, with the module writing through FDb and the tests checking the tables through FSql. A
 * log has to be started with Iniciar or InicLog before lines are written, and cached lines reach
 * the table at a flush.
 */
#include "framework/data/UGnLibre.h"

#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Dialogs.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ErrorText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TDtmGnLibre> CrearDtm() { return std::unique_ptr<TDtmGnLibre>(CreateForm<TDtmGnLibre>(nullptr)); }

// Reads the client lines in dataset order and leaves the cursor at the end.
QStringList LineasCliente(TDtmGnLibre& Dtm) {
    QStringList lineas;
    for (Dtm.CdsRptErrores->First(); !Dtm.CdsRptErrores->Eof(); Dtm.CdsRptErrores->Next())
        lineas << Dtm.CdsRptErrores->FieldByName(u"TXT_ERRO"_s)->AsString();
    return lineas;
}

TEST(LogCliente, LinesAreTrimmedCutAndFlagged) {
    auto dtm = CrearDtm();
    dtm->InicLog();
    EXPECT_FALSE(dtm->gBoIndErro);
    Variant siete = 7;
    dtm->GrabarLogCli(siete, u"  [SQL Server]mensaje con blancos  "_s);
    EXPECT_TRUE(dtm->gBoIndErro);
    const QString largo(2000, u'x');
    dtm->GrabarLogCli(siete, largo);
    dtm->GrabarLogQ2Cli(u"  sin codigo "_s);
    const QStringList lineas = LineasCliente(*dtm);
    ASSERT_EQ(lineas.size(), 3);
    // The bracketed source at the start of the message is dropped and the blanks around the text
    // are trimmed. Two blanks separate the code from the message.
    EXPECT_EQ(lineas[0], u"<b>7:</b>  mensaje con blancos"_s);
    // The limit of 1024 covers the whole line, code included: the prefix takes 11 characters, so
    // 1013 of the 2000 remain.
    EXPECT_EQ(lineas[1], (u"<b>7:</b>  "_s + largo).left(1024));
    EXPECT_EQ(lineas[2], u"sin codigo"_s);
    // Starting the log again empties the client lines and lowers the error flag, so the module can
    // be reused for another run.
    dtm->InicLog();
    EXPECT_EQ(dtm->CdsRptErrores->RecordCount(), 0);
    EXPECT_FALSE(dtm->gBoIndErro);
}

TEST(LogCliente, CopiarErroresAppendsThePacketsTexts) {
    auto dtm = CrearDtm();
    dtm->InicLog();
    dtm->GrabarLogQ2Cli(u"antes"_s);
    // Lowered by hand, so that the last check shows that copying errors does not raise it by
    // itself.
    dtm->gBoIndErro = false;
    TClientDataSet origen(nullptr);
    origen.FieldDefs()->Add(u"TEX_EROR"_s, ftMemo, 0);
    origen.CreateDataSet();
    for (const QString& texto : {u"uno"_s, QString(1500, u'y')}) {
        origen.Append();
        origen.FieldByName(u"TEX_EROR"_s)->SetAsString(texto);
        origen.Post();
    }
    dtm->CopiarErrores(origen.XMLData());
    // Copied texts follow the lines already there and get the same limit, 1500 characters cut to
    // 1024, but no code prefix.
    EXPECT_EQ(LineasCliente(*dtm), (QStringList{u"antes"_s, u"uno"_s, QString(1024, u'y')}));
    EXPECT_FALSE(dtm->gBoIndErro);
}

TEST(LogCliente, TitleOfOneBlankIsTheDefaultTitle) {
    auto dtm = CrearDtm();
    dtm->gStCodUsua = u"NOMINA"_s;
    dtm->gStCodProg = u"VNmVolan"_s;
    // Exactly one blank stands for the default title. An empty title and one of two blanks are
    // printed as they are.
    const struct { const char* title; const char* expected; } cases[] = {
        {" ", "Reporte Errores"}, {"Reporte de Errores", "Reporte de Errores"}, {"", ""}, {"  ", "  "}};
    for (const auto& c : cases) {
        dtm->gStTituloRpt = QString::fromUtf8(c.title);
        Variant value;
        dtm->RptErroresGetValue(u"gStTituloReporte"_s, value);
        EXPECT_EQ(value.AsString(), QString::fromUtf8(c.expected)) << '"' << c.title << '"';
    }
    // The third variant starts with a text to show that a name the report handler does not know
    // leaves the value untouched.
    Variant usuario, programa, otro = u"sin cambio"_s;
    dtm->RptErroresGetValue(u"gStCodUsua"_s, usuario);
    dtm->RptErroresGetValue(u"gStNomProg"_s, programa);
    dtm->RptErroresGetValue(u"gstcodusua"_s, otro);  // names compare exactly
    EXPECT_EQ(usuario.AsString(), u"NOMINA"_s);
    EXPECT_EQ(programa.AsString(), u"VNmVolan"_s);
    EXPECT_EQ(otro.AsString(), u"sin cambio"_s);
}

TEST(LogArchivos, WritingWithoutAnOpenFileIsAnIOError) {
    auto dtm = CrearDtm();
    // The number is the Pascal run-time error for a file that is not open. It arrives as an
    // exception, so a title without an open file is not lost silently.
    EXPECT_EQ(ErrorText([&] { dtm->GrabarTitulo(u"titulo"_s); }), u"EInOutError: I/O error 103"_s);
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(u"errores.txt"_s);
    dtm->gTxArcErro.AssignFile(archivo);
    dtm->gTxArcErro.Rewrite();
    dtm->GrabarTitulo(u"Liquidación"_s);
    // Closing comes first, so that buffered text is on disk when it is read back.
    dtm->gTxArcErro.CloseFile();
    QFile leido(archivo);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    // The title is written in UTF-8 with one blank after it and a Windows line end.
    EXPECT_EQ(QString::fromUtf8(leido.readAll()), u"Liquidación \r\n"_s);
}

// The demo database on each engine; the data module's statements run on a direct connection
// to it, and its clean-up and report go through the application-server stand-in.
class GnLibre : public AppServer {
protected:
    static constexpr qint16 Empresa = 1;
    // Stands for a session where no login is needed. Tests that go through the server use the
    // number returned by LoginClerk instead.
    static constexpr qint32 Sesion = 4711;
    static constexpr qint32 Hilo = 3;

    void SetUp() override {
        AppServer::SetUp();
        // The base may skip the engine, and its return does not end this method.
        if (IsSkipped())
            return;
        FDtm = CrearDtm();
        FDb = std::make_unique<SDatabase>(nullptr);
        FDb->SetDriverName(FDatabase->DriverName());
        FDb->Params()->Add(u"Database="_s + FDatabase->Database());
    }

    void TearDown() override {
        FDtm.reset();
        FDb.reset();
    }

    // The default program is in lower case on purpose, so that the start must find it in the
    // master and take over the spelling found there. Cache chooses between collecting rows and
    // writing each line at once.
    void Iniciar(bool Cache, const QString& Programa = u"vnmvolan"_s) {
        const TDateTime fecha = EncodeDate(2026, 3, 31);
        if (Cache)
            FDtm->InicLogCache(Programa, Empresa, Sesion, FDb.get(), u"NOMINA"_s, fecha, QString(), Hilo);
        else
            FDtm->InicLog(Programa, Empresa, Sesion, FDb.get(), u"NOMINA"_s, fecha, QString(), Hilo);
    }

    // The texts of the session's rows in GN_DLOGE, in row order.
    QStringList Filas() {
        // Filters by company and session but not by thread, so rows of several threads of one
        // session are all returned. Lines still held in the cache do not appear.
        const TSqlResult r = FSql->Query(u"SELECT TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = :E AND RMT_LOGP = :S "
                                         "ORDER BY RMT_ERRO"_s,
                                         {{u"E"_s, Empresa}, {u"S"_s, Sesion}});
        QStringList textos;
        for (const auto& row : r.Rows)
            textos << VarToStr(row[0]);
        return textos;
    }

    std::unique_ptr<TDtmGnLibre> FDtm;
    std::unique_ptr<SDatabase> FDb;
};

TEST_P(GnLibre, ProgramMustBeInTheMaster) {
    const QString esperado =
        u"Exception: Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de programas."_s;
    EXPECT_EQ(ErrorText([&] { Iniciar(false, u"NOEXISTE"_s); }), esperado);
    // A refused start leaves no half-set state: the program code stays empty and the lookup query
    // is closed again.
    EXPECT_EQ(FDtm->gStCodProg, QString());
    EXPECT_FALSE(FDtm->QryGnProgr->Active());
    Iniciar(false);
    EXPECT_EQ(FDtm->gStCodProg, u"VNmVolan"_s);  // as the master spells it
    EXPECT_EQ(FDtm->gStCodUsua, u"NOMINA"_s);
}

TEST_P(GnLibre, DirectModeAppendsToTheRowOfTheKey) {
    Iniciar(false);
    Variant codigo = 7;
    const QString largo(2000, u'a');
    FDtm->GrabarLog(codigo, largo);
    FDtm->GrabarLog(codigo, u"[Microsoft]segunda"_s);
    FDtm->GrabarLogQ2(QString(1500, u'b'));
    EXPECT_TRUE(FDtm->gBoIndErro);
    const QStringList filas = Filas();
    ASSERT_EQ(filas.size(), 1);
    // In direct mode the lines share one row, joined by line ends. Each coded line is cut to 1024
    // before it is appended and the uncoded one is kept whole, so the row holds 1024 + 2 + 18 + 2
    // + 1500 = 2546 characters.
    EXPECT_EQ(filas[0], (u"<b>7:</b>  "_s + largo).left(1024) + u"\r\n<b>7:</b>  segunda\r\n"_s + QString(1500, u'b'));

    // Another thread of the same session keeps a row of its own.
    FDtm->InicLog(u"VNmVolan"_s, Empresa, Sesion, FDb.get(), u"NOMINA"_s, EncodeDate(2026, 3, 31), QString(), Hilo + 1);
    FDtm->GrabarLogQ2(u"otro hilo"_s);
    EXPECT_EQ(Filas().size(), 2);
}

TEST_P(GnLibre, DirectModeFailureNamesTheOperation) {
    Iniciar(false);
    // With the table gone the next write must fail, and the error has to carry the name of the
    // operation in front of the engine's own text.
    FSql->Exec(u"DROP TABLE GN_DLOGE"_s);
    Variant codigo = 1;
    const QString error = ErrorText([&] { FDtm->GrabarLog(codigo, u"x"_s); });
    EXPECT_TRUE(error.startsWith(u"EDatabaseError: Error GrabarLog: "_s)) << error.toStdString();
}

TEST_P(GnLibre, CacheWritesEveryFiftyRowsInOneGo) {
    Iniciar(true);
    Variant codigo = 5;
    for (int i = 1; i <= 49; ++i)
        FDtm->GrabarLog(codigo, u"linea %1"_s.arg(i));
    // Nothing is written while 49 lines wait; the 50th triggers the flush and all of them arrive
    // together. Unlike in direct mode, each line becomes a row of its own.
    EXPECT_EQ(Filas().size(), 0);
    FDtm->GrabarLog(codigo, u"linea 50"_s);
    EXPECT_EQ(Filas().size(), 50);
    FDtm->GrabarLogQ2(QString(1100, u'c'));  // cut in the cache too
    EXPECT_EQ(Filas().size(), 50);
    FDtm->AplicarLogCache();
    const QStringList filas = Filas();
    ASSERT_EQ(filas.size(), 51);
    EXPECT_EQ(filas[0], u"<b>5:</b>  linea 1"_s);
    EXPECT_EQ(filas[50], QString(1100, u'c'));  // uncoded lines are never cut
    FDtm->AplicarLogCache();  // nothing pending
    EXPECT_EQ(Filas().size(), 51);
}

TEST_P(GnLibre, FailedFlushIsRolledBackReportedAndKept) {
    Iniciar(true);
    Variant codigo = 9;
    FDtm->GrabarLog(codigo, u"primera"_s);
    FDtm->GrabarLog(codigo, u"segunda"_s);
    // The table is renamed rather than dropped, so that it can come back and the same pending rows
    // can be tried again.
    FSql->Exec(u"ALTER TABLE GN_DLOGE RENAME TO GN_DLOGE_X"_s);
    const QString error = ErrorText([&] { FDtm->AplicarLogCache(); });
    EXPECT_TRUE(error.startsWith(u"EDatabaseError: Error AplicarLogCache: "_s)) << error.toStdString();
    // The flush opened this transaction itself, so it must also end it when it fails; otherwise
    // the next flush would start inside a broken one.
    EXPECT_FALSE(FDb->InTransaction());
    FSql->Exec(u"ALTER TABLE GN_DLOGE_X RENAME TO GN_DLOGE"_s);
    // Both lines arrive now, in their order and without being logged again, which shows that the
    // failed flush kept them.
    FDtm->AplicarLogCache();
    EXPECT_EQ(Filas(), (QStringList{u"<b>9:</b>  primera"_s, u"<b>9:</b>  segunda"_s}));
}

// A text the log already holds is refused: the table takes each text once.
void RechazarTextosRepetidos(TSqlConnection& Sql) {
    Sql.Exec(u"CREATE UNIQUE INDEX GN_DLOGE_TEXTO ON GN_DLOGE (TXT_ERRO)"_s);
}

TEST_P(GnLibre, RefusedRowIsReportedOnceAndLoggingGoesOn) {
    RechazarTextosRepetidos(*FSql);
    Iniciar(true);
    QStringList esperadas;
    for (int i = 1; i <= 60; ++i) {
        const QString texto = i == 10 ? u"linea 5"_s : u"linea %1"_s.arg(i);
        EXPECT_EQ(ErrorText([&] { FDtm->GrabarLogQ2(texto); }), QString()) << i;
        if (i != 10) esperadas << texto;
    }
    EXPECT_EQ(Filas(), esperadas.mid(0, 49));  // the 50th row flushed all that could be written
    const QStringList cliente = LineasCliente(*FDtm);
    ASSERT_EQ(cliente.size(), 1);
    EXPECT_TRUE(cliente[0].startsWith(u"Error AplicarLogCache: "_s)) << cliente[0].toStdString();
    EXPECT_TRUE(cliente[0].endsWith(u"(linea 5)"_s)) << cliente[0].toStdString();
    FDtm->AplicarLogCache();
    EXPECT_EQ(Filas(), esperadas);
    // The refused row has left the cache, so the second flush neither tries it again nor adds
    // another report.
    EXPECT_EQ(LineasCliente(*FDtm).size(), 1);
}

TEST_P(GnLibre, FlushTouchesNothingOfTheCallersTransaction) {
    RechazarTextosRepetidos(*FSql);
    Iniciar(true);
    FDb->StartTransaction();
    // This insert belongs to the caller and is not committed yet, so it would vanish if the flush
    // rolled back the whole transaction on the refused row.
    FDb->ExecSQL(u"INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG, TXT_FLAG) VALUES (1, 77, 'del llamador')"_s);
    FDtm->GrabarLogQ2(u"doble"_s);
    FDtm->GrabarLogQ2(u"doble"_s);
    FDtm->GrabarLogQ2(u"otra"_s);
    // An explicit flush raises the refusal, unlike the automatic one, but it does so after the
    // rows that can be written are in.
    const QString error = ErrorText([&] { FDtm->AplicarLogCache(); });
    EXPECT_TRUE(error.startsWith(u"EDatabaseError: Error AplicarLogCache: "_s)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(u"(doble)"_s)) << error.toStdString();
    // Neither a commit nor a rollback may come from the flush, because ending the transaction is
    // up to the caller.
    ASSERT_TRUE(FDb->InTransaction());
    FDb->Commit();
    EXPECT_EQ(FSql->Query(u"SELECT TXT_FLAG FROM GN_DLOGF WHERE RMT_FLAG = 77"_s).Rows.size(), 1u);
    EXPECT_EQ(Filas(), (QStringList{u"doble"_s, u"otra"_s}));
    EXPECT_EQ(ErrorText([&] { FDtm->AplicarLogCache(); }), QString());  // reported once
}

TEST_P(GnLibre, CleanUpGoesThroughTheServer) {
    const int sesion = LoginClerk(FConnection);
    Iniciar(false);
    // The row must carry the number of the logged-in session, since the server compares the rows
    // with the session before it deletes them.
    FDtm->gInRmtLogP = sesion;
    FDtm->GrabarLogQ2(u"de la sesión"_s);
    FSql->Exec(u"INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_USUA, COD_PROG, RES_RGPR) "
               "VALUES (:S, 1, 'NOMINA', 'VNmVolan', 'P')"_s,
               {{u"S"_s, sesion}});
    auto cuenta = [&](const QString& Sql) { return FSql->Query(Sql, {{u"S"_s, sesion}}).Rows[0][0].AsInteger(); };
    ASSERT_EQ(cuenta(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s), 1);

    // Blanks around the user and the case of user and program do not matter: the row stored for
    // NOMINA and VNmVolan is still found.
    FDtm->LimpiarLogErrores(&FConnection, Empresa, sesion, u" nomina "_s, u"vnmvolan"_s);
    EXPECT_EQ(cuenta(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s), 0);
    FDtm->LimpiarRegistroProc(&FConnection, Empresa, sesion, u"NOMINA"_s, u"VNmVolan"_s);
    EXPECT_EQ(cuenta(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s), 0);

    // The server refuses another user's rows: its answer 1 stops the clean-up.
    const struct { const char* name; std::function<void()> call; const char* prefix; } cases[] = {
        {"error log", [&] { FDtm->LimpiarLogErrores(&FConnection, Empresa, sesion, u"OTRO"_s, u"VNmVolan"_s); },
         "Exception: Error al Borrar el Detalle del Log de Errores: "},
        {"process registry", [&] { FDtm->LimpiarRegistroProc(&FConnection, Empresa, sesion, u"OTRO"_s, u"VNmVolan"_s); },
         "Exception: Error al Borrar el Registro del Proceso: "},
    };
    for (const auto& c : cases) {
        const QString error = ErrorText(c.call);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.prefix))) << c.name << ": " << error.toStdString();
        // The server's reason must be kept after the prefix, so that the user sees why the rows
        // were refused.
        EXPECT_TRUE(error.contains(u"no corresponden a la sesión"_s)) << c.name << ": " << error.toStdString();
    }
}

TEST_P(GnLibre, ErrorReportPrintsClientLinesAndTheSessionsRows) {
    const int sesion = LoginClerk(FConnection);
    Iniciar(false);
    FDtm->gInRmtLogP = sesion;
    Variant codigo = 12;
    FDtm->GrabarLog(codigo, u"Empleado sin contrato <i>vigente</i>"_s);
    // InicLog without arguments clears the client lines but not the row just written to the table,
    // so the report has one line from each source.
    FDtm->InicLog();
    Variant siete = 7;
    FDtm->GrabarLogCli(siete, u"Falta el banco"_s);
    FDtm->gSmCodigoEmpresa = Empresa;
    FDtm->gStTituloRpt = u"Reporte de Errores"_s;
    FDtm->gStRptDefinicion.clear();

    SClientDataSet empresa(nullptr);
    empresa.SetRemoteServer(&FConnection);
    empresa.SetProviderName(u"DtsGnEmpre"_s);
    // The provider's query takes the company as a parameter, which has to exist before the dataset
    // is opened.
    empresa.Params()->CreateParam(ftSmallint, u"PSM_COD_EMPR"_s, ptInput)->SetAsSmallInt(Empresa);
    empresa.Open();

    // Must be in place before the report is generated, because the preview is modal and would
    // otherwise wait for a user. The scripted dialogs record the call instead.
    TScriptedDialogsScope dialogs;
    FDtm->GenerarRptError(sesion, &empresa, false);
    ASSERT_EQ(dialogs->Calls().size(), 1);
    EXPECT_EQ(dialogs->Calls()[0].Kind, TDialogCall::dkShowModal);

    QTemporaryDir carpeta;
    TfrxPDFSettings pdf;
    pdf.FileName = carpeta.filePath(u"errores.pdf"_s);
    // Tags in the log lines are turned into formatting: the <b> around the code must not show in
    // the text, while the <i> that came with the message must be printed as typed.
    pdf.HTMLTags = true;
    FDtm->RptErrores->Export(pdf);
    const QString texto = PdfLines(pdf.FileName).join(u'\n');
    for (const QString& esperado : {u"VELKOR DEMO S.A."_s, u"NIT: "_s, u"Reporte de Errores"_s, u"Página: 1"_s,
                                    u"7: Falta el banco"_s, u"12: Empleado sin contrato <i>vigente</i>"_s})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " in\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"<b>"_s)) << texto.toStdString();
}

TEST_P(GnLibre, FlagsGoToTheFileAndToTheTable) {
    FDb->Open();
    FDtm->DBGnLibre->SetDriverName(FDatabase->DriverName());
    FDtm->DBGnLibre->Params()->SetText(u"Database="_s + FDatabase->Database());
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(u"a/b/banderas.txt"_s);
    FDtm->gSmCodigoEmpresa = Empresa;
    FDtm->gStCodProg = u"VNmVolan"_s;
    // Creates the missing folders a/b but does not open the file. The test opens it afterwards and
    // sets gBoBanderasAbierto, as a caller has to.
    FDtm->InicBanderas(archivo, FDb.get(), u"NOMINA"_s, EncodeDate(2026, 3, 31));
    EXPECT_TRUE(QDir(carpeta.filePath(u"a/b"_s)).exists());
    FDtm->gTxArcBand.AssignFile(archivo);
    FDtm->gTxArcBand.Rewrite();
    FDtm->gBoBanderasAbierto = true;
    FDtm->GenerarBandera(u"bandera uno"_s);
    FDtm->GenerarBandera(u"bandera dos"_s);
    // Closes the file, lowers the open mark and lets go of the temporary query, so the file can be
    // read from here on.
    FDtm->CerrarBanderas(0, 0);
    EXPECT_FALSE(FDtm->gBoBanderasAbierto);
    EXPECT_EQ(FDtm->gQrTemporalB, nullptr);
    QFile leido(archivo);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(leido.readAll()), u"bandera uno\r\nbandera dos\r\n"_s);
    const TSqlResult filas = FSql->Query(u"SELECT RMT_FLAG, TXT_FLAG, COD_USUA FROM GN_DLOGF ORDER BY RMT_FLAG"_s);
    // Each flag went to both places: two lines in the file and two rows, numbered 1 and 2 in the
    // order they were written.
    ASSERT_EQ(filas.Rows.size(), 2u);
    EXPECT_EQ(filas.Rows[0][0].AsInteger(), 1);
    EXPECT_EQ(filas.Rows[1][0].AsInteger(), 2);
    EXPECT_EQ(VarToStr(filas.Rows[1][1]), u"bandera dos"_s);
    EXPECT_EQ(VarToStr(filas.Rows[1][2]), u"NOMINA"_s);
}

TEST_P(GnLibre, SequenceTakesTheLargerOfCounterAndTable) {
    // GenerarRMT works on the module's own connection and not on FDb, so DBGnLibre has to be
    // pointed at the test database.
    FDtm->DBGnLibre->SetDriverName(FDatabase->DriverName());
    FDtm->DBGnLibre->Params()->SetText(u"Database="_s + FDatabase->Database());
    FSql->Exec(u"INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES (2, 41)"_s);
    // The table already holds 41 for company 2. A counter of 50 wins and gives 51; a counter of
    // 30, a Null one or none at all loses to the table and gives 42.
    const struct { const char* name; Variant counter; bool row; int expected; } cases[] = {
        {"no counter row", Variant(), false, 42},
        {"counter above the table", 50, true, 51},
        {"counter below the table", 30, true, 42},
        {"null counter", Null(), true, 42},
    };
    for (const auto& c : cases) {
        // Each case starts without a counter row, so the number stored by the previous one cannot
        // leak into it.
        FSql->Exec(u"DELETE FROM GN_CORMT"_s);
        if (c.row)
            FSql->Exec(u"INSERT INTO GN_CORMT VALUES (2, 'GN_DLOGF', :M)"_s, {{u"M"_s, c.counter}});
        // The key is company, table and column. The table name is in lower case here but must
        // still match the counter stored as GN_DLOGF, or the case with 50 would not give 51.
        Variant clave = VarArrayOf({qint16(2), u"gn_dlogf"_s, u"RMT_FLAG"_s});
        EXPECT_EQ(FDtm->GenerarRMT(clave), c.expected) << c.name;
        // The number handed out is stored as the new maximum, and the counter row is created if
        // there was none.
        EXPECT_EQ(FSql->Query(u"SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 2"_s).Rows[0][0].AsInteger(), c.expected)
            << c.name;
    }
    Variant vacia = VarArrayOf({qint16(3), u"GN_DLOGF"_s, u"RMT_FLAG"_s});
    // With neither counter nor rows for the company, the sequence begins at 1.
    EXPECT_EQ(FDtm->GenerarRMT(vacia), 1);
    Variant inyeccion = VarArrayOf({qint16(2), u"GN_DLOGF; DROP TABLE GN_CORMT"_s, u"RMT_FLAG"_s});
    EXPECT_TRUE(ErrorText([&] { FDtm->GenerarRMT(inyeccion); }).startsWith(u"EDatabaseError: GenerarRMT: "_s));
}

// Clients of their own, each with its connection, take numbers of one sequence at once, the
// first ones before the sequence has a counter row.
TEST_P(GnLibre, SequenceNumbersTakenAtOnceAreUniqueAndWithoutGaps) {
    constexpr int Clientes = 4, Numeros = 50;
    // Three companies repeat the race for the first number, since a company without a counter row
    // has just one such moment.
    for (qint16 empresa = 5; empresa < 8; ++empresa) {
        std::vector<std::unique_ptr<TDtmGnLibre>> modulos;
        for (int i = 0; i < Clientes; ++i) {
            modulos.push_back(CrearDtm());
            modulos.back()->DBGnLibre->SetDriverName(FDatabase->DriverName());
            modulos.back()->DBGnLibre->Params()->SetText(u"Database="_s + FDatabase->Database());
            // Connections are opened before any thread starts, so that the threads compete for
            // numbers and not for the set-up.
            modulos.back()->DBGnLibre->Open();
        }
        // Sized in advance, so each thread writes to its own element and no lock is needed.
        std::vector<std::vector<int>> tomados(Clientes);
        std::vector<QString> errores(Clientes);
        std::vector<std::thread> hilos;
        for (int i = 0; i < Clientes; ++i)
            hilos.emplace_back([&, i] {
                // An exception that leaves a thread function ends the whole program, so the
                // message is kept and checked on the main thread.
                try {
                    for (int n = 0; n < Numeros; ++n) {
                        Variant clave = VarArrayOf({empresa, u"GN_DLOGF"_s, u"RMT_FLAG"_s});
                        tomados[size_t(i)].push_back(modulos[size_t(i)]->GenerarRMT(clave));
                    }
                } catch (const Exception& E) {
                    errores[size_t(i)] = E.Message();
                }
            });
        // The results may be read once all threads have ended, and not before.
        for (std::thread& h : hilos) h.join();
        std::vector<int> todos;
        for (int i = 0; i < Clientes; ++i) {
            EXPECT_EQ(errores[size_t(i)], QString()) << "company " << empresa << ", client " << i;
            todos.insert(todos.end(), tomados[size_t(i)].begin(), tomados[size_t(i)].end());
        }
        std::sort(todos.begin(), todos.end());
        std::vector<int> esperados(Clientes * Numeros);
        std::iota(esperados.begin(), esperados.end(), 1);
        // Sorted, the 4 * 50 numbers must be exactly 1 to 200. A number given twice or a gap
        // shifts the list and fails the comparison.
        EXPECT_EQ(todos, esperados) << "company " << empresa;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GnLibre, VelkorEngines(), EngineName());

}  // namespace
