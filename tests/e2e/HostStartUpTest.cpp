// The module started the way the menu host starts it: a menu session on the application server,
// its launch token, the library loaded and VMaLoadDllW called with the nine parameters.
#include "framework/forms/UGnProce.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "suite/host/HostSettings.h"
#include "suite/host/HostWindow.h"
#include "suite/host/ModuleLibrary.h"
#include "suite/libs/VMaParams/VMaParams.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/DialogTexts.h"
#include "tests/support/LaunchTexts.h"
#include "tests/support/ModuleMainForm.h"

#include <QCoreApplication>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The demo database behind the server, a registry of its own and the host with its default
// session: the clerk NOMINA in company 1.
class HostStartUp : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        UseHostSettings();
        SetParams(u"");
        Application->OnException.Clear();
        Application->OnHint.Clear();
        FSettings = THostSettings::Read({u"velkor-host"_s, u"--module"_s, QStringLiteral(VELKOR_MODULE)});
        FWindow = std::make_unique<THostWindow>(FSettings);
    }

    void TearDown() override {
        FWindow.reset();
        Application->OnException.Clear();
    }

    std::string Mensajes() const { return DialogTexts(*FDialogs); }

    void SelectCompany(TFrmFormaProcesos* Form, int Index) {
        Form->cmbEmpresa->SetItemIndex(Index);
        Form->cmbEmpresa->OnChange(Form->cmbEmpresa);
    }

    static QList<TColor> FooterColours(TFrmFormaProcesos* Form) {
        return {Form->PD->Color(), Form->pnlUsuario->Color(), Form->pnlPrograma->Color(), Form->pnlEmpresa->Color()};
    }

    TScriptedDialogsScope FDialogs;
    THostSettings FSettings;
    std::unique_ptr<THostWindow> FWindow;
};

TEST_P(HostStartUp, NormalStartUp) {
    ASSERT_TRUE(FWindow->LoadModule());
    EXPECT_EQ(Mensajes(), "");
    TFrmFormaProcesos* form = ModuleMainForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FWindow->ModuleForm(), form->Widget());

    // The form's own settings over its ancestor's.
    EXPECT_EQ(form->Caption(), u"GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte Desprendibles Nómina Rivamar"_s);
    EXPECT_EQ(Application->Title(), u"Reporte Desprendible Nomina Rivamar"_s);
    EXPECT_EQ(form->VSDBQbe1->Tag(), 1);
    auto* error = qobject_cast<SClientDataSet*>(form->FindComponent(u"QryError"_s));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->ProviderName(), u"DtsPError"_s);
    EXPECT_FALSE(error->Active());

    // The session: the status line and colour of the server's engine, the user's companies.
    Variant out, msg;
    Login(FConnection, {}, u"NOMINA"_s, u"C"_s, 1, out, msg);
    EXPECT_EQ(form->Vacio01->Caption(), u"    Motor :"_s + out[0].AsString() + u"  Base: "_s + out[1].AsString()
                                            + u"  Servidor: "_s + out[2].AsString() + u"     Protocolo: DCOM"_s);
    EXPECT_EQ(form->PnlMotor->Color(), FDatabase->DriverName() == u"PG"_s ? TColor(0x008000) : clBtnFace);
    EXPECT_EQ(form->cmbEmpresa->Items()->CommaText(), u"\"VELKOR DEMO S.A.\",\"COMERCIAL ANDINA LTDA.\""_s);
    EXPECT_EQ(form->cmbEmpresa->Codigos()->CommaText(), u"1,2"_s);
    EXPECT_EQ(form->cmbEmpresa->ItemIndex(), 0);
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_EQ(FooterColours(form), QList<TColor>(4, clBtnFace));
    EXPECT_TRUE(form->pnlUsuario->Caption().endsWith(u":NOMINA"_s));
    EXPECT_EQ(form->pnlPrograma->Caption(), u"VNmVolan"_s);

    // The launch token went to the module, which took it: both places are blank now.
    EXPECT_EQ(gStDatoLogin0.size(), 32);
    EXPECT_EQ(RegistryToken(), u""_s);
    EXPECT_EQ(PendingParams(), u""_s);
}

TEST_P(HostStartUp, CompanySwitchAndBack) {
    ASSERT_TRUE(FWindow->LoadModule());
    TFrmFormaProcesos* form = ModuleMainForm();
    ASSERT_NE(form, nullptr);
    SelectCompany(form, 1);
    EXPECT_EQ(Application->Tag(), 2);
    EXPECT_EQ(gStCodiEmpr, u"2"_s);
    EXPECT_EQ(FooterColours(form), QList<TColor>(4, clInfoBk));  // another company than the start-up's
    SelectCompany(form, 0);
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_EQ(FooterColours(form), QList<TColor>(4, clBtnFace));
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(HostStartUp, ASecondStartUpWithTheTakenTokenIsRefused) {
    ASSERT_TRUE(FWindow->LoadModule());
    const QString token = gStDatoLogin0;
    FWindow->UnloadModule();
    ASSERT_EQ(Mensajes(), "");

    std::array<QString, 9> sesion = FSettings.Sesion;
    sesion[2] = token;
    TModuleLibrary library(QStringLiteral(VELKOR_MODULE));
    EXPECT_EQ(library.Load(sesion), 0);  // no window to embed
    ASSERT_EQ(FDialogs->Calls().size(), 1) << Mensajes();
    EXPECT_EQ(FDialogs->Calls().back().Text,
              u"Error (Excepción) Exception\r\rNo ha ejecutado el programa a través del Menú VELKOR ZUZ o el tiempo "
              "de sesión ha sido superado."_s);
    EXPECT_EQ(ModuleMainForm(), nullptr);  // nothing half-started stays behind
}

TEST_P(HostStartUp, HostEmbedsTheFormAndForwardsItsSize) {
    FWindow->show();
    ASSERT_TRUE(FWindow->LoadModule());
    QWidget* form = FWindow->ModuleForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), FWindow->Area());
    EXPECT_TRUE(form->isVisible());

    FWindow->Area()->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(798, 582));  // the limits the module took from the host's area

    FWindow->close();  // unloads the module and the library
    EXPECT_EQ(ModuleMainForm(), nullptr);
    EXPECT_EQ(FWindow->ModuleForm(), nullptr);
    EXPECT_EQ(Mensajes(), "");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HostStartUp, ::testing::Values("SQLite", "PG"));
