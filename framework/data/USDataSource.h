#pragma once
#include "platform/db/DataSource.h"

// The data source of the suite's forms; a process form's holds its main dataset.
class SDataSource : public vcl::TDataSource {
    Q_OBJECT
public:
    explicit SDataSource(vcl::TComponent* AOwner);
};
