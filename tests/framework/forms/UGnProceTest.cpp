/*
 * Checks what the process form shows and stores when it starts, once per database engine. A test
 * puts the session into the `gSt...` globals or through `Usuario` and `SetParams`, calls
 * `Start()`, then compares the form, the globals and the dialogs recorded in `FDialogs`. All input
 * has to be in place before `Start()`, because the start-up reads it. Tests that start more than
 * one form drop the previous one with `FForm.reset()` first, while the recorded dialogs, the
 * database rows and the globals carry over from one start to the next.
 */
#include "framework/forms/UGnProce.h"

#include "platform/com/ComRegistry.h"
#include "tests/framework/forms/FormaProcesosFixture.h"

#include <gtest/gtest.h>
#include <functional>

using namespace Qt::StringLiterals;

// All fourteen values differ, so a field filled from the wrong global shows up in the comparison.
// The company is the one changed after the copy: a field that still followed its global would give
// "2" in fifth place instead of "1".
TEST(SesionHilo, IsACopyTakenBeforeTheRun) {
    gStDatoLogin0 = u"d0"_s;
    gStCodiUsua = u"NOMINA"_s;
    gStDatoLogin2 = u"d2"_s;
    gStTipoUsua = u"C"_s;
    gStCodiEmpr = u"1"_s;
    gStNombProg = u"VNmVolan"_s;
    gStIPCliente = u"10.0.0.7"_s;
    gStTipoConexion = u"DCOM"_s;
    gStServidor = u"srv"_s;
    gStServerGUID = u"g"_s;
    gStServerName = u"n"_s;
    gStServerGUIDNet = u"gn"_s;
    gStServerNameNet = u"nn"_s;
    gStPublicKeyToken = u"t"_s;
    const TSesionHilo copia = CopiarSesionHilo();
    gStCodiEmpr = u"2"_s;  // a company change while the worker runs
    const QStringList got = {copia.StDatoLogin0, copia.StCodiUsua,     copia.StDatoLogin2,    copia.StTipoUsua,
                             copia.StCodiEmpr,   copia.StNombProg,     copia.StIPCliente,     copia.StTipoConexion,
                             copia.StServidor,   copia.StServerGUID,   copia.StServerName,    copia.StServerGUIDNet,
                             copia.StServerNameNet, copia.StPublicKeyToken};
    EXPECT_EQ(got, QStringList({u"d0"_s, u"NOMINA"_s, u"d2"_s, u"C"_s, u"1"_s, u"VNmVolan"_s, u"10.0.0.7"_s, u"DCOM"_s,
                                u"srv"_s, u"g"_s, u"n"_s, u"gn"_s, u"nn"_s, u"t"_s}));
}

namespace {

using namespace vcl;

TEST_P(FormaProcesos, NormalStartUp) {
    Start();
    EXPECT_EQ(Mensajes(), "");
    // Only the start and the end of the caption are compared; the database name in between depends
    // on the engine.
    const QString expected = u"    Motor :"_s + gStMotor + u"  Base: "_s;
    EXPECT_TRUE(FForm->Vacio01->Caption().startsWith(expected)) << FForm->Vacio01->Caption().toStdString();
    EXPECT_TRUE(FForm->Vacio01->Caption().endsWith(u"     Protocolo: DCOM"_s));
    EXPECT_EQ(FForm->PnlMotor->Color(), gStMotor == u"PG"_s ? TColor(0x008000) : clBtnFace) << gStMotor.toStdString();
    // Any driver that does not report PG is expected to appear as SQLITE.
    EXPECT_EQ(gStMotor, FDatabase->DriverName() == u"PG"_s ? u"PG"_s : u"SQLITE"_s);
    EXPECT_EQ(FForm->cmbEmpresa->Items()->CommaText(), u"\"VELKOR DEMO S.A.\",\"COMERCIAL ANDINA LTDA.\""_s);
    // The codes run parallel to the names above: index 0 is company 1, index 1 is company 2.
    EXPECT_EQ(FForm->cmbEmpresa->Codigos()->CommaText(), u"1,2"_s);
    EXPECT_EQ(FForm->cmbEmpresa->ItemIndex(), 0);
    // The application's tag carries the code of the selected company, not its index: index 0 gives
    // 1 here, and index 1 gives 2 further down.
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_EQ(FForm->CdsGnEmpre->FieldByName(u"NOM_EMPR"_s)->AsString().trimmed(), u"VELKOR DEMO S.A."_s);
    QStringList variables = gLstVarProceso->CommaText().split(u',');
    variables.sort();  // the query has no order: the engine's own
    EXPECT_EQ(variables, QStringList({u"AUXTRANS"_s, u"SMMLV"_s}));
    EXPECT_EQ(FForm->pnlPrograma->Caption(), u"VNmVolan"_s);
    EXPECT_EQ(FForm->PD->Color(), clBtnFace);
    EXPECT_EQ(FForm->gSmCantHilos, 2);
    EXPECT_NE(gInSessionID, 0);
    EXPECT_TRUE(FForm->BitBtnAcepta->Enabled());
    EXPECT_FALSE(gBoAuditor);
    // Has to stop the test when it fails, since an empty menu would make the next line ask for
    // item -1.
    ASSERT_NE(FForm->MnuParametros->Count(), 0);
    EXPECT_EQ(FForm->MnuParametros->Items(FForm->MnuParametros->Count() - 1)->Caption(), u"Librerías Vinculadas"_s);

    // Setting the index in code does not raise the event in the VCL, so the test calls the handler
    // itself.
    FForm->cmbEmpresa->SetItemIndex(1);
    FForm->cmbEmpresa->OnChange(FForm->cmbEmpresa);
    EXPECT_EQ(Application->Tag(), 2);
    EXPECT_EQ(FForm->PD->Color(), clInfoBk);
    // The company of origin stays 1 while the tag has moved to 2; the panel's highlight marks that
    // difference.
    EXPECT_EQ(gStEmprOrigen, u"1"_s);
    FForm->cmbEmpresa->SetItemIndex(0);
    FForm->cmbEmpresa->OnChange(FForm->cmbEmpresa);
    EXPECT_EQ(FForm->pnlUsuario->Color(), clBtnFace);
}

// A server whose login answer has no worker count leaves the run one worker.
TEST_P(FormaProcesos, LoginAnswerWithoutWorkerCountMeansOneWorker) {
    // A fresh class id keeps this registration apart from the other servers registered in the
    // process.
    const TGUID clase = CreateGUID();
    RegisterComClass({clase, u"Prueba.LoginCorto"_s, QStringLiteral(VELKOR_SHORT_LOGIN_SERVER), u"CreateShortLoginServer"_s, {}});
    // Both identities must point at the short-login server before `Start()`, which connects
    // through them.
    gStServerGUID = GUIDToString(clase);
    gStServerName = u"Prueba.LoginCorto"_s;
    Start();
    EXPECT_EQ(Mensajes(), "");
    EXPECT_EQ(FForm->cmbEmpresa->Codigos()->CommaText(), u"1,2"_s);  // the start-up went through the older server
    // The usual server's answer gives 2, as in NormalStartUp, so 1 can only be the fallback.
    EXPECT_EQ(FForm->gSmCantHilos, 1);
}

// Each row must end in exactly one dialog with exactly this text. The second character of `perm`
// is the user type: C is accepted, while the X in "1XSSNN" is refused before anything else is
// reported. Only the user without companies keeps the form on screen.
TEST_P(FormaProcesos, Refusals) {
    const struct {
        const char* what;
        const char* user;
        const char* perm;
        bool session;
        const char* message;
        bool shown;  // the form stays on screen after the start-up
    } cases[] = {
        {"no type letter", "NOMINA", "1XSSNN", true, "Tipo de Usuario Inválido.", false},
                // errors after the login go through the error display
        {"login result 1", "NADIE", "1CSSNNNNNNN", false,
         "Error (Excepción) Exception\r\rError al iniciar sesión: El usuario \"NADIE\" no existe.", false},
        {"result 2 without a launch text", "NOMINA", "1CSSNNNNNNN", false,
         "Error (Excepción) Exception\r\rNo ha ejecutado el programa a través del Menú VELKOR ZUZ o el tiempo de "
         "sesión ha sido superado.", false},
        {"blocked", "BLOQUEO", "1CSSNNNNNNN", true,
         "VelkoR\rEl usuario \"BLOQUEO\" está bloqueado. Verifique Permisos de Usuarios y Empresas.", false},
        {"no companies", "SINEMPR", "0CSSNNNNNNN", true,
         "El Usuario \"SINEMPR\" no tiene permisos para la(s) empresa(s) del sistema.", true},
    };
    for (const auto& c : cases) {
        Usuario(QString::fromUtf8(c.user), QString::fromUtf8(c.perm), c.session && *c.user);
        // Dialogs pile up over the rows, so the count is taken relative to this start.
        const qsizetype before = FDialogs->Calls().size();
        Start();
        ASSERT_EQ(FDialogs->Calls().size(), before + 1) << c.what << ": " << Mensajes();  // shown once
        EXPECT_EQ(FDialogs->Calls().back().Text.toStdString(), c.message) << c.what;
        EXPECT_EQ(FForm->Visible(), c.shown) << c.what;
        // The form's own flag and the real Qt widget are checked separately, as one could change
        // without the other.
        EXPECT_EQ(FForm->Widget()->isVisible(), c.shown) << c.what;
        FForm.reset();
        // Application outlives the form, so its exception handler is dropped along with the form
        // that the row started.
        Application->OnException.Clear();
    }
}

// The launch text lets the start-up past the gate once, but the server opens no session without a
// menu session: the first call that needs one is refused.
TEST_P(FormaProcesos, LaunchTextPassesTheGateOnceWithoutASession) {
    Usuario(u"NOMINA"_s, u"1CSSNNNNNNN"_s, false);
    // The launch text stands in for the missing menu session at the gate only; the login itself
    // still fails on the server.
    SetParams(u"lanzamiento");
    Start();
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    EXPECT_TRUE(FDialogs->Calls().back().Text.contains(u"No se ha iniciado sesión en el servidor de aplicaciones."_s))
        << Mensajes();
    // Looks through all the messages, not just the last: the gate must not have complained at any
    // point.
    EXPECT_FALSE(QString::fromStdString(Mensajes()).contains(u"No ha ejecutado el programa"_s));
    FForm.reset();
    Start();  // the text was taken
    ASSERT_FALSE(FDialogs->Calls().isEmpty());
    EXPECT_TRUE(FDialogs->Calls().back().Text.contains(u"No ha ejecutado el programa"_s)) << Mensajes();
}

TEST_P(FormaProcesos, UserTypes) {
    // The server's flags for the company replace the host's: each case sets them in GN_UEMPR,
    // the second flag being the execute flag.
    const struct {
        const char* user;
        const char* host;
        const char* rights;
        bool execute;
        bool auditor;
    } cases[] = {
        {"NOMINA", "1CNNNNNNNNN", "SSNNNNNNN", true, false},
        {"NOMINA", "1CSSNNNNNNN", "SNNNNNNNN", false, false},  // C takes the flag
        {"JEFE", "1DSSNNNNNNN", "SNNNNNNNN", true, false},     // D executes whatever the flag
        {"AUDITOR", "1ANNNNNNNNN", "SSNNNNNNN", false, true},  // A never does
    };
    for (const auto& c : cases) {
        const QString user = QString::fromUtf8(c.user);
        // Has to run before `Start()`, which reads the flags from the table. It changes all rows
        // of the user, and the new rights stay until a later case overwrites them, so each case
        // sets its own.
        FSql->Exec(u"UPDATE GN_UEMPR SET PER_USUA = :P WHERE COD_USUA = :U"_s,
                   {{u"P"_s, QString::fromUtf8(c.rights)}, {u"U"_s, user}});
        Usuario(user, QString::fromUtf8(c.host));
        Start();
        const std::string what = std::string(c.user) + " " + c.rights;
        EXPECT_EQ(Mensajes(), "") << what;
        EXPECT_EQ(FForm->BitBtnAcepta->Enabled(), c.execute) << what;
        EXPECT_EQ(FForm->VSDBQbe1->Enabled(), c.execute) << what;
        EXPECT_EQ(gBoAuditor, c.auditor) << what;
        // Holds the outcome after the user type is applied, not the stored flag: JEFE has N in the
        // table and ends with S, AUDITOR has S and ends with N.
        EXPECT_EQ(gStPermEjecutar, c.execute ? u"S"_s : u"N"_s) << what;
        FForm.reset();
    }
}

TEST_P(FormaProcesos, KindOtherThanDcomUsesTheNetIdentities) {
    gStTipoConexion = u"dcom"_s;  // the test is exact
    gStPublicKeyToken = u"0123456789abcdef"_s;
    Start();
    EXPECT_EQ(Mensajes(), "");
    // With any kind but the exact "DCOM", the plain server name is also replaced by the .NET one,
    // so both properties hold the same identity.
    EXPECT_EQ(FForm->DCOMCnction->ServerName(), QString::fromLatin1(AppServerProgIDNet));
    EXPECT_EQ(FForm->DCOMCnction->ServerNameNet(), QString::fromLatin1(AppServerProgIDNet));
    EXPECT_EQ(FForm->DCOMCnction->PublicKeyToken(), u"0123456789abcdef"_s);
    EXPECT_TRUE(FForm->Vacio01->Caption().endsWith(u"     Protocolo: dcom"_s));
}

// The text in brackets follows the class of the exception, and a plain Exception gets the general
// "Excepción". The class name and the message come after it, separated by two carriage returns.
TEST_P(FormaProcesos, AppExceptionShowsTheKindLetter) {
    Start();
    const struct {
        std::function<void()> raise;
        const char* expected;
    } cases[] = {
        {[] { throw EDatabaseError(u"sin tabla"_s); }, "Error (Base de datos) EDatabaseError\r\rsin tabla"},
        {[] { throw EConvertError(u"no es número"_s); }, "Error (Conversión de datos) EConvertError\r\rno es número"},
        {[] { throw EOutOfResources(u"sin recursos"_s); }, "Error (Recursos del sistema) EOutOfResources\r\rsin recursos"},
        {[] { throw Exception(u"otro"_s); }, "Error (Excepción) Exception\r\rotro"},
    };
    for (const auto& c : cases) {
        // Takes the place of an event handler that throws: the exception has to end in a dialog
        // rather than leave the call and fail the test.
        CallGuarded(nullptr, c.raise);
        ASSERT_FALSE(FDialogs->Calls().isEmpty());
        EXPECT_EQ(FDialogs->Calls().back().Text, QString::fromUtf8(c.expected));
    }
    const qsizetype shown = FDialogs->Calls().size();
    // Without an exception object there is neither class name nor message, so only the heading and
    // the two carriage returns remain.
    FForm->AppException(nullptr, nullptr);
    ASSERT_EQ(FDialogs->Calls().size(), shown + 1);
    EXPECT_EQ(FDialogs->Calls().back().Text, u"Error (General)\r\r"_s);
}

TEST_P(FormaProcesos, DateFormatOfTheAnswer) {
    // Starts from the other day and month order, so the form has to convert the client date as
    // well as switch the format. 03/05/2026 read as mm/dd is 5 March, which becomes 05/03/2026;
    // left as it was, it would now mean 3 May.
    FormatSettings().ShortDateFormat = u"mm/dd/yyyy"_s;
    gStFechaCliente = u"03/05/2026"_s;
    Start();
    EXPECT_EQ(FormatSettings().ShortDateFormat, u"dd/mm/yyyy"_s);
    EXPECT_EQ(gStFechaCliente, u"05/03/2026"_s);
    EXPECT_EQ(FForm->VSDBQbe1->FormatoFecha(), u"dd/mm/yyyy"_s);
}

}  // namespace

// Runs each `TEST_P` above once for every engine that `VelkorEngines()` returns. The SesionHilo
// test takes no parameter and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, FormaProcesos, VelkorEngines(), EngineName());
