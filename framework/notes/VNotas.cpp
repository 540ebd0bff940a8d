#include "framework/notes/VNotas.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<TVNotas> Registration;
}

TVNotas::TVNotas(vcl::TComponent* AOwner) : TSpeedButton(AOwner) {}
