// The report headers go first: their colour constants and the controls' must not meet in reverse.
#include "platform/report/Report.h"
#include "platform/report/ReportBands.h"
#include "platform/report/ReportComponents.h"

#include "framework/forms/UCliAncestro.h"
#include "framework/forms/UVLngDefi.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DataSetProvider.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceWriter.h"
#include "platform/vcl/StdCtrls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

using TPares = std::initializer_list<std::pair<const char*, const char*>>;

// Builds one section of the translation text, such as {"traducciones": [{"original": "Datos",
// "traducido": "Data"}]}. The pairs go into an array, so their order and any repeated originals
// survive; the test of duplicate keys relies on that.
QJsonObject Seccion(TPares Pares) {
    QJsonArray traducciones;
    for (const auto& [original, traducido] : Pares)
        traducciones.append(QJsonObject{{u"original"_s, QString::fromUtf8(original)},
                                        {u"traducido"_s, QString::fromUtf8(traducido)}});
    return QJsonObject{{u"traducciones"_s, traducciones}};
}

// A section without pairs is left out altogether instead of being written empty, so `Json({...})`
// with one argument yields a text with "texto" alone.
QString Json(TPares Texto, TPares Campo = {}, TPares Etiqueta = {}) {
    QJsonObject raiz;
    if (Texto.size()) raiz[u"texto"_s] = Seccion(Texto);
    if (Campo.size()) raiz[u"campo"_s] = Seccion(Campo);
    if (Etiqueta.size()) raiz[u"etiqueta"_s] = Seccion(Etiqueta);
    return QString::fromUtf8(QJsonDocument(raiz).toJson());
}

// The owner destroys the component. With a null owner the caller must do it, as the fixture does
// through FFuenteOtros. The name matters beyond lookup: an item of Controles without a label of
// its own uses it as its label.
template <class T>
T* Nuevo(TComponent* Owner, const QString& Name) {
    auto* c = new T(Owner);
    c->SetName(Name);
    return c;
}

// The field belongs to the form or module, not to the dataset. It must be attached before
// `CreateDataSet()`, which builds the dataset from the fields it has by then.
TField* Campo(TComponent* Owner, TDataSet* DataSet, const QString& Name, const QString& Label) {
    auto* field = new TStringField(Owner);
    field->SetFieldName(Name);
    field->SetDisplayLabel(Label);
    field->SetDataSet(DataSet);
    return field;
}

// A small screen: a button, a check box, an edit, a combo, a label on a data-aware edit bound to
// another dataset's COD_EMPL, and a data source on the employees.
class Pantalla : public ::testing::Test {
protected:
    // Some tests call this again in a loop to get an untouched screen and a component without
    // dictionaries. The order makes that possible: replacing FForm destroys the old form and its
    // bound edit first, and only then does resetting FFuenteOtros release the old data source.
    void SetUp() override {
        FForm.reset(CreateForm<TFrmCliAncestro>(nullptr));
        Boton = Nuevo<TButton>(FForm.get(), u"BtnDatos"_s);
        Boton->SetCaption(u"Datos"_s);
        // The blanks around the hint and its lower case are there to be ignored: the key "Abrir
        // Datos" has to match it.
        Boton->SetHint(u"  abrir datos "_s);
        Check = Nuevo<TCheckBox>(FForm.get(), u"ChkHoja"_s);
        Check->SetCaption(u"Uno por Hoja"_s);
        Edit = Nuevo<TEdit>(FForm.get(), u"EdtNombre"_s);
        Edit->SetHint(u"Nombre"_s);
        Combo = Nuevo<TComboBox>(FForm.get(), u"CmbOrden"_s);
        Combo->Items()->SetText(u"Identificación\r\nAlfabetico\r\nCargo\r\n"_s);
        // A selection other than the first lets the tests see that rewriting the items keeps it.
        Combo->SetItemIndex(1);
        Empleados = Nuevo<TClientDataSet>(FForm.get(), u"CdsEmpleados"_s);
        Codigo = Campo(FForm.get(), Empleados, u"COD_EMPL"_s, u"Código"_s);
        Nombre = Campo(FForm.get(), Empleados, u"NOM_EMPL"_s, u"Nombre"_s);
        Empleados->CreateDataSet();
        Fuente = Nuevo<TDataSource>(FForm.get(), u"DtsEmpleados"_s);
        Fuente->SetDataSet(Empleados);
        auto* otros = Nuevo<TClientDataSet>(FForm.get(), u"CdsOtros"_s);
        Campo(FForm.get(), otros, u"COD_EMPL"_s, u"Código"_s);
        otros->CreateDataSet();
        auto* fuenteOtros = Nuevo<TDataSource>(nullptr, u"DtsOtros"_s);  // not the form's: the field pass must not reach it
        FFuenteOtros.reset(fuenteOtros);
        fuenteOtros->SetDataSet(otros);
        DBEdit = Nuevo<TDBEdit>(FForm.get(), u"EdtCodigo"_s);
        DBEdit->SetDataSource(fuenteOtros);
        // The leading blank and the lower case must not stop this name from matching COD_EMPL.
        DBEdit->SetDataField(u" cod_empl"_s);
        Etiqueta = Nuevo<TLabel>(FForm.get(), u"LblCodigo"_s);
        Etiqueta->SetCaption(u"Cod."_s);
        // This link is the label's only way to a field: from the label to the edit, and from the
        // edit to its data field name.
        Etiqueta->SetFocusControl(DBEdit);
        Lng = Nuevo<TVLngDefi>(FForm.get(), u"VLngDefi1"_s);
    }

    std::unique_ptr<TDataSource> FFuenteOtros;  // outlives the form's edit bound to it
    // Declared after FFuenteOtros because members are destroyed in reverse order, so the form goes
    // first.
    std::unique_ptr<TFrmCliAncestro> FForm;
    // This pointer and those below belong to FForm. They are valid until the form is replaced, and
    // `SetUp()` then sets them all anew.
    TButton* Boton;
    TCheckBox* Check;
    TEdit* Edit;
    TComboBox* Combo;
    TClientDataSet* Empleados;
    TField *Codigo, *Nombre;
    TDataSource* Fuente;
    TDBEdit* DBEdit;
    TLabel* Etiqueta;
    TVLngDefi* Lng;
};

TEST_F(Pantalla, TranslatesCaptionsHintsItemsAndFields) {
    // The keys differ from the screen in case and blanks, " One per page " has blanks to be
    // trimmed from the result, and "Identificación" has no entry at all, so that item must stay as
    // it is.
    Lng->SetJsonText(Json({{"datos", "Data"},
                           {"Abrir Datos", "Open the data"},
                           {"uno por hoja", " One per page "},
                           {"Alfabetico", "Alphabetic"},
                           {"Cargo", "Position"},
                           {"Código", "Code"},
                           {"Nombre", "Name"}},
                          {{"cod_empl", "Employee code"}}));
    Lng->Translate(FForm.get());
    EXPECT_EQ(Boton->Caption(), u"Data"_s);
    EXPECT_EQ(Boton->Hint(), u"Open the data"_s);
    EXPECT_EQ(Check->Caption(), u"One per page"_s);
    EXPECT_EQ(Edit->Hint(), u"Name"_s);
    EXPECT_EQ(Combo->Items()->CommaText(), u"Identificación,Alphabetic,Position"_s);
    // The items were rewritten, yet the selection is still on the second one.
    EXPECT_EQ(Combo->ItemIndex(), 1);
    // The field pass runs after the plain-text pass: the field dictionary wins.
    EXPECT_EQ(Codigo->DisplayLabel(), u"Employee code"_s);
    // NOM_EMPL has no entry in the field section, so the plain text translation remains.
    EXPECT_EQ(Nombre->DisplayLabel(), u"Name"_s);
    // A label on a control bound to COD_EMPL, whatever its dataset.
    EXPECT_EQ(Etiqueta->Caption(), u"Employee code"_s);
}

// Only A to Z are folded: "Código" and "CóDIGO" give the same key because the ó is equal in both,
// while "CÓDIGO" keeps its Ó and does not match.
TEST_F(Pantalla, KeysIgnoreBlanksAndAsciiCaseOnly) {
    const struct {
        const char* caption;
        TPares texto;
        const char* expected;
    } cases[] = {
        {"Datos", {{"DATOS", "first"}, {"  datos\t", "second"}}, "second"},  // one key: the later entry wins
        {"Código", {{"CÓDIGO", "Code"}}, "Código"},                         // accented letters keep their case
        {"Código", {{"cÓdigo", "Code"}}, "Código"},
        {"Código", {{"CóDIGO", "Code"}}, "Code"},
        {"", {{"", "Empty"}}, ""},                                         // a blank caption is not looked up
        {"  ", {{"", "Empty"}}, "  "},
    };
    for (const auto& c : cases) {
        // A component keeps the dictionaries of its first text, so each case needs a new one.
        SetUp();
        Boton->SetCaption(QString::fromUtf8(c.caption));
        Lng->SetJsonText(Json(c.texto));
        Lng->Translate(FForm.get());
        EXPECT_EQ(Boton->Caption(), QString::fromUtf8(c.expected)) << c.caption;
    }
}

TEST_F(Pantalla, BuildsItsDictionariesOnceFromTheFirstText) {
    // Blank texts must not count as the first text; otherwise the real one set below would be
    // ignored.
    for (const char* blank : {"", " \r\n "}) {
        Lng->SetJsonText(QString::fromUtf8(blank));
        Lng->Translate(FForm.get());
    }
    EXPECT_EQ(Boton->Caption(), u"Datos"_s);
    Lng->SetJsonText(Json({{"Datos", "Data"}}));
    Lng->Translate(FForm.get());
    EXPECT_EQ(Boton->Caption(), u"Data"_s);
    // The button already reads "Data", so another control is given the original text to show which
    // dictionary answers: "Data" comes from the first text, "Daten" would come from the second.
    Check->SetCaption(u"Datos"_s);
    Lng->SetJsonText(Json({{"Datos", "Daten"}, {"Nombre", "Name"}}));
    Lng->Translate(FForm.get());
    EXPECT_EQ(Check->Caption(), u"Data"_s);  // the first text's dictionaries stay
    // "Nombre" appears only in the later text, so nothing translates it.
    EXPECT_EQ(Edit->Hint(), u"Nombre"_s);
}

// Each text breaks the expected shape at a different level: no JSON at all, an array as the root,
// an object where the list belongs, entries that are not objects, and an entry without its
// original. Every one has to be passed over without an exception.
TEST_F(Pantalla, TextsThatAreNotTranslationsChangeNothing) {
    for (const char* json : {"not json", "[1, 2]", R"({"texto": {"traducciones": {"original": "Datos"}}})",
                             R"({"texto": {"traducciones": ["Datos", 3]}, "campo": []})",
                             R"({"texto": {"traducciones": [{"traducido": "Ninguno"}]}})"}) {
        SetUp();
        Lng->SetJsonText(QString::fromUtf8(json));
        EXPECT_NO_THROW(Lng->Translate(FForm.get())) << json;
        EXPECT_EQ(Boton->Caption(), u"Datos"_s) << json;
        EXPECT_EQ(Codigo->DisplayLabel(), u"Código"_s) << json;
    }
    // Lenient parsing: a trailing comma is accepted.
    SetUp();
    // Written by hand because `Json()` cannot produce it: one extra comma closes the list and
    // another closes the root object, and strict JSON refuses both.
    Lng->SetJsonText(u"{\"texto\": {\"traducciones\": [{\"original\": \"Datos\", \"traducido\": \"Data\"},]},}"_s);
    Lng->Translate(FForm.get());
    EXPECT_EQ(Boton->Caption(), u"Data"_s);
}

TEST_F(Pantalla, LabelPassUsesTheActiveItemsOfControles) {
    Boton->SetHint(u"Datos"_s);
    TVLngGdControlItem* boton = Lng->Controles()->Add();
    boton->SetControl(Boton);
    boton->SetEtiqueta(u" lbl_datos "_s);
    // Returns here to the default label, so this item is looked up as "EdtNombre".
    Lng->Controles()->Add()->SetControl(Edit);  // the label is the control's name
    TVLngGdControlItem* combo = Lng->Controles()->Add();
    combo->SetControl(Combo);
    combo->SetEtiqueta(u"LBL_ORDEN"_s);
    // These lines pair with the combo's items by position. "ID" has no entry, so item 0 stays;
    // "ALFA" finds "alfa", so item 1 becomes "By name"; there is no third line, so "Cargo" stays.
    combo->Strings()->SetText(u"ID\r\nALFA\r\n"_s);
    TVLngGdControlItem* apagado = Lng->Controles()->Add();
    apagado->SetControl(Check);
    // The dictionary does have an entry for "ChkHoja", so only this flag keeps the check box from
    // being translated.
    apagado->SetActivo(false);
    // The plain text entry matches nothing on the screen, so all the changes checked below come
    // from the label section.
    Lng->SetJsonText(Json({{"Sin uso", "-"}}, {},
                          {{"LBL_DATOS", "Data"},
                           {"EdtNombre", "Full name"},
                           {"alfa", "By name"},
                           {"ChkHoja", "Never"},
                           {"LBL_ORDEN", "Order"}}));
    Lng->Translate(FForm.get());
    EXPECT_EQ(Boton->Caption(), u"Data"_s);
    EXPECT_EQ(Boton->Hint(), u"Datos"_s);  // the caption takes the label; the hint is left
    // An edit has no caption, so its label ends up in the hint.
    EXPECT_EQ(Edit->Hint(), u"Full name"_s);
    EXPECT_EQ(Combo->Items()->CommaText(), u"Identificación,\"By name\",Cargo"_s);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->Hint(), u"Order"_s);  // no caption: the label goes to the hint
    EXPECT_EQ(Check->Caption(), u"Uno por Hoja"_s);
    EXPECT_EQ(Etiqueta->Caption(), u"Cod."_s);  // no item for it
    // Four items were added and one is switched off.
    EXPECT_EQ(Lng->Controles()->CountActivos(), 3);
}

TEST(VLngDefi, DataModuleReportTextsAndProvidersSkipped) {
    TDataModule module(nullptr);
    auto* report = Nuevo<TfrxReport>(&module, u"frxReporte"_s);
    auto* page = Nuevo<TfrxReportPage>(&module, u"Page1"_s);
    // The parents form the chain from report to page to band to memo, while the module owns every
    // one of them.
    page->SetParent(report);
    auto* band = Nuevo<TfrxMasterData>(&module, u"MasterData1"_s);
    band->SetParent(page);
    auto* memo = Nuevo<TfrxMemoView>(&module, u"Memo1"_s);
    memo->SetParent(band);
    memo->SetText(u" Tipos de Nómina "_s);
    auto* sys = Nuevo<TfrxSysMemoView>(&module, u"SysMemo1"_s);
    sys->SetParent(band);
    // The same words as in the memo, so the translation is available and the system memo is left
    // alone because of its class.
    sys->SetText(u"Tipos de Nómina"_s);
    auto* cds = Nuevo<TClientDataSet>(&module, u"CdsDatos"_s);
    TField* campo = Campo(&module, cds, u"COD_EMPR"_s, u"Empresa"_s);
    auto* provider = Nuevo<TDataSetProvider>(&module, u"DtsPDatos"_s);
    // A provider also points at the dataset, but translation does not follow that link.
    provider->SetDataSet(cds);

    TVLngDefi lng(nullptr);
    lng.SetJsonText(Json({{"Tipos de Nómina", "Payroll types"}, {"Empresa", "Company"}}));
    lng.Translate(&module);
    // Compared without surrounding blanks, so only the words count here.
    EXPECT_EQ(memo->Text().trimmed(), u"Payroll types"_s);
    EXPECT_EQ(sys->Text(), u"Tipos de Nómina"_s);
    EXPECT_EQ(campo->DisplayLabel(), u"Empresa"_s);  // reached only through the provider

    auto* fuente = Nuevo<TDataSource>(&module, u"DtsDatos"_s);
    // Now a data source leads to the same dataset, and the second `Translate` reaches the field.
    // The memo already reads "Payroll types", which is no key, so it does not change again.
    fuente->SetDataSet(cds);
    lng.Translate(&module);
    EXPECT_EQ(campo->DisplayLabel(), u"Company"_s);
}

// The registry's component is also the form's own, so it translates twice: the second time it
// looks up what the first time wrote. The form's other components translate in between.
TEST_F(Pantalla, TraducirAppliesTheRegistryComponentAndTheFormsOwn) {
    gLstComponentes = std::make_unique<TVListComponents>();
    auto* registrado = Nuevo<TVLngDefi>(FForm.get(), u"VLngDefiVelkor"_s);
    gLstComponentes->Add(registrado);
    // The caption goes from "Datos" to "Data" through the registry, then Lng turns "Data" into
    // "Never", and the second turn of this component finds no entry for "Never". "Info" would
    // appear only if this component took its second turn before Lng, which was created earlier in
    // `SetUp()`.
    registrado->SetJsonText(Json({{"Datos", "Data"}, {"Data", "Info"}}));
    Lng->SetJsonText(Json({{"Data", "Never"}, {"Uno por Hoja", "One per page"}}));
    Boton->SetHint(QString());
    FForm->Traducir(FForm.get());
    EXPECT_EQ(Boton->Caption(), u"Never"_s);
    EXPECT_EQ(Check->Caption(), u"One per page"_s);

    TDataModule module(nullptr);
    auto* cds = Nuevo<TClientDataSet>(&module, u"CdsDatos"_s);
    TField* campo = Campo(&module, cds, u"NOM"_s, u"Datos"_s);
    Nuevo<TDataSource>(&module, u"DtsDatos"_s)->SetDataSet(cds);
    // The module owns no translation component, so the registry's and the form's are applied to
    // it, with the same chain from "Datos" to "Never".
    FForm->Traducir(&module);
    EXPECT_EQ(campo->DisplayLabel(), u"Never"_s);
    // The list is global: left in place, it would reach later tests with a component whose form is
    // gone.
    gLstComponentes.reset();
}

TEST(VLngGdControlList, ItemsNamesAndOwner) {
    TForm* form = CreateForm<TFrmCliAncestro>(nullptr);
    std::unique_ptr<TForm> guard(form);
    auto* edit = Nuevo<TEdit>(form, u"EdtUno"_s);
    // Lives on the stack although the form owns it. Being declared after the guard, it is
    // destroyed first and leaves the form's list, so the form does not try to delete it.
    TVLngDefi lng(form);
    TVLngGdControlList* lista = lng.Controles();
    TVLngGdControlItem* primero = lista->Add();
    EXPECT_TRUE(primero->Activo());
    // Without a control the display name is built from the item's position.
    EXPECT_EQ(primero->DisplayName(), u"Control 0"_s);
    primero->SetControl(edit);
    // Setting the control fills an empty label with the control's name.
    EXPECT_EQ(primero->Etiqueta(), u"EdtUno"_s);
    EXPECT_EQ(primero->DisplayName(), u"EdtUno (EdtUno)"_s);
    EXPECT_EQ(primero->Owner(), form);
    primero->SetEtiqueta(u"LBL"_s);
    primero->SetControl(edit);
    EXPECT_EQ(primero->Etiqueta(), u"LBL"_s);  // a label that is set stays
    EXPECT_EQ(primero->DisplayName(), u"LBL (EdtUno)"_s);

    TVLngGdControlItem* inicio = lista->Insert(0);
    EXPECT_EQ(lista->Items(0), inicio);
    EXPECT_EQ(lista->Items(1), primero);
    // The position is worked out at the time of the call: the new item is now number 0, the place
    // that the first one had before.
    EXPECT_EQ(inicio->DisplayName(), u"Control 0"_s);
    // Assigns into the item at index 0 instead of replacing it, so `inicio` still points to a live
    // item of the list.
    lista->SetItems(0, primero);  // copies only the control
    EXPECT_EQ(inicio->Control(), edit);
    EXPECT_EQ(inicio->Etiqueta(), u"EdtUno"_s);
    // Gives the source some lines, so that the empty ones in the copy below mean something.
    primero->Strings()->SetText(u"a\r\nb\r\n"_s);

    // Assigning the list copies each item as the item copies itself: the control alone, so the
    // copy's label is the control's name and its list items are empty.
    TVLngDefi copia(nullptr);
    copia.SetControles(lista);
    ASSERT_EQ(copia.Controles()->Count(), 2);
    EXPECT_EQ(copia.Controles()->Items(1)->Control(), edit);
    EXPECT_EQ(copia.Controles()->Items(1)->Etiqueta(), u"EdtUno"_s);
    EXPECT_EQ(copia.Controles()->Items(1)->Strings()->Count(), 0);
    // Each item has its own list of strings; sharing it would let a change in one item reach the
    // other.
    EXPECT_NE(copia.Controles()->Items(1)->Strings(), primero->Strings());
    primero->SetActivo(false);
    EXPECT_EQ(lista->CountActivos(), 1);

    // Destroying the control has to clear the item's pointer, which would otherwise dangle. The
    // edit also leaves its form, so the guard does not delete it twice.
    delete edit;
    EXPECT_EQ(primero->Control(), nullptr);
    EXPECT_EQ(primero->Owner(), form);  // the owner stored last
    EXPECT_EQ(TVLanguage{u"Data"_s}.ToJson(), u"{\"TRA_DUCC\":\"Data\"}"_s);
}

// Activo is written whatever its value, the default true included.
TEST(VLngGdControlList, ActivoIsAlwaysWritten) {
    TForm* form = CreateForm<TFrmCliAncestro>(nullptr);
    std::unique_ptr<TForm> guard(form);
    // Created on the heap and owned by the form, so the form destroys it and the writer reaches it
    // as one of the form's components.
    auto* lng = new TVLngDefi(form);
    lng->SetName(u"VLngDefi1"_s);
    lng->Controles()->Add();
    lng->Controles()->Add()->SetActivo(false);
    const QString texto = WriteComponentResource(form);
    // One item was left at its default and the other switched off, so each value must appear
    // exactly once. Delphi streaming normally omits a property that equals its default, which
    // would make this count 0.
    EXPECT_EQ(texto.count(u"Activo = True"_s), 1) << texto.toStdString();
    EXPECT_EQ(texto.count(u"Activo = False"_s), 1) << texto.toStdString();
}

}  // namespace
