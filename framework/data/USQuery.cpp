/*
 * Registers SQuery with the class registry through one file-level constant.
 */
#include "framework/data/USQuery.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<SQuery> Registration;
}
