#pragma once
#include "platform/vcl/Forms.h"

// The institutional-message dialog of the e-mail option; lives from load to unload.
class TFrmNmMsjInst : public vcl::TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

extern TFrmNmMsjInst* FrmNmMsjInst;
