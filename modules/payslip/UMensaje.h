#pragma once
#include "framework/controls/VsCmCod.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The e-mail message dialog of a run that mails the slips: subject, greeting and body. Its
// format group is hidden with "PDF" chosen.
class TFrmMensaje : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TEdit* EdtAsunto MEMBER EdtAsunto STORED false)
    Q_PROPERTY(TVsCmbCodigo* VsCmbCdgSaludo MEMBER VsCmbCdgSaludo STORED false)
    Q_PROPERTY(vcl::TMemo* MemoMensaje MEMBER MemoMensaje STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtn1 MEMBER BitBtn1 STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtn2 MEMBER BitBtn2 STORED false)
    Q_PROPERTY(vcl::TRadioGroup* RdGrpFormato MEMBER RdGrpFormato STORED false)

public:
    using TForm::TForm;

    vcl::TEdit* EdtAsunto = nullptr;
    TVsCmbCodigo* VsCmbCdgSaludo = nullptr;
    vcl::TMemo* MemoMensaje = nullptr;
    vcl::TBitBtn* BitBtn1 = nullptr;
    vcl::TBitBtn* BitBtn2 = nullptr;
    vcl::TRadioGroup* RdGrpFormato = nullptr;
};

// What a run mails with each slip; empty texts and format 0 when the dialog was cancelled.
struct TMensajeCorreo {
    QString Cuerpo;  // the memo's lines, each ended by CR LF
    QString Asunto;
    QString Saludo;  // "Señor(a)" when confirmed without a choice
    int Formato = 0;  // 0 HTML, 1 PDF
};

// Creates the dialog (owned by the application), shows it modally, reads it on "Aceptar" and
// frees it.
TMensajeCorreo PedirMensajeCorreo();
