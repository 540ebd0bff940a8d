#pragma once
#include "platform/db/DataSet.h"
#include "platform/vcl/Component.h"

#include <QPointer>

// The data source of the suite's forms: the form's main dataset.
class SDataSource : public vcl::TComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet* DataSet READ DataSet WRITE SetDataSet)

public:
    explicit SDataSource(vcl::TComponent* AOwner);

    vcl::TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(vcl::TDataSet* Value) { FDataSet = Value; }

private:
    QPointer<vcl::TDataSet> FDataSet;  // not owned
};
