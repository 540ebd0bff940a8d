/*
 * Creates a descendant of the process form with controls added in code and checks what the
 * start-up makes of them: sizes, hints, status text, enabling around a modal window and the first
 * selection. The constructor places the controls, and Loaded then binds the dataset that the
 * static Seleccion hook supplies. A test that needs a dataset therefore sets the hook, and the
 * globals the start-up reads, before it calls Iniciar.
 */
#include "framework/controls/UVNavegador.h"
#include "framework/controls/VsFecha.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBGrids.h"
#include "platform/db/Fields.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/platform/db/DataAwareFixtures.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace vcl;

// A process form of a descendant: a date button, two navigators and a data grid of its own, and
// the dataset its resource binds to VSDBQbe1.
class TFrmConControles : public TFrmFormaProcesos {
public:
    // The button starts at 20 by 20 and one navigator without hints, so the start-up has something
    // to change; the other navigator has a hint list that must survive. The form owns all the
    // controls and frees them.
    explicit TFrmConControles(TComponent* AOwner) : TFrmFormaProcesos(AOwner) {
        Fecha = Colocar(new TVsFecha(this), u"VsFechaCorte"_s);
        Fecha->SetBounds(0, 0, 20, 20);
        SinHints = Colocar(new TVNavegador(this), u"NavSinHints"_s);
        SinHints->Hints()->Clear();
        ConHints = Colocar(new TVNavegador(this), u"NavConHints"_s);
        ConHints->Hints()->SetText(u"Uno"_s);
        Grilla = Colocar(new TDBGrid(this), u"GrdDatos"_s);
    }

    // Static because CreateForm makes the instance itself, leaving the test no object to prepare
    // beforehand. When it is empty, Loaded leaves VSDBQbe1 as it was.
    static inline std::function<TDataSet*(TFrmConControles*)> Seleccion;

    TVsFecha* Fecha;
    TVNavegador* SinHints;
    TVNavegador* ConHints;
    TDBGrid* Grilla;

protected:
    void Loaded() override {
        TFrmFormaProcesos::Loaded();
        if (Seleccion)
            VSDBQbe1->SetDataSet(Seleccion(this));
    }

private:
    template <class T>
    T* Colocar(T* Control, const QString& Name) {
        Control->SetName(Name);
        Control->SetParent(this);
        return Control;
    }
};

class ControlesProceso : public FormaProcesos {
protected:
    // The form goes first, while the server and connection of the base fixture still exist. The
    // hook and the filter are shared by all tests in the process and would otherwise affect the
    // next one.
    void TearDown() override {
        FForma.reset();
        TFrmConControles::Seleccion = nullptr;
        gStFiltroInicial.clear();
        FormaProcesos::TearDown();
    }

    void Iniciar() { FForma.reset(CreateForm<TFrmConControles>(nullptr)); }

    std::unique_ptr<TFrmConControles> FForma;
};

// Qt widgets read an Enter event as a QEnterEvent with positions, so a plain QEvent will not do
// for it. sendEvent delivers at once, which lets the caller check the effect on the next line.
void Enviar(QWidget* Widget, QEvent::Type Type) {
    if (Type == QEvent::Enter) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), Widget->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(Widget, &event);
    } else {
        QEvent event(Type);
        QCoreApplication::sendEvent(Widget, &event);
    }
}

TEST_P(ControlesProceso, DateButtonsAndNavigatorsGetTheSuitesLook) {
    Iniciar();
    ASSERT_EQ(Mensajes(), "");
    EXPECT_EQ(QList<int>({FForma->Fecha->Width(), FForma->Fecha->Height(), FForma->Fecha->NumGlyphs()}),
              QList<int>({28, 28, 2}));
    EXPECT_FALSE(FForma->Fecha->Glyph()->Empty());
    EXPECT_EQ(FForma->SinHints->Height(), 28);
    EXPECT_EQ(FForma->ConHints->Height(), 28);
    EXPECT_EQ(FForma->SinHints->Hints()->ToStringList(),
              QStringList({u"Primer Registro"_s, u"Anterior"_s, u"Siguiente"_s, u"Último Registro"_s, u"Insertar"_s,
                           u"Borrar"_s, u"Editar"_s, u"Aplicar"_s, u"Cancelar"_s, u"Refrescar"_s,
                           u"Aplicar Cambios"_s, u"Cancelar Cambios"_s}));
    EXPECT_EQ(FForma->ConHints->Hints()->ToStringList(), QStringList({u"Uno"_s}));  // a list of its own stays

    // The pointer over a navigator's button shows its hint; leaving it restores the status text.
    TNavButton* siguiente = FForma->SinHints->Buttons(nbNext);
    Enviar(siguiente->Widget(), QEvent::Enter);
    EXPECT_EQ(FForma->PD->Caption(), u"Siguiente"_s);
    // Changed while the pointer is over the button, so the text expected after Leave must be
    // written anew and cannot just be left over.
    FForma->PD->SetCaption(u"otro texto"_s);
    Enviar(siguiente->Widget(), QEvent::Leave);
    EXPECT_EQ(FForma->PD->Caption(), u"VelkoR - Sistema de Gestión Humana"_s);
}

TEST_P(ControlesProceso, ModalWindowDisablesTheFormAndItsGrids) {
    Iniciar();
    ASSERT_EQ(Mensajes(), "");
    int vistas = 0;
    // Both start as true, so the false values expected below can only have been read while the
    // window was up.
    bool forma = true, grilla = true;
    FDialogs->Answer([&](const TDialogCall&) {
        ++vistas;
        forma = FForma->Enabled();
        grilla = FForma->Grilla->Enabled();
        return int(mrOk);
    });
    dbtest::ClickWidget(FForma->ImgVelkoR->Widget());  // the about box
    ASSERT_EQ(vistas, 1) << Mensajes();
    EXPECT_FALSE(forma);
    EXPECT_FALSE(grilla);
    EXPECT_TRUE(FForma->Enabled());
    EXPECT_TRUE(FForma->Grilla->Enabled());
}

// The preset employee condition applies to the first selection only when the query-by-example
// button's dataset is the framework's client dataset.
TEST_P(ControlesProceso, PresetConditionOpensTheFirstSelection) {
    gStFiltroInicial = u" AND COD_EMPL IS NOT NULL"_s;
    const QString base = u"SELECT COD_EMPL FROM NM_CONTR\r\n"_s;
    for (const bool marco : {true, false}) {
        // The hook holds marco and base by reference, so it may run only within this pass; Iniciar
        // calls it before the pass ends.
        TFrmConControles::Seleccion = [&](TFrmConControles* Forma) -> TDataSet* {
            TClientDataSet* d = marco ? new SClientDataSet(Forma) : new TClientDataSet(Forma);
            d->SetName(u"QryEmpleados"_s);
            d->SetRemoteServer(Forma->DCOMCnction);
            d->SetProviderName(u"DtsPTemporal"_s);
            // For the framework's dataset the line end is cut, " WHERE COD_EMPR = 1" and the
            // preset condition are added, and one line end closes the text. The plain dataset
            // keeps this text and stays closed.
            d->SetCommandText(base);
            auto* campo = new TFloatField(Forma);
            campo->SetFieldName(u"COD_EMPL"_s);
            campo->SetDataSet(d);
            return d;
        };
        Usuario(u"NOMINA"_s, u"1CSSNNNNNNN"_s);  // a fresh menu session each time
        Iniciar();
        ASSERT_EQ(Mensajes(), "") << marco;
        auto* d = qobject_cast<TClientDataSet*>(FForma->VSDBQbe1->DataSet());
        ASSERT_NE(d, nullptr);
        // The rewrite trims the base's last line end before the company and the condition.
        EXPECT_EQ(d->CommandText().toStdString(),
                  (marco ? u"SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IS NOT NULL\r\n"_s : base).toStdString());
        EXPECT_EQ(d->Active(), marco) << marco;
        EXPECT_FALSE(gBoFiltroPendiente) << marco << ": cleared even where it cannot apply";
        FForma.reset();
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ControlesProceso, VelkorEngines(), EngineName());
