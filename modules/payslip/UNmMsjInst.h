#pragma once
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>

// The institutional-message dialog of the e-mail option: up to three lines of text; lives from
// load to unload.
class TFrmNmMsjInst : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TLabel* Label1 MEMBER Label1 STORED false)
    Q_PROPERTY(vcl::TMemo* Memo1 MEMBER Memo1 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpBReporte MEMBER SpBReporte STORED false)

public:
    using TForm::TForm;

    vcl::TLabel* Label1 = nullptr;
    vcl::TMemo* Memo1 = nullptr;
    vcl::TSpeedButton* SpBReporte = nullptr;

public slots:  // published handlers, bound by name from resources
    void Memo1Change(QObject* Sender);
    void SpBReporteClick(QObject* Sender);
};

extern TFrmNmMsjInst* FrmNmMsjInst;

// The message lines kept by "Aceptar", each followed by a blank; empty when not given.
extern QString gStMensaje1;
extern QString gStMensaje2;
extern QString gStMensaje3;
