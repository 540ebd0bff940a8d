#pragma once
#include "platform/com/ComWire.h"
#include "platform/com/Dispatch.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace vcl {

// The server's end of the network transport: the objects its clients made, each reached by an
// unguessable id, answering the requests of ComWire.h. Objects are made from the registered
// in-process server of their class; calls on one object run one at a time, calls on different
// objects at once. An object that was neither called nor pinged within IdleLimit is released.
class TComObjectTable {
public:
    using TClock = std::chrono::steady_clock;

    explicit TComObjectTable(std::chrono::milliseconds IdleLimit) : FIdleLimit(IdleLimit) {}
    ~TComObjectTable();

    // One request from Client (its address, for the log); never raises: errors become fault replies.
    QByteArray Handle(const QByteArray& Request, const QString& Client);
    void ReleaseIdle();
    // Releases every object (the server is stopping).
    void Clear();
    int Count() const;

    // Told of each object made or released, and of each failed call (never arguments).
    std::function<void(const QString& Line)> OnLog;
    // Told of each successful call, with the arguments as they were sent (for the server's own log).
    std::function<void(const QString& Client, const QString& Method, const std::vector<Variant>& Args,
                       const Variant& Result)>
        OnCall;

private:
    struct TEntry {
        std::shared_ptr<IDispatch> Object;
        std::shared_ptr<std::mutex> Calls;
        TClock::time_point LastUse;
    };
    QByteArray Create(const TComWireRequest& Request, const QString& Client);
    QByteArray Call(TComWireRequest& Request, const QString& Client);
    QByteArray Release(const TComWireRequest& Request, const QString& Client);
    QByteArray Ping(const TComWireRequest& Request);
    TEntry Find(const QString& Object);
    void Log(const QString& Line) const;

    std::chrono::milliseconds FIdleLimit;
    mutable std::mutex FMutex;
    QHash<QString, TEntry> FObjects;
};

}  // namespace vcl
