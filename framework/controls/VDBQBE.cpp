#include "framework/controls/VDBQBE.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<TVSDBQbe> Registration;
}

TVSDBQbe::TVSDBQbe(vcl::TComponent* AOwner) : TSpeedButton(AOwner) {}

// The selection dialog and its SQL rewrite come with the query-by-example unit.
void TVSDBQbe::Inicializar(bool) {}
void TVSDBQbe::Vquery(const QString&) {}
