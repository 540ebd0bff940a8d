#pragma once
// The clerk's hands: clicks and keys on the real widgets, and the selection dialog played in
// its real modal loop.
#include "framework/controls/VDBQBE.h"
#include "platform/vcl/Dialogs.h"
#include "suite/host/ClerkDriver.h"
#include "tests/support/QbeGrid.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace payslip_test {

using namespace vcl;

// A left click on the control, as the clerk's mouse gives it; refused when the control is not on
// screen or a modal window stands in front of it.
inline void Pulsar(const TControl* C) { clerk::Click(C->Widget()); }

using TPaso = std::function<void(TVQBE*)>;

// Presses the selection button and plays the clerk in the dialog's real modal loop, one step
// per tick; the last step presses one of its buttons. Answers whether the dialog was shown.
inline bool Seleccionar(TScriptedDialogs& Dialogs, TVSDBQbe* Boton, const QList<TPaso>& Pasos) {
    bool mostrado = false;
    Dialogs.Answer([&](const TDialogCall& Call) {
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
    Pulsar(Boton);
    return mostrado;
}

using qbe_grid::Fila;
using qbe_grid::PulsarCelda;

// Types Texto as the expression of the field labelled Etiqueta.
inline TPaso Escribir(const QString& Etiqueta, const QString& Texto) {
    return [=](TVQBE* d) {
        ASSERT_GT(Fila(d, Etiqueta), 0) << Etiqueta.toStdString();
        PulsarCelda(d, 1, Fila(d, Etiqueta));
        QTest::keyClick(d->StringGrid1->Widget(), Qt::Key_F2);
        QTest::keyClicks(d->StringGrid1->InplaceEditor()->Widget(), Texto);
        QTest::keyClick(d->StringGrid1->InplaceEditor()->Widget(), Qt::Key_Down);
    };
}

// Picks the field labelled Etiqueta and presses "Ordenar".
inline TPaso Ordenar(const QString& Etiqueta) {
    return [=](TVQBE* d) {
        ASSERT_GT(Fila(d, Etiqueta), 0) << Etiqueta.toStdString();
        PulsarCelda(d, 1, Fila(d, Etiqueta));
        Pulsar(d->SpdBtnCriterio);
    };
}

inline TPaso Boton(TSpeedButton* TVQBE::*Boton) {
    return [=](TVQBE* d) { Pulsar(d->*Boton); };
}

}  // namespace payslip_test
