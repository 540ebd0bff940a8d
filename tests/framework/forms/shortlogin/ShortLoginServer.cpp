// An application server of an older release: it passes every call to the server registered under
// the module's ProgID, but its login answer ends before element 14 (the worker count).
#include "platform/com/Transport.h"
#include "suite/appserver/server/Registration.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class TShortLoginServer : public IDispatch {
public:
    TShortLoginServer() {
        TGUID real;
        OleCheck(CLSIDFromProgID(QString::fromLatin1(AppServerProgID), real));
        FReal = CreateComObject(real);
    }

    Variant Invoke(const QString& Method, TVariantArgs& Args) override {
        Variant result = FReal->Invoke(Method, Args);
        if (Method.compare(u"ProgramLogin"_s, Qt::CaseInsensitive) == 0 && Args.size() > 1 && VarIsArray(*Args[1])
            && VarArrayHighBound(*Args[1]) > 13)
            VarArrayRedim(*Args[1], 13);
        return result;
    }

private:
    std::shared_ptr<IDispatch> FReal;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT CreateShortLoginServer(IDispatch** Server) {
    return CreateServerObject<TShortLoginServer>(Server);
}
