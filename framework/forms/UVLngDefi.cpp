// The report's colour constants must come before the controls' ones, as in the report library.
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"

#include "framework/forms/UVLngDefi.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetProvider.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/JSON.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Properties.h"
#include "platform/vcl/StdCtrls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const TClassRegistration<TVLngDefi> Registration;

// Dictionary keys and lookups: blanks trimmed, ASCII letters in upper case.
QString Clave(const QString& Texto) { return UpperCase(Trim(Texto)); }

// Compares meta-object addresses, so only the exact class matches. A qobject_cast would also admit
// descendants, which the report and provider tests below must keep apart.
bool IsClass(const QObject* Object, const QMetaObject& Class) {
    return Object->metaObject() == &Class;
}

QMetaProperty Published(const QObject* Object, const QString& Name) { return FindProperty(Object, Name); }

// The published list property of that name when its declared type is TStrings.
TStrings* ListaPublicada(const QObject* Object, const QString& Name) {
    const QMetaProperty p = Published(Object, Name);
    // The declared type must be exactly TStrings*; a property declared with another type, even a
    // list descendant, counts as absent. The check comes before the read, so a property of the
    // wrong type is not read.
    if (!p.isValid() || p.metaType() != QMetaType::fromType<TStrings*>())
        return nullptr;
    return qobject_cast<TStrings*>(p.read(Object).value<QObject*>());
}

// The object a published object property holds; nullopt when there is no such property.
std::optional<QObject*> ObjetoPublicado(const QObject* Object, const QString& Name) {
    // Callers can tell two cases apart: nullopt means there is no object property of that name,
    // while an engaged null means it exists but holds nothing.
    const QMetaProperty p = Published(Object, Name);
    if (!p.isValid() || !IsObjectProperty(p))
        return std::nullopt;
    return p.read(Object).value<QObject*>();
}

// A published DataSet decides the result even when it is empty; DataSource is tried only when
// there is no DataSet property. Null means that the component leads to no dataset.
TDataSet* DataSetDe(const QObject* Component) {
    if (const auto dataSet = ObjetoPublicado(Component, u"DataSet"_s))
        return qobject_cast<TDataSet*>(*dataSet);
    if (const auto source = ObjetoPublicado(Component, u"DataSource"_s))
        if (auto* dataSource = qobject_cast<TDataSource*>(*source))
            return dataSource->DataSet();
    return nullptr;
}

// The text objects of a report's template, whatever band they stand on; system texts and other
// descendants of the text class are left out.
QList<TfrxMemoView*> MemosDe(const TfrxComponent* Parent) {
    QList<TfrxMemoView*> memos;
    for (TfrxComponent* objeto : Parent->Objects()) {
        if (IsClass(objeto, TfrxMemoView::staticMetaObject))
            memos.append(static_cast<TfrxMemoView*>(objeto));
        // Recurses into every child, matched or not, so a text nested in a band or in another text
        // is found too.
        memos.append(MemosDe(objeto));
    }
    return memos;
}

// Expects a shape such as {"texto": {"traducciones": [{"original": " Save ", "traducido":
// "Guardar"}]}}, which stores "Guardar" under the key "SAVE". A missing section reads as an empty
// object and adds nothing. When two originals give the same key, the later entry replaces the
// earlier.
void LlenarDiccionario(const QJsonObject& Raiz, const QString& Seccion, QHash<QString, TVLanguage>& Dicc) {
    const QJsonValue traducciones = Raiz.value(Seccion).toObject().value(u"traducciones"_s);
    if (!traducciones.isArray())
        return;
    for (const QJsonValue entrada : traducciones.toArray()) {
        if (!entrada.isObject())
            continue;
        const QJsonObject objeto = entrada.toObject();
        Dicc.insert(Clave(objeto.value(u"original"_s).toString()),
                    TVLanguage{Trim(objeto.value(u"traducido"_s).toString())});
    }
}

}  // namespace

QString TVLanguage::ToJson() const {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"TRA_DUCC"_s, TRA_DUCC}}).toJson(QJsonDocument::Compact));
}

TVLngCollectionItem::TVLngCollectionItem(TCollection* Collection) : TCollectionItem(Collection) {}

TVLngOwnedCollection::TVLngOwnedCollection(TPersistent* AOwner, TItemFactory ItemFactory)
    : TOwnedCollection(AOwner, std::move(ItemFactory)), FCollectionOwner(AOwner) {}

int TVLngOwnedCollection::CountActivos() const {
    int activos = 0;
    for (int i = 0; i < Count(); ++i)
        if (auto* item = qobject_cast<TVLngCollectionItem*>(Items(i)); item && item->Activo())
            ++activos;
    return activos;
}

TVLngGdControlItem::TVLngGdControlItem(TCollection* Collection)
    : TVLngCollectionItem(Collection), FStrings(new TStringList(this)) {}

// A blank label takes the control's name; one already written is kept. Null clears the control
// alone and leaves the label and the remembered owner as they are.
void TVLngGdControlItem::SetControl(TControl* Value) {
    FControl = Value;
    if (!Value)
        return;
    if (Trim(FEtiqueta).isEmpty())
        FEtiqueta = Value->Name();
    // Called for its side effect: it refreshes FOwner from the new control.
    Owner();
}

void TVLngGdControlItem::SetStrings(TStrings* Value) { FStrings->Assign(Value); }

// The control's owner is remembered in FOwner, so the last known one is still returned once the
// control is gone.
TPersistent* TVLngGdControlItem::Owner() {
    if (FControl)
        FOwner = FControl->Owner();
    return FOwner;
}

// From another item of this class only the control is taken, through SetControl, so a blank label
// here is filled with its name. Other sources are left to the base class.
void TVLngGdControlItem::Assign(TPersistent* Source) {
    if (auto* item = qobject_cast<TVLngGdControlItem*>(Source)) {
        SetControl(item->Control());
        return;
    }
    TVLngCollectionItem::Assign(Source);
}

// Without a control, the item at index 2 shows "Control 2". With the control BtnSave and the label
// "Save" it shows "Save (BtnSave)".
QString TVLngGdControlItem::DisplayName() const {
    if (!FControl)
        return u"Control %1"_s.arg(Index());
    if (Trim(FEtiqueta).isEmpty())
        return FControl->Name();
    return u"%1 (%2)"_s.arg(FEtiqueta, FControl->Name());
}

TVLngGdControlList::TVLngGdControlList(TPersistent* AOwner)
    : TVLngOwnedCollection(AOwner, ItemClass<TVLngGdControlItem>()) {}

// The cast here, and those in Insert and Items, hold because the factory given to the constructor
// creates this item class.
TVLngGdControlItem* TVLngGdControlList::Add() { return static_cast<TVLngGdControlItem*>(TCollection::Add()); }

TVLngGdControlItem* TVLngGdControlList::Insert(int Index) {
    return static_cast<TVLngGdControlItem*>(TCollection::Insert(Index));
}

TVLngGdControlItem* TVLngGdControlList::Items(int Index) const {
    return static_cast<TVLngGdControlItem*>(TCollection::Items(Index));
}

void TVLngGdControlList::SetItems(int Index, TVLngGdControlItem* Value) { Items(Index)->Assign(Value); }

TVLngDefi::TVLngDefi(TComponent* AOwner)
    : TComponent(AOwner), FControles(std::make_unique<TVLngGdControlList>(this)) {}

TVLngDefi::~TVLngDefi() = default;

void TVLngDefi::SetControles(TCollection* Value) { FControles->Assign(Value); }

void TVLngDefi::Translate(TForm* aForm) { Traducir(aForm); }

void TVLngDefi::Translate(TDataModule* aDataModule) { Traducir(aDataModule); }

void TVLngDefi::ConstruirDiccionarios() {
    FJsOLanguage = ParseJSONValue(FStJsonText);
    if (FJsOLanguage && FJsOLanguage->isObject()) {
        const QJsonObject raiz = FJsOLanguage->object();
        LlenarDiccionario(raiz, u"texto"_s, FDcTextoPlano);
        LlenarDiccionario(raiz, u"etiqueta"_s, FDcEtiquetas);
        LlenarDiccionario(raiz, u"campo"_s, FDcCampos);
    }
    // Set even when the parse fails, so unreadable text is not parsed again on each call; the
    // dictionaries then stay empty and every pass is skipped.
    FBoDiccionarios = true;
}

void TVLngDefi::Traducir(TComponent* aRoot) {
    if (!aRoot || Trim(FStJsonText).isEmpty())
        return;
    if (!FBoDiccionarios)
        ConstruirDiccionarios();
    // The order matters. The text pass looks up what is currently displayed, so it must run before
    // the others replace it. Field names then override the display labels, and the per-control
    // labels come last and win over both for captions.
    const std::pair<TPase, const TDiccionario*> pases[] = {
        {TPase::Texto, &FDcTextoPlano}, {TPase::Campo, &FDcCampos}, {TPase::Etiqueta, &FDcEtiquetas}};
    for (const auto& [pase, dicc] : pases) {
        if (dicc->isEmpty())
            continue;
        for (int i = 0; i < aRoot->ComponentCount(); ++i)
            TraducirComponente(aRoot, aRoot->Components(i), pase, *dicc);
    }
}

void TVLngDefi::TraducirComponente(TComponent* aRoot, TComponent* aComponent, TPase aPase, const TDiccionario& aDicc) {
    if (aPase != TPase::Campo) {
        QString texto;
        TStrings* origen = nullptr;
        if (aPase == TPase::Etiqueta) {
            // The loop does not stop at the first match: with several active items for one
            // component, the last gives the text, and the last with non-blank strings gives the
            // list.
            for (int i = 0; i < FControles->Count(); ++i) {
                TVLngGdControlItem* item = FControles->Items(i);
                if (!item->Activo() || item->Control() != aComponent)
                    continue;
                texto = Trim(item->Etiqueta());
                if (!Trim(item->Strings()->Text()).isEmpty())
                    origen = item->Strings();
            }
        }
        // The caption, then the hint; in the label pass a caption takes the label's text first.
        for (const QString& propiedad : {u"Caption"_s, u"Hint"_s}) {
            if (!Published(aComponent, propiedad).isValid())
                continue;
            if (aPase == TPase::Texto)
                texto = Trim(GetPropValue(aComponent, propiedad).toString());
            if (!texto.isEmpty())
                if (const auto it = aDicc.constFind(Clave(texto)); it != aDicc.cend())
                    SetPropValue(aComponent, propiedad, it->TRA_DUCC);
            // The label's text serves only the first of the two properties the component
            // publishes: the caption, or the hint when there is no caption.
            if (aPase == TPase::Etiqueta)
                texto.clear();
        }
        TStrings* destino = ListaPublicada(aComponent, u"Items"_s);
        if (!destino)
            destino = ListaPublicada(aComponent, u"Titulos"_s);
        // In the text pass the list is its own source: each line is looked up and replaced in
        // place. In the label pass the item's strings are the keys, matched by position; three
        // keys against a list of two lines use only the first two.
        if (destino && aPase == TPase::Texto)
            origen = destino;
        if (destino && origen) {
            try {
                // Replacing lines can make a list control drop its selection, so the index is
                // saved first and written back only if it changed.
                const bool conIndice = Published(aComponent, u"ItemIndex"_s).isValid();
                const QVariant indice = conIndice ? GetPropValue(aComponent, u"ItemIndex"_s) : QVariant();
                for (int i = 0; i < destino->Count() && i < origen->Count(); ++i)
                    if (const auto it = aDicc.constFind(Clave(origen->Strings(i))); it != aDicc.cend())
                        destino->Put(i, it->TRA_DUCC);
                if (conIndice && GetPropValue(aComponent, u"ItemIndex"_s) != indice)
                    SetPropValue(aComponent, u"ItemIndex"_s, indice);
            } catch (...) {
                // A list that refuses its new lines keeps its old ones.
            }
        }
        if (aPase == TPase::Texto && IsClass(aComponent, TfrxReport::staticMetaObject)) {
            for (TfrxMemoView* memo : MemosDe(static_cast<TfrxReport*>(aComponent))) {
                const QString textoMemo = Trim(memo->Text());
                if (textoMemo.isEmpty())
                    continue;
                if (const auto it = aDicc.constFind(Clave(textoMemo)); it != aDicc.cend())
                    memo->SetText(it->TRA_DUCC);
            }
        }
        // The label dictionary is keyed by the labels of FControles, not by fields, so this pass
        // ends before the field step.
        if (aPase == TPase::Etiqueta)
            return;
    }
    // A provider publishes a DataSet too, and would otherwise lead to the fields of the dataset it
    // serves.
    if (!IsClass(aComponent, TDataSetProvider::staticMetaObject))
        TraducirEtiquetasCampos(aRoot, aComponent, aPase, aDicc);
}

void TVLngDefi::TraducirEtiquetasCampos(TComponent* aRoot, TComponent* aComponent, TPase aPase,
                                        const TDiccionario& aDicc) {
    TDataSet* dataSet = DataSetDe(aComponent);
    if (!dataSet)
        return;
    for (TField* field : dataSet->Fields()) {
        const QString nombre = Clave(field->FieldName());
        // The text pass looks up the current display label, the field pass the field's name. With
        // "NOM_EMPL" translated as "Nombre", a field named nom_empl is labelled "Nombre" whatever
        // its label was before.
        const auto it = aDicc.constFind(aPase == TPase::Texto ? Clave(field->DisplayLabel()) : nombre);
        if (it == aDicc.cend())
            continue;
        field->SetDisplayLabel(it->TRA_DUCC);
        if (aPase != TPase::Campo)
            continue;
        // The field pass also captions the form's labels: one whose FocusControl is bound to this
        // field through a string DataField gets the same translation. The match is by field name,
        // ignoring case and outer blanks.
        for (int i = 0; i < aRoot->ComponentCount(); ++i) {
            auto* label = qobject_cast<TLabel*>(aRoot->Components(i));
            if (!label || !label->FocusControl())
                continue;
            const QMetaProperty dataField = Published(label->FocusControl(), u"DataField"_s);
            if (dataField.isValid() && dataField.metaType() == QMetaType::fromType<QString>()
                && Clave(dataField.read(label->FocusControl()).toString()) == nombre)
                label->SetCaption(it->TRA_DUCC);
        }
    }
}
