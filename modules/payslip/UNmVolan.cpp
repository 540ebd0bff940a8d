#include "modules/payslip/UNmVolan.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TFrmNmRDesp* FrmNmRDesp = nullptr;

namespace {
const vcl::TClassRegistration<TFrmNmRDesp> Registration(u":/modules/payslip/UNmVolan.vfm"_s);
}

void TFrmNmRDesp::FormCreate(QObject* Sender) {
    gStNombProg = u"VNmVolan"_s;
    TFrmFormaProcesos::FormCreate(Sender);
}
