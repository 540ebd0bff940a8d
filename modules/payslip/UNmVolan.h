#pragma once
#include "platform/vcl/Forms.h"

// The module's main form, embedded in the host's window.
class TFrmNmRDesp : public vcl::TForm {
    Q_OBJECT
public:
    using TForm::TForm;

    // The host's area changed: the form may grow to it, less its frame.
    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);
};

extern TFrmNmRDesp* FrmNmRDesp;
