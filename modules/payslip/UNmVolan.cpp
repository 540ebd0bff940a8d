#include "modules/payslip/UNmVolan.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TFrmNmRDesp* FrmNmRDesp = nullptr;

namespace {
const vcl::TClassRegistration<TFrmNmRDesp> Registration(u":/modules/payslip/UNmVolan.vfm"_s);
}

void TFrmNmRDesp::CambiarAltura(int Alto) { Constraints()->SetMaxHeight(Alto - 18); }

void TFrmNmRDesp::CambiarTamano(int Alto, int Ancho) {
    Constraints()->SetMaxHeight(Alto - 18);
    Constraints()->SetMaxWidth(Ancho - 2);
}
