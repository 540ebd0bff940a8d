#include "framework/data/USDataSource.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<SDataSource> Registration;
}

SDataSource::SDataSource(vcl::TComponent* AOwner) : TDataSource(AOwner) {}

// The suite's colouring rule was never filled in: visiting the owner's components changes none.
void SDataSource::UpdateComponentRequiredColor() {}
