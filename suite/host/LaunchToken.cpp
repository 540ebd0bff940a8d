/*
 * Obtains a menu token from the application server and publishes it for the module. The session
 * call comes first, so a refusal throws before anything is written. The registry is written before
 * the in-process text, and ClearLaunchToken blanks both.
 */
#include "suite/host/LaunchToken.h"

#include "platform/com/DCOMConnection.h"
#include "platform/rtl/Registry.h"
#include "suite/appserver/server/Registration.h"
#include "suite/libs/VMaParams/VMaParams.h"

using namespace Qt::StringLiterals;

namespace {

QString StartMenuSession(const QString& Computer, const QString& User, const QString& Password, const QString& Program) {
    // Checked before connecting, so an empty password never reaches the server.
    if (Password.isEmpty())
        throw vcl::Exception(u"No password for user "_s + User + u": set clave in section [Sesion] of the settings "
                             u"file, or give it on standard input with --secretos-stdin"_s);
    vcl::TDCOMConnection connection(nullptr);
    connection.SetComputerName(Computer);
    connection.SetServerName(QString::fromLatin1(AppServerProgID));
    vcl::Variant in = vcl::VarArrayOf({u"IniciarSesion"_s, User, Password, Program}), out;
    // A nonzero result puts the server's message in out[0]; zero puts the token in out[1].
    if (connection.AppServer().Invoke(u"Generic"_s, {in, out}).AsInteger() != 0)
        throw vcl::Exception(u"The menu session was refused: "_s + out[0].AsString());
    return out[1].AsString();
}

void WriteLaunchToken(const QString& Token) {
    vcl::TRegistry registry;
    registry.SetRootKey(vcl::HKEY_CURRENT_USER);
    if (!registry.OpenKey(u"RaDizUduzOda"_s, true))
        throw vcl::Exception(u"The registry key of the launch token cannot be created"_s);
    registry.WriteString(u"CusVerV"_s, Token);
    // SetParams copies the text, so the pointer into Token need only last for this call.
    SetParams(reinterpret_cast<const char16_t*>(Token.utf16()));
}

}  // namespace

QString LaunchMenuSession(const QString& Computer, const QString& User, const QString& Password, const QString& Program) {
    const QString token = StartMenuSession(Computer, User, Password, Program);
    WriteLaunchToken(token);
    return token;
}

void ClearLaunchToken() {
    vcl::TRegistry registry;
    registry.SetRootKey(vcl::HKEY_CURRENT_USER);
    // Opened without creating it: a missing key stays missing, and the in-process text is still
    // blanked below.
    if (registry.OpenKey(u"RaDizUduzOda"_s, false)) registry.WriteString(u"CusVerV"_s, QString());
    SetParams(u"");
}
