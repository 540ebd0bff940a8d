#pragma once
#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

namespace vcl {

// A table model over a dataset's visible records, one column per field. It reads the records
// where they are (nothing is copied) and shows the record being edited or inserted from the
// dataset's edit buffer. Its owner tells it when the dataset changed.
class TDataSetModel : public QAbstractTableModel {
public:
    using TTitle = std::function<QString(int Column)>;
    using TTitleAlignment = std::function<Qt::Alignment(int Column)>;
    using TCanEdit = std::function<bool(int Column)>;
    using TSetText = std::function<bool(int Row, int Column, const QString& Text)>;

    explicit TDataSetModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}

    // Null or closed: no rows.
    void SetDataSet(TDataSet* Value);
    TDataSet* DataSet() const { return FDataSet; }
    void SetFields(const QList<TField*>& Value);
    const QList<TField*>& Fields() const { return FFields; }
    // The column titles (the fields' display labels by default), which columns may be edited,
    // and where an edited text goes.
    TTitle Title;
    TTitleAlignment TitleAlignment;  // left by default
    TCanEdit CanEdit;
    TSetText SetText;

    // The rows and their number changed (open, close, insert, delete, filter).
    void Reset();
    // One row's values changed.
    void RowChanged(int Row);
    // The row of the dataset's current record; -1 when there is none.
    int CurrentRow() const;
    // The visible record shown at a row; -1 for the record being inserted or outside the rows.
    int RecordPosition(int Row) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;

private:
    bool Open() const { return FDataSet && FDataSet->Active(); }
    bool Inserting() const { return Open() && FDataSet->State() == dsInsert; }
    QString Text(int Row, TField* Field, bool DisplayText) const;

    QPointer<TDataSet> FDataSet;
    QList<TField*> FFields;
};

}  // namespace vcl
