#pragma once
#include "framework/forms/UGnProce.h"

// The module's main form, embedded in the host's window.
class TFrmNmRDesp : public TFrmFormaProcesos {
    Q_OBJECT
public:
    using TFrmFormaProcesos::TFrmFormaProcesos;

public slots:  // published handlers, bound by name from resources
    // Bound in place of the ancestor's show handler: names the program, then runs the start-up.
    void FormCreate(QObject* Sender);
};

extern TFrmNmRDesp* FrmNmRDesp;
