// "Aceptar": the run on its worker thread against the stand-in server, the closing message,
// the slip report and the clean-up.
#include "framework/data/UEstProc.h"
#include "modules/payslip/UMensaje.h"
#include "tests/modules/payslip/MainFormFixture.h"
#include "tests/platform/mail/SmtpPeer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QJsonArray>
#include <QTemporaryDir>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class PayslipRun : public payslip_test::MainForm {
protected:
    // "Datos" for March, then the selection opened for the company, as the clerk leaves them.
    void Preparar() {
        F->EdtFecInic->SetText(u"01/03/2026"_s);
        F->EdtFecTerm->SetText(u"31/03/2026"_s);
        F->RdGrpTablas->SetItemIndex(0);
        F->RdGrpOrden->SetItemIndex(1);
        ASSERT_EQ(Datos(), u""_s);
        DtmNmRDesp->QryNmContr->SQL()->Add(u" AND A.COD_EMPR = 1"_s);
        DtmNmRDesp->QryNmContr->Open();
        ASSERT_GT(DtmNmRDesp->QryNmContr->RecordCount(), 0);
    }

    // Presses "Aceptar", and "Actualizar" while the run lasts; the preview, when shown, is
    // exported to FPdf. Correo: the e-mail message dialog comes first, Llenar fills it, and it
    // is confirmed.
    QString Aceptar(bool Correo = false, const std::function<void(TFrmMensaje&)>& Llenar = {}) {
        if (Correo)
            FDialogs->Answer([this, Llenar](const TDialogCall& Call) {
                FCorreo = Call.Subject != nullptr ? QString::fromLatin1(Call.Subject->metaObject()->className()) : u""_s;
                if (auto* dialogo = qobject_cast<TFrmMensaje*>(Call.Subject); dialogo && Llenar)
                    Llenar(*dialogo);
                return int(mrOk);
            });
        FDialogs->Answer([this](const TDialogCall&) {
            F->btnActualizar->Click();
            FPoller = EstadoProceso()->FTimer;
            FPolling = FPoller && FPoller->Enabled();
            return int(mrOk);
        });
        FDialogs->Answer(int(mrOk));
        FDialogs->Answer([this](const TDialogCall&) {
            DtmNmRDesp->frxPDFExport1->Export(DtmNmRDesp->frxDesprendible->PreparedPages(), FPdf);
            return int(mrOk);
        });
        return Falla([this] { F->BitBtnAcepta->Click(); });
    }

    int Registros() {
        return FSql->Query(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, {{u"S"_s, gInSessionID}})
            .Rows[0][0]
            .AsInteger();
    }

    QString FCorreo;  // the class of the form shown for the e-mail message
    QPointer<TTimer> FPoller;
    bool FPolling = false;
    QTemporaryDir FFolder;
    QString FPdf = FFolder.filePath(u"slips.pdf"_s);
};

TEST_P(PayslipRun, RunLoadsTheResultsAndShowsTheSlips) {
    Preparar();
    const int seleccion = DtmNmRDesp->QryNmContr->RecordCount();
    ASSERT_EQ(Aceptar(), u""_s) << Mensajes();

    ASSERT_EQ(FDialogs->Calls().size(), 3) << Mensajes();
    EXPECT_EQ(FDialogs->Calls()[0].Text,
              u"Podrá consultar el estado del proceso en la pestaña \"Estadísticas del Proceso\".\r"
              "Una vez terminado el proceso se indicará la finalización del mismo."_s);
    const TDialogCall& cierre = FDialogs->Calls()[1];
    EXPECT_TRUE(cierre.Text.startsWith(u"Tiempo Total de Liquidación: "_s)) << cierre.Text.toStdString();
    EXPECT_TRUE(cierre.Text.endsWith(u" de %1\rProceso Terminado Exitosamente."_s.arg(seleccion)))
        << cierre.Text.toStdString();
    EXPECT_EQ(cierre.Caption, F->NotasVelkor->TituloForma());
    EXPECT_EQ(FDialogs->Calls()[2].Kind, TDialogCall::dkShowModal);
    EXPECT_FALSE(F->btnErrores->Enabled());
    EXPECT_FALSE(F->TbsProgreso->TabVisible());

    // The ordering line replaced the selection's, and the results are the run's.
    EXPECT_EQ(DtmNmRDesp->QryNmContr->SQL()->ToStringList().last(), u"ORDER BY B.APE_EMPL, B.NOM_EMPL"_s);
    ASSERT_GT(DtmNmRDesp->TblDatos->RecordCount(), 0);
    EXPECT_GT(DtmNmRDesp->TblConceptos->RecordCount(), 0);
    DtmNmRDesp->TblDatos->First();
    const QString primero = DtmNmRDesp->TblDatos->FieldByName(u"NOM_EMPL"_s)->AsString();
    const QStringList lineas = PdfLines(FPdf);
    EXPECT_TRUE(lineas.contains(u"NOMBRES : "_s + primero + u" De 01/mar/2026 al 31/mar/2026"_s))
        << lineas.join(u'\n').toStdString();

    // Clean-up: the poller that "Actualizar" started is stopped, the registry emptied.
    EXPECT_TRUE(FPolling);
    EXPECT_TRUE(!FPoller || !FPoller->Enabled());
    EXPECT_TRUE(!EstadoProceso()->FTimer || !EstadoProceso()->FTimer->Enabled());
    EXPECT_EQ(Registros(), 0);
}

TEST_P(PayslipRun, ServerErrorsEnableErrores) {
    Preparar();
    F->ChckBxListados9->SetChecked(true);  // mail is not configured on the demo server
    ASSERT_EQ(Aceptar(true), u""_s) << Mensajes();
    EXPECT_EQ(FDialogs->Calls()[0].Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(FCorreo, u"TFrmMensaje"_s);
    ASSERT_GE(FDialogs->Calls().size(), 2) << Mensajes();
    const TDialogCall& cierre = FDialogs->Calls()[FDialogs->Calls().size() - 2];
    EXPECT_TRUE(cierre.Text.endsWith(u"\rProceso Terminado con Errores. Ver Detalle."_s)) << cierre.Text.toStdString();
    EXPECT_EQ(cierre.Icon, mtError);
    EXPECT_TRUE(F->btnErrores->Enabled());
}

TEST_P(PayslipRun, SlipsByMailReachTheEmployees) {
    SmtpPeer peer({u"--user"_s, u"nomina@example.com"_s, u"--password"_s, u"clave"_s});
    FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = '127.0.0.1', PUE_RTOC = :P, USA_ETLS = 'N' WHERE COD_EMPR = 1"_s,
               {{u"P"_s, peer.Port()}});
    FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = 'clave' WHERE COD_USUA = 'NOMINA'"_s);
    const ScopedEnv ca("VELKOR_APPSERVER_MAIL_CA", peer.CaFile().toUtf8());
    Preparar();
    F->ChckBxListados9->SetChecked(true);
    bool llenado = false;
    ASSERT_EQ(Aceptar(true,
                      [&](TFrmMensaje& f) {
                          f.EdtAsunto->SetText(u"Su desprendible de marzo"_s);
                          f.MemoMensaje->Lines()->SetStrings({u"Adjunto encontrará su desprendible."_s});
                          llenado = true;
                      }),
              u""_s)
        << Mensajes();
    EXPECT_TRUE(llenado);
    const TDialogCall& cierre = FDialogs->Calls()[FDialogs->Calls().size() - 2];
    EXPECT_TRUE(cierre.Text.endsWith(u"\rProceso Terminado Exitosamente."_s)) << cierre.Text.toStdString();

    // One message per slip, the first to the first employee of the run's order.
    ASSERT_GT(DtmNmRDesp->TblDatos->RecordCount(), 0);
    ASSERT_EQ(peer.Received(), DtmNmRDesp->TblDatos->RecordCount());
    DtmNmRDesp->TblDatos->First();
    const TSqlResult empleado =
        FSql->Query(u"SELECT BOX_MAIL, NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = :E"_s,
                    {{u"E"_s, DtmNmRDesp->TblDatos->FieldByName(u"COD_EMPL"_s)->AsFloat()}});
    ASSERT_EQ(empleado.Rows.size(), 1u);
    const QString nombre = empleado.Rows[0][1].AsString().trimmed() + u" "_s + empleado.Rows[0][2].AsString().trimmed();
    const QJsonObject mail = peer.Summary(1);
    EXPECT_EQ(mail[u"rcpt_tos"_s][0].toString(), empleado.Rows[0][0].AsString().trimmed());
    EXPECT_EQ(mail[u"headers"_s][u"Subject"_s].toString(), u"Su desprendible de marzo"_s);
    EXPECT_EQ(mail[u"body"_s].toString(), u"Señor(a) %1\r\n\r\nAdjunto encontrará su desprendible.\r\n"_s.arg(nombre));
    const QJsonArray adjuntos = mail[u"attachments"_s].toArray();
    ASSERT_EQ(adjuntos.size(), 1) << "the dialog's hidden format is PDF";
    QFile pdf(FFolder.filePath(u"mailed.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(QByteArray::fromBase64(adjuntos[0][u"data"_s].toString().toLatin1()));
    pdf.close();
    EXPECT_TRUE(PdfLines(pdf.fileName()).contains(u"NOMBRES : "_s + nombre + u" De 01/mar/2026 al 31/mar/2026"_s))
        << PdfLines(pdf.fileName()).join(u'\n').toStdString();
}

TEST_P(PayslipRun, RefusedWorkerLoginEndsTheRun) {
    Preparar();
    gStTipoUsua = u"X"_s;  // the form's session stays; the worker's login is refused
    EXPECT_EQ(Aceptar(),
              u"Error en la ejecución del hilo de Liquidación: Error al iniciar sesión: "
              "El tipo de usuario \"X\" no corresponde al usuario \"NOMINA\"."_s);
    EXPECT_EQ(FDialogs->Calls().size(), 1) << Mensajes();  // neither the statistics nor the report
    EXPECT_EQ(DtmNmRDesp->TblDatos->RecordCount(), 0);
    EXPECT_EQ(Registros(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayslipRun, ::testing::Values("SQLite", "PG"));

}  // namespace
