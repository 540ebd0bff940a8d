/*
 * Creates server objects, either from a library loaded into this process or through the network
 * transport. CreateRemoteComObject looks the class up in the registry, asks TransportFor for the
 * way to the computer and has that transport make the object. In-process objects are wrapped in
 * TInprocObject, so that callers meet OLE exceptions there as they do with remote ones.
 */
#include "platform/com/Transport.h"

#include "platform/com/ComInit.h"
#include "platform/com/NetTransport.h"
#include "platform/rtl/Libraries.h"
#include "platform/rtl/SysUtils.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Server exceptions as COM hands them to the caller.
class TInprocObject : public IDispatch {
public:
    TInprocObject(IDispatch* Object, QString Source) : FObject(Object), FSource(std::move(Source)) {}

    Variant Invoke(const QString& Method, TVariantArgs& Args) override {
        // EOleError is caught first, so its class and code pass unchanged; other exceptions keep
        // their message and gain the ProgID as source.
        try {
            return FObject->Invoke(Method, Args);
        } catch (const EOleError&) {
            throw;
        } catch (const Exception& E) {
            throw EOleException(E.Message(), FSource);
        } catch (const std::exception& E) {
            throw EOleException(QString::fromLocal8Bit(E.what()), FSource);
        }
    }

private:
    std::unique_ptr<IDispatch> FObject;
    QString FSource;
};

}  // namespace

TComTransport::~TComTransport() = default;

std::shared_ptr<IDispatch> TInprocTransport::CreateInstance(const TComClassEntry& Entry) {
    if (Entry.InprocServer.isEmpty() || Entry.Factory.isEmpty()) OleCheck(REGDB_E_CLASSNOTREG);
    const HMODULE library = LoadLibrary(Entry.InprocServer);
    if (!library)
        throw EOleSysError(OleErrorMessage(CO_E_DLLNOTFOUND) + u": "_s + Entry.InprocServer, CO_E_DLLNOTFOUND);
    const auto factory = reinterpret_cast<TComServerFactory>(GetProcAddress(library, Entry.Factory.toLatin1().constData()));
    if (!factory)
        throw EOleSysError(OleErrorMessage(CO_E_ERRORINDLL) + u": "_s + Entry.Factory, CO_E_ERRORINDLL);
    IDispatch* object = nullptr;
    const HRESULT result = factory(&object);
    // A success code with no object counts as a failure and is raised as E_FAIL. If a failing
    // factory still set the pointer, that object is deleted here.
    if (Failed(result) || !object) {
        delete object;
        OleCheck(Failed(result) ? result : E_FAIL);
    }
    return std::make_shared<TInprocObject>(object, Entry.ProgID);
}

// Another spelling of this machine, such as its network address, is not recognised and goes
// through the network transport.
bool IsLocalComputer(const QString& ComputerName) {
    const QString name = Trim(ComputerName);
    return name.isEmpty() || name == u"."_s || SameText(name, u"localhost"_s) || name == u"127.0.0.1"_s ||
           name == u"::1"_s || SameText(name, QSysInfo::machineHostName());
}

std::unique_ptr<TComTransport> TransportFor(const QString& ComputerName) {
    if (IsLocalComputer(ComputerName)) return std::make_unique<TInprocTransport>();
    return std::make_unique<TNetTransport>(ComputerName);
}

std::shared_ptr<IDispatch> CreateRemoteComObject(const QString& ComputerName, const TGUID& ClassID) {
    CheckCoInitialized();
    // The entry comes from the registry on the calling side, so a class must be registered here
    // even when its server runs elsewhere.
    const auto entry = FindComClass(ClassID);
    if (!entry) OleCheck(REGDB_E_CLASSNOTREG);
    return TransportFor(ComputerName)->CreateInstance(*entry);
}

std::shared_ptr<IDispatch> CreateComObject(const TGUID& ClassID) { return CreateRemoteComObject({}, ClassID); }

}  // namespace vcl
