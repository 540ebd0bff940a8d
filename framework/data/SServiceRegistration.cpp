/*
 * Turns a list of operation descriptions into SOAP registry entries: the interface goes in first
 * with its method names, then the operations that do not take a whole message get their answer and
 * parameter details.
 */
#include "framework/data/SServiceRegistration.h"

#include "platform/soap/InvokeRegistry.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace SServiceRegistration {

namespace {

void RegistrarOperacion(const QString& Interfaz, const TOperacion& Op) {
    // The answer element is the operation name plus Result, so an operation Leer answers in
    // LeerResult.
    const QString respuesta = Op.Nombre + u"Result"_s;
    InvRegistry().RegisterReturnInfo(Interfaz, Op.Nombre, respuesta,
                                     Op.Respuesta == TRespuesta::Bytes ? pfOptional | pfNillable : pfOptional);
    // An Entero operation is done after its return info, and its Parametros are not read.
    if (Op.Respuesta == TRespuesta::Entero) return;
    for (const QString& p : Op.Parametros)
        InvRegistry().RegisterParamInfo(Interfaz, Op.Nombre, p, {}, pfNillable,
                                        p == u"P_KEY_FILE"_s ? DataContractNS : QString());
    // A record answer is qualified by the data-contract namespace. A byte array gets no namespace
    // and may be nil.
    if (Op.Respuesta == TRespuesta::Salida)
        InvRegistry().RegisterParamInfo(Interfaz, Op.Nombre, respuesta, {}, pfNone, DataContractNS);
    else
        InvRegistry().RegisterParamInfo(Interfaz, Op.Nombre, respuesta, {}, pfNillable);
}

}  // namespace

void RegistrarInterfaz(const QString& Interfaz, const QString& Guid, const QString& Namespace,
                       const QList<TOperacion>& Operaciones) {
    QStringList nombres;
    for (const TOperacion& op : Operaciones) nombres.append(op.Nombre);
    InvRegistry().RegisterInterface(Interfaz, Guid, Namespace, u"utf-8"_s, nombres);
    // The placeholder %operationName% stays in the string, so one entry serves the whole
    // interface.
    InvRegistry().RegisterDefaultSOAPAction(Interfaz, Namespace + u'/' + Interfaz + u"/%operationName%"_s);
    InvRegistry().RegisterInvokeOptions(Interfaz, ioDocument);
    for (const TOperacion& op : Operaciones)
        if (op.Respuesta != TRespuesta::Mensaje) RegistrarOperacion(Interfaz, op);
}

}  // namespace SServiceRegistration
