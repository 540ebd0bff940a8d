#include "modules/payslip/UNmMsjInst.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TFrmNmMsjInst* FrmNmMsjInst = nullptr;

namespace {
const vcl::TClassRegistration<TFrmNmMsjInst> Registration(u":/modules/payslip/UNmMsjInst.vfm"_s);
}
