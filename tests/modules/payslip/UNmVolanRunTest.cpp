// "Aceptar": the run on its worker thread against the stand-in server, the closing message,
// the slip report and the clean-up.
#include "framework/data/UEstProc.h"
#include "tests/modules/payslip/MainFormFixture.h"
#include "tests/platform/report/ReportTestSupport.h"

#include "modules/payslip/CNmVolan.h"
#include "modules/payslip/UMensaje.h"
#include "tests/platform/mail/SmtpPeer.h"
#include "tests/platform/rtl/ScopedEnv.h"
#include "tests/support/ScreenCheck.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <initializer_list>
#include <set>

using namespace vcl;
using namespace Qt::StringLiterals;
using namespace payslip_test;

namespace {

// Tests match this with endsWith, because a refusal may put other text in front of it.
const QString Ocupado = u"Hay una liquidación en curso: espere a que termine."_s;

// Fixture for whole runs. A test prepares the form with Datos or Preparar, sets the hooks it
// needs, calls Aceptar and then reads the recorded dialogs, the result tables and the exported
// PDF. The hooks are read while Aceptar runs, so they must be set before it, and the locals they
// capture must outlive it.
class PayslipRun : public payslip_test::MainForm {
protected:
    // "Datos" for March, as the clerk leaves the parameters.
    void Datos() {
        // This Datos hides the fixture base's function of the same name, which answers the error
        // text; here a failure shows up as a message instead.
        Mostrar();
        F->EdtFecInic->SetText(u"01/03/2026"_s);
        F->EdtFecTerm->SetText(u"31/03/2026"_s);
        F->RdGrpTablas->SetItemIndex(0);
        F->RdGrpOrden->SetItemIndex(1);
        Pulsar(F->BtnDatos);
        // A fatal assertion leaves just this helper, so the calling test goes on after the failure
        // is recorded.
        ASSERT_EQ(Mensajes(), "");
    }

    // "Datos", then the clerk's selection in the dialog: names holding an A, ordered by name.
    void Preparar() {
        // The selection button is disabled until "Datos" succeeds, so this has to come before
        // Seleccionar.
        Datos();
        ASSERT_TRUE(Seleccionar({Escribir(u"Nombres"_s, u"%A%"_s), Ordenar(u"Nombres"_s), Boton(&TVQBE::SpdBttnAceptar)}));
        ASSERT_EQ(Mensajes(), "");
        // With an empty selection the server answers with an error, so the tests of a normal run
        // need at least one contract here.
        ASSERT_GT(DtmNmRDesp->QryNmContr->RecordCount(), 0);
    }

    // Presses "Aceptar" and answers what the run shows: FDuranteCorrida runs at the information
    // message; the e-mail message dialog is filled by FLlenarCorreo and confirmed; the preview,
    // when shown, is exported to FPdf. Answers the text of the last message shown.
    QString Aceptar() {
        // One handler is registered twelve times and decides by what each dialog is, not by its
        // position. Twelve covers the busiest test here, which shows seven: the information
        // message, four refusals, the closing message and the report.
        for (int i = 0; i < 12; ++i)
            FDialogs->Answer([this](const TDialogCall& Call) {
                // A modal window is either the e-mail message form or, failing that, taken to be
                // the report preview, whose prepared pages are exported while it is still up.
                if (Call.Kind == TDialogCall::dkShowModal) {
                    const QString clase = QString::fromLatin1(Call.Subject->metaObject()->className());
                    if (clase == u"TFrmMensaje"_s) {
                        FCorreo = clase;
                        if (FLlenarCorreo) FLlenarCorreo(*qobject_cast<TFrmMensaje*>(Call.Subject));
                    } else DtmNmRDesp->frxPDFExport1->Export(DtmNmRDesp->frxDesprendible->PreparedPages(), FPdf);
                } else if (Call.Text.startsWith(u"Podrá consultar"_s)) {
                    // "Actualizar" creates the status form's timer, so it is pressed before the
                    // timer is read. Messages raised by the hook below enter this same handler
                    // again; their text does not start with "Podrá consultar", so they are just
                    // confirmed and the hook does not run twice.
                    Pulsar(F->btnActualizar);
                    FPoller = EstadoProceso()->FTimer;
                    FPolling = FPoller && FPoller->Enabled();
                    if (FDuranteCorrida) FDuranteCorrida();
                }
                return int(mrOk);
            });
        // Taken before the press, so that Llamadas leaves out the dialogs of the preparation.
        FInicio = FDialogs->Calls().size();
        Pulsar(F->BitBtnAcepta);
        // Empty when no message was shown at all. The search covers the whole test, which is why
        // Datos and Preparar first check that no message came up.
        return Mensajes_().isEmpty() ? QString() : Mensajes_().last().Text;
    }

    // What "Aceptar" showed.
    QList<TDialogCall> Llamadas() const { return FDialogs->Calls().mid(FInicio); }

    // Unlike Llamadas, this starts at the beginning of the test and skips modal windows, so the
    // indexes of the two lists do not match. In a run that sends mail, Llamadas()[0] is the e-mail
    // form while the first entry here is a message.
    QList<TDialogCall> Mensajes_() const {
        QList<TDialogCall> mensajes;
        for (const TDialogCall& c : FDialogs->Calls())
            if (c.Kind == TDialogCall::dkMessage) mensajes.append(c);
        return mensajes;
    }

    // Counts the session's rows in the process registry straight from the database. It does not go
    // through the form, so it still works after the module is unloaded.
    int Registros() {
        return FSql->Query(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, {{u"S"_s, gInSessionID}})
            .Rows[0][0]
            .AsInteger();
    }

    // The employees and contracts of the last run.
    std::set<std::pair<qint64, QString>> Corridos() const {
        // Walks the result table to its end, so a caller that reads fields afterwards must call
        // First again. Contract numbers are trimmed here and in Contratos, so that padding cannot
        // make equal keys differ.
        std::set<std::pair<qint64, QString>> filas;
        TDataSet& t = *DtmNmRDesp->TblDatos;
        for (t.First(); !t.Eof(); t.Next())
            filas.insert({t.FieldByName(u"COD_EMPL"_s)->AsLargeInt(), t.FieldByName(u"NRO_CONT"_s)->AsString().trimmed()});
        return filas;
    }

    // The contracts of company 1 that the form's payment forms and address rule select, and Condicion.
    std::set<std::pair<qint64, QString>> Contratos(const QString& Condicion) {
        // Works out the expected contracts with its own SQL instead of the form's query. 'G' is
        // the code of "Consignación", the one payment form checked at start-up. Condicion is
        // appended as it stands, so it must begin with " AND" and use the aliases A or B; an empty
        // one adds nothing.
        std::set<std::pair<qint64, QString>> filas;
        for (const auto& r : FSql->Query(u"SELECT A.COD_EMPL, A.NRO_CONT FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = "
                                         "A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL WHERE A.COD_EMPR = 1 AND "
                                         "A.FOR_PAGO IN ('G') AND B.BOX_MAIL LIKE '%@%'"_s + Condicion).Rows)
            filas.insert({r[0].AsInt64(), r[1].AsString().trimmed()});
        return filas;
    }

    // Both hooks may stay empty; Aceptar tests them before the call.
    std::function<void()> FDuranteCorrida;
    std::function<void(TFrmMensaje&)> FLlenarCorreo;
    qsizetype FInicio = 0;
    QString FCorreo;  // the class of the form shown for the e-mail message
    // A guarded pointer: it turns null if the timer is destroyed with its form, so it can still be
    // tested after the run.
    QPointer<TTimer> FPoller;
    bool FPolling = false;
    // Must stay declared before FPdf, whose initialiser asks it for a path; members are
    // initialised in the order of their declaration.
    QTemporaryDir FFolder;
    QString FPdf = FFolder.filePath(u"slips.pdf"_s);
};

TEST_P(PayslipRun, RunLoadsTheResultsAndShowsTheSlips) {
    Preparar();
    // Read before the run, which orders and opens the query again. The closing message must end
    // with this count: for 5 selected contracts, " de 5" and then the success line.
    const int seleccion = DtmNmRDesp->QryNmContr->RecordCount();
    Aceptar();
    // In order: the information message, the closing message and the report preview. The indexes
    // below rely on it.
    ASSERT_EQ(Llamadas().size(), 3) << Mensajes();
    EXPECT_EQ(Llamadas()[0].Text,
              u"Podrá consultar el estado del proceso en la pestaña \"Estadísticas del Proceso\".\r"
              "Una vez terminado el proceso se indicará la finalización del mismo."_s);
    const TDialogCall cierre = Llamadas()[1];
    EXPECT_TRUE(cierre.Text.startsWith(u"Tiempo Total de Liquidación: "_s)) << cierre.Text.toStdString();
    EXPECT_TRUE(cierre.Text.endsWith(u" de %1\rProceso Terminado Exitosamente."_s.arg(seleccion)))
        << cierre.Text.toStdString();
    EXPECT_EQ(cierre.Caption, F->NotasVelkor->TituloForma());
    EXPECT_EQ(Llamadas()[2].Kind, TDialogCall::dkShowModal);
    EXPECT_FALSE(F->btnErrores->Enabled());
    EXPECT_FALSE(F->TbsProgreso->TabVisible());

    // The run's ordering replaced the dialog's on its line; the clerk's condition and the
    // company stayed, so the slips are those of the selected contracts.
    EXPECT_EQ(DtmNmRDesp->QryNmContr->SQL()->ToStringList().last().toStdString(),
              "    B.BOX_MAIL LIKE '%@%' AND A.COD_EMPR = 1 and (UPPER(B.NOM_EMPL) like UPPER('%A%'))"
              " ORDER BY B.APE_EMPL, B.NOM_EMPL");
    // Compared as sets: the order of the slips does not matter here, but a missing or extra
    // contract fails.
    EXPECT_EQ(Corridos(), Contratos(u" AND UPPER(B.NOM_EMPL) LIKE '%A%'"_s));
    EXPECT_GT(DtmNmRDesp->TblConceptos->RecordCount(), 0);
    // Corridos left the cursor at the end of the table; go back to the slip that is printed first.
    DtmNmRDesp->TblDatos->First();
    const QString primero = DtmNmRDesp->TblDatos->FieldByName(u"NOM_EMPL"_s)->AsString();
    // The file exists because the handler in Aceptar exported the preview. The slip writes the
    // month as a word, so the parameter 01/03/2026 appears as 01/mar/2026.
    const QStringList lineas = PdfLines(FPdf);
    EXPECT_TRUE(lineas.contains(u"NOMBRES : "_s + primero + u" De 01/mar/2026 al 31/mar/2026"_s))
        << lineas.join(u'\n').toStdString();

    // Clean-up: the poller that "Actualizar" started is stopped, the registry emptied.
    EXPECT_TRUE(FPolling);
    // Either outcome will do: the timer was destroyed with its form, or it is still there but
    // stopped. The next check covers a timer the status form may hold now.
    EXPECT_TRUE(!FPoller || !FPoller->Enabled());
    EXPECT_TRUE(!EstadoProceso()->FTimer || !EstadoProceso()->FTimer->Enabled());
    EXPECT_EQ(Registros(), 0);
}

// The main form as the clerk sees it while the run shows its statistics page, and once it ended.
TEST_P(PayslipRun, MainFormDuringAndAfterTheRun) {
    Preparar();
    bool durante = false;
    // The checks inside run only if the information message appears, so the flag is tested
    // afterwards; without it a run that never got there would pass unnoticed.
    FDuranteCorrida = [&] {
        durante = true;
        EXPECT_TRUE(F->TbsProgreso->TabVisible());
        // The engine is part of the picture's name, as in MainFormDuringRunSQLite, so the SQLite
        // and PG runs do not overwrite each other's pictures.
        screen_check::ExpectClean(F->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"MainFormDuringRun"_s + QString::fromLatin1(GetParam()));
    };
    Aceptar();
    EXPECT_TRUE(durante);
    screen_check::ExpectClean(F->Widget(), QStringLiteral(VELKOR_TEST_BINARY_DIR), u"MainFormAfterRun"_s + QString::fromLatin1(GetParam()));
}

TEST_P(PayslipRun, AceptarRightAfterDatosRunsTheCurrentCompanyOnly) {
    // No selection dialog this time: "Datos" leaves the employee query closed, and the run must
    // still find every contract of company 1 that the parameters allow.
    Datos();
    Aceptar();
    ASSERT_EQ(Llamadas().size(), 3) << Mensajes();
    EXPECT_TRUE(Mensajes_().last().Text.endsWith(u"Proceso Terminado Exitosamente."_s)) << Mensajes();
    EXPECT_EQ(Corridos(), Contratos({}));
    for (DtmNmRDesp->TblDatos->First(); !DtmNmRDesp->TblDatos->Eof(); DtmNmRDesp->TblDatos->Next())
        EXPECT_EQ(DtmNmRDesp->TblDatos->FieldByName(u"COD_EMPR"_s)->AsInteger(), 1);
}

TEST_P(PayslipRun, EmptySelectionShowsTheServersMessage) {
    Datos();
    // A name no employee has. The run then starts with nothing to send, and the server's refusal
    // must reach the clerk as the closing message.
    ASSERT_TRUE(Seleccionar({Escribir(u"Nombres"_s, u"NADIE%"_s), Boton(&TVQBE::SpdBttnAceptar)}));
    ASSERT_EQ(DtmNmRDesp->QryNmContr->RecordCount(), 0);
    EXPECT_TRUE(Aceptar().endsWith(u"Error en la ejecución del hilo de Liquidación: "
                                   "Procesar: se esperaba un arreglo de 17 valores."_s)) << Mensajes();
    // The registry is emptied after a failed run as well.
    EXPECT_EQ(Registros(), 0);
}

TEST_P(PayslipRun, ServerErrorsEnableErrores) {
    Preparar();
    F->ChckBxListados9->SetChecked(true);  // mail is not configured on the demo server
    Aceptar();
    // The e-mail form comes before the information message. FLlenarCorreo is not set, so the form
    // is confirmed just as it opened.
    EXPECT_EQ(Llamadas()[0].Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(FCorreo, u"TFrmMensaje"_s);
    const TDialogCall cierre = Mensajes_().last();
    EXPECT_TRUE(cierre.Text.endsWith(u"\rProceso Terminado con Errores. Ver Detalle."_s)) << cierre.Text.toStdString();
    EXPECT_EQ(cierre.Icon, mtError);
    EXPECT_TRUE(F->btnErrores->Enabled());
}

TEST_P(PayslipRun, SlipsByMailReachTheEmployees) {
    SmtpPeer peer({u"--user"_s, u"nomina@example.com"_s, u"--password"_s, u"clave"_s});
    // Points the company's mail settings at the local peer. The password stored for NOMINA below
    // must equal the one the peer was started with, or the login would fail.
    FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = '127.0.0.1', PUE_RTOC = :P, USA_ETLS = 'N' WHERE COD_EMPR = 1"_s,
               {{u"P"_s, peer.Port()}});
    FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = 'clave' WHERE COD_USUA = 'NOMINA'"_s);
    // Set before the run so that the peer's certificate authority is known when the mail is sent;
    // the object stays in scope until the test ends.
    const ScopedEnv ca("VELKOR_APPSERVER_MAIL_CA", peer.CaFile().toUtf8());
    Preparar();
    F->ChckBxListados9->SetChecked(true);
    bool llenado = false;
    FLlenarCorreo = [&](TFrmMensaje& f) {
        f.EdtAsunto->SetText(u"Su desprendible de marzo"_s);
        f.MemoMensaje->Lines()->SetStrings({u"Adjunto encontrará su desprendible."_s});
        llenado = true;
    };
    EXPECT_TRUE(Aceptar().endsWith(u"\rProceso Terminado Exitosamente."_s)) << Mensajes();
    EXPECT_TRUE(llenado);

    // One message per slip, the first to the first employee of the run's order.
    ASSERT_GT(DtmNmRDesp->TblDatos->RecordCount(), 0);
    // The count was checked to be above zero first, since zero messages for zero slips would also
    // be equal.
    ASSERT_EQ(peer.Received(), DtmNmRDesp->TblDatos->RecordCount());
    DtmNmRDesp->TblDatos->First();
    const TSqlResult empleado =
        FSql->Query(u"SELECT BOX_MAIL, NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = :E"_s,
                    {{u"E"_s, DtmNmRDesp->TblDatos->FieldByName(u"COD_EMPL"_s)->AsFloat()}});
    ASSERT_EQ(empleado.Rows.size(), 1u);
    // Given names first, then surnames: the form in which both the greeting and the slip show the
    // employee.
    const QString nombre = empleado.Rows[0][1].AsString().trimmed() + u" "_s + empleado.Rows[0][2].AsString().trimmed();
    const QJsonObject mail = peer.Summary(1);
    EXPECT_EQ(mail[u"rcpt_tos"_s][0].toString(), empleado.Rows[0][0].AsString().trimmed());
    EXPECT_EQ(mail[u"headers"_s][u"Subject"_s].toString(), u"Su desprendible de marzo"_s);
    // The server puts the greeting and a blank line before the clerk's text, and the lines end in
    // CRLF.
    EXPECT_EQ(mail[u"body"_s].toString(), u"Señor(a) %1\r\n\r\nAdjunto encontrará su desprendible.\r\n"_s.arg(nombre));
    const QJsonArray adjuntos = mail[u"attachments"_s].toArray();
    ASSERT_EQ(adjuntos.size(), 1) << "the dialog's hidden format is PDF";
    QFile pdf(FFolder.filePath(u"mailed.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // The attachment arrives as base64 text. It is decoded into a file, which must be closed
    // before PdfLines reads it so that its last bytes are written out.
    pdf.write(QByteArray::fromBase64(adjuntos[0][u"data"_s].toString().toLatin1()));
    pdf.close();
    EXPECT_TRUE(PdfLines(pdf.fileName()).contains(u"NOMBRES : "_s + nombre + u" De 01/mar/2026 al 31/mar/2026"_s))
        << PdfLines(pdf.fileName()).join(u'\n').toStdString();
}

TEST_P(PayslipRun, RefusedWorkerLoginEndsTheRun) {
    Preparar();
    gStTipoUsua = u"X"_s;  // the form's session stays; the worker's login is refused
    EXPECT_TRUE(Aceptar().endsWith(u"Error en la ejecución del hilo de Liquidación: Error al iniciar sesión: "
                                   "El tipo de usuario \"X\" no corresponde al usuario \"NOMINA\"."_s))
        << Mensajes();
    // The information message and the error, in that order.
    EXPECT_EQ(Llamadas().size(), 2) << Mensajes();  // neither the statistics nor the report
    EXPECT_EQ(DtmNmRDesp->TblDatos->RecordCount(), 0);
    EXPECT_EQ(Registros(), 0);
}

TEST_P(PayslipRun, NoSecondRunNorParameterChangeWhileARunLasts) {
    Preparar();
    bool durante = false;
    FDuranteCorrida = [&] {
        durante = true;
        // Three presses, each to be refused with the busy message. Together with the company
        // change by keyboard below they make the four refusals counted after the run.
        for (const TControl* boton : std::initializer_list<const TControl*>{F->BitBtnAcepta, F->BtnDatos, F->BtnParametros})
            Pulsar(boton);
        Pulsar(F->btnActualizar);  // a second refresh polls again, never inside the first
        QTest::keyClick(F->cmbEmpresa->Widget(), Qt::Key_Down);  // the next company
    };
    Aceptar();
    ASSERT_TRUE(durante);
    QStringList rechazos;
    for (const TDialogCall& c : Mensajes_())
        if (c.Text.endsWith(Ocupado)) rechazos.append(c.Text);
    EXPECT_EQ(rechazos.size(), 4) << Mensajes();
    // The key press would have moved the combo to index 1, which is company 2; the refusal must
    // put back both the combo and the current company.
    EXPECT_EQ(F->cmbEmpresa->ItemIndex(), 0);
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_TRUE(Mensajes_().last().Text.endsWith(u"Proceso Terminado Exitosamente."_s)) << Mensajes_().last().Text.toStdString();
    EXPECT_FALSE(F->ChckBxListados9->Enabled()) << "the parameters stay locked";
    // Same result as an undisturbed run: the attempts changed neither the selection nor the
    // clean-up.
    EXPECT_EQ(Corridos(), Contratos(u" AND UPPER(B.NOM_EMPL) LIKE '%A%'"_s));
    EXPECT_EQ(Registros(), 0);
}

TEST_P(PayslipRun, UnloadDuringTheRunWaitsForTheWorkerAndItsCleanUp) {
    Preparar();
    bool descargado = false;
    FDuranteCorrida = [&] {
        // Queued for the event loop instead of called here, because this hook runs inside the
        // form's own click and the unload destroys that form. The flag is set after VMaUnLoadDll
        // returns, so it also shows that the unload finished before Aceptar did.
        QTimer::singleShot(0, [&] {
            VMaUnLoadDll();
            descargado = true;
        });
    };
    Aceptar();
    ASSERT_TRUE(descargado);
    // The unload destroyed the form, so the fixture's pointer is cleared before anything can use
    // it.
    F = nullptr;
    EXPECT_EQ(FrmNmRDesp, nullptr);
    EXPECT_EQ(DtmNmRDesp, nullptr);
    EXPECT_EQ(EstadoProceso(), nullptr);
    EXPECT_EQ(Registros(), 0) << "the run's clean-up ran before the unload";
    EXPECT_EQ(Llamadas().size(), 1) << Mensajes();  // no closing message nor report afterwards
}

// Each test above runs once per engine; GetParam answers the name.
INSTANTIATE_TEST_SUITE_P(Engines, PayslipRun, ::testing::Values("SQLite", "PG"));

}  // namespace
