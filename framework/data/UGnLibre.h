#pragma once
#include "platform/vcl/Forms.h"

// The shared service data module: one per loaded module, the first object the module creates.
class TDtmGnLibre : public vcl::TDataModule {
    Q_OBJECT
public:
    using TDataModule::TDataModule;
};

extern TDtmGnLibre* DtmGnLibre;
