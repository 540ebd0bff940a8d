/*
 * Announces windows in a private runtime folder and counts how often a TUqJustOne guard asks for
 * the process to end. Windows must be announced, and the application window chosen, before Crear
 * builds a guard, because the tests read the outcome right after its constructor returns. The
 * replaced end handler only increments a counter, so the test process survives.
 */
#include "framework/forms/UqJustOne.h"

#include "platform/vcl/TopWindows.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// The user's windows in a runtime folder of the test's own; ending the process is counted.
class UqJustOne : public ::testing::Test {
protected:
    void SetUp() override {
        FPrevio = TUqJustOne::SetFinProceso([this] { ++FFinales; });
    }
    void TearDown() override {
        SetApplicationWindow(nullptr);
        // The installed handler captures this fixture, so the previous one goes back before the
        // fixture is destroyed.
        TUqJustOne::SetFinProceso(FPrevio);
    }

    // Creates the guard as a form's resource does.
    void Crear() { TUqJustOne guard(nullptr); }

    TWindowAnnouncement& Ventana(const QString& Clase, const QString& Titulo, int* Activada = nullptr) {
        return FVentanas.emplace_back(Clase, Titulo, [Activada] {
            if (Activada) ++*Activada;
        });
    }

    QTemporaryDir FRuntime;
    // Reads FRuntime's path, so it must be declared after it; being declared before FVentanas, it
    // also outlives the windows.
    ScopedEnv FEnv{"XDG_RUNTIME_DIR", FRuntime.path().toUtf8()};
    // A deque keeps references to its elements valid while emplace_back adds more, which the
    // application window pointer relies on.
    std::deque<TWindowAnnouncement> FVentanas;
    TUqJustOne::TFinProceso FPrevio;
    int FFinales = 0;
};

TEST_F(UqJustOne, ThreeMatchingWindowsEndTheProcess) {
    SetApplicationWindow(&Ventana(u"TApplication"_s, u"Nómina"_s));
    Ventana(u"TApplication"_s, u"Nómina 2"_s);  // another caption
    Ventana(u"TFrmHost"_s, u"Nómina"_s);        // another class
    int activada = 0;
    Ventana(u"TApplication"_s, u"Nómina"_s, &activada);
    Crear();
    EXPECT_EQ(FFinales, 0) << "two matches let the process through";

    Ventana(u"TApplication"_s, u"Nómina"_s, &activada);
    Crear();
    EXPECT_EQ(FFinales, 1);
    // Activation arrives through the event loop, so events are pumped for up to five seconds.
    for (QDeadlineTimer deadline(5000); activada == 0 && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activada, 1) << "another instance is brought forward";
}

TEST_F(UqJustOne, WithoutAWindowOfItsOwnNothingMatches) {
    // Three equal windows would reach the limit if empty captions counted as matches.
    for (int i = 0; i < 3; ++i) Ventana(u"TApplication"_s, QString());
    Crear();  // no application window at all
    SetApplicationWindow(&FVentanas.front());
    Crear();  // one without a caption
    EXPECT_EQ(FFinales, 0);
}

}  // namespace
