#include "framework/data/USDataSource.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<SDataSource> Registration;
}

SDataSource::SDataSource(vcl::TComponent* AOwner) : TDataSource(AOwner) {}
