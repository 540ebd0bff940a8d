#include "framework/forms/UVLngDefi.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<TVLngDefi> Registration;
}

TVLngDefi::TVLngDefi(vcl::TComponent* AOwner) : TComponent(AOwner) {}
