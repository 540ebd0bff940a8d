#include "modules/payslip/UMoneda.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TFrmMoneda* FrmMoneda = nullptr;

namespace {
const vcl::TClassRegistration<TFrmMoneda> Registration(u":/modules/payslip/UMoneda.vfm"_s);
}
