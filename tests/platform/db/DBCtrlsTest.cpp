/*
 * Tests the data-aware controls through their real widgets: keys, clicks and choices go in at the
 * widget, and the result is read from the dataset. Each test binds a control to a small notes
 * table through a data source, whose AutoEdit setting decides whether user input may start an
 * edit. Some controls hand over their value only when the record is posted, while the lookup combo
 * writes at once. The navigator tests cover its buttons' states, actions, delete question, hints
 * and layout.
 */
#include "DataAwareFixtures.h"

#include "platform/db/DBCtrls.h"
#include "platform/vcl/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace vcl;
using namespace dbtest;
using namespace Qt::StringLiterals;

namespace {

// A dataset of notes, a source on it and an owner for the controls under test.
struct TBound {
    // The order matters: Source is created with Owner. On destruction the dataset goes first, and
    // Owner then frees the source and the controls.
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    std::unique_ptr<TClientDataSet> DataSet = Notes();
    TDataSource* Source = new TDataSource(Owner.get());

    TBound() { Source->SetDataSet(DataSet.get()); }

    template <class T>
    T* Control(const QString& FieldName) {
        // Owned by Owner, so tests use the returned pointer without deleting it.
        auto* control = new T(Owner.get());
        control->SetDataSource(Source);
        control->SetDataField(FieldName);
        return control;
    }
    // Reads the field, not the control, so a test can tell typed text from a value already handed
    // to the dataset.
    QString Value(const QString& FieldName) const { return DataSet->FieldByName(FieldName)->AsString(); }
};

}  // namespace

TEST(DBEdit, TypingEditsAndPostWritesTheField) {
    TBound b;
    auto* edit = b.Control<TDBEdit>(u"TEMA"_s);
    EXPECT_EQ(edit->Text(), u"Vacaciones"_s);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(edit->Widget())->isReadOnly());  // until the dataset edits
    TypeInto(edit->Widget(), u" 2026"_s);
    EXPECT_EQ(b.DataSet->State(), dsEdit);
    EXPECT_EQ(b.Value(u"TEMA"_s), u"Vacaciones"_s);  // written when the record is updated
    // Post first collects the control's text into the field and then stores the record, so the
    // typed text is not lost.
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"TEMA"_s), u"Vacaciones 2026"_s);
    b.DataSet->Next();
    EXPECT_EQ(edit->Text(), u"Préstamo"_s);
}

TEST(DBEdit, RefusedKeysLeaveTextAndRecordAlone) {
    {
        TBound b;
        b.Source->SetAutoEdit(false);
        auto* edit = b.Control<TDBEdit>(u"TEMA"_s);
        TypeInto(edit->Widget(), u"x"_s);
        EXPECT_EQ(edit->Text(), u"Vacaciones"_s);
        EXPECT_EQ(b.DataSet->State(), dsBrowse);
    }
    {
        TBound b;
        auto* edit = b.Control<TDBEdit>(u"ID"_s);
        // The first record's ID is 1: the letter is dropped and the digit appended, giving 17.
        TypeInto(edit->Widget(), u"a7"_s);  // an integer field takes no letters
        EXPECT_EQ(edit->Text(), u"17"_s);
        b.DataSet->Post();
        EXPECT_EQ(b.DataSet->FieldByName(u"ID"_s)->AsInteger(), 17);
    }
}

TEST(DBEdit, EscShowsTheStoredValueAgain) {
    TBound b;
    auto* edit = b.Control<TDBEdit>(u"TEMA"_s);
    TypeInto(edit->Widget(), u"!!"_s);
    SendKey(edit->Widget(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(edit->Text(), u"Vacaciones"_s);
    // Posting after Esc shows that the control has forgotten the typed text; if it still counted
    // as changed, "Vacaciones!!" would be written here.
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"TEMA"_s), u"Vacaciones"_s);
}

TEST(DBMemo, LinesGoBackJoinedByCrLf) {
    TBound b;
    auto* memo = b.Control<TDBMemo>(u"TEXTO"_s);
    EXPECT_EQ(memo->Lines()->Count(), 1);
    auto* editor = qobject_cast<QPlainTextEdit*>(memo->Widget());
    // Moves behind the existing text, so that the new line is added after it and not before.
    editor->moveCursor(QTextCursor::End);
    SendKey(editor, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    TypeInto(editor, u"y del 20 al 22"_s);
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"TEXTO"_s), u"Del 1 al 15\r\ny del 20 al 22"_s);
}

TEST(DBCheckBox, CheckedByTheFieldsValue) {
    // ValueChecked may list several values separated by semicolons, and case is ignored: "y"
    // matches "S;Y". A null field or a value outside the list leaves the box unchecked.
    const struct {
        const char* ValueChecked;
        const char* Stored;  // null: a null field
        bool Checked;
    } cases[] = {
        {"S", "S", true}, {"S", "N", false}, {"S", "s", true}, {"S", nullptr, false},
        {"S", "X", false}, {"S;Y", "y", true}, {"N;Y", "S", false},
    };
    for (const auto& c : cases) {
        TBound b;
        b.DataSet->Edit();
        TField* field = b.DataSet->FieldByName(u"ALERTA"_s);
        if (c.Stored)
            field->SetAsString(QString::fromUtf8(c.Stored));
        else
            field->Clear();
        auto* box = b.Control<TDBCheckBox>(u"ALERTA"_s);
        // Set after the control is bound, so the box has to judge the field again with the new
        // list. The record is still being edited, so the value comes from its unposted state.
        box->SetValueChecked(QString::fromUtf8(c.ValueChecked));
        EXPECT_EQ(box->Checked(), c.Checked) << c.ValueChecked << " " << (c.Stored ? c.Stored : "null");
    }
}

TEST(DBCheckBox, ClickEditsAndWritesItsValues) {
    TBound b;
    auto* box = b.Control<TDBCheckBox>(u"ALERTA"_s);
    box->SetValueChecked(u"S"_s);
    box->SetValueUnchecked(u"N"_s);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    ASSERT_TRUE(box->Checked());
    ClickWidget(box->Widget(), QPointF(6, 8));  // on the box
    EXPECT_EQ(b.DataSet->State(), dsEdit);
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"ALERTA"_s), u"N"_s);
    b.DataSet->Next();  // "N" already: no change, no click
    b.DataSet->Next();  // null: unchecked
    // Back on the first record, which now holds "N". None of the moves changed the box, so the
    // only click counted is the mouse's.
    b.DataSet->First();
    EXPECT_EQ(clicks, 1);
    // Without AutoEdit the box keeps the stored value.
    b.Source->SetAutoEdit(false);
    SendKey(box->Widget(), Qt::Key_Space, Qt::NoModifier, u" "_s);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(b.DataSet->State(), dsBrowse);
}

TEST(DBRadioGroup, ItemsStandForTheirValues) {
    TBound b;
    auto* group = b.Control<TDBRadioGroup>(u"TIPO"_s);
    group->Items()->SetText(u"Genérica\r\nUsuario"_s);
    // Items and Values pair up by position: the stored "U" is the second value, so the second
    // button, index 1, is chosen.
    group->Values()->SetText(u"G\r\nU"_s);
    EXPECT_EQ(group->ItemIndex(), 1);
    qobject_cast<QAbstractButton*>(group->Buttons(0))->click();
    EXPECT_EQ(group->ItemIndex(), 0);
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"TIPO"_s), u"G"_s);
    // A choice the dataset cannot take shows the stored value again.
    b.Source->SetAutoEdit(false);
    qobject_cast<QAbstractButton*>(group->Buttons(1))->click();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(b.Value(u"TIPO"_s), u"G"_s);
}

TEST(DBComboBox, ShowsTheTextAndWritesTheChoice) {
    TBound b;
    auto* combo = b.Control<TDBComboBox>(u"TIPO"_s);
    combo->Items()->SetText(u"G\r\nU"_s);
    b.DataSet->Next();
    EXPECT_EQ(combo->Text(), u"G"_s);
    auto* widget = qobject_cast<QComboBox*>(combo->Widget());
    widget->setCurrentIndex(1);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends it
    // itself; without it the combo would not learn of a choice.
    emit widget->activated(1);  // as the user's choice
    EXPECT_EQ(b.DataSet->State(), dsEdit);
    b.DataSet->Post();
    EXPECT_EQ(b.Value(u"TIPO"_s), u"U"_s);
}

TEST(DBLookupComboBox, ShowsTheListTextAndWritesTheKey) {
    TBound b;
    auto users = Users();
    auto* list = new TDataSource(b.Owner.get());
    list->SetDataSet(users.get());
    auto* combo = b.Control<TDBLookupComboBox>(u"USUARIO"_s);
    // The key in USUARIO is looked up in COD_USUA of the list, and the text shown comes from the
    // first field in ListField. The second field only adds a column to the drop-down.
    combo->SetListSource(list);
    combo->SetKeyField(u"COD_USUA"_s);
    combo->SetListField(u"NOM_USUA;COD_USUA"_s);
    combo->SetDropDownWidth(350);
    EXPECT_EQ(combo->Text(), u"Ana Pérez"_s);
    EXPECT_EQ(VarToStr(combo->KeyValue()), u"ANA"_s);
    auto* widget = qobject_cast<QComboBox*>(combo->Widget());
    EXPECT_EQ(widget->model()->columnCount(), 2);
    EXPECT_EQ(widget->view()->minimumWidth(), 350);
    // Picks the second row of the list. Unlike the edit box, this writes the key to the field
    // before any Post.
    combo->SelectItem(1);
    EXPECT_EQ(b.DataSet->State(), dsEdit);
    EXPECT_EQ(b.Value(u"USUARIO"_s), u"BETO"_s);  // at once
    EXPECT_EQ(combo->Text(), u"Beto Ruiz"_s);
    b.DataSet->Post();
    b.DataSet->Last();  // a key the list lacks chooses nothing
    EXPECT_EQ(widget->currentIndex(), -1);
    EXPECT_TRUE(VarIsNull(combo->KeyValue()));
    EXPECT_EQ(users->RecNo(), 1);  // the list's cursor never moved
}

namespace {

// The enabled buttons, in button order, as a string of 1 and 0.
QString EnabledButtons(const TDBNavigator& Navigator) {
    QString mask;
    // Each button is a single bit, so shifting 1 by i visits them in order: character 0 is the
    // first button, character 3 is nbLast with value 8.
    for (int i = 0; i < TDBNavigator::ButtonCount; ++i)
        mask += Navigator.Buttons(TNavigateBtn(1 << i))->Enabled() ? u'1' : u'0';
    return mask;
}

}  // namespace

TEST(DBNavigator, EnabledButtonsFollowTheState) {
    //                       first prior next last ins del edit post cancel refresh apply cancelupd
    const struct {
        const char* State;
        // Runs on a fresh dataset standing on its first record. Deleting that record also enables
        // first and prior, since the dataset no longer counts as being at its beginning, and
        // lights the last two buttons because a change is logged.
        std::function<void(TClientDataSet&)> Prepare;
        const char* Enabled;
    } cases[] = {
        {"closed", [](TClientDataSet& d) { d.Close(); }, "000000000000"},
        {"at the first record", [](TClientDataSet&) {}, "001111100100"},
        {"in the middle", [](TClientDataSet& d) { d.Next(); }, "111111100100"},
        {"past the last", [](TClientDataSet& d) { d.Last(); }, "110011100100"},
        {"editing", [](TClientDataSet& d) { d.Edit(); }, "001111011100"},
        {"inserting", [](TClientDataSet& d) { d.Next(); d.Insert(); }, "111111011100"},
        {"changes pending", [](TClientDataSet& d) { d.Delete(); }, "111111100111"},
        {"empty", [](TClientDataSet& d) { d.EmptyDataSet(); }, "000010100100"},
        {"read-only", [](TClientDataSet& d) { d.SetReadOnly(true); d.Refresh(); }, "001100000000"},
    };
    for (const auto& c : cases) {
        TBound b;
        // Empties the log, so that changes left from filling the table cannot enable the last two
        // buttons from the start.
        b.DataSet->MergeChangeLog();
        auto* navigator = new TDBNavigator(b.Owner.get());
        navigator->SetDataSource(b.Source);
        // Runs after the navigator is attached, so the buttons must follow the dataset's changes
        // and not just its state at binding.
        c.Prepare(*b.DataSet);
        EXPECT_EQ(EnabledButtons(*navigator), QString::fromUtf8(c.Enabled)) << c.State;
    }
    TBound b;
    auto* navigator = new TDBNavigator(b.Owner.get());
    navigator->SetDataSource(b.Source);
    navigator->SetEnabled(false);
    EXPECT_EQ(EnabledButtons(*navigator), u"000000000000"_s) << "disabled";
}

TEST(DBNavigator, ButtonsActOnTheDataSet) {
    TBound b;
    auto* navigator = new TDBNavigator(b.Owner.get());
    navigator->SetDataSource(b.Source);
    QStringList log;
    navigator->BeforeAction = [&](TObject*, TNavigateBtn Button) { log.append(u"before %1"_s.arg(int(Button))); };
    navigator->OnNavClick = [&](TObject*, TNavigateBtn Button) { log.append(u"click %1"_s.arg(int(Button))); };
    navigator->Buttons(nbLast)->Click();
    EXPECT_EQ(b.DataSet->RecNo(), 3);
    navigator->Buttons(nbEdit)->Click();
    EXPECT_EQ(b.DataSet->State(), dsEdit);
    navigator->Buttons(nbCancel)->Click();
    EXPECT_EQ(b.DataSet->State(), dsBrowse);
    // The numbers are the button bits: nbLast is 1 << 3 = 8, nbEdit 1 << 6 = 64 and nbCancel 1 <<
    // 8 = 256. BeforeAction comes ahead of OnNavClick for every button.
    EXPECT_EQ(log, QStringList({u"before 8"_s, u"click 8"_s, u"before 64"_s, u"click 64"_s, u"before 256"_s, u"click 256"_s}));
}

TEST(DBNavigator, DeleteAsksFirstUnlessToldNotTo) {
    const struct {
        bool Confirm;
        int Answer;
        int RecordsLeft;
        int Dialogs;
    } cases[] = {{true, mrCancel, 3, 1}, {true, mrOk, 2, 1}, {false, mrCancel, 2, 0}};
    for (const auto& c : cases) {
        // Must exist before the click, as it supplies the scripted answer in place of a person at
        // the dialog.
        TScriptedDialogsScope dialogs;
        dialogs->Answer(c.Answer);
        TBound b;
        auto* navigator = new TDBNavigator(b.Owner.get());
        navigator->SetDataSource(b.Source);
        navigator->SetConfirmDelete(c.Confirm);
        navigator->Buttons(nbDelete)->Click();
        EXPECT_EQ(b.DataSet->RecordCount(), c.RecordsLeft) << c.Confirm << c.Answer;
        // Fatal on purpose, since the checks below read the first recorded call. With confirmation
        // off no dialog appears, and the scripted mrCancel cannot stop the delete.
        ASSERT_EQ(dialogs->Calls().size(), c.Dialogs) << c.Confirm << c.Answer;
        if (c.Dialogs) {
            EXPECT_EQ(dialogs->Calls()[0].Text, u"Delete record?"_s);
            EXPECT_EQ(dialogs->Calls()[0].Icon, mtConfirmation);
            EXPECT_EQ(dialogs->Calls()[0].Buttons, QList<int>({mrOk, mrCancel}));
        }
    }
}

TEST(DBNavigator, HintsGlyphsAndLayout) {
    // Has no data source: hints, glyphs and layout do not depend on a dataset.
    TDBNavigator navigator(nullptr);
    EXPECT_EQ(navigator.Buttons(nbFirst)->Hint(), u"First record"_s);
    // Lines match buttons by position. Buttons beyond the last line are not named here at all.
    navigator.Hints()->SetText(u"Primer Registro\r\n\r\nSiguiente"_s);
    EXPECT_EQ(navigator.Buttons(nbFirst)->Hint(), u"Primer Registro"_s);
    EXPECT_EQ(navigator.Buttons(nbPrior)->Hint(), u"Prior record"_s);  // an empty hint keeps the default
    EXPECT_EQ(navigator.Buttons(nbNext)->Hint(), u"Siguiente"_s);
    for (int i = 0; i < TDBNavigator::ButtonCount; ++i) {
        TNavButton* button = navigator.Buttons(TNavigateBtn(1 << i));
        EXPECT_FALSE(button->Glyph()->Empty()) << i;
        EXPECT_EQ(button->NumGlyphs(), 2) << i;
    }
    navigator.SetVisibleButtons(nbFirst | nbPrior | nbNext | nbLast);
    // Only visible buttons share the width: 100 over 4 gives 25 each, so the second starts at 25
    // and the fourth at 75.
    navigator.SetBounds(0, 0, 100, 25);
    EXPECT_FALSE(navigator.Buttons(nbInsert)->Visible());
    EXPECT_EQ(navigator.Buttons(nbPrior)->BoundsRect(), QRect(25, 0, 25, 25));
    EXPECT_EQ(navigator.Buttons(nbLast)->BoundsRect(), QRect(75, 0, 25, 25));
}
