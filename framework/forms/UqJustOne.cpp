#include "framework/forms/UqJustOne.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<TUqJustOne> Registration;
}

TUqJustOne::TUqJustOne(vcl::TComponent* AOwner) : TComponent(AOwner) {}
