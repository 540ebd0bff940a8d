#pragma once
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataset.h"

namespace vcl {

// A report dataset over a dataset of the data layer. The report moves the dataset itself, so
// its scroll events (a master's filter of its details) run as the report walks it; the dataset
// must be open, and stays open after the report.
class TfrxDBDataset : public TfrxDataset {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)

public:
    explicit TfrxDBDataset(TComponent* AOwner);

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    int RecordCount() const override;
    QStringList FieldNames() const override;
    bool HasField(const QString& Field) const override;
    Variant Value(const QString& Field) const override;
    QString DisplayText(const QString& Field) const override;
    QByteArray BlobValue(const QString& Field) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TDataSet& Data() const;
    TField& FieldOf(const QString& Field) const;

    TDataSet* FDataSet = nullptr;
};

}  // namespace vcl
