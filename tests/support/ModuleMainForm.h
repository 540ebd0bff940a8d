#pragma once
#include "framework/forms/UGnProce.h"
#include "platform/vcl/Forms.h"

// The loaded module's main form among the application's components; null when there is none.
// Tests that use it link framework_forms.
inline TFrmFormaProcesos* ModuleMainForm() {
    for (int i = 0; i < vcl::Application->ComponentCount(); ++i)
        if (vcl::Application->Components(i)->metaObject()->className() == QByteArrayLiteral("TFrmNmRDesp"))
            return qobject_cast<TFrmFormaProcesos*>(vcl::Application->Components(i));
    return nullptr;
}
