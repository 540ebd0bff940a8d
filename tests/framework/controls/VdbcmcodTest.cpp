/*
 * Checks a data-bound combo that shows a word while the field stores a code, the two lists being
 * paired by index. The fixture joins an in-memory dataset, a data source and the combo; the tests
 * move the record or act on the Qt widget, then read the combo's text, the field and the dataset
 * state. A choice starts an edit, and the stored code is read after posting. The last test builds
 * the same kind of binding from resource text.
 */
#include "framework/controls/Vdbcmcod.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ResourceReader.h"
#include "tests/platform/db/DbFixtures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Alert notes: the priority field holds the code, the combo shows its word.
class Prioridad : public testing::Test {
protected:
    Prioridad() {
        Source.SetDataSet(Notas.get());
        Combo.SetStyle(csDropDownList);
        Combo.Items()->SetText(u"Alta\r\nMedia\r\nBaja\r\nOtra\r\n"_s);
        Combo.Codigos()->SetText(u"0\r\n1\r\n2\r\nx\r\n"_s);
        Combo.SetDataField(u"PRI_ALER"_s);
        Combo.SetDataSource(&Source);
    }

    QComboBox* Widget() { return static_cast<QComboBox*>(Combo.Widget()); }
    QString Stored() { return Notas->FieldByName(u"PRI_ALER"_s)->AsString(); }
    void Choose(int Index) {
        // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice,
        // so it is emitted by hand.
        Widget()->setCurrentIndex(Index);
        emit Widget()->activated(Index);
    }
    void Press(int Key, const QString& Text = {}) {
        // sendEvent delivers at once, so the effect can be checked as soon as Press returns.
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(Widget(), &press);
    }

    std::unique_ptr<TClientDataSet> Notas = dbtest::MakeDataSet(
        {{u"NUM_NOTA"_s, ftInteger}, {u"PRI_ALER"_s, ftString, 1}, {u"DES_NOT1"_s, ftString, 20}},
        {{1, u"1"_s, u"uno"_s}, {2, u"5"_s, u"dos"_s}, {3, u"X"_s, u"tres"_s}, {4, Null(), u"cuatro"_s}, {5, u"2"_s, u"cinco"_s}});
    // Members are destroyed in reverse order: the combo goes before its source, and the source
    // before the dataset.
    TDataSource Source{nullptr};
    TDBCmbCodigoBox Combo{nullptr};
};

TEST_F(Prioridad, FollowsTheRecord) {
    const struct { int recNo; int index; const char* text; } cases[] = {
        {1, 1, "Media"},
        {2, -1, ""},      // 5 is not a code
        {3, 3, "Otra"},   // X matches the code x
        {4, -1, ""},      // empty field
        {5, 2, "Baja"},
        {1, 1, "Media"},  // and back
    };
    for (const auto& c : cases) {
        Notas->SetRecNo(c.recNo);
        EXPECT_EQ(Combo.ItemIndex(), c.index) << c.recNo;
        EXPECT_EQ(Combo.Text(), QString::fromUtf8(c.text)) << c.recNo;
    }
    // Moving through the records, even to one without a matching code, must not start an edit.
    EXPECT_EQ(Notas->State(), dsBrowse);
}

TEST_F(Prioridad, ChoosingStoresTheCodeWhenPosted) {
    // Index 2 pairs Baja with code 2; the record held 1 until now.
    Choose(2);
    EXPECT_EQ(Notas->State(), dsEdit);
    Notas->Post();
    EXPECT_EQ(Stored(), u"2"_s);
    EXPECT_EQ(Combo.Text(), u"Baja"_s);
}

TEST_F(Prioridad, AnAbsentCodeStaysUntilAnItemIsChosen) {
    Notas->SetRecNo(2);
    Notas->Edit();
    // Another field is edited while the combo is blank; posting must not write that blank over the
    // 5.
    Notas->FieldByName(u"DES_NOT1"_s)->SetAsString(u"otra cosa"_s);
    Notas->Post();
    EXPECT_EQ(Stored(), u"5"_s);

    Choose(0);
    Notas->Post();
    EXPECT_EQ(Stored(), u"0"_s);
}

TEST_F(Prioridad, AssigningTheListsShowsTheFieldAgain) {
    TStringList codes;
    codes.SetText(u"2\r\n1\r\n0\r\n"_s);
    // The field holds 1, which is at index 1 in the new order too, so the word stays Media.
    // Replacing the items then turns index 1 into Normal.
    Combo.SetCodigos(&codes);
    EXPECT_EQ(Combo.Text(), u"Media"_s);
    TStringList items;
    items.SetText(u"Baja\r\nNormal\r\nAlta\r\n"_s);
    Combo.SetItems(&items);
    EXPECT_EQ(Combo.Text(), u"Normal"_s);
    EXPECT_EQ(Notas->State(), dsBrowse);
}

TEST_F(Prioridad, EscShowsTheStoredValueAgain) {
    // An editable style is needed here, since a Qt combo has no line edit otherwise.
    Combo.SetStyle(csDropDown);
    Choose(2);
    ASSERT_EQ(Combo.Text(), u"Baja"_s);
    Press(Qt::Key_Escape, u"\x1b"_s);
    EXPECT_EQ(Combo.Text(), u"Media"_s);
    EXPECT_EQ(Widget()->lineEdit()->selectedText(), u"Media"_s);
    // Posting after Escape shows that the dropped choice, code 2, is not written.
    Notas->Post();
    EXPECT_EQ(Stored(), u"1"_s);
}

TEST_F(Prioridad, TypedTextNamesTheItem) {
    Combo.SetStyle(csDropDown);
    const struct { const char* typed; const char* stored; } cases[] = {
        {"baja", "2"},     // item texts without regard to case
        {"Ninguna", ""},  // no item: no code
    };
    for (const auto& c : cases) {
        // Both cases start on the first record; the second finds the 2 stored by the first and
        // must replace it with an empty value.
        Notas->First();
        // Selecting the text makes the first typed character replace it.
        Widget()->lineEdit()->selectAll();
        for (QChar ch : QString::fromUtf8(c.typed))
            Press(0, QString(ch));
        // The text is still shown as typed; baja is matched to Baja, and so to code 2, by the time
        // the post is done.
        ASSERT_EQ(Combo.Text(), QString::fromUtf8(c.typed));
        Notas->Post();
        EXPECT_EQ(Stored(), QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST(DBCmbCodigoBox, ResourceBindsTheCombo) {
    TDataModule root(nullptr);
    TResourceReader().ReadRoot(&root, {{u"notas"_s, ParseFormResource(uR"(object Root: TDataModule
  object DtsNotas: TDataSource
  end
  object DBCCBPrio: TDBCmbCodigoBox
    Style = csDropDownList
    DataField = 'PRI_ALER'
    DataSource = DtsNotas
    Items.Strings = (
      'Alta'
      'Media'
      'Baja')
    Codigos.Strings = (
      '0'
      '1'
      '2')
  end
end
)"_s, u"notas"_s)}});
    auto notas = dbtest::MakeDataSet({{u"PRI_ALER"_s, ftString, 1}}, {{u"2"_s}});
    // The dataset arrives after the resource has been read, so the combo must pick up the value
    // then: 2 is the third code, hence Baja.
    qobject_cast<TDataSource*>(root.FindComponent(u"DtsNotas"_s))->SetDataSet(notas.get());
    auto* combo = qobject_cast<TDBCmbCodigoBox*>(root.FindComponent(u"DBCCBPrio"_s));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Text(), u"Baja"_s);
}

}  // namespace
