#pragma once
#include "platform/db/DBCtrls.h"
#include "platform/db/DataSource.h"

#include <QPointer>

// The data source of the suite's forms; a process form's holds its main dataset.
class SDataSource : public vcl::TDataSource {
    Q_OBJECT
    Q_PROPERTY(vcl::TDBNavigator* SNavigator READ SNavigator WRITE SetSNavigator)

public:
    explicit SDataSource(vcl::TComponent* AOwner);

    // Kept only: no form of the module sets it, and nothing here acts on it.
    vcl::TDBNavigator* SNavigator() const { return FSNavigator; }
    void SetSNavigator(vcl::TDBNavigator* Value) { FSNavigator = Value; }

    // The required-field colouring of the owner's controls; it leaves every control as it is.
    void UpdateComponentRequiredColor();

private:
    QPointer<vcl::TDBNavigator> FSNavigator;  // not owned; cleared when the navigator goes
};
