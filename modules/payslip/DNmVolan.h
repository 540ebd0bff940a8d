#pragma once
#include "platform/vcl/Forms.h"

// The pay-slip data module: the employee query, the run's result datasets and the template.
class TDtmNmRDesp : public vcl::TDataModule {
    Q_OBJECT
public:
    using TDataModule::TDataModule;
};

extern TDtmNmRDesp* DtmNmRDesp;
