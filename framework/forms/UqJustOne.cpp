/*
 * Compares each top-level window with the application's own while the guard is being constructed,
 * gathering the count and the last other match in a TBusqueda. The function that ends the process
 * lives in a static shared by all guards, and SetFinProceso swaps it.
 */
#include "framework/forms/UqJustOne.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TopWindows.h"

#include <cstdlib>
#include <utility>

namespace {

const vcl::TClassRegistration<TUqJustOne> Registration;

// Both sides of each comparison are cut to this length, so longer captions match on their first
// 512 characters.
constexpr int LargoTexto = 512;

TUqJustOne::TFinProceso& FinProceso() {
    // _Exit ends the process without running destructors or atexit handlers.
    static TUqJustOne::TFinProceso fin = [] { std::_Exit(0); };
    return fin;
}

// The unit's state while a guard is created.
struct TBusqueda {
    QString StTitulo;
    QString StClase;
    QString StPropia;  // the application window's id
    int InCuenta = 0;
    QString StOtra;    // the last other matching window
};

void EnumVentanasIguales(const vcl::TTopWindow& Ventana, TBusqueda& Busqueda) {
    // An application window without a title or class matches nothing, so the count stays 0.
    if (Busqueda.StClase.isEmpty() || Busqueda.StTitulo.isEmpty())
        return;
    if (Ventana.ClassName.left(LargoTexto) != Busqueda.StClase || Ventana.Caption.left(LargoTexto) != Busqueda.StTitulo)
        return;
    ++Busqueda.InCuenta;
    if (Ventana.Id != Busqueda.StPropia)
        Busqueda.StOtra = Ventana.Id;
}

}  // namespace

TUqJustOne::TUqJustOne(vcl::TComponent* AOwner) : TComponent(AOwner) {
    const vcl::TWindowAnnouncement* propia = vcl::ApplicationWindow();
    if (!propia)
        return;
    TBusqueda busqueda;
    busqueda.StTitulo = propia->Caption().left(LargoTexto);
    busqueda.StClase = propia->ClassName().left(LargoTexto);
    busqueda.StPropia = propia->Id();
    for (const vcl::TTopWindow& ventana : vcl::EnumTopWindows())
        EnumVentanasIguales(ventana, busqueda);
    // Two matches (this one and one more) are let through.
    if (busqueda.InCuenta >= 3) {
        vcl::ActivateTopWindow(busqueda.StOtra);
        FinProceso()();
    }
}

TUqJustOne::TFinProceso TUqJustOne::SetFinProceso(TFinProceso Value) {
    return std::exchange(FinProceso(), std::move(Value));
}
