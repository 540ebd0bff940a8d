/*
 * Calls the translation service and turns each outcome, platform exceptions included, into an
 * integer code and output arguments. Diccionario and Traducir go through one shared template and
 * differ only in request type and service method; Especificacion builds its own request from two
 * array elements. Each call makes a new service proxy from the current URL, so a changed URL takes
 * effect at the next call.
 */
#include "framework/forms/IDRELClientLibrary.h"

#include "framework/forms/SVWsIdrel.h"
#include "platform/rtl/Exceptions.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

TVariantDynArray ArrayOf(const Variant& Value) {
    TVariantDynArray items;
    // A value that is not an array gives an empty request array, not an error.
    if (!VarIsArray(Value))
        return items;
    // The array's own bounds are used, so a lower bound other than 0 works too.
    for (int i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i)
        items.append(Value[i]);
    return items;
}

// Diccionario and Translate share their shapes: an array in, an array, an error text and a code out.
template <class TRequest, class TCall>
int ArrayCall(const QString& URL, const Variant& pDataIn, Variant& pDataOut, QString& pStError, TCall Call) {
    // Cleared first, so a failed call leaves no result of an earlier one.
    pDataOut = Unassigned();
    pStError.clear();
    try {
        TRequest request;
        request.pDataIN = ArrayOf(pDataIn);
        request.pDataIN_Specified = true;
        const auto response = Call(*GetIVWsIdrel(false, URL), request);
        pDataOut = VarArrayOf(response->pDataOUT);
        pStError = response->pStError;
        // On a completed call the service's own code is handed on unchanged.
        return response->Result;
    } catch (const Exception& E) {
        pStError = E.Message();
        return 1;
    }
}

}  // namespace

TIDRELClientObject::TIDRELClientObject() { RegisterInterfaceService(); }

void TIDRELClientObject::RegisterInterfaceService() { RegisterIVWsIdrel(); }

int TIDRELClientObject::Especificacion(const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    pStError.clear();
    pDataOut = VarArrayCreate({0, 0}, varVariant);
    try {
        GetEspecificactionByLenguage request;
        request.LangId = VarToStr(pDataIn[0]);
        request.LangId_Specified = true;
        request.ProgramId = VarToStr(pDataIn[1]);
        request.ProgramId_Specified = true;
        const auto response = GetIVWsIdrel(false, FURL)->GetEspecificactionByLenguage(request);
        // Thrown inside the try, so the handler below turns it into pStError and code 1.
        if (!response->Result)
            throw Exception(u"La respuesta del servicio de traducción no trae su resultado"_s);
        if (response->Result->ExitCode != 0)
            return 1;
        pDataOut[0] = response->Result->Especification;
        return 0;
    } catch (const Exception& E) {
        pStError = E.Message();
        return 1;
    }
}

int TIDRELClientObject::Diccionario(const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    // The leading :: picks the request type; inside this method the plain name means the method
    // itself.
    return ArrayCall<::Diccionario>(FURL, pDataIn, pDataOut, pStError,
                                    [](IVWsIdrel& Service, const ::Diccionario& R) { return Service.Diccionario(R); });
}

int TIDRELClientObject::Traducir(const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    return ArrayCall<::Translate>(FURL, pDataIn, pDataOut, pStError,
                                  [](IVWsIdrel& Service, const ::Translate& R) { return Service.Translate(R); });
}
