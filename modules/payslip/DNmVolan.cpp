#include "modules/payslip/DNmVolan.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TDtmNmRDesp* DtmNmRDesp = nullptr;

namespace {
const vcl::TClassRegistration<TDtmNmRDesp> Registration(u":/modules/payslip/DNmVolan.vfm"_s);
}
