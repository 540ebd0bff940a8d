#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"

namespace vcl {

// Serves the records of a dataset to client datasets and applies their deltas to it: a change
// finds its record by KeyFields ("A;B"), or by all its original values when KeyFields is empty,
// and fails with the record as it now is when someone else changed it in between. The command
// text and parameters of a request are not used: the dataset answers as it stands.
class TDataSetProvider : public TComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)

public:
    explicit TDataSetProvider(TComponent* AOwner);

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& Value) { FKeyFields = Value; }

    TDataPacket GetRecords(const QString& CommandText, TParamList& Params);
    // Past MaxErrors failures the changes already made are undone when the dataset is a client
    // dataset that logs its changes.
    TApplyUpdatesResult ApplyUpdates(const TDataPacket& Delta, int MaxErrors);
    TParamList GetParams();
    void Execute(const QString& CommandText, TParamList& Params);

    // Around each change; DeltaDS is positioned on the change's record (its new values, or the
    // original ones of a deletion). Setting Applied skips the provider's own update; raising
    // makes the change fail with the exception's message.
    TEvent<TObject*, TDataSet*, TCustomClientDataSet*, TUpdateKind, bool&> BeforeUpdateRecord;
    TEvent<TObject*, TDataSet*, TCustomClientDataSet*, TUpdateKind> AfterUpdateRecord;
    TEvent<TDataSetProvider*, const QString&, TParamList&> OnExecute;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TChange {
        TUpdateKind Kind;
        int Row;
        TRecordValues Old;      // the original values (modify, delete)
        TRecordValues Changed;  // the new values; Empty where a modification leaves a field
    };

    TDataSet* Source();
    static std::vector<TChange> ChangesOf(const TDataPacket& Delta);
    void FindRecord(const TDataPacket& Delta, const TChange& Change, std::vector<Variant>& CurValues);
    void ApplyChange(const TDataPacket& Delta, const TChange& Change, std::vector<Variant>& CurValues);

    TDataSet* FDataSet = nullptr;
    QString FKeyFields;
};

}  // namespace vcl
