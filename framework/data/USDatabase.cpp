/*
 * Registers SDatabase with the class registry through one file-level constant.
 */
#include "framework/data/USDatabase.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<SDatabase> Registration;
}
