#include "modules/payslip/UNmMsjInst.h"

#include "modules/payslip/UNmVolan.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;
using namespace vcl;

TFrmNmMsjInst* FrmNmMsjInst = nullptr;
QString gStMensaje1;
QString gStMensaje2;
QString gStMensaje3;

namespace {

const TClassRegistration<TFrmNmMsjInst> Registration(u":/modules/payslip/UNmMsjInst.vfm"_s);

constexpr int MaxRenglones = 3;

}  // namespace

// A pasted text can bring several lines at once: every line past the third goes, not only the
// fourth, and the fourth stays as an empty line for the caret.
void TFrmNmMsjInst::Memo1Change(QObject*) {
    TStrings* lines = Memo1->Lines();
    bool sobra = false;
    for (int i = MaxRenglones; i < lines->Count(); ++i)
        sobra = sobra || !lines->Strings(i).isEmpty();
    if (!sobra)
        return;
    QStringList kept = lines->ToStringList().mid(0, MaxRenglones);
    kept.append(QString());
    lines->SetStrings(kept);
    throw Exception(u"Solo se pueden utilizar 3 renglones."_s);
}

void TFrmNmMsjInst::SpBReporteClick(QObject*) {
    QString* mensajes[MaxRenglones] = {&gStMensaje1, &gStMensaje2, &gStMensaje3};
    for (QString* mensaje : mensajes)
        mensaje->clear();
    const TStrings* lines = Memo1->Lines();
    for (int i = 0; i < MaxRenglones && i < lines->Count() && !lines->Strings(i).isEmpty(); ++i)
        *mensajes[i] = lines->Strings(i) + u' ';
    Hide();
    if (FrmNmRDesp)
        FrmNmRDesp->BringToFront();
}
