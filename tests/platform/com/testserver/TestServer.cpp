// A small automation object: echoes into a by-reference argument, numbers its instances, fails on
// request and takes as long as asked.
#include "platform/com/Dispatch.h"
#include "platform/com/Transport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Atomic, so objects created on different threads still get distinct numbers.
std::atomic<int> Instances{0};

class TTestServer : public TAutoObject {
public:
    TTestServer() : FInstance(++Instances) {
        RegisterMethod(u"Echo"_s, 2, [](TVariantArgs& Args) {
            *Args[1] = *Args[0];
            return Variant(0);
        });
        RegisterMethod(u"Instance"_s, 0, [this](TVariantArgs&) { return Variant(FInstance); });
        RegisterMethod(u"Sleep"_s, 1, [](TVariantArgs& Args) {
            std::this_thread::sleep_for(std::chrono::milliseconds(Args[0]->AsInteger()));
            return Variant(0);
        });
        RegisterMethod(u"Fail"_s, 0, [](TVariantArgs&) -> Variant { throw Exception(u"Falla del servidor"_s); });
    }

private:
    int FInstance;
};

}  // namespace

// C linkage and default visibility let the factory be found in the library by its plain name.
// Exceptions become E_FAIL and a null pointer, so none crosses the C boundary.
extern "C" __attribute__((visibility("default"))) HRESULT CreateTestServer(IDispatch** Server) {
    try {
        *Server = new TTestServer;
        return S_OK;
    } catch (...) {
        *Server = nullptr;
        return E_FAIL;
    }
}
