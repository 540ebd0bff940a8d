/*
 * Gives the client forms their common services: calls to the application server, small dialogs,
 * enabling of control trees, a list of datasets to export and the translation of screens. Two
 * process-wide lists, one of named components and one of export datasets, are shared by all forms
 * and may be null, so they are tested before use. For translation, InicLanguage reads the language
 * code and the service address through the caller's dataset, fetches the texts and stores them in
 * the translators; Traducir then applies them, so it has to come after. Remote calls report
 * failure through a result code and a text.
 */
#include "framework/forms/UCliAncestro.h"

#include "framework/forms/IDRELClientLibrary.h"
#include "framework/forms/UVLngDefi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ExtCtrls.h"

#include <QFontMetrics>
#include <QUrl>
#include <algorithm>

using namespace vcl;
using namespace Qt::StringLiterals;

std::unique_ptr<TVListComponents> gLstComponentes;
// Created by the first ExportarConDetalle_Agregar; null until then.
std::unique_ptr<TVDatasetToExportList> gLstExportarConDetalle;

namespace {

const TClassRegistration<TFrmCliAncestro> Registration(u":/framework/forms/UCliAncestro.vfm"_s);

[[noreturn]] void ListIndexError(int Index) { throw EListError(u"List index out of bounds (%1)"_s.arg(Index)); }

// Names match regardless of case and outer blanks: " abc" and "ABC" are the same entry.
QString RegistryName(const QString& Name) { return UpperCase(Trim(Name)); }

// A service address read from the database is used only as a web address with a host.
bool EsDireccionWeb(const QString& Direccion) {
    // Strict mode rejects a malformed address instead of repairing it. The host is tested apart
    // because "http:/ruta" parses with a scheme but without a host.
    const QUrl url(Direccion, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

}  // namespace

// Gives the variant type that goes with a parameter's value in the dictionary of
// ObtenerDiccParams. Date, time and date-time share varDate, the one date type of variants; a type
// not listed goes as varVariant.
qint16 TVParams::TipoDato(TFieldType DataType) {
    switch (DataType) {
    case ftString:
    case ftWideString:
        return varString;
    case ftSmallint:
        return varSmallint;
    case ftInteger:
        return varInteger;
    case ftBoolean:
        return varBoolean;
    case ftFloat:
        return varDouble;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return varDate;
    default:
        return varVariant;
    }
}

TVListComponents::~TVListComponents() {
    // A freed component takes the components it owns along; their guarded slots read null.
    for (qsizetype i = FItems.size() - 1; i >= 0; --i) {
        delete FItems[i].data();
        FItems[i].clear();
    }
    FItems.clear();
}

// The new component has no owner, so only the list frees it.
int TVListComponents::Add() { return Add(new TComponent(nullptr)); }

// Hands the component over to the list and answers its index. Neither duplicates nor repeated
// names are checked; ItemByName finds the first of a name.
int TVListComponents::Add(TComponent* Item) {
    FItems.append(Item);
    return int(FItems.size() - 1);
}

TComponent* TVListComponents::Items(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        ListIndexError(Index);
    return FItems.at(Index);
}

void TVListComponents::SetItems(int Index, TComponent* Item) {
    if (Index < 0 || Index >= FItems.size())
        ListIndexError(Index);
    // The component that was in the slot is not freed, and the list no longer frees it later;
    // whoever replaces it takes it over.
    FItems[Index] = Item;
}

// Skips slots whose component is gone and components already being destroyed, so a caller does not
// receive one halfway through its destructor. Null when no name matches.
TComponent* TVListComponents::ItemByName(const QString& aName) const {
    const QString wanted = RegistryName(aName);
    for (const QPointer<TComponent>& item : FItems)
        if (item && !item->ComponentState().testFlag(csDestroying) && RegistryName(item->Name()) == wanted)
            return item;
    return nullptr;
}

// Descendants of the class count too; an unknown name answers false.
bool TVListComponents::ItemIs(const QString& aName, const QMetaObject& aClass) const {
    const TComponent* item = ItemByName(aName);
    return item && item->metaObject()->inherits(&aClass);
}

// Unlike Items, an index out of range answers false here instead of raising an error.
bool TVListComponents::ItemIs(int aIndex, const QMetaObject& aClass) const {
    if (aIndex < 0 || aIndex >= FItems.size())
        return false;
    const TComponent* item = FItems.at(aIndex);
    return item && item->metaObject()->inherits(&aClass);
}

void TVDatasetToExportItem::SetDataSet(TClientDataSet* Value) {
    FDataSet = Value;
    // Keeps the command text as it was when the dataset was assigned; later changes to the
    // dataset's text do not reach this copy.
    FSQLInicial = Value ? Trim(Value->CommandText()) : QString();
}

int TVDatasetToExportList::Add(TClientDataSet* aDataset, const QString& aTitulo, TNotifyEvent aOnBeforeExport) {
    // A dataset is listed once. Adding it again answers the existing index, and the new title and
    // handler are ignored; to change them, delete the entry first.
    if (const int index = IndexOf(aDataset); index >= 0)
        return index;
    auto item = std::make_unique<TVDatasetToExportItem>();
    item->SetTitulo(Trim(aTitulo));
    item->SetDataSet(aDataset);
    item->SetOnBeforeExport(std::move(aOnBeforeExport));
    FItems.push_back(std::move(item));
    return Count() - 1;
}

int TVDatasetToExportList::IndexOf(const TClientDataSet* aDataset) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->DataSet() == aDataset)
            return i;
    return -1;
}

void TVDatasetToExportList::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
    // The later entries move down one place, so indexes obtained before are no longer valid for
    // them.
    FItems.erase(FItems.begin() + Index);
}

// The caller's titles come first, without the blank ones; the registered titles follow, blank or
// not, so they stay one per dataset in list order. Two titles, one of them blank, and two datasets
// give three entries.
QStringList TVDatasetToExportList::Titulos(const QStringList& aTitulos) const {
    QStringList titles;
    for (const QString& title : aTitulos)
        if (!Trim(title).isEmpty())
            titles << Trim(title);
    for (const auto& item : FItems)
        titles << Trim(item->Titulo());
    return titles;
}

int TFrmCliAncestro::ExecRemoteFunction(SDCOMConnection* DCOMConn, const QString& FunctionName,
                                        const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    return ExecRemoteFunctionTS(DCOMConn, FunctionName, pDataIn, pDataOut, pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(TCustomRemoteServer* DCOMConn, const QString& FunctionName,
                                          const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    // A connection of another kind becomes null in the cast, and the typed overload reports it as
    // a failed call.
    return ExecRemoteFunctionTS(qobject_cast<SDCOMConnection*>(DCOMConn), FunctionName, pDataIn, pDataOut,
                                pStError);
}

// Packs the function name and its arguments into one array, calls the server's "Generic" method
// and unpacks the reply. The reply holds the error text at 0 and the data from 1 on. The result is
// the server's own code, or 1 when a platform exception stops the call, with the reason in
// pStError.
int TFrmCliAncestro::ExecRemoteFunctionTS(SDCOMConnection* DCOMConn, const QString& FunctionName,
                                          const Variant& pDataIn, Variant& pDataOut, QString& pStError) {
    // Cleared first, so that a failed call leaves no values of an earlier one. For the same reason
    // pDataIn and pDataOut must not be the same variant.
    pDataOut = Unassigned();
    pStError.clear();
    try {
        // Raised inside the try, so a null connection also ends as result 1 with a text.
        if (!DCOMConn)
            throw Exception(u"Invalid class typecast"_s);
        // The arguments are counted from index 0. With two of them the call array runs 0..2: name,
        // first, second. A value that is not an array is sent as no arguments.
        const int n = VarIsArray(pDataIn) ? VarArrayHighBound(pDataIn) + 1 : 0;
        Variant call = VarArrayCreate({0, n}, varVariant);
        call[0] = Variant::FromString(FunctionName, varOleStr);
        for (int i = 0; i < n; ++i)
            call[i + 1] = pDataIn[i];
        Variant out;
        const int result = DCOMConn->AppServer().Invoke(u"Generic"_s, {call, out}).AsInteger();

        // An empty array, high bound -1, stands for a reply without data; callers can then loop
        // over the bounds without a special case.
        pDataOut = VarArrayCreate({0, -1}, varVariant);
        if (VarIsArray(out)) {
            pStError = VarToStr(out[0]);
            const int u = VarArrayHighBound(out);
            if (u > 0) {
                // The data move down one place, since place 0 of the reply was the error text: a
                // reply 0..3 gives data 0..2.
                pDataOut = VarArrayCreate({0, u - 1}, varVariant);
                for (int i = 1; i <= u; ++i)
                    pDataOut[i - 1] = out[i];
            }
        }
        return result;
    } catch (const Exception& E) {
        // A text already received from the server is kept; the general message only fills a blank
        // one.
        if (Trim(pStError).isEmpty())
            pStError = u"Error al llamar la función remota "_s + QuotedStr(FunctionName) + u"\r\nError: "_s
                       + E.Message();
        return 1;
    }
}

void TFrmCliAncestro::ObtenerDiccParams(TCustomClientDataSet* pDataset, std::unique_ptr<TVDiccParams>& pDiccParams) {
    const TParams* params = pDataset->Params();
    // A dataset without parameters gives a null dictionary, not an empty one, so callers must test
    // the pointer.
    if (params->Count() == 0) {
        pDiccParams.reset();
        return;
    }
    pDiccParams = std::make_unique<TVDiccParams>();
    for (int i = 0; i < params->Count(); ++i) {
        const TParam* param = params->Items(i);
        pDiccParams->insert(param->Name(), {param->Value(), TVParams::TipoDato(param->DataType())});
    }
}

Variant TFrmCliAncestro::ValOfVarArray(const Variant& Value, int ValIndex, const Variant& DefaultValue) {
    auto blank = [](const Variant& V) { return VarIsEmpty(V) || VarIsNull(V); };
    // A blank default becomes Null, and a blank element is not taken, so the answer is never
    // unassigned.
    Variant result = blank(DefaultValue) ? Null() : DefaultValue;
    // The bounds are tested before the element is read. With (5, Null) and a default of 0, index 0
    // gives 5, while indexes 1 and 2 give 0.
    if (VarIsArray(Value) && ValIndex >= VarArrayLowBound(Value) && ValIndex <= VarArrayHighBound(Value)
        && !blank(Value[ValIndex]))
        result = Value[ValIndex];
    return result;
}

// Cuts the text between two markers; "[BOF]" and "[EOF]" stand for the ends of the text. The
// search respects case, and a marker that is not found gives the empty text.
QString TFrmCliAncestro::CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB) {
    const bool fromStart = A == u"[BOF]"_s;
    const bool toEnd = B == u"[EOF]"_s;
    const qsizetype lengthA = fromStart ? 0 : A.size();
    const qsizetype lengthB = toEnd ? 0 : B.size();
    // 0-based positions; an empty marker does not occur, as on the platform.
    const qsizetype start = fromStart ? 0 : (A.isEmpty() ? -1 : S.indexOf(A));
    const qsizetype end = toEnd ? S.size() : (B.isEmpty() ? -1 : S.indexOf(B));
    if (start < 0 || end < 0)
        return {};
    const qsizetype from = IncludeAB ? start : start + lengthA;
    // In "SELECT A FROM T" with "SELECT" and "FROM" the positions are 0 and 9: without the markers
    // 9 - 0 - 6 = 3 characters, " A "; with them 9 - 0 + 4 = 13, "SELECT A FROM".
    const qsizetype length = IncludeAB ? end - start + lengthB : end - start - lengthA;
    return length > 0 ? S.mid(from, length) : QString();
}

// Builds a modal dialog with one radio button per option and answers the chosen index, or -1 when
// it is not accepted. Sizes follow from the texts: first the group grows, then the buttons are
// placed beside it, then the dialog is fitted around both.
int TFrmCliAncestro::InputOptionSelect(const QString& aCaption, const QStringList& aOptions, int aPreselected,
                                       const QString& aTitulo) {
    std::unique_ptr<TForm> dialog(new TForm(Application));
    dialog->SetName(u"dlgInputSelect"_s);
    dialog->SetPosition(poOwnerFormCenter);
    dialog->SetBorderStyle(bsDialog);
    dialog->Constraints()->SetMinWidth(287);
    dialog->Constraints()->SetMinHeight(102);
    dialog->SetBounds(dialog->Left(), dialog->Top(), 287, 102);
    dialog->SetCaption(Trim(aCaption));
    const QFontMetrics metrics(dialog->Font()->ToQFont());
    auto textWidth = [&](const QString& Text) { return metrics.horizontalAdvance(Text); };
    // Only widens, so a short option does not undo the width that a longer text needed.
    auto widenTo = [](TControl* Control, int Width) {
        if (Control->Width() < Width)
            Control->SetWidth(Width);
    };

    auto* group = new TRadioGroup(dialog.get());
    group->SetName(u"rdgTipSele"_s);
    group->SetParent(dialog.get());
    group->SetBounds(8, 8, 185, 24);
    group->SetCaption(Trim(aTitulo).isEmpty() ? u"Seleccione una opción"_s : Trim(aTitulo));
    widenTo(group, textWidth(group->Caption()) + 32);
    widenTo(group, textWidth(dialog->Caption()));
    group->Items()->Clear();
    for (const QString& option : aOptions) {
        const int count = group->Items()->Add(Trim(option)) + 1;
        group->SetHeight(28 * count);
        widenTo(group, textWidth(Trim(option)) + 32);
    }
    group->SetTabOrder(0);
    // A preselection outside the options is ignored.
    if (aPreselected >= 0 && aPreselected < group->Items()->Count())
        group->SetItemIndex(aPreselected);

    auto* ok = new TBitBtn(dialog.get());
    ok->SetName(u"btnOk"_s);
    ok->SetParent(dialog.get());
    ok->SetKind(bkOK);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetCaption(u"Aceptar"_s);
    ok->SetTabOrder(1);
    // Placed from the group's right edge, so this must come after the last option has widened the
    // group.
    ok->SetBounds(group->Left() + group->Width() + 8, 8, 75, 25);
    auto* cancel = new TBitBtn(dialog.get());
    cancel->SetName(u"btnCancel"_s);
    cancel->SetParent(dialog.get());
    cancel->SetKind(bkCancel);
    cancel->SetCaption(u"Cancelar"_s);
    cancel->SetTabOrder(2);
    cancel->SetBounds(ok->Left(), ok->Top() + ok->Height() + 8, 75, 25);

    if (dialog->ClientHeight() < group->Top() + group->Height() + 8)
        dialog->SetClientHeight(group->Top() + group->Height() + 8);
    // The 24 are three gaps of 8: left of the group, between group and buttons, and right of them.
    // A group of 185 and a button of 75 need 284.
    const int width = std::max(textWidth(dialog->Caption()) + 64, group->Width() + ok->Width() + 24);
    if (dialog->ClientWidth() < width)
        dialog->SetClientWidth(width);

    // The index is read while the dialog still exists; the controls belong to it and go with it on
    // return.
    return dialog->ShowModal() == mrOk ? group->ItemIndex() : -1;
}

// Walks the control tree and sets the children before their container. Windowed children are
// entered recursively and take the colour as well; the others, which hold no children, are only
// enabled or disabled. A colour of clNone leaves the present one.
void TFrmCliAncestro::PropagateEnable(TControl* pControl, bool Value, TColor aClEnabled, TColor aClDisabled) {
    if (const auto* parent = qobject_cast<TWinControl*>(pControl)) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* child = parent->Controls(i);
            if (qobject_cast<TWinControl*>(child))
                PropagateEnable(child, Value, aClEnabled, aClDisabled);
            else
                child->SetEnabled(Value);
        }
    }
    pControl->SetEnabled(Value);
    // Every control of the layer publishes Color.
    if (const TColor color = Value ? aClEnabled : aClDisabled; color != clNone)
        pControl->SetColor(color);
}

void TFrmCliAncestro::PropagateEnable(const QList<TControl*>& pControls, bool Value, TColor aClEnabled,
                                      TColor aClDisabled) {
    for (TControl* control : pControls)
        PropagateEnable(control, Value, aClEnabled, aClDisabled);
}

// Needed beside the other overload because a list of TWinControl pointers does not convert to a
// list of TControl pointers.
void TFrmCliAncestro::PropagateEnable(const QList<TWinControl*>& pControls, bool Value, TColor aClEnabled,
                                      TColor aClDisabled) {
    for (TWinControl* control : pControls)
        PropagateEnable(control, Value, aClEnabled, aClDisabled);
}

// The platform's composited window style has no counterpart to set: Qt paints every widget
// tree double-buffered already.
void TFrmCliAncestro::SetPageControlTab(TPageControl* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                                        bool HideTabs) {
    if (HideTabs)
        for (int i = 0; i < aPageControl->PageCount(); ++i)
            if (aPageControl->Pages(i)->TabVisible())
                aPageControl->Pages(i)->SetTabVisible(false);
    // An index out of range keeps the page that is active.
    if (aPageIndex >= 0 && aPageIndex < aPageControl->PageCount())
        aPageControl->SetActivePage(aPageControl->Pages(aPageIndex));
    // Must come last, since the loop above also hides the tab of the page that ends up active.
    // With three pages, HideTabs, index 1 and a visible active tab, only the second tab shows.
    if (TTabSheet* active = aPageControl->ActivePage())
        active->SetTabVisible(ActivePageTabVisible);
}

void TFrmCliAncestro::CenterControl(TControl* aControl, const TControl* aParent, bool doVertical) {
    if (doVertical)
        aControl->SetTop(aParent->Height() / 2 - aControl->Height() / 2);
    // Uses the full width of aParent, and each half is cut to a whole number: 101 and 24 give 50 -
    // 12 = 38. A control wider than aParent gets a negative position.
    aControl->SetLeft(aParent->Width() / 2 - aControl->Width() / 2);
}

void TFrmCliAncestro::ExportarConDetalle_Agregar(TClientDataSet* aDataSet, const QString& aTitulo,
                                                 TNotifyEvent aOnBeforeExport) {
    if (!gLstExportarConDetalle)
        gLstExportarConDetalle = std::make_unique<TVDatasetToExportList>();
    gLstExportarConDetalle->Add(aDataSet, aTitulo, std::move(aOnBeforeExport));
}

void TFrmCliAncestro::ExportarConDetalle_Eliminar(TClientDataSet* aDataSet) {
    // Removing a dataset that was not added, or before any was, does nothing.
    if (!gLstExportarConDetalle)
        return;
    if (const int index = gLstExportarConDetalle->IndexOf(aDataSet); index >= 0)
        gLstExportarConDetalle->Delete(index);
}

// Guards an action that must not start over unsaved edits: it raises an error while the dataset is
// editing or inserting and changes nothing. The dataset must not be null.
void TFrmCliAncestro::ValidarDtsState(const TDataSet* pDtsValidar) {
    if (pDtsValidar->State() == dsEdit || pDtsValidar->State() == dsInsert)
        throw VelkorException(u"Hay cambios pendientes que deben ser aplicados y/o cancelados antes de continuar. "
                              "Valide por favor."_s);
}

void TFrmCliAncestro::MostrarLibreriasVinculadas(QObject*) {
    // The dialog is found by its registered class name, so this unit needs no include of it; the
    // class has to be registered by the time this runs.
    const TComponentClass* dialogClass = FindComponentClass(u"TDlgDependInfo"_s);
    if (!dialogClass)
        throw EComponentError(u"Class TDlgDependInfo not found"_s);
    std::unique_ptr<TComponent> dialog(dialogClass->Create(this));
    dialog->AfterConstruction();
    auto* form = qobject_cast<TCustomForm*>(dialog.get());
    if (!form)
        throw EComponentError(u"Invalid class typecast"_s);
    form->ShowModal();
}

// Runs a one-parameter query on the caller's dataset and answers COD_LANG, or 0 for no row or a
// null. The order matters: the dataset is closed before its text changes, the parameter is looked
// up under the new text, and its value is set before opening. Whatever the dataset held before is
// lost, and it is left closed.
qint16 TFrmCliAncestro::LeerLenguaje(TClientDataSet* pCdsTemporal, const QString& aSQL, const QString& aParam,
                                     const std::function<void(TParam*)>& aAsignar) {
    pCdsTemporal->Close();
    pCdsTemporal->SetCommandText(aSQL);
    aAsignar(pCdsTemporal->Params()->ParamByName(aParam));
    pCdsTemporal->Open();
    const TField* field = pCdsTemporal->FieldByName(u"COD_LANG"_s);
    const qint32 lenguaje = pCdsTemporal->IsEmpty() || field->IsNull() ? 0 : field->AsInteger();
    pCdsTemporal->Close();
    return qint16(lenguaje);
}

void TFrmCliAncestro::InicLanguage(TClientDataSet* pCdsTemporal, const QString& gStCodiUsua,
                                   const QString& gStNombProg) {
    if (!pCdsTemporal)
        return;
    const qint16 lenguaje =
        LeerLenguaje(pCdsTemporal, u"SELECT COD_LANG\r\nFROM GN_USUAR\r\nWHERE UPPER(COD_USUA) = :PST_COD_USUA"_s,
                     u"PST_COD_USUA"_s, [&](TParam* P) { P->SetAsString(gStCodiUsua); });
    // The same dataset serves the next query, which is possible because LeerLenguaje leaves it
    // closed.
    CargarLenguaje(pCdsTemporal, lenguaje, gStNombProg);
}

// The same as for a user, but with the language of the company; 0 again means that none is set.
void TFrmCliAncestro::InicLanguage(TClientDataSet* pCdsTemporal, qint16 gSmCodEmpr, const QString& gStNombProg) {
    if (!pCdsTemporal)
        return;
    const qint16 lenguaje =
        LeerLenguaje(pCdsTemporal, u"SELECT COD_LANG\r\nFROM GN_EMPRE\r\nWHERE UPPER(COD_EMPR) = :PSM_COD_EMPR"_s,
                     u"PSM_COD_EMPR"_s, [&](TParam* P) { P->SetAsSmallInt(gSmCodEmpr); });
    CargarLenguaje(pCdsTemporal, lenguaje, gStNombProg);
}

QString TFrmCliAncestro::DireccionServicio(TClientDataSet* pCdsTemporal) {
    pCdsTemporal->Close();
    pCdsTemporal->SetCommandText(u"SELECT WES_URLU\r\nFROM GN_WEBSE\r\nWHERE UPPER(TIP_SERV) = :PST_TIP_SERV"_s);
    pCdsTemporal->Params()->ParamByName(u"PST_TIP_SERV"_s)->SetAsString(u"EML"_s);
    pCdsTemporal->Open();
    QString direccion;
    // Takes the first address that is not blank; without one the answer is empty, which
    // CargarLenguaje then refuses. The query gives no order, so among several addresses the
    // database decides.
    for (pCdsTemporal->First(); direccion.isEmpty() && !pCdsTemporal->Eof(); pCdsTemporal->Next())
        direccion = Trim(pCdsTemporal->FieldByName(u"WES_URLU"_s)->AsString());
    pCdsTemporal->Close();
    return direccion;
}

void TFrmCliAncestro::CargarLenguaje(TClientDataSet* pCdsTemporal, qint16 pSmCodLang, const QString& pStNombProg) {
    const QString direccion = DireccionServicio(pCdsTemporal);
    // Without a positive language code or a usable address the service is not called and the
    // translators keep their texts.
    if (pSmCodLang <= 0 || !EsDireccionWeb(direccion))
        return;
    auto* registrado = gLstComponentes ? qobject_cast<TVLngDefi*>(gLstComponentes->ItemByName(u"VLngDefiVelkor"_s))
                                       : nullptr;
    TIDRELClientObject cliente;
    cliente.SetURL(direccion);
    // Only the service call and the handing out of its texts lie inside the try; errors of the
    // database reads above reach the caller.
    try {
        Variant dataOut;
        QString error;
        // A result other than 0 is a failure; its text is dropped, because the form can go on
        // untranslated.
        if (cliente.Especificacion(VarArrayOf({Variant(pSmCodLang), pStNombProg}), dataOut, error) != 0)
            return;
        if (!registrado)
            return;
        registrado->SetJsonText(VarToStr(dataOut[0]));
        // Passes the registered translator's text on to the form's own translators. The class must
        // match exactly, descendants are left out, and that test is what makes the static_cast
        // valid.
        for (int i = 0; i < ComponentCount(); ++i)
            if (Components(i)->metaObject() == &TVLngDefi::staticMetaObject)
                static_cast<TVLngDefi*>(Components(i))->SetJsonText(registrado->JsonText());
    } catch (const std::exception&) {
        // The screens stay as they are.
    }
}

// Lists the registered translator first, if there is one, and then those of this form in component
// order; the Traducir methods run them in that order. The list may be empty, and then nothing is
// translated.
QList<TVLngDefi*> TFrmCliAncestro::Traductores() const {
    QList<TVLngDefi*> traductores;
    if (gLstComponentes)
        if (auto* registrado = qobject_cast<TVLngDefi*>(gLstComponentes->ItemByName(u"VLngDefiVelkor"_s)))
            traductores.append(registrado);
    for (int i = 0; i < ComponentCount(); ++i)
        if (Components(i)->metaObject() == &TVLngDefi::staticMetaObject)
            traductores.append(static_cast<TVLngDefi*>(Components(i)));
    return traductores;
}

// Applies the texts already loaded and does not fetch any itself.
void TFrmCliAncestro::Traducir(TForm* aForm) {
    for (TVLngDefi* traductor : Traductores())
        traductor->Translate(aForm);
}

void TFrmCliAncestro::Traducir(TDataModule* aDataModule) {
    for (TVLngDefi* traductor : Traductores())
        traductor->Translate(aDataModule);
}
