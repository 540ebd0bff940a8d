#pragma once
#include "platform/db/DataSource.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Controls.h"

#include <memory>

class QTableView;

namespace vcl {

class TDataSetModel;
class TDBGrid;

namespace DBGrids {
Q_NAMESPACE
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
Q_ENUM_NS(TColumnButtonStyle)
enum TDBGridOption {
    dgEditing = 0x1, dgAlwaysShowEditor = 0x2, dgTitles = 0x4, dgIndicator = 0x8, dgColumnResize = 0x10,
    dgColLines = 0x20, dgRowLines = 0x40, dgTabs = 0x80, dgRowSelect = 0x100, dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400, dgCancelOnExit = 0x800, dgMultiSelect = 0x1000,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_FLAG_NS(TDBGridOptions)
}  // namespace DBGrids

using namespace DBGrids;

// A column's heading; without a Caption of its own it shows the field's display label.
class TColumnTitle : public TPersistent {
    Q_OBJECT
    // Only a caption of its own is stored.
    Q_PROPERTY(QString Caption READ StoredCaption WRITE SetCaption)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TColumnTitle(class TColumn* Column) : FColumn(Column) {}

    QString Caption() const;
    const QString& StoredCaption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void Assign(TPersistent* Source) override;

private:
    TColumn* FColumn;
    QString FCaption;
    bool FCaptionSet = false;
    TAlignment FAlignment = taLeftJustify;
};

// One column of a grid: the field it shows, by name, its title, width and button.
class TColumn : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(vcl::TColumnTitle* Title READ Title)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(vcl::DBGrids::TColumnButtonStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)

public:
    explicit TColumn(TCollection* Collection);

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The field of the grid's dataset; null while it is closed or lacks the name.
    TField* Field() const;
    TColumnTitle* Title() { return &FTitle; }
    // -1 until set: the grid sizes the column from the field's display width.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TColumnButtonStyle Value);
    TDBGrid* Grid() const;
    QString DisplayName() const override;

private:
    friend class TColumnTitle;
    void TitleChanged() { Changed(); }

    QString FFieldName;
    TColumnTitle FTitle{this};
    int FWidth = -1;
    bool FVisible = true;
    bool FReadOnly = false;
    TColumnButtonStyle FButtonStyle = cbsAuto;
};

// The columns of a grid.
class TDBGridColumns : public TOwnedCollection {
    Q_OBJECT

public:
    explicit TDBGridColumns(TDBGrid* Grid);
    TDBGrid* Grid() const { return FGrid; }

private:
    TDBGrid* FGrid;
};

// A grid over the records of its data source's dataset, a Qt view on a model that reads the
// dataset in place. Without Columns it shows every visible field. The current row is the
// dataset's current record: moving in the grid moves the cursor and the other way round. With
// dgEditing and not ReadOnly, an edited cell asks for edit mode and writes the field's text; a
// cbsEllipsis column's editor carries a button that runs OnEditButtonClick.
class TDBGrid : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(vcl::TCollection* Columns READ Columns)
    Q_PROPERTY(vcl::DBGrids::TDBGridOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TDBGrid(TComponent* AOwner);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Value);
    TDBGridColumns* Columns() { return &FColumns; }
    TColumn* Column(int Index) const { return static_cast<TColumn*>(FColumns.Items(Index)); }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TDataSet* DataSet() const;

    // The fields shown, one per visible column, in order.
    QList<TField*> ShownFields() const;
    // The field of the current column.
    TField* SelectedField() const;
    void SetSelectedField(TField* Value);
    int SelectedIndex() const;
    void SetSelectedIndex(int Value);
    // The cell editor is open.
    bool EditorMode() const;
    void SetEditorMode(bool Value);
    // What the ellipsis button does.
    void EditButtonClick();

    TEvent<TObject*> OnEditButtonClick;
    TEvent<TObject*> OnCellClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    bool WidgetEvent(QEvent* Event) override;

private:
    friend class TColumn;
    friend class TGridLink;
    friend class TDBGridView;
    friend class TDBGridDelegate;
    QTableView* View() const;
    const TColumn* ColumnOf(int ViewColumn) const;
    void LayoutChanged();
    void ColumnsChanged() { LayoutChanged(); }
    void RecordsChanged();
    void RowChanged();
    void Scrolled();
    void ApplyOptions();
    bool CanEditColumn(int ViewColumn) const;
    bool SetCellText(int Row, int ViewColumn, const QString& Text);
    void CurrentCellMoved(int Row, int ViewColumn);
    void FollowCursor();

    TDBGridColumns FColumns{this};
    std::unique_ptr<class TGridLink> FDataLink;
    TDataSetModel* FModel;  // owned by the view
    QList<const TColumn*> FShown;  // the column of each model column; null ones for default columns
    TDBGridOptions FOptions;
    bool FReadOnly = false;
    bool FMoving = false;
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::DBGrids::TDBGridOptions)
