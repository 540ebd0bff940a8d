/*
 * Checks a progress poller that feeds a gauge and labels, either from progress recorded in the
 * same process or from GN_RGPRO rows read through the server. The poller is a single module-wide
 * object: InicializarEstado creates it or reuses the existing one, EstadoProceso returns it and
 * LiberarEstado releases it. Local tests record progress and see it displayed at once. Remote
 * tests insert rows and poll for them, which also pauses and starts a timer.
 */
#include "framework/data/UEstProc.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/AppServerFixture.h"

#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Red sits in the low byte and green in the next, with blue left at 0: RedGreen(5, 255) is 0xFF05.
// Both values must stay within 0 to 255, or red would spill into green.
TColor RedGreen(int Red, int Green) {
    return TColor(Red | (Green << 8));
}

// The controls of a progress form and a fresh module poller that records its pauses.
class Poller {
protected:
    // The poller outlives a single test, so one left over from elsewhere is dropped before this
    // test starts.
    Poller() {
        LiberarEstado();
    }
    // The destructor body runs before the members are destroyed, so the poller is released while
    // the gauge and labels it points at still exist.
    ~Poller() { LiberarEstado(); }

    void Start(int Records, bool Local) {
        InicializarEstado(&Bar, Records, &Info, &Time, &Count, &Step, Local);
        // The hook can be set only once InicializarEstado has made the poller. It records the
        // pauses instead of sleeping, which saves 1332 ms on each remote poll.
        EstadoProceso()->FDormir = [this](int ms) { Pauses.push_back(ms); };
    }

    TGauge Bar{nullptr};
    TLabel Info{nullptr}, Time{nullptr}, Count{nullptr}, Step{nullptr};
    std::vector<int> Pauses;
};

class EstTimerLocal : public Poller, public ::testing::Test {
protected:
    // A Total of 0 keeps the current maximum. The blanks around the name are deliberate: the label
    // must read 1001 PEREZ ANA.
    void Record(int Done, int Total = 0, const QString& Description = QString()) {
        EstadoProceso()->RegistrarProceso(u"NOMINA"_s, u"VNmVolan"_s, 7, 1, 1001, u"  PEREZ ANA  "_s, Done, u"A"_s,
                                          Description, Now(), Total);
    }
};

TEST_F(EstTimerLocal, InitialisationResetsTheDisplay) {
    Start(100, true);
    TEstTimer* poller = EstadoProceso();
    EXPECT_EQ(Info.Caption(), u""_s);
    EXPECT_EQ(Time.Caption(), u"0D:0H:0M:0S"_s);
    EXPECT_EQ(Count.Caption(), u"0 de 100"_s);
    EXPECT_EQ(Step.Caption(), u"Procesando..."_s);
    EXPECT_EQ(Bar.MaxValue(), 100);
    EXPECT_EQ(Bar.Progress(), 0);
    EXPECT_EQ(Bar.ForeColor(), RedGreen(0, 255));
    // The ramp is 510 units long, 255 for red to rise and 255 for green to fall, so 100 records
    // give steps of 5.1.
    EXPECT_DOUBLE_EQ(poller->FPasosDeColor, 5.1);

    // A second run without controls keeps the stored ones; an empty selection has no step.
    InicializarEstado(nullptr, 0, nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(poller, EstadoProceso());
    EXPECT_EQ(poller->FBarra, &Bar);
    EXPECT_EQ(Count.Caption(), u"0 de 0"_s);
    EXPECT_DOUBLE_EQ(poller->FPasosDeColor, 0.0);
    Record(3);
    EXPECT_EQ(Bar.ForeColor(), RedGreen(0, 255)) << "no division by zero, the colour stays green";
    EXPECT_EQ(Count.Caption(), u"3 de 0"_s);
}

TEST_F(EstTimerLocal, RecordedProgressShowsAtOnceWithoutTimer) {
    Start(100, true);
    // Dates count in days, so 3605 / 86400 moves the start back by 1 hour and 5 seconds. The
    // seconds are left open in the pattern below because they depend on how fast the test runs.
    EstadoProceso()->FDtHorInic = Now() - 3605.0 / 86400;
    EstadoProceso()->ActEstado();
    EXPECT_EQ(Count.Caption(), u"0 de 100"_s) << "nothing recorded yet";

    Record(30, 0, u"Calculando"_s);
    EXPECT_EQ(Info.Caption(), u"1001 PEREZ ANA"_s);
    EXPECT_EQ(Count.Caption(), u"30 de 100"_s);
    EXPECT_EQ(Step.Caption(), u"Calculando"_s);
    EXPECT_TRUE(QRegularExpression(u"^0D:1H:0M:\\d+S\\.$"_s).match(Time.Caption()).hasMatch()) << Time.Caption().toStdString();
    EXPECT_EQ(Bar.Progress(), 30);
    // The colour moves one step per update, not in proportion to the work done: after one update
    // at 30 of 100, red is 5.1, shown as 5.
    EXPECT_EQ(Bar.ForeColor(), RedGreen(5, 255));
    EXPECT_DOUBLE_EQ(EstadoProceso()->FColorRojo, 5.1);
    EXPECT_DOUBLE_EQ(EstadoProceso()->FCodEmpl, 1001);
    EXPECT_FALSE(EstadoProceso()->FTimer->Enabled());
    EXPECT_TRUE(Pauses.empty()) << "local polls do not sleep";

    Record(0);
    EXPECT_EQ(Count.Caption(), u"30 de 100"_s) << "a row with nothing done leaves the display";
    Record(40, 120);
    EXPECT_EQ(Count.Caption(), u"40 de 120"_s);
    EXPECT_EQ(Bar.MaxValue(), 120);
    EXPECT_EQ(Step.Caption(), u"Calculando"_s) << "a blank description keeps the last one";
}

TEST_F(EstTimerLocal, ColourRampStaysWithinItsRange) {
    Start(4, true);  // step 127.5
    const struct {
        int done;
        int red, green;
    } polls[] = {
        {1, 128, 255}, {2, 255, 255}, {2, 255, 255},  // half done still moves red, capped at 255
        {3, 255, 128}, {4, 255, 0},   {4, 255, 0},    // then green falls, never below 0
    };
    // The colour builds up from poll to poll, so the order of the rows matters. Red goes 127.5
    // (shown as 128), 255, then stays capped; past the half, green goes 127.5, 0, then stays at 0.
    for (const auto& p : polls) {
        Record(p.done);
        EXPECT_EQ(Bar.ForeColor(), RedGreen(p.red, p.green)) << p.done;
    }
    EXPECT_DOUBLE_EQ(EstadoProceso()->FColorVerde, 0.0);
    EXPECT_DOUBLE_EQ(EstadoProceso()->FColorRojo, 255.0);
}

TEST_F(EstTimerLocal, NothingBeforeTheFirstInitialisation) {
    // The constructor has released any poller, so this call finds none. It must neither create one
    // nor write to the labels.
    ActualizarEstadoProceso(nullptr, 1, 7, &Bar, &Info, &Time, &Count, Now());
    EXPECT_EQ(EstadoProceso(), nullptr);
    EXPECT_EQ(Count.Caption(), u""_s);
}

// The registry rows of a logged-in session on the stand-in server.
class EstTimerRemote : public Poller, public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        // This number ties the test to its rows: AddRow stores it in RMT_IPRO and Poll asks for
        // it.
        Session = LoginClerk(FConnection);
    }

    // Files the row under the current value of Session, so a test can change that for a moment to
    // write a row for someone else.
    void AddRow(const char* Key, int Done, int Total, const QString& Description = QString()) {
        FSql->Exec(u"INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, "
                   "RES_RGPR, DES_RGPR, NUM_RGPR) VALUES (:S, 1, 52, 'GOMEZ LUIS ', :D, 'NOMINA', 'VNmVolan', :K, :T, :N)"_s,
                   {{u"S"_s, Session}, {u"D"_s, Done}, {u"K"_s, QString::fromLatin1(Key)}, {u"T"_s, Description}, {u"N"_s, Total}});
    }

    // The start lies two seconds back, so the elapsed time shows 0D:0H:0M and some seconds.
    void Poll(const QString& Key = QString()) {
        ActualizarEstadoProceso(&FConnection, 1, Session, &Bar, &Info, &Time, &Count, Now() - 2.0 / 86400, nullptr, Key);
    }

    int Session = 0;
};

TEST_P(EstTimerRemote, PollShowsTheSessionRowAndStartsTheTimer) {
    Start(100, false);
    AddRow("A", 30, 100);
    Poll();
    EXPECT_EQ(Info.Caption(), u"52 GOMEZ LUIS"_s);
    EXPECT_EQ(Count.Caption(), u"30 de 100"_s);
    EXPECT_TRUE(QRegularExpression(u"^0D:0H:0M:\\d+S\\.$"_s).match(Time.Caption()).hasMatch()) << Time.Caption().toStdString();
    EXPECT_EQ(Bar.Progress(), 30);
    EXPECT_DOUBLE_EQ(EstadoProceso()->FColorRojo, 5.1);
    EXPECT_DOUBLE_EQ(EstadoProceso()->FColorVerde, 255.0);
    EXPECT_EQ(Pauses, (std::vector<int>{666, 666}));
    EXPECT_TRUE(EstadoProceso()->FTimer->Enabled());
    EXPECT_EQ(EstadoProceso()->FTimer->Interval(), 10000);

    FSql->Exec(u"UPDATE GN_RGPRO SET NRO_REGI = 60, NUM_RGPR = 120"_s);
    // Calling the timer handler directly stands for a tick, which would otherwise take ten
    // seconds. It polls again with the connection and session of the last poll.
    EstadoProceso()->TimerActualizar(nullptr);
    EXPECT_EQ(Count.Caption(), u"60 de 120"_s);
    EXPECT_EQ(Bar.MaxValue(), 120);
    EstadoProceso()->FinalizarEstado();
    // Finishing stops the timer but does not release the poller, which is still read here.
    EXPECT_FALSE(EstadoProceso()->FTimer->Enabled());
}

TEST_P(EstTimerRemote, APollInsideAPollIsRefusedAndAReleaseWaitsForItsEnd) {
    Start(100, false);
    AddRow("A", 30, 100);
    // The poll paints its gauge and lets the message queue run: a press of the refresh and a
    // release of the poller arrive in there.
    bool anidado = false;
    // A zero timer fires only when the message queue runs, and that first happens inside the Poll
    // below.
    QTimer::singleShot(0, [&] {
        anidado = true;
        Poll();
        // The outer poll is still using the poller, so the release has to be put off until that
        // poll returns.
        LiberarEstado();
    });
    Poll();
    ASSERT_TRUE(anidado);
    // If the nested poll had run as well, four pauses would be recorded.
    EXPECT_EQ(Pauses, (std::vector<int>{666, 666})) << "one poll only";
    EXPECT_EQ(Count.Caption(), u"30 de 100"_s);
    EXPECT_EQ(EstadoProceso(), nullptr);
}

TEST_P(EstTimerRemote, RowsOfOtherSessionsAreNotShownButThePollStillSleeps) {
    Start(100, false);
    const int mine = Session;
    Session = mine + 1;
    AddRow("A", 30, 100);
    Session = mine;
    Poll();
    EXPECT_EQ(Count.Caption(), u"0 de 100"_s);
    EXPECT_EQ(Info.Caption(), u""_s);
    EXPECT_EQ(Pauses, (std::vector<int>{666, 666}));
}

TEST_P(EstTimerRemote, KeyPositionsOnItsRowIgnoringCase) {
    Start(100, false);
    InicializarEstado(nullptr, 100, nullptr, nullptr, nullptr, &Step, false);
    AddRow("A", 10, 100, u"Primera fase"_s);
    AddRow("B", 20, 100, u"Segunda fase"_s);
    // The key has blanks around it and is in lower case, yet it must find row B. Row A holds a
    // different count and description, so a wrong pick would show.
    Poll(u" b "_s);
    EXPECT_EQ(Count.Caption(), u"20 de 100"_s);
    EXPECT_EQ(Step.Caption(), u"Segunda fase"_s);
}

TEST_P(EstTimerRemote, ServerErrorsReachTheCaller) {
    Start(100, false);
    TDCOMConnection unknown(nullptr);
    // No server goes by this name, so the failure arises during the poll and must pass through it
    // to the caller.
    unknown.SetServerName(u"Nada.Servidor"_s);
    EXPECT_THROW(ActualizarEstadoProceso(&unknown, 1, Session, nullptr, nullptr, nullptr, nullptr, Now()), Exception);
}

INSTANTIATE_TEST_SUITE_P(Engines, EstTimerRemote, ::testing::Values("SQLite", "PG"));

}  // namespace
