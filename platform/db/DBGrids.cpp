/*
 * Shows a dataset's records in a Qt table view and keeps the view's current cell and the dataset's
 * cursor in step. Dataset events enter through TGridLink, which calls the grid to rebuild, refresh
 * or scroll; all but the single-row refresh end in FollowCursor. User moves go the other way, from
 * the view's currentChanged to CurrentCellMoved, which moves the cursor. FMoving is raised while
 * the grid itself moves the view, so that the first path does not set off the second. Edited text
 * passes from the delegate through the model to SetCellText.
 */
#include "platform/db/DBGrids.h"

#include "platform/db/DBCtrls.h"
#include "platform/db/DataSetModel.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TDBGrid>();

}  // namespace

// Columns

QString TColumnTitle::Caption() const {
    // The flag decides, not the text, so a caption set to an empty string still wins. Without one
    // the field's label is used, and while the dataset is closed a column on "Qty" is headed
    // "Qty".
    if (FCaptionSet)
        return FCaption;
    TField* field = FColumn->Field();
    return field ? field->DisplayLabel() : FColumn->FieldName();
}

void TColumnTitle::SetCaption(const QString& Value) {
    FCaption = Value;
    FCaptionSet = true;
    FColumn->TitleChanged();
}

void TColumnTitle::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    FColumn->TitleChanged();
}

// FCaptionSet travels with the text, so a title that follows its field goes on doing so after the
// copy. FColumn is left alone, since a title stays with the column that holds it.
void TColumnTitle::Assign(TPersistent* Source) {
    if (auto* other = qobject_cast<TColumnTitle*>(Source)) {
        FCaption = other->FCaption;
        FCaptionSet = other->FCaptionSet;
        FAlignment = other->FAlignment;
        FColumn->TitleChanged();
        return;
    }
    TPersistent::Assign(Source);
}

TColumn::TColumn(TCollection* Collection) : TCollectionItem(Collection) {}

TDBGridColumns::TDBGridColumns(TDBGrid* Grid) : TOwnedCollection(Grid, TCollection::ItemClass<TColumn>()), FGrid(Grid) {}

// A column held by another kind of collection has no grid, and Field() then gives null too.
TDBGrid* TColumn::Grid() const {
    auto* columns = qobject_cast<TDBGridColumns*>(Collection());
    return columns ? columns->Grid() : nullptr;
}

// Looked up by name on each call and not cached, so no field pointer outlives a closed dataset
// here.
TField* TColumn::Field() const {
    TDBGrid* grid = Grid();
    TDataSet* ds = grid ? grid->DataSet() : nullptr;
    return ds && ds->Active() ? ds->FindField(FFieldName) : nullptr;
}

QString TColumn::DisplayName() const { return FFieldName.isEmpty() ? TCollectionItem::DisplayName() : FFieldName; }

void TColumn::SetFieldName(const QString& Value) {
    FFieldName = Value;
    Changed();
}

void TColumn::SetWidth(int Value) {
    FWidth = Value;
    Changed();
}

void TColumn::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

void TColumn::SetReadOnly(bool Value) {
    FReadOnly = Value;
    Changed();
}

void TColumn::SetButtonStyle(TColumnButtonStyle Value) {
    FButtonStyle = Value;
    Changed();
}

// The view and its editors

// Follows the dataset: layout and records reset the model, a scroll moves the current row.
class TGridLink : public TDataLink {
public:
    explicit TGridLink(TDBGrid* Grid) : TDataLink(Grid), FGrid(Grid) {}

protected:
    void ActiveChanged() override { FGrid->LayoutChanged(); }
    void LayoutChanged() override { FGrid->LayoutChanged(); }
    void DataSetChanged() override { FGrid->RecordsChanged(); }
    // The distance is ignored because FollowCursor reads the cursor's position afresh.
    void DataSetScrolled(int) override { FGrid->Scrolled(); }
    // A changed field or edit state concerns the current record alone, so one row is refreshed. A
    // Qt model reset would also close an open cell editor.
    void RecordChanged(TField*) override { FGrid->RowChanged(); }
    void EditingChanged() override { FGrid->RowChanged(); }
    void UpdateData() override;

private:
    TDBGrid* FGrid;
};

// The current cell's moves reach the grid; the open editor can be committed from outside.
class TDBGridView : public QTableView {
public:
    explicit TDBGridView(TDBGrid* Grid) : FGrid(Grid) {}

    // The data is committed before the editor closes, since closing alone would drop the typed
    // text. NoHint keeps the view from opening the next cell's editor. Without an open editor the
    // call does nothing.
    void CommitEditor() {
        if (state() == EditingState && FEditor) {
            QWidget* editor = FEditor;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    bool Editing() const { return state() == EditingState; }
    // The view deletes its editors itself; a QPointer then turns null instead of dangling.
    QPointer<QWidget> FEditor;

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override {
        QTableView::currentChanged(Current, Previous);
        // An invalid index comes when the view loses its current cell, and there is no row to
        // follow then.
        if (Current.isValid() && !FGrid->FMoving)
            CallGuarded(FGrid, [&] { FGrid->CurrentCellMoved(Current.row(), Current.column()); });
    }

private:
    TDBGrid* FGrid;
};

// A line editor; in an ellipsis column with a "..." button beside it. Opening it asks the
// dataset for edit mode and fails when the dataset cannot edit.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    TDBGridDelegate(TDBGrid* Grid, TDBGridView* View) : QStyledItemDelegate(View), FGrid(Grid), FView(View) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        bool editing = false;
        CallGuarded(FGrid, [&] { editing = FGrid->FDataLink->Edit(); });
        // A null editor tells Qt not to open the cell, so edit mode is settled before any widget
        // is built.
        if (!editing)
            return nullptr;
        const TColumn* column = FGrid->ColumnOf(Index.column());
        QWidget* editor;
        if (column && column->ButtonStyle() == cbsEllipsis) {
            editor = new QWidget(Parent);
            auto* layout = new QHBoxLayout(editor);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* line = new QLineEdit(editor);
            auto* button = new QToolButton(editor);
            button->setText(u"..."_s);
            layout->addWidget(line);
            layout->addWidget(button);
            // The view gives focus to the outer widget; the proxy hands it on so that keys reach
            // the line.
            editor->setFocusProxy(line);
            TDBGrid* grid = FGrid;
            QObject::connect(button, &QToolButton::clicked, grid, [grid] { CallGuarded(grid, [grid] { grid->EditButtonClick(); }); });
        } else {
            editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        }
        // Kept so that CommitEditor can find the widget when the grid or the dataset asks for the
        // text.
        FView->FEditor = editor;
        return editor;
    }

    // The ellipsis editor is a plain container that Qt's default handling could not fill, so its
    // inner line is set directly. An editor without a line goes to the default.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* line = LineOf(Editor))
            line->setText(Index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        if (auto* line = LineOf(Editor)) {
            CallGuarded(FGrid, [&] { Model->setData(Index, line->text(), Qt::EditRole); });
            return;
        }
        CallGuarded(FGrid, [&] { QStyledItemDelegate::setModelData(Editor, Model, Index); });
    }

private:
    // Covers both editor shapes: the line edit itself, or a container with the line as a child.
    // Gives null when there is neither.
    static QLineEdit* LineOf(QWidget* Editor) {
        if (auto* line = qobject_cast<QLineEdit*>(Editor))
            return line;
        return Editor->findChild<QLineEdit*>();
    }

    TDBGrid* FGrid;
    TDBGridView* FView;
};

// Pushes text still in the cell editor into the record. The cast holds because the constructor
// creates the grid's widget as a TDBGridView.
void TGridLink::UpdateData() { static_cast<TDBGridView*>(FGrid->View())->CommitEditor(); }

// The grid

TDBGrid::TDBGrid(TComponent* AOwner)
    : TWinControl(AOwner, new TDBGridView(this)), FDataLink(std::make_unique<TGridLink>(this)),
      FOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete
               | dgCancelOnExit) {
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    RegisterEvent(u"OnEditButtonClick"_s, OnEditButtonClick);
    RegisterEvent(u"OnCellClick"_s, OnCellClick);
    auto* view = static_cast<TDBGridView*>(View());
    // Parented to the view, which deletes it, so FModel is a plain pointer.
    FModel = new TDataSetModel(view);
    // The model asks the grid for titles, alignment and edit rights and hands it new text through
    // these callbacks. They are set before setModel, because the view may query the model from
    // then on.
    FModel->Title = [this](int Column) {
        const TColumn* column = ColumnOf(Column);
        if (column)
            return const_cast<TColumn*>(column)->Title()->Caption();
        // Default columns have a null entry in FShown and take the field's label. QList::value
        // gives null past the end, which leaves the title empty.
        TField* field = FModel->Fields().value(Column);
        return field ? field->DisplayLabel() : QString();
    };
    FModel->TitleAlignment = [this](int Column) {
        const TColumn* column = ColumnOf(Column);
        // The cast only reaches the non-const Title() accessor; the column is not changed.
        const TAlignment alignment = column ? const_cast<TColumn*>(column)->Title()->Alignment() : taLeftJustify;
        return alignment == taCenter ? Qt::AlignHCenter : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    };
    FModel->CanEdit = [this](int Column) { return CanEditColumn(Column); };
    FModel->SetText = [this](int Row, int Column, const QString& Text) { return SetCellText(Row, Column, Text); };
    view->setModel(FModel);
    view->setItemDelegate(new TDBGridDelegate(this, view));
    view->verticalHeader()->hide();
    // The hidden header still sets the row height, here 18 pixels.
    view->verticalHeader()->setDefaultSectionSize(18);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    // In a Qt scroll area mouse events go to the viewport and not to the view, so it needs
    // watching of its own.
    WatchWidget(view->viewport());
    QObject::connect(view, &QTableView::clicked, this, [this] { CallGuarded(this, [this] { OnCellClick(this); }); });
    // A column may have changed its field, width or visibility, so each update rebuilds the whole
    // layout.
    FColumns.OnUpdate = [this](QObject*) { ColumnsChanged(); };
    ApplyOptions();
}

// Defaulted here, where TGridLink is complete, as unique_ptr needs that to delete it.
TDBGrid::~TDBGrid() = default;

QTableView* TDBGrid::View() const { return WidgetAs<QTableView>(); }

TDataSource* TDBGrid::DataSource() const { return FDataLink->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* Value) {
    FDataLink->SetDataSource(Value);
    // Rebuilt at once, so that the model lets go of the former dataset's fields.
    LayoutChanged();
}

TDataSet* TDBGrid::DataSet() const { return FDataLink->DataSet(); }

void TDBGrid::SetOptions(TDBGridOptions Value) {
    FOptions = Value;
    ApplyOptions();
}

void TDBGrid::SetReadOnly(bool Value) {
    FReadOnly = Value;
    ApplyOptions();
}

void TDBGrid::ApplyOptions() {
    QTableView* view = View();
    view->horizontalHeader()->setVisible(FOptions.testFlag(dgTitles));
    view->horizontalHeader()->setSectionResizeMode(FOptions.testFlag(dgColumnResize) ? QHeaderView::Interactive
                                                                                      : QHeaderView::Fixed);
    // Qt draws both kinds of line or neither, so either option turns on both.
    view->setShowGrid(FOptions & (dgColLines | dgRowLines));
    view->setSelectionBehavior(FOptions.testFlag(dgRowSelect) ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
    // Row selection rules out cell editing: dgEditing together with dgRowSelect leaves no edit
    // trigger.
    const bool editing = FOptions.testFlag(dgEditing) && !FReadOnly && !FOptions.testFlag(dgRowSelect);
    view->setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers);
}

void TDBGrid::Loaded() {
    TWinControl::Loaded();
    LayoutChanged();
}

// Null means either a default column or an index out of range, so callers must cope with a missing
// column.
const TColumn* TDBGrid::ColumnOf(int ViewColumn) const { return FShown.value(ViewColumn); }

QList<TField*> TDBGrid::ShownFields() const { return FModel->Fields(); }

// The shown fields: one per visible column, or every visible field without columns.
void TDBGrid::LayoutChanged() {
    TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
    QList<TField*> fields;
    FShown.clear();
    if (FColumns.Count() > 0) {
        // A visible column keeps its place even when its field is null, so headings remain while
        // the dataset is closed. Hidden ones are skipped: of A, hidden B and C, the model's
        // columns 0 and 1 are A and C.
        for (int i = 0; i < FColumns.Count(); ++i)
            if (const TColumn* column = Column(i); column->Visible()) {
                FShown.append(column);
                fields.append(column->Field());
            }
    } else if (ds) {
        for (TField* f : ds->Fields())
            if (f->Visible()) {
                // The null entry keeps FShown and the field list the same length, since both are
                // read by the same index.
                FShown.append(nullptr);
                fields.append(f);
            }
    }
    // Changing the model can shift the view's current cell; unguarded, that would count as a user
    // move and shift the dataset's cursor.
    FMoving = true;
    if (FModel->DataSet() != ds)
        FModel->SetDataSet(ds);
    FModel->SetFields(fields);
    FMoving = false;
    for (int i = 0; i < fields.size(); ++i) {
        const TColumn* column = FShown.at(i);
        // A column width of 0 or more wins. Otherwise a display width of 10 gives 10 * 7 + 4 = 74
        // pixels, and a missing field counts as 8 characters, or 60 pixels.
        const int chars = fields.at(i) ? fields.at(i)->DisplayWidth() : 8;
        View()->setColumnWidth(i, column && column->Width() >= 0 ? column->Width() : chars * 7 + 4);
    }
    // A reset model leaves the view without a current cell, so it is put back on the cursor's
    // record.
    FollowCursor();
}

void TDBGrid::RecordsChanged() {
    FMoving = true;
    FModel->Reset();
    FMoving = false;
    FollowCursor();
}

void TDBGrid::RowChanged() { FModel->RowChanged(FModel->CurrentRow()); }

void TDBGrid::Scrolled() {
    View()->viewport()->update();
    FollowCursor();
}

// The view's current row is the dataset's current record.
void TDBGrid::FollowCursor() {
    const int row = FModel->CurrentRow();
    QTableView* view = View();
    // Without a current record or any column there is no cell to go to, and the view is left as it
    // is.
    if (row < 0 || FModel->columnCount() == 0)
        return;
    // Keeps the user's column when only the row changes. Without a current cell the column is -1,
    // which becomes 0.
    const int column = std::clamp(view->currentIndex().column(), 0, FModel->columnCount() - 1);
    const QModelIndex target = FModel->index(row, column);
    if (view->currentIndex() == target)
        return;
    FMoving = true;
    view->setCurrentIndex(target);
    FMoving = false;
    view->scrollTo(target);
}

// Moving to another row moves the cursor (a pending edit is posted first).
void TDBGrid::CurrentCellMoved(int Row, int) {
    TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
    // A move along the same row must leave the cursor alone, or changing columns would post the
    // pending edit.
    if (!ds || Row == FModel->CurrentRow())
        return;
    int target = FModel->RecordPosition(Row);
    if (target < 0)
        return;
    // Both are read before CheckBrowseMode, which ends the insert state and can change the count.
    const bool inserting = ds->State() == dsInsert;
    const int count = ds->RecordCount();
    try {
        ds->CheckBrowseMode();
        // A posted insert that lands at or before the target pushes it down by one. With target 3,
        // counted from 0, a new record at RecNo 3 gives 2 <= 3, so the target becomes 4 and RecNo
        // 5 is set. A new record at RecNo 6 leaves the target, and RecNo 4 is set.
        if (inserting && ds->RecordCount() > count && ds->RecNo() - 1 <= target)
            ++target;
        ds->SetRecNo(target + 1);
    } catch (...) {
        // The view has already moved to the clicked row; when the post fails it goes back to the
        // dataset's record before the error travels on.
        FollowCursor();
        throw;
    }
    // Posting may have shifted the rows, so the view is lined up again with the record reached.
    FollowCursor();
}

bool TDBGrid::CanEditColumn(int ViewColumn) const {
    if (!FOptions.testFlag(dgEditing) || FReadOnly)
        return false;
    const TColumn* column = ColumnOf(ViewColumn);
    TField* field = FModel->Fields().value(ViewColumn);
    // Grid, column, field and dataset must all agree. The null test comes first because the later
    // ones use the field.
    return field && !(column && column->ReadOnly()) && !field->ReadOnly() && field->DataSet()->CanModify();
}

bool TDBGrid::SetCellText(int Row, int ViewColumn, const QString& Text) {
    TField* field = FModel->Fields().value(ViewColumn);
    // A field writes to the current record, so text for another row is refused; it would land in
    // the wrong record. Edit mode is asked for again, as it may have ended since the editor
    // opened.
    if (!field || Row != FModel->CurrentRow() || !FDataLink->Edit())
        return false;
    // Unchanged text is not written but still counts as success, so opening and closing an editor
    // leaves the value alone.
    if (field->Text() != Text)
        field->SetText(Text);
    return true;
}

TField* TDBGrid::SelectedField() const { return FModel->Fields().value(SelectedIndex()); }

void TDBGrid::SetSelectedField(TField* Value) {
    // A field that is not shown gives -1, and the selection stays.
    const int index = int(FModel->Fields().indexOf(Value));
    if (index >= 0)
        SetSelectedIndex(index);
}

// Without a current cell Qt reports column -1, which reads as 0 here.
int TDBGrid::SelectedIndex() const { return std::max(View()->currentIndex().column(), 0); }

void TDBGrid::SetSelectedIndex(int Value) {
    // The cell is picked on the cursor's own row. Without a current record row 0 is tried, and an
    // empty model then fails the rowCount test.
    const int row = std::max(FModel->CurrentRow(), 0);
    if (Value < 0 || Value >= FModel->columnCount() || row >= FModel->rowCount())
        return;
    FMoving = true;
    View()->setCurrentIndex(FModel->index(row, Value));
    FMoving = false;
}

bool TDBGrid::EditorMode() const { return static_cast<TDBGridView*>(View())->Editing(); }

// Switching on goes through createEditor and so may be refused with the dataset. Switching off
// commits the text and does not discard it.
void TDBGrid::SetEditorMode(bool Value) {
    auto* view = static_cast<TDBGridView*>(View());
    if (Value && !EditorMode())
        view->edit(view->currentIndex());
    else if (!Value)
        view->CommitEditor();
}

void TDBGrid::EditButtonClick() { OnEditButtonClick(this); }

// Ctrl+Delete deletes the current record (asking first with dgConfirmDelete); Esc outside the
// cell editor cancels the record's edit.
bool TDBGrid::WidgetEvent(QEvent* Event) {
    if (TWinControl::WidgetEvent(Event))
        return true;
    TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
    // While a cell editor is open the keys belong to it, so Esc there does not cancel the whole
    // record.
    if (Event->type() != QEvent::KeyPress || !ds || EditorMode())
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
        // The question comes last, so the user is not asked when there is nothing to delete. The
        // key counts as handled even if the answer is no.
        if (!FReadOnly && !ds->IsEmpty() && (!FOptions.testFlag(dgConfirmDelete) || ConfirmRecordDelete()))
            ds->Delete();
        return true;
    }
    // In browse state there is nothing to cancel, and Esc is left for others to handle.
    if (key->key() == Qt::Key_Escape && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        ds->Cancel();
        return true;
    }
    return false;
}

void TDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // Passed on so that the link hears when a component it refers to goes away.
    FDataLink->Notification(AComponent, Operation);
}

}  // namespace vcl
