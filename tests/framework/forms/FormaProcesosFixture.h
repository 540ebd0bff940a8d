#pragma once
#include "framework/forms/UGnProce.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Dialogs.h"
#include "suite/libs/VMaParams/VMaParams.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/DialogTexts.h"
#include "tests/support/EngineTest.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// The demo database behind the stand-in server, a registry of its own, the scripted dialogs and
// the host's hand-over for a user; Start creates the form, which runs the start-up.
class FormaProcesos : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        HostHandOver();
        Usuario(QStringLiteral("NOMINA"), QStringLiteral("1CSSNNNNNNN"));
    }

    // What the host hands the module before the form is made, but the user.
    void HostHandOver() {
        FConfig.emplace("XDG_CONFIG_HOME", (FFolder.path() + QStringLiteral("/config")).toUtf8());
        vcl::Application->OnException.Clear();
        vcl::Application->OnHint.Clear();
        SetParams(u"");
        gStNombProg = QStringLiteral("VNmVolan");
        gStServidor.clear();
        gStDatoLogin2Host = QStringLiteral("dato2");
        gStFiltroInicial.clear();
        gStServerGUID = QString::fromLatin1(AppServerClassID);
        gStServerName = QString::fromLatin1(AppServerProgID);
        gStServerGUIDNet = QString::fromLatin1(AppServerClassIDNet);
        gStServerNameNet = QString::fromLatin1(AppServerProgIDNet);
        gStVersionCliente = QStringLiteral("2.4.0");  // the host's version and date
        gStFechaCliente = QStringLiteral("05/03/2026");
        vcl::FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    }

    void TearDown() override {
        FForm.reset();
        vcl::Application->OnException.Clear();
    }

    // The host's user and permission text; the token of a menu session issued to the user unless
    // told otherwise.
    void Usuario(const QString& User, const QString& EmprTipoPerm, bool ConSesion = true) {
        gStUsuarioHost = User;
        gStEmprTipoPerm = EmprTipoPerm;
        gStTipoConexion = QStringLiteral("DCOM");
        gStDatoLogin0 = ConSesion ? IssuedToken(User) : QString();
    }

    // As the module's load does: an error of the start-up is shown while the form is still there.
    void Start() {
        FForm.reset(new TFrmFormaProcesos(nullptr));
        try {
            FForm->AfterConstruction();
        } catch (...) {
            vcl::Application->HandleException(FForm.get());
        }
    }

    std::string Mensajes() const { return DialogTexts(*FDialogs); }

    vcl::TScriptedDialogsScope FDialogs;
    std::optional<ScopedEnv> FConfig;
    std::unique_ptr<TFrmFormaProcesos> FForm;
};
