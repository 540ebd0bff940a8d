#pragma once
#include "platform/com/ComRegistry.h"
#include "platform/com/Dispatch.h"

#include <QString>
#include <memory>

namespace vcl {

// The entry point an in-process server library exports under the factory name of its registry
// entry: it makes one new server object and hands it over (the caller deletes it). It must not
// throw; a failure answers a failing HRESULT and leaves *Server null.
extern "C" {
using TComServerFactory = HRESULT (*)(IDispatch** Server);
}

// How a client reaches the server of a registered class.
class TComTransport {
public:
    virtual ~TComTransport();
    // One new server object per call. Exceptions the object raises reach the caller as
    // EOleException with the object's message (EOleError passes as it is).
    virtual std::shared_ptr<IDispatch> CreateInstance(const TComClassEntry& Entry) = 0;
};

// Loads the class's library (LoadLibrary rules) and calls its factory. Libraries stay loaded
// for the life of the process, as objects of them may still be alive.
class TInprocTransport : public TComTransport {
public:
    std::shared_ptr<IDispatch> CreateInstance(const TComClassEntry& Entry) override;
};

// True for an empty name and for the names of this machine.
bool IsLocalComputer(const QString& ComputerName);

// The transport that reaches ComputerName: in-process on this machine, else the network.
std::unique_ptr<TComTransport> TransportFor(const QString& ComputerName);

// A new object of the registered class on ComputerName (empty: this machine). The calling
// thread must have initialised COM.
std::shared_ptr<IDispatch> CreateRemoteComObject(const QString& ComputerName, const TGUID& ClassID);
std::shared_ptr<IDispatch> CreateComObject(const TGUID& ClassID);

}  // namespace vcl
