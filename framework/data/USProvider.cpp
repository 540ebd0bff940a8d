/*
 * Registers SProvider with the class registry and gives its audit handler an empty body.
 */
#include "framework/data/USProvider.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<SProvider> Registration;
}

void SProvider::GenerarAuditoria(vcl::TObject*, vcl::TDataSet*, vcl::TCustomClientDataSet*, vcl::TUpdateKind) {}
