/*
 * Implements a button that opens the notes window for a form or for the current record of a
 * dataset, and whose glyph shows whether notes exist. Binding a dataset saves its scroll and post
 * handlers and puts the button's own in their place; these call the saved ones first and then
 * refresh the glyph. A click shows the window and afterwards asks again whether notes exist.
 */
#include "framework/notes/VNotas.h"

#include "framework/notes/UNotas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"
#include "platform/vcl/ClassRegistry.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

const TClassRegistration<TVNotas> Registration;

// A notes form for one call; the caller releases it whatever happens.
std::unique_ptr<TFrmNotas> FormaNotas(TComponent* pOwner) {
    auto forma = std::make_unique<TFrmNotas>(pOwner);
    // make_unique runs just the constructor, so this second stage has to be called by hand before
    // the form is used.
    forma->AfterConstruction();
    return forma;
}

}  // namespace

TVNotas::TVNotas(TComponent* AOwner) : TSpeedButton(AOwner) {
    MostrarNotas(false);
    SetNumGlyphs(1);
    SetHeight(28);
    SetWidth(28);
    SetFlat(true);
}

void TVNotas::MostrarNotas(bool pExisten) {
    Glyph()->LoadFromResourceName(pExisten ? u"NOTASB"_s : u"NOTAS"_s);
    Repaint();
}

// A dataset that is let go gets its own handlers back, so that binding A, B and A again never
// keeps the button's handler as A's own.
void TVNotas::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->AfterScroll = FDataSetAfterScroll;
        FDataSet->AfterPost = FDataSetAfterPost;
    }
    FDataSetAfterScroll.Clear();
    FDataSetAfterPost.Clear();
    FDataSet = Value;
    if (!Value)
        return;
    FDataSetAfterScroll = Value->AfterScroll;
    // The dataset may outlive the button. The QPointer turns null when the button is destroyed, so
    // a later scroll does not reach a deleted object.
    Value->AfterScroll = [self = QPointer<TVNotas>(this)](TDataSet* d) {
        if (self)
            self->AlDesplazar(d);
    };
    FDataSetAfterPost = Value->AfterPost;
    Value->AfterPost = [self = QPointer<TVNotas>(this)](TDataSet* d) {
        if (self)
            self->AlGrabar(d);
    };
}

bool TVNotas::ExistenNotas() {
    // Asks about the form as a whole, even when the button is bound to a field.
    return ExistenNotasDe(FSERVIDOR, FUsuario, FForma, QString(), QString());
}

QString TVNotas::TemaCampo() const {
    // Needs a bound dataset. The text identifies the record's notes, so 42 gives "42", and a
    // change in formatting would no longer match notes kept under the earlier text.
    TField* campo = FDataSet->FieldByName(FCampo);
    switch (campo->DataType()) {
    case ftInteger:
    case ftSmallint:
        return QString::number(campo->AsInteger());
    case ftFloat:
        return FloatToStr(campo->AsFloat());
    case ftDateTime:
        return DateTimeToStr(campo->AsDateTime());
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return campo->AsString();
    default:
        return QString();
    }
}

void TVNotas::Click() {
    TSpeedButton::Click();
    if (!FCampo.isEmpty() && !FDataSet)
        throw Exception(u"La propiedad DataSet no ha sido asiganda."_s);
    auto forma = FormaNotas(Owner());
    bool existen = false;
    if (FCampo.isEmpty()) {
        forma->PGenerarNotas(Owner(), FSERVIDOR, FUsuario, FForma, FTituloForma, QString(), QString(), QString());
        // Asked after the modal window closes, since notes may have been added or deleted in it.
        existen = forma->PExistenNotas(Owner(), FSERVIDOR, FUsuario, FForma, QString(), QString(), QString());
    } else {
        TField* campo = FDataSet->FieldByName(FCampo);
        const QString titulo = campo->DisplayLabel();
        const QString valor = campo->IsNull() ? QString() : TemaCampo();
        forma->PGenerarNotas(Owner(), FSERVIDOR, FUsuario, FForma, FTituloForma, FCampo, titulo, valor);
        existen = forma->PExistenNotas(Owner(), FSERVIDOR, FUsuario, FForma, FCampo, valor, valor);
    }
    MostrarNotas(existen);
}

void TVNotas::AlDesplazar(TDataSet* DataSet) {
    FDataSetAfterScroll(FDataSet ? FDataSet.data() : DataSet);
    RefrescarGlyph();
}

void TVNotas::AlGrabar(TDataSet* DataSet) {
    FDataSetAfterPost(FDataSet ? FDataSet.data() : DataSet);
    RefrescarGlyph();
}

void TVNotas::RefrescarGlyph() {
    // With no dataset or a null value there is no record to ask about, and the glyph stays as it
    // was.
    if (!FDataSet || FDataSet->FieldByName(FCampo)->IsNull())
        return;
    const QString valor = TemaCampo();
    MostrarNotas(ExistenNotasDe(FSERVIDOR, FUsuario, FForma, FCampo, valor));
}
