/*
 * Maps table rows and columns to a dataset's records and fields, reading values on demand. While
 * the dataset inserts, one extra row stands at the insert position and the records from there on
 * appear one row lower; CurrentRow, RecordPosition and rowCount apply this shift together. The
 * owner calls SetDataSet, then SetFields, and reports later changes through Reset or RowChanged.
 * Editability and the storing of edited text come from its callbacks.
 */
#include "platform/db/DataSetModel.h"

namespace vcl {

namespace {

bool IsNumeric(TFieldType Type) {
    switch (Type) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Drops the columns too, since the field pointers belong to the former dataset; SetFields has to
// follow, or the model has no columns.
void TDataSetModel::SetDataSet(TDataSet* Value) {
    beginResetModel();
    FDataSet = Value;
    FFields.clear();
    endResetModel();
}

void TDataSetModel::SetFields(const QList<TField*>& Value) {
    beginResetModel();
    FFields = Value;
    endResetModel();
}

void TDataSetModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TDataSetModel::RowChanged(int Row) {
    // Without fields the last column would be -1, which makes no valid index.
    if (Row >= 0 && Row < rowCount() && !FFields.isEmpty())
        emit dataChanged(index(Row, 0), index(Row, int(FFields.size()) - 1));
}

int TDataSetModel::CurrentRow() const {
    if (!Open())
        return -1;
    return Inserting() ? FDataSet->InsertPosition() : FDataSet->RecNo() - 1;
}

int TDataSetModel::RecordPosition(int Row) const {
    if (Row < 0 || Row >= rowCount())
        return -1;
    if (!Inserting())
        return Row;
    const int at = FDataSet->InsertPosition();
    // With an insert at row 2, row 1 stays record 1, row 2 is the unsaved record (-1) and row 3
    // shows record 2.
    return Row == at ? -1 : Row > at ? Row - 1 : Row;
}

int TDataSetModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.isValid() || !Open())
        return 0;
    return FDataSet->RecordCount() + (Inserting() ? 1 : 0);
}

int TDataSetModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : int(FFields.size()); }

// The current record reads through the fields (it may be the edit buffer); the others by position.
QString TDataSetModel::Text(int Row, TField* Field, bool DisplayText) const {
    if (Row == CurrentRow())
        return DisplayText ? Field->DisplayText() : Field->Text();
    // The row being inserted is the current row and was handled above, so a row within range has a
    // real position here.
    return FDataSet->RecordFieldText(RecordPosition(Row), Field, DisplayText);
}

QVariant TDataSetModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || !Open() || Index.column() >= FFields.size() || Index.row() >= rowCount())
        return {};
    TField* field = FFields.at(Index.column());
    if (!field)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Painting never raises: a text that cannot be made shows empty.
        try {
            return Text(Index.row(), field, Role == Qt::DisplayRole);
        } catch (...) {
            return QString();
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (IsNumeric(field->DataType()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // The alignment role is answered first, because the test below hands every role but
    // DisplayRole to the base class.
    if (Orientation == Qt::Horizontal && Role == Qt::TextAlignmentRole && TitleAlignment && Section >= 0
        && Section < FFields.size())
        return QVariant::fromValue(Qt::AlignVCenter | TitleAlignment(Section));
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= FFields.size())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    if (Title)
        return Title(Section);
    return FFields.at(Section) ? FFields.at(Section)->DisplayLabel() : QString();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& Index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(Index);
    if (Index.isValid() && CanEdit && CanEdit(Index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (Role != Qt::EditRole || !SetText || !Index.isValid())
        return false;
    // No dataChanged is emitted here; the owner announces the new values through RowChanged or
    // Reset.
    return SetText(Index.row(), Index.column(), Value.toString());
}

}  // namespace vcl
