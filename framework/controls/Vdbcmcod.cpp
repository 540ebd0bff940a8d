/*
 * Keeps a combo box and a dataset field in step, translating between the code stored in the field
 * and the description on screen. DataChange turns the field's code into an item, and UpdateData
 * turns the chosen item back into a code. Both rely on the item list and the code list sharing
 * indexes, so replacing either list selects again from the field.
 */
#include "framework/controls/Vdbcmcod.h"

#include "platform/vcl/ClassRegistry.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
const vcl::TClassRegistration<TDBCmbCodigoBox> Registration;
}

TDBCmbCodigoBox::TDBCmbCodigoBox(vcl::TComponent* AOwner) : vcl::TDBComboBox(AOwner) {}

TDBCmbCodigoBox::~TDBCmbCodigoBox() = default;

void TDBCmbCodigoBox::SetItems(vcl::TStrings* Value) {
    Items()->Assign(Value);
    DataChange();
}

void TDBCmbCodigoBox::SetCodigos(vcl::TStrings* Value) {
    FCodigos.Assign(Value);
    DataChange();
}

// In the editable styles the text may have been typed: the chosen item is the one it names.
int TDBCmbCodigoBox::ItemElegido() {
    const int index = ItemIndex();
    if (Style() == vcl::csDropDownList)
        return index;
    const QString text = Text();
    // The current index wins when its text matches, so with two items both named A, choosing the
    // second gives 1, where a search would give 0.
    if (index >= 0 && Items()->Get(index) == text)
        return index;
    return Items()->IndexOf(text);
}

QString TDBCmbCodigoBox::CodigoSeleccionado() {
    const int index = ItemElegido();
    // With three items and two codes, choosing the third gives an empty code instead of reading
    // past the list.
    return index >= 0 && index < FCodigos.Count() ? FCodigos.Get(index) : QString();
}

void TDBCmbCodigoBox::SeleccionarCodigo(const QString& Codigo) {
    const int index = Codigo.isEmpty() ? -1 : FCodigos.IndexOf(Codigo);
    const QString text = index >= 0 && index < Items()->Count() ? Items()->Get(index) : QString();
    // Comparing the index alone would miss typed text that replaced the item's text without moving
    // the index.
    if (index == ItemIndex() && Text() == text)
        return;
    SetItemIndex(index);
    // Setting the index leaves a typed text in the edit part.
    if (QLineEdit* edit = WidgetAs<QComboBox>()->lineEdit())
        edit->setText(text);
}

void TDBCmbCodigoBox::DataChange() {
    const vcl::TField* field = Field();
    SeleccionarCodigo(field ? field->Text() : QString());
}

void TDBCmbCodigoBox::UpdateData() { Field()->SetText(CodigoSeleccionado()); }
