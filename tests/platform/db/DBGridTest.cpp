/*
 * Checks a TDBGrid through the Qt view and model behind it, so the assertions read what the screen
 * would show. Each test builds a fresh TGridFixture, which links three notes through a data source
 * to a grid, then acts on one side and reads the other. Moves and inserts in the dataset must
 * reach the view, and selections or edits in the view must reach the dataset.
 */
#include "DataAwareFixtures.h"

#include "platform/db/DBGrids.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vcl;
using namespace dbtest;
using namespace Qt::StringLiterals;

namespace {

// Owner is declared first because the initializers of Source and Grid use it, and members are
// built in declaration order. They are destroyed in reverse, so DataSet goes before Owner does.
struct TGridFixture {
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    std::unique_ptr<TClientDataSet> DataSet = Notes();
    TDataSource* Source = new TDataSource(Owner.get());
    TDBGrid* Grid = new TDBGrid(Owner.get());

    TGridFixture() {
        DataSet->FieldByName(u"TEMA"_s)->SetDisplayLabel(u"Tema Nota"_s);
        DataSet->FieldByName(u"TEXTO"_s)->SetVisible(false);
        Source->SetDataSet(DataSet.get());
        Grid->SetDataSource(Source);
    }
    QTableView* View() const { return qobject_cast<QTableView*>(Grid->Widget()); }
    QString Cell(int Row, int Column) const { return View()->model()->index(Row, Column).data().toString(); }
    QString Title(int Column) const { return View()->model()->headerData(Column, Qt::Horizontal).toString(); }
    int CurrentRow() const { return View()->currentIndex().row(); }
};

}  // namespace

TEST(DBGrid, ShowsTheRecordsUnderTheirTitles) {
    TGridFixture g;
    QAbstractItemModel* model = g.View()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 5);  // the hidden field has no column
    // Column 1 is TEMA, which has a display label. Column 4 is USUARIO, which has none and falls
    // back to its field name.
    EXPECT_EQ(g.Title(1), u"Tema Nota"_s);
    EXPECT_EQ(g.Title(4), u"USUARIO"_s);
    EXPECT_EQ(g.Cell(1, 1), u"Préstamo"_s);
    EXPECT_EQ(g.Cell(2, 2), QString());  // null
    // Columns choose and name what shows; a name the dataset lacks shows an empty column.
    for (const char* name : {"TEMA", "ALERTA", "NO_EXISTE"})
        static_cast<TColumn*>(g.Grid->Columns()->Add())->SetFieldName(QString::fromUtf8(name));
    // Column 1 is the second one added, ALERTA. Its own caption wins, while column 0 keeps the
    // display label of its field.
    g.Grid->Column(1)->Title()->SetCaption(u"Alerta"_s);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(g.Title(0), u"Tema Nota"_s);
    EXPECT_EQ(g.Title(1), u"Alerta"_s);
    EXPECT_EQ(g.Title(2), u"NO_EXISTE"_s);
    EXPECT_EQ(g.Cell(0, 1), u"S"_s);
    EXPECT_EQ(g.Cell(0, 2), QString());
    g.DataSet->Close();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(DBGrid, CurrentRowIsTheCursor) {
    TGridFixture g;
    EXPECT_EQ(g.CurrentRow(), 0);
    g.DataSet->Last();
    EXPECT_EQ(g.CurrentRow(), 2);
    // Row 1 is the second record, as RecNo counts from 1, and column 3 is TIPO.
    g.View()->setCurrentIndex(g.View()->model()->index(1, 3));
    EXPECT_EQ(g.DataSet->RecNo(), 2);
    EXPECT_EQ(g.Grid->SelectedField(), g.DataSet->FieldByName(u"TIPO"_s));
    g.Grid->SetSelectedField(g.DataSet->FieldByName(u"ID"_s));
    EXPECT_EQ(g.Grid->SelectedIndex(), 0);
    EXPECT_EQ(g.DataSet->RecNo(), 2);
}

TEST(DBGrid, EditedCellsWriteThroughTheField) {
    TGridFixture g;
    QAbstractItemModel* model = g.View()->model();
    ASSERT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    // Writing a cell through the model puts the dataset in edit state without a call to Edit, and
    // nothing is posted yet.
    ASSERT_TRUE(model->setData(model->index(0, 1), u"Licencia"_s));
    EXPECT_EQ(g.DataSet->State(), dsEdit);
    EXPECT_EQ(g.Cell(0, 1), u"Licencia"_s);  // the edit buffer shows
    g.View()->setCurrentIndex(model->index(2, 1));  // leaving the row posts it
    EXPECT_EQ(g.DataSet->State(), dsBrowse);
    EXPECT_EQ(g.DataSet->RecNo(), 3);
    EXPECT_EQ(Column(*g.DataSet, u"TEMA"_s), u"Licencia,Préstamo,Horas extra"_s);
    g.Grid->SetReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST(DBGrid, TheRecordBeingInsertedHasItsRow) {
    TGridFixture g;
    // The cursor goes to the second record first, so the insert lands before Préstamo: the new row
    // is 1 and Préstamo shifts to 2.
    g.DataSet->Next();
    g.DataSet->Insert();
    g.DataSet->FieldByName(u"TEMA"_s)->SetAsString(u"Nueva"_s);
    QAbstractItemModel* model = g.View()->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(g.CurrentRow(), 1);
    EXPECT_EQ(g.Cell(1, 1), u"Nueva"_s);
    EXPECT_EQ(g.Cell(2, 1), u"Préstamo"_s);
    g.DataSet->Cancel();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(g.Cell(1, 1), u"Préstamo"_s);
}

TEST(DBGrid, EllipsisButtonRunsItsHandler) {
    TGridFixture g;
    auto* column = static_cast<TColumn*>(g.Grid->Columns()->Add());
    column->SetFieldName(u"TEMA"_s);
    column->SetButtonStyle(cbsEllipsis);
    int pressed = 0;
    g.Grid->OnEditButtonClick = [&](TObject*) { ++pressed; };
    g.Grid->SetEditorMode(true);
    ASSERT_TRUE(g.Grid->EditorMode());
    // findChild searches the whole subtree of the viewport and returns null when the editor has
    // put no button there, hence the ASSERT before the click.
    auto* button = g.View()->viewport()->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(pressed, 1);
}
