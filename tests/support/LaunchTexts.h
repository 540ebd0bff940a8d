#pragma once
#include "platform/rtl/Registry.h"
#include "suite/libs/VMaParams/VMaParams.h"

#include <QString>

// The two places the host leaves the menu-launch token for the module: the user's registry value
// and the VMaParams hand-over (read without taking it).
inline QString RegistryToken() {
    vcl::TRegistry registry;
    return registry.OpenKey(QStringLiteral("RaDizUduzOda"), false) ? registry.ReadString(QStringLiteral("CusVerV"))
                                                                   : QString();
}

inline QString PendingParams() {
    BSTR text = nullptr;
    GetParams(&text);
    const QString value = vcl::BStrToString(text);
    SysFreeString(text);
    return value;
}
