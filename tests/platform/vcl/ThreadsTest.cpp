/*
 * Follows a worker thread from its suspended creation to its end, checking that its results and
 * its exception reach the thread that waits for it.
 */
#include "platform/vcl/Threads.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class TWorker : public TThread {
public:
    explicit TWorker(bool Fail) : TThread(true), FFail(Fail) {}
    QThread* SyncThread = nullptr;
    int Result = 0;

protected:
    void Execute() override {
        // Runs the lambda in the main thread, which here is the one blocked in WaitFor. WaitFor
        // must therefore serve such requests while it waits, or both threads would hang.
        Synchronize([this] { SyncThread = QThread::currentThread(); });
        Result = 42;
        SetReturnValue(7);
        // Thrown after both results are set, so a failing run still returns 7 and 42.
        if (FFail)
            throw Exception(u"Error en el hilo"_s);
    }

private:
    bool FFail;
};

}  // namespace

TEST(Threads, WorkerHandsResultsAndItsExceptionBack) {
    for (bool fail : {false, true}) {
        TWorker worker(fail);
        EXPECT_TRUE(worker.Suspended());
        worker.SetPriority(tpHigher);
        worker.Start();
        EXPECT_EQ(worker.WaitFor(), 7);
        EXPECT_TRUE(worker.Finished());
        EXPECT_EQ(worker.Result, 42);
        EXPECT_EQ(worker.SyncThread, QCoreApplication::instance()->thread());  // ran during WaitFor
        EXPECT_EQ(bool(worker.FatalException()), fail);
        EXPECT_EQ(worker.FatalMessage(), fail ? u"Error en el hilo"_s : QString());
    }
}

TEST(Threads, StartTwiceOrWaitUnstartedIsRefused) {
    TWorker worker(false);
    EXPECT_THROW(worker.WaitFor(), EThread);
    worker.Start();
    EXPECT_THROW(worker.Start(), EThread);
    worker.WaitFor();
}
