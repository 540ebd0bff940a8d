/*
 * Answers the requests of remote clients by keeping the objects they created in a table and
 * calling them on the clients' behalf. Handle reads a request, passes it to the step for its kind
 * and turns an exception into a fault reply. Two locks are at work: FMutex guards the table and is
 * held briefly, while an entry's Calls mutex is held for the length of a method call. Objects are
 * made, called and freed outside FMutex, so a slow one does not stop requests for others.
 */
#include "platform/com/NetServer.h"

#include "platform/com/ComRegistry.h"
#include "platform/com/Transport.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Four 32-bit words from the system's generator are 16 bytes, written as 32 hex digits.
QString NewObjectId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

}  // namespace

TComObjectTable::~TComObjectTable() { Clear(); }

QByteArray TComObjectTable::Handle(const QByteArray& Request, const QString& Client) {
    try {
        TComWireRequest request = ReadComRequest(Request);
        switch (request.Kind) {
            case TComWireRequest::CreateInstance: return Create(request, Client);
            case TComWireRequest::Invoke: return Call(request, Client);
            case TComWireRequest::Release: return Release(request, Client);
            case TComWireRequest::Ping: return Ping(request);
        }
        throw EOleError(u"Invalid network message"_s);
    } catch (const Exception& E) {
        Log(u"%1: %2: %3"_s.arg(Client, E.ClassName(), E.Message()));
        return ErrorReply(E);
    } catch (const std::exception& E) {
        const EOleError error(QString::fromLocal8Bit(E.what()));
        Log(Client + u": "_s + error.Message());
        return ErrorReply(error);
    }
}

QByteArray TComObjectTable::Create(const TComWireRequest& Request, const QString& Client) {
    const auto entry = FindComClass(Request.ClassID);
    if (!entry || entry->InprocServer.isEmpty()) OleCheck(REGDB_E_CLASSNOTREG);
    // The object is made before the table's lock is taken, since loading its library may take
    // long.
    TEntry made{TInprocTransport().CreateInstance(*entry), std::make_shared<std::mutex>(), TClock::now()};
    const QString id = NewObjectId();
    {
        std::lock_guard lock(FMutex);
        FObjects.insert(id, made);
    }
    Log(u"%1: new %2 object"_s.arg(Client, entry->ProgID));
    return CreateInstanceReply(id);
}

// Hands back a copy of the entry. Its shared pointers keep the object and its Calls mutex alive if
// another request releases the object while a call is running.
TComObjectTable::TEntry TComObjectTable::Find(const QString& Object) {
    std::lock_guard lock(FMutex);
    const auto it = FObjects.find(Object);
    if (it == FObjects.end())
        throw EOleSysError(OleErrorMessage(RPC_S_SERVER_UNAVAILABLE) + u" The server object is gone."_s,
                           RPC_S_SERVER_UNAVAILABLE);
    it->LastUse = TClock::now();
    return *it;
}

QByteArray TComObjectTable::Call(TComWireRequest& Request, const QString& Client) {
    const TEntry entry = Find(Request.Objects.front());
    // Methods write through refs into Request.Args, which the reply then carries back. OnCall is
    // promised the arguments as sent, so they are copied first.
    const std::vector<Variant> sent = Request.Args;
    TVariantArgs refs(Request.Args.begin(), Request.Args.end());
    Variant result;
    {
        std::lock_guard calls(*entry.Calls);
        result = entry.Object->Invoke(Request.Method, refs);
    }
    {
        std::lock_guard lock(FMutex);  // a long call counts as use until it ends
        if (const auto it = FObjects.find(Request.Objects.front()); it != FObjects.end()) it->LastUse = TClock::now();
    }
    if (OnCall) OnCall(Client, Request.Method, sent, result);
    return InvokeReply(result, Request.Args);
}

QByteArray TComObjectTable::Release(const TComWireRequest& Request, const QString& Client) {
    std::shared_ptr<IDispatch> object;
    {
        std::lock_guard lock(FMutex);
        // An id that is not in the table yields an empty entry, so a second release still gets a
        // normal reply.
        object = FObjects.take(Request.Objects.front()).Object;
    }
    if (object) Log(Client + u": object released"_s);
    return EmptyReply(u"Release"_s);  // freed here, outside the table's lock
}

QByteArray TComObjectTable::Ping(const TComWireRequest& Request) {
    std::lock_guard lock(FMutex);
    const TClock::time_point now = TClock::now();
    for (const QString& id : Request.Objects)
        if (const auto it = FObjects.find(id); it != FObjects.end()) it->LastUse = now;
    return EmptyReply(u"Ping"_s);
}

// Find stamps LastUse under FMutex before Call locks Calls, so an object about to be called has a
// fresh time here. The collected entries are destroyed when idle goes out of scope, after FMutex
// is free.
void TComObjectTable::ReleaseIdle() {
    std::vector<TEntry> idle;
    {
        std::lock_guard lock(FMutex);
        const TClock::time_point now = TClock::now();
        for (auto it = FObjects.begin(); it != FObjects.end();) {
            // An object inside a call is in use, however long the call takes.
            if (now - it->LastUse > FIdleLimit && it->Calls->try_lock()) {
                it->Calls->unlock();
                idle.push_back(*it);
                it = FObjects.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!idle.empty()) Log(u"%1 idle object(s) released"_s.arg(idle.size()));
}

void TComObjectTable::Clear() {
    QHash<QString, TEntry> objects;
    {
        std::lock_guard lock(FMutex);
        objects.swap(FObjects);
    }
}

int TComObjectTable::Count() const {
    std::lock_guard lock(FMutex);
    return int(FObjects.size());
}

void TComObjectTable::Log(const QString& Line) const {
    if (OnLog) OnLog(Line);
}

}  // namespace vcl
