#pragma once
// The pay-slip data module on a process form logged in to the stand-in server over the demo
// database, with the main form's option boxes beside it.
#include "modules/payslip/DNmVolan.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/modules/payslip/Clerk.h"

class PayslipModule : public FormaProcesos {
protected:
    void SetUp() override {
        FormaProcesos::SetUp();
        if (IsSkipped()) return;
        Start();
        ASSERT_EQ(vcl::Application->Tag(), 1) << Mensajes();
        for (const char* name : {"chkSinCorreo", "ChckBxListados9", "ChckBNoSal", "CBUnoPorHoja"}) {
            auto* box = new vcl::TCheckBox(FForm.get());
            box->SetName(QString::fromLatin1(name));
        }
        FDtm.reset(vcl::CreateForm<TDtmNmRDesp>(nullptr));
        FDtm->EnlazarForma(FForm.get());
        FDtm->gStTabla = QStringLiteral("NM_PRENO");
        FDtm->gStTiposDeNomina = QStringLiteral("'N'");
        gDtFechaInicial = vcl::EncodeDate(Month.year(), Month.month(), 1);
        gDtFechaFinal = vcl::EncodeDate(Month.year(), Month.month(), Month.daysInMonth());
    }

    void TearDown() override {
        FDtm.reset();
        FormaProcesos::TearDown();
    }

    vcl::TCheckBox& Box(const char* Name) const {
        return *qobject_cast<vcl::TCheckBox*>(FForm->FindComponent(QString::fromLatin1(Name)));
    }

    // Selects a company the way the company combo does.
    void Company(int Index) {
        FForm->cmbEmpresa->SetItemIndex(Index);
        FForm->cmbEmpresa->OnChange(FForm->cmbEmpresa);
    }

    // The employee query opened by the process form's selection button, accepted as it comes.
    void OpenSelection() {
        TVSDBQbe* boton = FForm->VSDBQbe1;
        boton->SetDataSet(FDtm->QryNmContr);
        boton->SetTag(1);
        boton->Inicializar(false);
        FForm->PrepararSeleccion();
        FForm->Widget()->show();
        const qsizetype antes = FDialogs->Calls().size();
        ASSERT_TRUE(payslip_test::Seleccionar(*FDialogs, boton, {payslip_test::Boton(&TVQBE::SpdBttnAceptar)}));
        // Besides the dialog, only its question whether every row is wanted; the first answer says yes.
        ASSERT_EQ(FDialogs->Calls().size(), antes + 2) << Mensajes();
        ASSERT_EQ(FDialogs->Calls().last().Text, QStringLiteral("Consulta Todos los Registros ?"));
        ASSERT_TRUE(FDtm->QryNmContr->Active());
    }

    // The run on the server with the selection's text; answers Procesar's result code.
    int Run(bool Group = false) {
        const vcl::Variant in = vcl::VarArrayOf(
            {FDtm->QryNmContr->CommandText() + QStringLiteral("\r\nORDER BY A.COD_EMPL, A.NRO_CONT"), false,
             vcl::Variant::FromDate(gDtFechaInicial), vcl::Variant::FromDate(gDtFechaFinal), Group, FDtm->gStTabla,
             FDtm->gStTiposDeNomina, vcl::Variant(short(0)), false, false, false, QString(), QString(), QString(), 0,
             gInSessionID, vcl::Variant(quint8(1))});
        vcl::Variant dataIn = in, out, msg;
        const int answer = FForm->DCOMCnction->AppServer().Invoke(QStringLiteral("Procesar"), {dataIn, out, msg}).AsInteger();
        FDtm->CargarResultados(out[0].AsString(), out[1].AsString());
        return answer;
    }

    // Earnings or deductions of one contract in the run's period, summed by the database.
    double Total(int CompanyCode, double Employee, const QString& Contract, bool Earnings) {
        const vcl::TSqlResult r = FSql->Query(
            QStringLiteral("SELECT SUM(F.VAL_CONC) FROM NM_PRENO F JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND "
                           "C.COD_CONC = F.COD_CONC WHERE F.COD_EMPR = :E AND F.COD_EMPL = :C AND F.NRO_CONT = :N AND "
                           "F.TIP_NOMI = 'N' AND F.FEC_LIQU >= :D AND F.FEC_LIQU < :H AND ")
                + (Earnings ? QStringLiteral("C.TIP_CONC = 'I'") : QStringLiteral("C.TIP_CONC <> 'I'")),
            {{QStringLiteral("E"), CompanyCode},
             {QStringLiteral("C"), Employee},
             {QStringLiteral("N"), Contract},
             {QStringLiteral("D"), vcl::Variant::FromDate(gDtFechaInicial)},
             {QStringLiteral("H"), vcl::Variant::FromDate(gDtFechaFinal + 1)}});
        return vcl::VarIsNull(r.Rows[0][0]) ? 0 : r.Rows[0][0].AsDouble();
    }

    std::unique_ptr<TDtmNmRDesp> FDtm;
};
