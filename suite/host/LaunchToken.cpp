#include "suite/host/LaunchToken.h"

#include "platform/rtl/Registry.h"
#include "suite/libs/VMaParams/VMaParams.h"

#include <QUuid>

using namespace Qt::StringLiterals;

QString WriteLaunchToken() {
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    vcl::TRegistry registry;
    registry.SetRootKey(vcl::HKEY_CURRENT_USER);
    if (!registry.OpenKey(u"RaDizUduzOda"_s, true))
        throw vcl::Exception(u"The registry key of the launch token cannot be created"_s);
    registry.WriteString(u"CusVerV"_s, token);
    SetParams(reinterpret_cast<const char16_t*>(token.utf16()));
    return token;
}
