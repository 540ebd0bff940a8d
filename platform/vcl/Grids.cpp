/*
 * Wraps a Qt table widget as a grid with one current cell and a single text editor laid over it.
 * Moves by key or mouse are put to SelectCell by the widget subclass and then reported to
 * CurrentMoved, while moves from code go through FocusCell, which does both itself. Each path ends
 * in UpdateEditor, which shows, places, fills or hides the editor from the current state. The
 * table items hold the texts, and typing is copied into them at once. Two flags stop echoes:
 * FMoving while code moves the current cell, FLoadingEditor while code fills the editor.
 */
#include "platform/vcl/Grids.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TStringGrid>();

}  // namespace

// Asks the grid before the current cell moves, by key or by mouse; Qt's own editors stay off.
class TGridWidget : public QTableWidget {
public:
    explicit TGridWidget(TStringGrid* Grid) : FGrid(Grid) {}

protected:
    // Qt applies the index returned here, so answering the current one makes a refused key press
    // leave the cell where it is.
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override {
        const QModelIndex target = QTableWidget::moveCursor(Action, Modifiers);
        return Allowed(target) ? target : currentIndex();
    }

    void mousePressEvent(QMouseEvent* Event) override {
        const QModelIndex target = indexAt(Event->position().toPoint());
        // A refused press never reaches Qt, so it changes neither the current cell nor the
        // selection. A press outside the cells has no target to ask about and passes through.
        if (target.isValid() && !Allowed(target))
            return;
        QTableWidget::mousePressEvent(Event);
    }

    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override {
        QTableWidget::currentChanged(Current, Previous);
        // During FocusCell this stays quiet, because FocusCell calls CurrentMoved itself.
        if (Current.isValid() && !FGrid->FMoving)
            FGrid->CurrentMoved(Current.column(), Current.row());
    }

    void scrollContentsBy(int DX, int DY) override {
        QTableWidget::scrollContentsBy(DX, DY);
        // The cell's visible rectangle shifts with the scroll offset, so the editor has to be
        // placed again.
        FGrid->UpdateEditor();
    }

private:
    bool Allowed(const QModelIndex& Target) {
        if (!Target.isValid() || Target == currentIndex() || FGrid->FMoving)
            return true;
        // Starts as a refusal: only a SelectCell that returns can change it, not one left by an
        // exception.
        bool allowed = false;
        CallGuarded(FGrid, [&] { allowed = FGrid->SelectCell(Target.column(), Target.row()); });
        return allowed;
    }

    TStringGrid* FGrid;
};

// The table widget gets the grid's pointer before the grid is built, which works because its
// constructor only stores it. The editor must exist before the body runs, since the setters called
// there reach UpdateEditor.
TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner, new TGridWidget(this)), FEditor(new TEdit(this)) {
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    RegisterEvent(u"OnSelectCell"_s, OnSelectCell);
    RegisterEvent(u"OnSetEditText"_s, OnSetEditText);
    Table()->horizontalHeader()->hide();
    Table()->verticalHeader()->hide();
    Table()->verticalHeader()->setMinimumSectionSize(1);
    Table()->horizontalHeader()->setMinimumSectionSize(1);
    Table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table()->setWordWrap(false);
    WatchWidget(Table()->viewport());
    FEditor->SetParent(this);
    FEditor->Widget()->hide();
    FEditor->Widget()->installEventFilter(this);
    FEditor->OnChange = [this](QObject*) { EditorTextChanged(); };
    SetDefaultRowHeight(FDefaultRowHeight);
    SetColCount(5);
    SetRowCount(5);
    ApplyOptions();
    // FCol and FRow already start at 1, so this asks no OnSelectCell; it brings Qt's current cell
    // in line with them.
    FocusCell(1, 1);
}

QTableWidget* TStringGrid::Table() const { return WidgetAs<QTableWidget>(); }

QWidget* TStringGrid::ClientWidget() const { return Table()->viewport(); }

int TStringGrid::ColCount() const { return Table()->columnCount(); }

void TStringGrid::SetColCount(int Value) {
    const int old = ColCount();
    Table()->setColumnCount(std::max(Value, 1));
    // Only added columns get the default width: growing from 5 to 7 sets columns 5 and 6 and
    // leaves the others as they were.
    for (int c = old; c < ColCount(); ++c)
        Table()->setColumnWidth(c, FDefaultColWidth);
    StyleCells();
    if (FCol >= ColCount())
        FocusCell(ColCount() - 1, FRow);
}

int TStringGrid::RowCount() const { return Table()->rowCount(); }

void TStringGrid::SetRowCount(int Value) {
    Table()->setRowCount(std::max(Value, 1));
    StyleCells();
    if (FRow >= RowCount())
        FocusCell(FCol, RowCount() - 1);
}

void TStringGrid::SetFixedCols(int Value) {
    // Leaves at least one free column: with 5 columns, a value of 9 becomes 4.
    FFixedCols = std::clamp(Value, 0, ColCount() - 1);
    StyleCells();
}

void TStringGrid::SetFixedRows(int Value) {
    FFixedRows = std::clamp(Value, 0, RowCount() - 1);
    StyleCells();
}

// Overwrites widths set one by one too, so a list of single widths has to be applied after this.
void TStringGrid::SetDefaultColWidth(int Value) {
    FDefaultColWidth = Value;
    for (int c = 0; c < ColCount(); ++c)
        Table()->setColumnWidth(c, Value);
}

void TStringGrid::SetDefaultRowHeight(int Value) {
    FDefaultRowHeight = Value;
    // The header's default covers rows added later, which is why SetRowCount sets no heights; the
    // loop covers rows that exist.
    Table()->verticalHeader()->setDefaultSectionSize(Value);
    for (int r = 0; r < RowCount(); ++r)
        Table()->setRowHeight(r, Value);
    UpdateEditor();
}

int TStringGrid::ColWidths(int Index) const { return Table()->columnWidth(Index); }

void TStringGrid::SetColWidths(int Index, int Value) {
    Table()->setColumnWidth(Index, Value);
    UpdateEditor();
}

QList<int> TStringGrid::StoredColWidths() const {
    QList<int> widths;
    bool custom = false;
    for (int c = 0; c < ColCount(); ++c) {
        widths.append(ColWidths(c));
        custom = custom || widths.last() != FDefaultColWidth;
    }
    // One differing width stores the whole list, because SetColWidthList assigns by position. With
    // a default of 64, widths 64, 100, 64 give all three, while 64, 64, 64 give an empty list.
    return custom ? widths : QList<int>();
}

void TStringGrid::SetColWidthList(const QList<int>& Value) {
    for (int c = 0; c < std::min(int(Value.size()), ColCount()); ++c)
        SetColWidths(c, Value.at(c));
}

void TStringGrid::SetOptions(TGridOptions Value) {
    FOptions = Value;
    ApplyOptions();
}

void TStringGrid::ApplyOptions() {
    // Qt has one switch for both directions, so either option draws both kinds of line.
    Table()->setShowGrid(FOptions & (goVertLine | goHorzLine));
    Table()->setSelectionBehavior(FOptions.testFlag(goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Range selection gives way to editing: with both options set, one cell or row is selected at
    // a time.
    Table()->setSelectionMode(FOptions.testFlag(goRangeSelect) && !FOptions.testFlag(goEditing)
                                  ? QAbstractItemView::ContiguousSelection
                                  : QAbstractItemView::SingleSelection);
    if (!FOptions.testFlag(goEditing))
        FEditorMode = false;
    UpdateEditor();
}

// Creates the item on first use, even though the method is const; the table then owns it. Bad
// indexes raise EInvalidOperation.
QTableWidgetItem* TStringGrid::CellItem(int ACol, int ARow) const {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidOperation(u"Grid index out of range"_s);
    QTableWidgetItem* item = Table()->item(ARow, ACol);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(IsFixed(ACol, ARow) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (IsFixed(ACol, ARow))
            item->setBackground(ColorToQColor(clBtnFace));
        Table()->setItem(ARow, ACol, item);
    }
    return item;
}

bool TStringGrid::IsFixed(int ACol, int ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }

// Fixed cells wear the button face and are never selected.
void TStringGrid::StyleCells() {
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            const bool fixed = IsFixed(c, r);
            // A free cell without an item needs no styling, so it stays unallocated; fixed cells
            // get an item to carry their background.
            if (!fixed && !Table()->item(r, c))
                continue;
            QTableWidgetItem* item = CellItem(c, r);
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(fixed ? QBrush(ColorToQColor(clBtnFace)) : QBrush());
        }
}

// Creates nothing: a cell never written to reads as an empty string.
QString TStringGrid::Cells(int ACol, int ARow) const {
    const QTableWidgetItem* item = Table()->item(ARow, ACol);
    return item ? item->text() : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value) {
    CellItem(ACol, ARow)->setText(Value);
    // Keeps an open editor in step with text set by code. The flag stops EditorTextChanged from
    // reporting this as typing, and equal text is left alone so the caret is not disturbed.
    if (ACol == FCol && ARow == FRow && EditorShown() && FEditor->Text() != Value) {
        FLoadingEditor = true;
        FEditor->SetText(Value);
        FLoadingEditor = false;
    }
}

bool TStringGrid::SelectCell(int ACol, int ARow) {
    if (IsFixed(ACol, ARow))
        return false;
    // Starts true, so a handler acts only to refuse. Fixed cells are refused above without asking
    // it.
    bool canSelect = true;
    OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

void TStringGrid::FocusCell(int ACol, int ARow) {
    if (ACol < FFixedCols || ARow < FFixedRows || ACol >= ColCount() || ARow >= RowCount())
        return;
    // Staying on the same cell asks nobody, and neither does a move while the form is loading.
    if ((ACol != FCol || ARow != FRow) && !Loading() && !SelectCell(ACol, ARow))
        return;
    FMoving = true;
    Table()->setCurrentCell(ARow, ACol);
    FMoving = false;
    // Called directly because Qt reports no change when the cell was already current.
    CurrentMoved(ACol, ARow);
}

void TStringGrid::CurrentMoved(int ACol, int ARow) {
    const bool moved = ACol != FCol || ARow != FRow;
    FCol = ACol;
    FRow = ARow;
    // Moving away closes an editor opened by hand; the next cell needs a new key, double click or
    // SetEditorMode.
    if (moved && !FOptions.testFlag(goAlwaysShowEditor))
        FEditorMode = false;
    UpdateEditor();
}

bool TStringGrid::EditorShown() const {
    // The bounds are tested because FCol and FRow can lie past the end while the counts shrink.
    return FOptions.testFlag(goEditing) && (FEditorMode || FOptions.testFlag(goAlwaysShowEditor))
           && FCol < ColCount() && FRow < RowCount() && !IsFixed(FCol, FRow);
}

void TStringGrid::SetEditorMode(bool Value) {
    FEditorMode = Value && FOptions.testFlag(goEditing);
    UpdateEditor();
}

// The editor sits over the current cell with the cell's text.
void TStringGrid::UpdateEditor() {
    if (!EditorShown()) {
        // The focus leaves first: a focused editor that hides passes it on as Tab would, and the
        // table takes that as a move to the next cell.
        if (FEditor->Widget()->hasFocus())
            Table()->setFocus();
        FEditor->Widget()->hide();
        return;
    }
    const QRect cell = Table()->visualRect(Table()->model()->index(FRow, FCol));
    FEditor->SetBounds(cell.left(), cell.top(), cell.width(), cell.height());
    FEditor->SetColor(Color());
    FEditor->Font()->Assign(Font());
    const QString text = Cells(FCol, FRow);
    // While the user types, the cell already holds the same text, so the editor is not refilled.
    if (FEditor->Text() != text) {
        FLoadingEditor = true;
        FEditor->SetText(text);
        FLoadingEditor = false;
    }
    // The editor takes the focus only from the table, so a change made by code does not pull it
    // from another control.
    const bool focus = Table()->hasFocus();
    FEditor->Widget()->show();
    if (focus)
        FEditor->Widget()->setFocus();
}

void TStringGrid::EditorTextChanged() {
    if (FLoadingEditor || !EditorShown())
        return;
    const QString text = FEditor->Text();
    // The cell is written first, so a handler that reads Cells sees the new text.
    CellItem(FCol, FRow)->setText(text);
    OnSetEditText(this, FCol, FRow, text);
}

// Fixed rows are not counted as the top: unscrolled, with one fixed row, rowAt gives 0 and the
// answer is 1.
int TStringGrid::TopRow() const { return std::max(Table()->rowAt(0), FFixedRows); }

void TStringGrid::SetTopRow(int Value) {
    if (Value >= 0 && Value < RowCount())
        Table()->scrollTo(Table()->model()->index(Value, std::max(FCol, 0)), QAbstractItemView::PositionAtTop);
}

void TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    const QPoint p = Table()->viewport()->mapFrom(Widget(), QPoint(X, Y));
    ACol = Table()->columnAt(p.x());
    ARow = Table()->rowAt(p.y());
    // A miss in one direction voids both: a point right of the last column but level with row 2
    // gives -1, -1.
    if (ACol < 0 || ARow < 0)
        ACol = ARow = -1;
}

// Arrows up and down, page keys and Tab move the current cell even from the editor.
bool TStringGrid::MoveKey(int Key) {
    switch (Key) {
    // The key counts as handled even when FocusCell stays put at an edge or is refused, so the
    // editor never sees it.
    case Qt::Key_Up: FocusCell(FCol, FRow - 1); return true;
    case Qt::Key_Down: FocusCell(FCol, FRow + 1); return true;
    case Qt::Key_Tab:
        if (!FOptions.testFlag(goTabs))
            return false;
        // Tab wraps to the first free column of the next row: with 5 columns and 1 fixed, column 4
        // of row 2 leads to column 1 of row 3. On the last row FocusCell ignores the move.
        FocusCell(FCol + 1 < ColCount() ? FCol + 1 : FFixedCols, FCol + 1 < ColCount() ? FRow : FRow + 1);
        return true;
    default: return false;
    }
}

bool TStringGrid::eventFilter(QObject* Watched, QEvent* Event) {
    // Runs before the editor handles the key, and stands aside once the grid is being destroyed.
    if (Watched == FEditor->Widget() && Event->type() == QEvent::KeyPress && !ComponentState().testFlag(csDestroying)) {
        bool consumed = false;
        CallGuarded(this, [&] { consumed = MoveKey(static_cast<QKeyEvent*>(Event)->key()); });
        if (consumed)
            return true;
    }
    return TWinControl::eventFilter(Watched, Event);
}

bool TStringGrid::WidgetEvent(QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && FOptions.testFlag(goEditing) && !EditorShown()) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const QString text = key->text();
        if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return) {
            SetEditorMode(true);
            FEditor->Widget()->setFocus();
            return true;
        }
        if (!text.isEmpty() && text.at(0).isPrint()) {
            if (TWinControl::WidgetEvent(Event))  // the form and OnKeyPress see it first
                return true;
            // Opening loads the old text silently; the SetText below runs unflagged, so the change
            // reaches the cell and OnSetEditText. Typing 7 over 12 leaves 7.
            SetEditorMode(true);
            FEditor->Widget()->setFocus();
            FEditor->SetText(text);  // the key replaces the cell's text
            return true;
        }
    }
    // While the editor shows, focus given to the table is handed on, so typing lands in the cell.
    if (Event->type() == QEvent::FocusIn && EditorShown())
        FEditor->Widget()->setFocus();
    if (Event->type() == QEvent::MouseButtonDblClick && FOptions.testFlag(goEditing))
        SetEditorMode(true);
    return TWinControl::WidgetEvent(Event);
}

void TStringGrid::Loaded() {
    TWinControl::Loaded();
    StyleCells();
    // The loaded fixed counts may now cover the starting cell: with 2 fixed columns and 1 fixed
    // row, cell 1, 1 moves to column 2, row 1.
    if (IsFixed(FCol, FRow))
        FocusCell(std::max(FCol, FFixedCols), std::max(FRow, FFixedRows));
    UpdateEditor();
}

}  // namespace vcl
