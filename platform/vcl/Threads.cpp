/*
 * Runs Execute on a std::thread, keeps an exception that escapes it, and lets a worker pass calls
 * to the UI thread. Synchronize queues a task and blocks on its future; the UI thread empties the
 * queue from its event loop or from inside WaitFor. A thread object can be started only once.
 */
#include "platform/vcl/Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <deque>
#include <future>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

struct TSyncQueue {
    std::mutex Mutex;
    std::deque<std::packaged_task<void()>> Calls;

    void RunPending() {
        for (;;) {
            std::packaged_task<void()> call;
            {
                // The lock covers only taking a call out; call() runs without it, so other workers
                // can queue meanwhile and the call may itself run the queue.
                std::lock_guard lock(Mutex);
                if (Calls.empty())
                    return;
                call = std::move(Calls.front());
                Calls.pop_front();
            }
            call();
        }
    }
};

TSyncQueue& SyncQueue() {
    static TSyncQueue queue;
    return queue;
}

bool OnUiThread() {
    // Without an application object every thread counts as the UI thread, and Synchronize then
    // calls directly.
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

TThread::TThread(bool CreateSuspended) {
    if (!CreateSuspended)
        Start();
}

TThread::~TThread() {
    if (FThread.joinable()) {
        Terminate();
        FThread.join();
    }
}

void TThread::Start() {
    if (FStarted)
        throw EThread(u"Thread already started"_s);
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run() {
    try {
        Execute();
    } catch (...) {
        // An exception leaving a std::thread function would end the process.
        FFatalException = std::current_exception();
    }
    {
        std::lock_guard lock(FMutex);
        FFinished = true;
    }
    FDone.notify_all();
}

int TThread::WaitFor() {
    if (!FStarted)
        throw EThread(u"Cannot wait for a thread that was not started"_s);
    const bool ui = OnUiThread();
    for (;;) {
        std::unique_lock lock(FMutex);
        // The UI thread wakes every 10 ms to run queued calls; waiting straight through would
        // deadlock with a worker blocked in Synchronize.
        if (FDone.wait_for(lock, std::chrono::milliseconds(ui ? 10 : 1000), [this] { return FFinished.load(); }))
            break;
        lock.unlock();
        if (ui)
            SyncQueue().RunPending();
    }
    if (FThread.joinable())
        FThread.join();
    return FReturnValue;
}

QString TThread::FatalMessage() const {
    if (!FFatalException)
        return {};
    try {
        std::rethrow_exception(FFatalException);
    } catch (const Exception& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return u"Unknown exception"_s;
    }
}

void TThread::Synchronize(const std::function<void()>& Method) {
    if (OnUiThread()) {
        Method();
        return;
    }
    std::packaged_task<void()> task(Method);
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(SyncQueue().Mutex);
        SyncQueue().Calls.push_back(std::move(task));
    }
    // Runs from the UI thread's event loop, or from its WaitFor.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { SyncQueue().RunPending(); }, Qt::QueuedConnection);
    done.get();  // an exception of Method comes back to the worker
}

}  // namespace vcl
