#pragma once
#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vcl {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

VCL_DECLARE_EXCEPTION(EThread, Exception)

// A worker on std::thread. Execute runs on the worker; an exception that escapes it ends the
// thread and is kept in FatalException for the creator. Qt objects stay on the UI thread:
// hand results back and let the UI thread load them after WaitFor.
class TThread {
public:
    explicit TThread(bool CreateSuspended);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Resume() { Start(); }
    // Asks Execute to end; Execute polls Terminated.
    void Terminate() { FTerminated = true; }
    // Waits for the end; on the UI thread, runs the calls the worker synchronises meanwhile.
    int WaitFor();

    bool Terminated() const { return FTerminated; }
    bool Finished() const { return FFinished; }
    bool Suspended() const { return !FStarted; }
    // Kept only: an unprivileged process cannot raise a thread's priority on Linux.
    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority Value) { FPriority = Value; }
    int ReturnValue() const { return FReturnValue; }
    // The exception that ended Execute, or null.
    std::exception_ptr FatalException() const { return FFatalException; }
    // Its message, for a vcl::Exception or a std::exception.
    QString FatalMessage() const;

    // Runs Method on the UI thread and waits for it.
    static void Synchronize(const std::function<void()>& Method);

protected:
    virtual void Execute() = 0;
    void SetReturnValue(int Value) { FReturnValue = Value; }

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FTerminated = false;
    std::atomic<bool> FFinished = false;
    bool FStarted = false;
    TThreadPriority FPriority = tpNormal;
    int FReturnValue = 0;
    std::exception_ptr FFatalException;
    std::mutex FMutex;
    std::condition_variable FDone;
};

}  // namespace vcl
