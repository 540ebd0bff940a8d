#pragma once
#include "platform/vcl/Forms.h"

// The currency-words dialog; lives from load to unload.
class TFrmMoneda : public vcl::TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

extern TFrmMoneda* FrmMoneda;
