/*
 * Checks the about box both on its own, filled through PGn_Acercade, and as the logo of a started
 * process form opens it. In both cases a scripted answer calls Leer while the box is up and keeps
 * a TAcerca, because the box may be gone when the expectations run. The plain tests install their
 * own scripted dialogs; the form's test uses those of its fixture.
 */
#include "framework/forms/UGnAcerc.h"

#include "platform/rtl/SysUtils.h"
#include "tests/framework/forms/FormaProcesosFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// What the box shows while it is up.
struct TAcerca {
    // Leer fills these members by position. Nine of them are strings, so a changed order here or
    // there would still compile and mix up the values.
    QString Caption, Archivo, FechaCliente, FechaServidor, VersionCliente, VersionServidor, Total, Usada, Libre;
    int AnchoLogo = 0;
};

// Any other window gives empty texts and a logo width of 0.
TAcerca Leer(const TDialogCall& Call) {
    auto* box = qobject_cast<TFrmGnAcerc*>(Call.Subject);
    if (!box) return {};
    return {box->LblCaption->Caption(),     box->lblArchivo->Caption(),      box->LblFechaCliente->Caption(),
            box->LblFechaServidor->Caption(), box->nVersionCliente->Caption(), box->nVersionServidor->Caption(),
            box->LblMemoriaTotal->Caption(), box->LblMemoriaUsada->Caption(), box->lblLibre->Caption(),
            box->ImgLogo->Picture()->Width()};
}

// Shows a box filled with the name and file; answers what it showed.
TAcerca Mostrar(const QString& Nombre, const QString& Archivo) {
    TScriptedDialogsScope dialogs;
    TAcerca shown;
    dialogs->Answer([&](const TDialogCall& Call) {
        shown = Leer(Call);
        return int(mrOk);
    });
    std::unique_ptr<TFrmGnAcerc> box(CreateForm<TFrmGnAcerc>(nullptr));
    // Date and version go in pairs, first the client's and then the server's.
    box->PGn_Acercade(Nombre, Archivo, u"01/03/2026"_s, u"6.2.1"_s, u"15/02/2026"_s, u"6.2.0"_s);
    box->ShowModal();
    return shown;
}

// The title is trimmed after the cut: "VelkoR - Nómina -  Reporte Desprendibles " leaves "Reporte
// Desprendibles". Without a hyphen the whole name is used, and a hyphen at the end leaves an empty
// title.
TEST(GnAcerc, TitleIsWhatFollowsTheLastHyphen) {
    const struct {
        const char* name;
        const char* title;
    } cases[] = {
        {"Reporte Desprendibles", "Reporte Desprendibles"},
        {"VelkoR - Nómina -  Reporte Desprendibles ", "Reporte Desprendibles"},
        {" Sin guion ", "Sin guion"},
        {"Termina en guion-", ""},
    };
    for (const auto& c : cases) {
        const TAcerca shown = Mostrar(QString::fromUtf8(c.name), u"VNmVolan"_s);
        EXPECT_EQ(shown.Caption, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(shown.Archivo, u"VNmVolan"_s) << c.name;
    }
}

TEST(GnAcerc, ShowsDatesVersionsMemoryAndDisk) {
    const TAcerca shown = Mostrar(u"Reporte"_s, u"VNmVolan"_s);
    EXPECT_EQ(QStringList({shown.FechaCliente, shown.VersionCliente, shown.FechaServidor, shown.VersionServidor}),
              QStringList({u"01/03/2026"_s, u"6.2.1"_s, u"15/02/2026"_s, u"6.2.0"_s}));
    // Thousands with the settings' separator, no decimals.
    EXPECT_TRUE(QRegularExpression(u"^[1-9]\\d{0,2}(\\.\\d{3})* KB$"_s).match(shown.Total).hasMatch())
        << shown.Total.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^\\d{1,3} %$"_s).match(shown.Usada).hasMatch()) << shown.Usada.toStdString();
    // The amount is optional in the pattern: both "1.234 MB libres" and a bare " MB libres" match,
    // so the test does not depend on the disk's free space being known.
    EXPECT_TRUE(QRegularExpression(u"^(\\d{1,3}(\\.\\d{3})*)? MB libres$"_s).match(shown.Libre).hasMatch())
        << shown.Libre.toStdString();
}

TEST(GnAcerc, WithoutAFileNameShowsTheExecutableInLowerCase) {
    // With a file name this title would become "Otro"; an empty one leaves the caption untouched
    // as well as bringing in the executable's path.
    const TAcerca shown = Mostrar(u"VelkoR - Otro"_s, QString());
    EXPECT_EQ(shown.Archivo, QCoreApplication::applicationFilePath().toLower());
    EXPECT_EQ(shown.Caption, u"VelkoR - Sistema de Gestión Humana"_s);  // the design text stays
}

TEST(GnAcerc, CloseButtonEndsTheBox) {
    TScriptedDialogsScope dialogs;
    std::unique_ptr<TFrmGnAcerc> box(CreateForm<TFrmGnAcerc>(nullptr));
    dialogs->Answer([&](const TDialogCall&) {
        box->OkButton->Click();
        // The script answers mrNone, so the mrCancel expected below can only come from the
        // button's click.
        return int(mrNone);
    });
    EXPECT_EQ(box->ShowModal(), mrCancel);
    EXPECT_FALSE(box->Visible());
}

class AcercaDeProceso : public FormaProcesos {};

TEST_P(AcercaDeProceso, LogoOpensTheBoxWithTheSessionsValues) {
    // Differs from the 2.4.0 left by the set-up, so the box must have read the current value.
    gStVersionCliente = u"6.2.1"_s;
    Start();
    ASSERT_EQ(Mensajes(), "");
    const int componentes = FForm->ComponentCount();
    TAcerca shown;
    FDialogs->Answer([&](const TDialogCall& Call) {
        shown = Leer(Call);
        return int(mrOk);
    });
    // The cursor starts as an hourglass so that crDefault afterwards proves the click put it back.
    Screen->SetCursor(crHourGlass);
    FForm->ImgVelkoR->Click();
    ASSERT_EQ(FDialogs->Calls().back().Kind, TDialogCall::dkShowModal);
    const QString titulo = FForm->NotasVelkor->TituloForma();
    EXPECT_EQ(shown.Caption, Trim(titulo.section(u'-', -1)));
    EXPECT_EQ(QStringList({shown.Archivo, shown.FechaCliente, shown.VersionCliente, shown.FechaServidor,
                           shown.VersionServidor}),
              QStringList({u"VNmVolan"_s, gStFechaCliente, u"6.2.1"_s, FForm->gStSvrDate, FForm->gStSvrVersion}));
    EXPECT_FALSE(FForm->gStSvrVersion.isEmpty());
    EXPECT_GT(shown.AnchoLogo, 0);  // the box shows the logo
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(FForm->ComponentCount(), componentes);

    // A failure while the box is up still frees it and puts the cursor back.
    FDialogs->Answer([](const TDialogCall&) -> int { throw Exception(u"sin pantalla"_s); });
    Screen->SetCursor(crHourGlass);
    // The handler is called directly so that the exception arrives here. The component count would
    // stay one higher if a box owned by the form were left behind.
    EXPECT_THROW(FForm->ImgVelkoRClick(nullptr), Exception);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(FForm->ComponentCount(), componentes);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, AcercaDeProceso, ::testing::Values("SQLite"));
