#pragma once
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The currency-words dialog: the words used to write amounts, read from the settings file when
// it is created; lives from load to unload.
class TFrmMoneda : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TBitBtn* BitBtnAcepta MEMBER BitBtnAcepta STORED false)
    Q_PROPERTY(vcl::TPanel* Panel1 MEMBER Panel1 STORED false)
    Q_PROPERTY(vcl::TImage* Image1 MEMBER Image1 STORED false)
    Q_PROPERTY(vcl::TEdit* EdtUnidad MEMBER EdtUnidad STORED false)
    Q_PROPERTY(vcl::TEdit* EdtUnidades MEMBER EdtUnidades STORED false)
    Q_PROPERTY(vcl::TEdit* EdtCentavos MEMBER EdtCentavos STORED false)
    Q_PROPERTY(vcl::TEdit* EdtTerminal MEMBER EdtTerminal STORED false)
    Q_PROPERTY(vcl::TEdit* EdtFormatoCentavo MEMBER EdtFormatoCentavo STORED false)

public:
    using TForm::TForm;

    vcl::TBitBtn* BitBtnAcepta = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TImage* Image1 = nullptr;
    vcl::TEdit* EdtUnidad = nullptr;
    vcl::TEdit* EdtUnidades = nullptr;
    vcl::TEdit* EdtCentavos = nullptr;
    vcl::TEdit* EdtTerminal = nullptr;
    vcl::TEdit* EdtFormatoCentavo = nullptr;

public slots:  // published handlers, bound by name from resources
    void FormCreate(QObject* Sender);

private:
    void CargarMoneda();
};

extern TFrmMoneda* FrmMoneda;
