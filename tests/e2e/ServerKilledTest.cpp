// The application server's process killed while a run lasts, as the clerk lives it: the host
// reaches the server over the network, the server is killed in the middle of "Procesar", and the
// clerk gets the message naming the server's computer, goes on clicking, and closes the host by
// its close box.
#include "tests/support/HostJourney.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class ServerKilled : public HostJourney {
protected:
    void SetUp() override {
        FOverNetwork.emplace("VELKOR_TEST_OVER_NETWORK", "1");
        HostJourney::SetUp();
    }

    // The demo's pre-payroll is in the month the form proposes.
    QDate DemoMonth() const override {
        const QDate hoy = QDate::currentDate();
        return {hoy.year(), hoy.month(), 1};
    }

    // The run's progress row, once written, is never updated: the server stays inside "Procesar".
    void HoldTheRunOnTheServer() {
        if (FDatabase->DriverName() == u"PG"_s) {
            FSql->Exec(u"CREATE FUNCTION RGPRO_RETENIDO() RETURNS trigger LANGUAGE plpgsql AS "
                       "'BEGIN PERFORM pg_sleep(300); RETURN NEW; END'"_s);
            FSql->Exec(u"CREATE TRIGGER RGPRO_RETENIDO BEFORE UPDATE ON GN_RGPRO FOR EACH ROW "
                       "EXECUTE FUNCTION RGPRO_RETENIDO()"_s);
        } else {
            // A join that outlasts any test.
            FSql->Exec(u"CREATE TRIGGER RGPRO_RETENIDO BEFORE UPDATE ON GN_RGPRO BEGIN "
                       "SELECT COUNT(*) FROM NM_PRENO A, NM_PRENO B, NM_PRENO C, NM_PRENO D, NM_PRENO E; END"_s);
        }
    }

    // The killed server's database session would sleep on holding its locks.
    void EndTheHeldSession() {
        if (FDatabase->DriverName() == u"PG"_s)
            FSql->Query(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE pid <> pg_backend_pid() AND wait_event = 'PgSleep'"_s);
    }

    int ProgressRows() { return FSql->Query(u"SELECT COUNT(*) FROM GN_RGPRO"_s).Rows.front()[0].AsInteger(); }

    QAbstractButton* Caption(const QString& Text) const { return clerk::Button(FWindow->ModuleForm(), Text); }

    std::optional<ScopedEnv> FOverNetwork;
};

TEST_P(ServerKilled, TheClerkIsToldWhichServerFailedAndTheFormStaysUsable) {
    clerk::Click(Caption(u"Prenomina"_s));
    for (const QString& forma : {u"Efectivo"_s, u"Desprendible"_s, u"Cheque"_s})
        clerk::Click(Caption(forma));
    clerk::TModalSteps steps;
    Press(Caption(u"Datos"_s), steps);
    steps.Then([](QWidget* Dialog) { clerk::Click(clerk::Button(Dialog, u"Aceptar"_s)); });
    steps.Then([](QWidget* Box) { clerk::Click(clerk::Button(Box, u"Yes"_s)); });
    Press(Caption(u"Selección"_s), steps);
    ASSERT_TRUE(Caption(u"Aceptar"_s)->isEnabled());

    HoldTheRunOnTheServer();
    const int before = ProgressRows();
    bool killed = false;
    QString inicio, fallo;
    steps.Then([&](QWidget* Box) {
        // The worker's run has reached the server once its progress row is there.
        killed = clerk::WaitFor([&] { return ProgressRows() > before; }, 30000);
        FServer->Kill();
        inicio = clerk::MessageText(Box);
        clerk::Click(clerk::Button(Box, u"OK"_s));
    });
    steps.Then(Acknowledge(fallo));
    Press(Caption(u"Aceptar"_s), steps);
    EndTheHeldSession();
    ASSERT_TRUE(killed) << "the run never reached the server";
    EXPECT_TRUE(inicio.startsWith(u"Podrá consultar el estado del proceso"_s)) << inicio.toStdString();
    // The error display's heading, then the worker's error: the server gone, named by its computer.
    EXPECT_TRUE(fallo.section(u"\r\r"_s, 1).startsWith(u"Error en la ejecución del hilo de Liquidación: "
                                                         "The RPC server is unavailable. 127.0.0.2: "_s))
        << fallo.toStdString();

    // The form takes the clerk's clicks again: "Párametros" unlocks the parameters.
    EXPECT_TRUE(F->Widget()->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    clerk::Click(W("BtnParametros"));
    EXPECT_TRUE(W("EdtFecInic")->isEnabled());
    EXPECT_FALSE(W("BitBtnAcepta")->isEnabled());

    // The host closes by its close box without waiting on the dead server.
    QElapsedTimer closing;
    closing.start();
    clerk::CloseBox(FWindow.get());
    EXPECT_TRUE(clerk::WaitFor([this] { return FWindow->ModuleForm() == nullptr; }));
    EXPECT_LT(closing.elapsed(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerKilled, ::testing::Values("SQLite", "PG"));

}  // namespace
