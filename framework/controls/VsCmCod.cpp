/*
 * Registers the combo box class during static initialization; its code list is handled in the
 * header.
 */
#include "framework/controls/VsCmCod.h"

#include "platform/vcl/ClassRegistry.h"

namespace {
const vcl::TClassRegistration<TVsCmbCodigo> Registration;
}

TVsCmbCodigo::TVsCmbCodigo(vcl::TComponent* AOwner) : vcl::TComboBox(AOwner) {}

TVsCmbCodigo::~TVsCmbCodigo() = default;
