#pragma once
#include "platform/soap/RemotableRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the two file-storage service units register alike: document-style interfaces whose
// answers and key parameters live in the services' data-contract namespace.
namespace SServiceRegistration {

inline const QString DataContractNS = QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");

enum class TRespuesta { Mensaje, Salida, Bytes, Entero };

struct TOperacion {
    QString Nombre;
    TRespuesta Respuesta;
    QStringList Parametros;
};

// The interface with its namespace, default SOAP action and document style, then the answer
// and parameter names of every operation but those that take a whole message.
void RegistrarInterfaz(const QString& Interfaz, const QString& Guid, const QString& Namespace,
                       const QList<TOperacion>& Operaciones);

// A record type under its XML name (its class name without the final 2) and its element.
template <class TTipo, class TElemento>
void RegistrarRegistro(const QString& Nombre) {
    vcl::RemClassRegistry().RegisterXSClass<TTipo>(Nombre + u'2', DataContractNS, Nombre);
    vcl::RemClassRegistry().RegisterXSClass<TElemento>(Nombre, DataContractNS);
}

}  // namespace SServiceRegistration
