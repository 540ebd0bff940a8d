/*
 * Checks a combo that keeps a list of codes beside its items, first through reading and writing a
 * form resource and then through its setters. The item index is the one link between the two
 * lists, and CodigoElegido follows it to find the code of the selected item.
 */
#include "framework/controls/VsCmCod.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Written in the writer's order, so it must come back unchanged.
const QString Operadores = uR"(object Root: TDataModule
  object VsCmbCodigo1: TVsCmbCodigo
    Style = csDropDownList
    Items.Strings = (
      'x=y Igual'
      'x<>y No Igual'
      'x>y Mayor')
    ItemIndex = 1
    Text = 'x<>y No Igual'
    Codigos.Strings = (
      '='
      '<>'
      '>')
  end
end
)"_s;

// With nothing selected the index is -1, so an empty text is returned instead of reading the list
// out of range.
QString CodigoElegido(TVsCmbCodigo* Combo) {
    const int index = Combo->ItemIndex();
    return index < 0 ? QString() : Combo->Codigos()->Get(index);
}

}  // namespace

TEST(VsCmbCodigo, ResourceRoundTripKeepsCodesBehindItems) {
    TDataModule root(nullptr);
    TResourceReader().ReadRoot(&root, {{u"operadores"_s, ParseFormResource(Operadores, u"operadores"_s)}});
    auto* combo = qobject_cast<TVsCmbCodigo*>(root.FindComponent(u"VsCmbCodigo1"_s));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(CodigoElegido(combo), u"<>"_s);
    // Written before the selection is changed below, because ItemIndex and Text are part of the
    // output.
    EXPECT_EQ(WriteComponentResource(&root).toStdString(), Operadores.toStdString());

    const struct { int index; const char* code; } cases[] = {{0, "="}, {2, ">"}, {-1, ""}};
    for (const auto& c : cases) {
        combo->SetItemIndex(c.index);
        EXPECT_EQ(CodigoElegido(combo), QString::fromUtf8(c.code)) << c.index;
    }
}

TEST(VsCmbCodigo, CodesAreACopyPairedByIndexOnly) {
    TVsCmbCodigo combo(nullptr);
    TStringList codes;
    codes.SetText(u"B\r\nA\r\n"_s);
    combo.SetCodigos(&codes);
    codes.Clear();
    EXPECT_EQ(combo.Codigos()->Text(), u"B\r\nA\r\n"_s);  // the setter copies

    // Sorting reorders the items alone: the form must fill both lists in the same order.
    combo.Items()->SetText(u"Beta\r\nAlfa\r\n"_s);
    // After sorting, index 0 holds Alfa but still the code B that was entered for Beta.
    combo.SetSorted(true);
    EXPECT_EQ(combo.Items()->Get(0), u"Alfa"_s);
    EXPECT_EQ(combo.Codigos()->Get(0), u"B"_s);
}
