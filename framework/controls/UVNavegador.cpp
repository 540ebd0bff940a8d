#include "framework/controls/UVNavegador.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceReader.h"

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

const TClassRegistration<TVNavegador> Registration;

// In the navigator's button order: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh, apply updates, cancel updates.
const char16_t* const BtnTypeName[TDBNavigator::ButtonCount] = {
    u"PRIMERO", u"ANTERIOR", u"PROXIMO",  u"ULTIMO",    u"INSERTAR",        u"BORRAR",
    u"EDITAR",  u"APLICAR",  u"CANCELAR", u"REFRESCAR", u"APLICAR CAMBIOS", u"CANCELAR CAMBIOS",
};

const char16_t* const BtnHintId[TDBNavigator::ButtonCount] = {
    u"Primer Registro", u"Anterior", u"Siguiente", u"Último Registro", u"Insertar",        u"Borrar",
    u"Editar",          u"Aplicar",  u"Cancelar",  u"Refrescar",       u"Aplicar Cambios", u"Cancelar Cambios",
};

constexpr int AnchoBoton = 24;
constexpr int AltoBoton = 18;

// The two glyphs (normal, disabled) of resource "dbn_" + name; none when the module has no such resource.
void CargarGlyph(TNavButton* Boton, const QString& Nombre) {
    try {
        Boton->Glyph()->LoadFromResourceName(u"dbn_%1"_s.arg(Nombre));
    } catch (const EResNotFound&) {
        Boton->Glyph()->SetImage({});
    }
    Boton->SetNumGlyphs(2);
}

}  // namespace

QStringList TVNavegador::HintsBotones() {
    QStringList hints;
    for (const char16_t* hint : BtnHintId)
        hints << QString::fromUtf16(hint);
    return hints;
}

TVNavegador::TVNavegador(TComponent* AOwner) : TDBNavigator(AOwner) {
    Hints()->Clear();
    for (const QString& hint : HintsBotones())
        Hints()->Add(hint);
    for (int i = 0; i < ButtonCount; ++i) {
        TNavButton* boton = Buttons(TNavigateBtn(1u << i));
        boton->SetEnabled(true);
        boton->SetBounds(i * AnchoBoton, 0, AnchoBoton, AltoBoton);
        CargarGlyph(boton, QString::fromUtf16(BtnTypeName[i]));
        boton->SetEnabled(false);
        boton->SetEnabled(true);
        boton->SetHint(QString::fromUtf16(BtnHintId[i]));
    }
}
