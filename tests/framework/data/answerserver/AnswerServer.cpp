// An application server whose EjecutarSQL answers, as its result, the company code it is sent
// (element 1 of the call's array), with "rechazado" as the error text; Llamadas counts its calls.
#include "platform/com/Dispatch.h"
#include "platform/com/Transport.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class TAnswerServer : public TAutoObject {
public:
    TAnswerServer() {
        RegisterMethod(u"EjecutarSQL"_s, 3, [this](TVariantArgs& Args) {
            ++FLlamadas;
            *Args[2] = u"rechazado"_s;
            return Variant((*Args[0])[1].AsInteger());
        });
        RegisterMethod(u"Llamadas"_s, 0, [this](TVariantArgs&) { return Variant(FLlamadas); });
    }

private:
    int FLlamadas = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT CreateAnswerServer(IDispatch** Server) {
    return CreateServerObject<TAnswerServer>(Server);
}
