#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/Classes.h"
#include "platform/sql/ADConnection.h"

#include <QString>
#include <memory>
#include <vector>

namespace vcl {

namespace ADFields {
Q_NAMESPACE
enum TAutoRefreshFlag { arNone, arAutoInc };
Q_ENUM_NS(TAutoRefreshFlag)
}  // namespace ADFields

using namespace ADFields;

// The data-access pack's auto-increment field: with arAutoInc the database makes its values (an
// identity column) and inserts leave it out; with arNone it is an ordinary integer. The seed and
// step are settings kept for the pack's other tools.
class TADAutoIncField : public TIntegerField {
    Q_OBJECT
    Q_PROPERTY(vcl::ADFields::TAutoRefreshFlag AutoGenerateValue READ AutoGenerateValue WRITE SetAutoGenerateValue)
    Q_PROPERTY(int AutoIncrementSeed MEMBER FAutoIncrementSeed)
    Q_PROPERTY(int AutoIncrementStep MEMBER FAutoIncrementStep)

public:
    explicit TADAutoIncField(TComponent* AOwner);
    TAutoRefreshFlag AutoGenerateValue() const { return FAutoGenerateValue; }
    void SetAutoGenerateValue(TAutoRefreshFlag Value) { FAutoGenerateValue = Value; }
    int AutoIncrementSeed() const { return FAutoIncrementSeed; }
    int AutoIncrementStep() const { return FAutoIncrementStep; }

private:
    TAutoRefreshFlag FAutoGenerateValue = arAutoInc;
    int FAutoIncrementSeed = -1;
    int FAutoIncrementStep = -1;
};

// The data-access pack's query: the rows of SQL, run on Connection with Params bound by their
// ":NAME" markers. Posts and deletes write to the main table at once, or, with CachedUpdates,
// wait in a log for ApplyUpdates. The main table is UpdateTableName, else the first table after
// FROM; a row is found by KeyFields ("A;B"), else by all its original values.
class TADQuery : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(vcl::TADConnection* Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(vcl::TStrings* SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(vcl::TParams* Params READ Params WRITE SetParams)
    Q_PROPERTY(bool CachedUpdates READ CachedUpdates WRITE SetCachedUpdates)
    Q_PROPERTY(QString UpdateTableName READ UpdateTableName WRITE SetUpdateTableName)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)

public:
    explicit TADQuery(TComponent* AOwner);
    ~TADQuery() override;

    TADConnection* Connection() const { return FConnection; }
    void SetConnection(TADConnection* Value);
    TStrings* SQL() const { return FSQL.get(); }
    void SetSQL(TStrings* Value) { FSQL->Assign(Value); }
    TParams* Params() const { return FParams.get(); }
    void SetParams(TParams* Value) { FParams->Assign(Value); }
    TParam* ParamByName(const QString& Name) const { return FParams->ParamByName(Name); }
    bool CachedUpdates() const { return FCachedUpdates; }
    // Switching off drops the pending changes.
    void SetCachedUpdates(bool Value);
    const QString& UpdateTableName() const { return FUpdateTableName; }
    void SetUpdateTableName(const QString& Value) { FUpdateTableName = Value; }
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& Value) { FKeyFields = Value; }

    // Runs a statement that answers no rows.
    void ExecSQL();
    // The rows the last ExecSQL or written change touched.
    qint64 RowsAffected() const { return FRowsAffected; }

    // Pending changes of the cache: one per changed record.
    int ChangeCount() const;
    bool UpdatesPending() const { return ChangeCount() > 0; }
    // Writes the pending changes in the order they were made, each failure to OnUpdateError with
    // the failed record current;
    // stops once more than MaxErrors failed (-1: no limit). The changes stay pending until
    // CommitUpdates, so a failed batch can be rolled back and applied again. Answers the failures.
    int ApplyUpdates(int MaxErrors = -1);
    // Forgets the pending changes: they are in the database now.
    void CommitUpdates();

    TEvent<TDataSet*, EDatabaseError*> OnUpdateError;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(FView.size()); }
    const TRecordValues& InternalRecord(int Position) const override { return FView[size_t(Position)]->Values; }
    int InternalPost(bool Inserting, int Position, const TRecordValues& Values) override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void InternalRefilter() override;
    TBookmark InternalBookmark(int Position) const override;
    int InternalBookmarkPosition(const TBookmark& Bookmark) const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    enum class TRowStatus { Unchanged, Modified, Inserted, Deleted };
    struct TRow {
        quint64 Id = 0;
        TRecordValues Values;
        TRecordValues Original;  // as read, for a modified or deleted row
        TRowStatus Status = TRowStatus::Unchanged;
        quint64 Sequence = 0;  // order of the last change
    };

    TSqlConnection& Sql();
    TSqlParams BoundParams() const;
    void SQLChanged();
    void ReadRows();
    void RebuildView();
    size_t StorageIndex(const TRow* Row) const;
    // Writes one change to the main table.
    void WriteChange(const TRow& Row);
    void WriteInsert(const TRecordValues& Values);
    void WriteUpdate(const TRecordValues& Original, const TRecordValues& Values);
    void WriteDelete(const TRecordValues& Original);
    QString MainTable() const;
    QString ColumnName(int Column) const;
    // " WHERE ..." finding the row by its key or original values; adds the parameters it uses.
    QString KeyCondition(const TRecordValues& Original, TSqlParams& Params) const;
    void WriteStatement(const QString& SQL, const TSqlParams& Params);

    TADConnection* FConnection = nullptr;
    std::unique_ptr<TStringList> FSQL;
    std::unique_ptr<TParams> FParams;
    bool FCachedUpdates = false;
    QString FUpdateTableName;
    QString FKeyFields;
    qint64 FRowsAffected = 0;
    std::vector<std::unique_ptr<TRow>> FRows;     // storage order
    std::vector<TRow*> FView;                     // the visible rows
    std::vector<std::unique_ptr<TRow>> FDeleted;  // cached deletions
    quint64 FNextId = 1;
    quint64 FSequence = 0;
};

}  // namespace vcl
