#pragma once
// The module's data modules and forms as the load creates them, started against the stand-in
// server over the demo database.
#include "framework/data/UGnLibre.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "modules/payslip/UNmVolan.h"
#include "tests/framework/forms/FormaProcesosFixture.h"

#include <QTableWidget>
#include <QTest>
#include <QTimer>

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

    // A left click in the middle of the control, as the clerk's mouse gives it.
    static void Pulsar(const TControl* C) {
        QTest::mouseClick(C->Widget(), Qt::LeftButton, {}, C->Widget()->rect().center());
    }

    // The form on screen, as the host shows it.
    void Mostrar() const {
        F->Widget()->show();
        QCoreApplication::processEvents();
    }

    using TPaso = std::function<void(TVQBE*)>;

    // Presses "Selección" and plays the clerk in the dialog's real modal loop, one step per tick;
    // the last step presses one of its buttons. Answers whether the dialog was shown.
    bool Seleccionar(const QList<TPaso>& Pasos) {
        bool mostrado = false;
        FDialogs->Answer([&](const TDialogCall& Call) {
            auto* dialogo = qobject_cast<TVQBE*>(Call.Subject);
            if (!dialogo) return int(mrCancel);
            mostrado = true;
            QTimer timer;
            int siguiente = 0;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (siguiente < Pasos.size()) Pasos.at(siguiente++)(dialogo);
            });
            timer.start(5);
            return dialogo->RunModalLoop();
        });
        Pulsar(F->VSDBQbe1);
        return mostrado;
    }

    // The grid row of the field whose label the clerk reads; -1 when it is not offered.
    static int Fila(TVQBE* D, const QString& Etiqueta) {
        for (int r = 1; r < D->StringGrid1->RowCount(); ++r)
            if (D->StringGrid1->Cells(0, r) == Etiqueta) return r;
        return -1;
    }

    static void PulsarCelda(TVQBE* D, int Col, int Row) {
        auto* tabla = qobject_cast<QTableWidget*>(D->StringGrid1->Widget());
        tabla->scrollTo(tabla->model()->index(Row, Col));
        QCoreApplication::processEvents();
        const QRect celda = tabla->visualRect(tabla->model()->index(Row, Col));
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, celda.center());
        // The dialog may move the cursor on to the next column: the clerk steps back with the arrows.
        for (int i = 0; i < 3 && D->StringGrid1->Col() != Col; ++i)
            QTest::keyClick(tabla, D->StringGrid1->Col() > Col ? Qt::Key_Left : Qt::Key_Right);
    }

    // Types Texto as the expression of the field labelled Etiqueta.
    static TPaso Escribir(const QString& Etiqueta, const QString& Texto) {
        return [=](TVQBE* d) {
            ASSERT_GT(Fila(d, Etiqueta), 0) << Etiqueta.toStdString();
            PulsarCelda(d, 1, Fila(d, Etiqueta));
            QTest::keyClick(d->StringGrid1->Widget(), Qt::Key_F2);
            QTest::keyClicks(d->StringGrid1->InplaceEditor()->Widget(), Texto);
            QTest::keyClick(d->StringGrid1->InplaceEditor()->Widget(), Qt::Key_Down);
        };
    }

    // Picks the field labelled Etiqueta and presses "Ordenar".
    static TPaso Ordenar(const QString& Etiqueta) {
        return [=](TVQBE* d) {
            ASSERT_GT(Fila(d, Etiqueta), 0) << Etiqueta.toStdString();
            PulsarCelda(d, 1, Fila(d, Etiqueta));
            Pulsar(d->SpdBtnCriterio);
        };
    }

    static TPaso Boton(TSpeedButton* TVQBE::*Boton) {
        return [=](TVQBE* d) { Pulsar(d->*Boton); };
    }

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
