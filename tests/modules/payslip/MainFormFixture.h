#pragma once
// The module's data modules and forms as the load creates them, started against the stand-in
// server over the demo database.
#include "framework/data/UGnLibre.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "modules/payslip/UNmVolan.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/modules/payslip/Clerk.h"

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
        Crear();
    }

    void TearDown() override {
        Liberar();
        FormaProcesos::TearDown();
    }

    void Crear() {
        CreateForm(DtmGnLibre);
        CreateForm(DtmNmRDesp);
        CreateForm(FrmNmRDesp);
        CreateForm(FrmNmMsjInst);
        CreateForm(FrmMoneda);
        F = FrmNmRDesp;
        ASSERT_EQ(Application->Tag(), 1) << Mensajes();
    }

    void Liberar() {
        payslip_test::Liberar(FrmMoneda);
        payslip_test::Liberar(FrmNmMsjInst);
        payslip_test::Liberar(FrmNmRDesp);
        payslip_test::Liberar(DtmNmRDesp);
        payslip_test::Liberar(DtmGnLibre);
        F = nullptr;
    }

    // The module started again for the host's user and permission text.
    void Recrear(const QString& Usuario, const QString& Permisos) {
        Liberar();
        FormaProcesos::Usuario(Usuario, Permisos);
        Crear();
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

    // The form on screen, as the host shows it.
    void Mostrar() const {
        F->Widget()->show();
        QCoreApplication::processEvents();
    }

    bool Seleccionar(const QList<TPaso>& Pasos) { return payslip_test::Seleccionar(*FDialogs, F->VSDBQbe1, Pasos); }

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
