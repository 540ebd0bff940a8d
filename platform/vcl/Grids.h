#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

#include <QList>

class QTableWidget;
class QTableWidgetItem;

namespace vcl {

namespace Grids {
Q_NAMESPACE
enum TGridOption {
    goFixedVertLine = 0x1, goFixedHorzLine = 0x2, goVertLine = 0x4, goHorzLine = 0x8, goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20, goRowSizing = 0x40, goColSizing = 0x80, goRowMoving = 0x100, goColMoving = 0x200,
    goEditing = 0x400, goTabs = 0x800, goRowSelect = 0x1000, goAlwaysShowEditor = 0x2000, goThumbTracking = 0x4000,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_FLAG_NS(TGridOptions)
}  // namespace Grids

using namespace Grids;

// Sender, column, row, may the cell be selected.
using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
// Sender, column, row, the editor's text.
using TSetEditEvent = TEvent<TObject*, int, int, const QString&>;

// A grid of texts with fixed heading rows and columns. OnSelectCell asks before any cell becomes
// the current one, by the user or by code. With goEditing the in-place editor opens on typing,
// F2 or a double click, and always with goAlwaysShowEditor; every change of its text reaches
// the cell at once and runs OnSetEditText.
class TStringGrid : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(vcl::Grids::TGridOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QList<int> ColWidths READ StoredColWidths WRITE SetColWidthList)

public:
    explicit TStringGrid(TComponent* AOwner);

    int ColCount() const;
    void SetColCount(int Value);
    int RowCount() const;
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& Value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    // Only widths that differ from the default are stored.
    QList<int> StoredColWidths() const;
    void SetColWidthList(const QList<int>& Value);

    int Col() const { return FCol; }
    void SetCol(int Value) { FocusCell(Value, FRow); }
    int Row() const { return FRow; }
    void SetRow(int Value) { FocusCell(FCol, Value); }
    int TopRow() const;
    void SetTopRow(int Value);
    // Control coordinates to a cell; -1 and -1 outside the cells.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    // The in-place editor; its text is the current cell's while it shows.
    TEdit* InplaceEditor() const { return FEditor; }

    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;

protected:
    QWidget* ClientWidget() const override;
    bool WidgetEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void Loaded() override;

private:
    friend class TGridWidget;
    QTableWidget* Table() const;
    QTableWidgetItem* CellItem(int ACol, int ARow) const;
    bool IsFixed(int ACol, int ARow) const;
    bool SelectCell(int ACol, int ARow);
    void FocusCell(int ACol, int ARow);
    void CurrentMoved(int ACol, int ARow);
    void StyleCells();
    void ApplyOptions();
    void UpdateEditor();
    bool EditorShown() const;
    void EditorTextChanged();
    bool MoveKey(int Key);

    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridOptions FOptions = TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    int FCol = 1;
    int FRow = 1;
    bool FEditorMode = false;
    bool FMoving = false;
    bool FLoadingEditor = false;
    TEdit* FEditor;  // owned; a child control shown over the current cell
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::Grids::TGridOptions)
