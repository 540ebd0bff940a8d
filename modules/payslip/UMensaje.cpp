/*
 * Runs the message dialog modally and copies its controls into a plain struct, so the caller's
 * data outlives the dialog.
 */
#include "modules/payslip/UMensaje.h"

#include "platform/vcl/ClassRegistry.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {
const TClassRegistration<TFrmMensaje> Registration(u":/modules/payslip/UMensaje.vfm"_s);
}

TMensajeCorreo PedirMensajeCorreo() {
    const std::unique_ptr<TFrmMensaje> dialogo(CreateForm<TFrmMensaje>(Application));
    TMensajeCorreo mensaje;
    if (dialogo->ShowModal() != mrOk)
        return mensaje;
    TVsCmbCodigo* saludo = dialogo->VsCmbCdgSaludo;
    mensaje.Cuerpo = dialogo->MemoMensaje->Lines()->Text();
    mensaje.Asunto = dialogo->EdtAsunto->Text();
    // ItemIndex is negative when nothing is chosen, so it is tested before it indexes the list.
    mensaje.Saludo = saludo->ItemIndex() < 0 ? u"Señor(a)"_s : saludo->Items()->Strings(saludo->ItemIndex());
    mensaje.Formato = dialogo->RdGrpFormato->ItemIndex();
    return mensaje;
}
