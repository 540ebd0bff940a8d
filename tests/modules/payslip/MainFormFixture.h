#pragma once
// The module's data modules and forms as the load creates them, started against the stand-in
// server over the demo database.
#include "framework/data/UGnLibre.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "modules/payslip/UNmVolan.h"
#include "tests/framework/forms/FormaProcesosFixture.h"

#include <functional>
#include <utility>

namespace payslip_test {

using namespace vcl;

template <class T>
void Liberar(T*& Referencia) {
    delete std::exchange(Referencia, nullptr);
}

// The module's data modules and forms, created in the load's order and owned by the
// application; the main form's start-up logs the clerk in to company 1.
class MainForm : public FormaProcesos {
protected:
    void SetUp() override {
        FormaProcesos::SetUp();
        if (IsSkipped()) return;
        CreateForm(DtmGnLibre);
        CreateForm(DtmNmRDesp);
        CreateForm(FrmNmRDesp);
        CreateForm(FrmNmMsjInst);
        CreateForm(FrmMoneda);
        F = FrmNmRDesp;
        ASSERT_EQ(Application->Tag(), 1) << Mensajes();
    }

    void TearDown() override {
        Liberar(FrmMoneda);
        Liberar(FrmNmMsjInst);
        Liberar(FrmNmRDesp);
        Liberar(DtmNmRDesp);
        Liberar(DtmGnLibre);
        FormaProcesos::TearDown();
    }

    // The message of what the call raised; empty when it raised nothing.
    static QString Falla(const std::function<void()>& Call) {
        try {
            Call();
        } catch (const Exception& E) {
            return E.Message();
        }
        return {};
    }

    QString Datos() const { return Falla([this] { F->BtnDatos->Click(); }); }

    QList<TCheckBox*> TiposNomina() const {
        return {F->ChkBoxnom_norm, F->ChkBoxnom_extr, F->ChkBoxnom_adic, F->ChkBoxnom_cesa,
                F->ChkBoxnom_prim, F->ChkBoxnom_vaca, F->ChkBoxnom_defi, F->ChkBoxnom_prix};
    }
    QList<TCheckBox*> FormasPago() const {
        return {F->ChcBoxConsignacion, F->ChcBoxEfectivo, F->ChcBoxDesprendible, F->ChcBoxCheque};
    }
    QList<TControl*> Parametros() const {
        return {F->VsCmbCdgBanco, F->EdtSecuencial, F->EdtBanco, F->VsFecInic, F->VsFecTerm, F->RdGrpTablas,
                F->RdGrpOrden, F->CBUnoPorHoja, F->CBIncluirFijos, F->EdtFecInic, F->EdtFecTerm, F->EdtMensaje,
                F->GrpBoxFormaPagoNomina, F->GrpBoxtip_nomi, F->BbtMoneda, F->chkSinCorreo, F->ChkAgrupaReg,
                F->ChckBxListados9};
    }
    QList<TControl*> Coloreados() const {
        return {F->EdtFecInic, F->EdtFecTerm, F->EdtMensaje, F->VsCmbCdgBanco, F->EdtSecuencial, F->EdtBanco};
    }

    TFrmNmRDesp* F = nullptr;
};

}  // namespace payslip_test
