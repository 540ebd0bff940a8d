/*
 * Names the computer and server when a connection change fails, and keeps the .NET class id and
 * ProgID in step through the class registry. Outside loading, setting the class id or a different
 * ProgID closes the connection first.
 */
#include "framework/data/USDCOMConnection.h"

#include "platform/com/ComRegistry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace {
const vcl::TClassRegistration<SDCOMConnection> Registration;
}

// CR alone separates the lines.
void SDCOMConnection::SetConnected(bool Value) {
    try {
        vcl::TDCOMConnection::SetConnected(Value);
    } catch (const vcl::Exception& E) {
        const QString computer = vcl::Trim(ComputerName()).isEmpty() ? u"LocalMachine"_s : ComputerName();
        throw vcl::Exception(u"SDCOM "_s + Name() + u". Non successful connection Server!\r\r"_s
                             + u"ComputerName: "_s + computer + u"\rServer Name: "_s + ServerName()
                             + u"\r\rError message:\r"_s + E.Message());
    }
}

QString SDCOMConnection::ServerGUIDNet() const {
    const bool zero = FServerGUID.D1 == 0 && FServerGUID.D2 == 0 && FServerGUID.D3 == 0;
    return zero ? QString() : vcl::GUIDToString(FServerGUID);
}

void SDCOMConnection::SetServerGUIDNet(const QString& Value) {
    if (!Loading())
        SetConnected(false);
    if (Value.isEmpty()) {
        FServerGUID = vcl::GUID_NULL;
        return;
    }
    FServerGUID = vcl::StringToGUID(Value);
    QString progID;
    // A class id without a registered ProgID keeps the earlier name.
    if (vcl::ProgIDFromCLSID(FServerGUID, progID) == vcl::S_OK)
        FServerName = progID;
}

void SDCOMConnection::SetServerNameNet(const QString& Value) {
    // The same name again leaves the connection open.
    if (Value == FServerName)
        return;
    // While loading, the name is stored without a lookup, so a streamed class id is not
    // overwritten.
    if (!Loading()) {
        SetConnected(false);
        if (vcl::CLSIDFromProgID(Value, FServerGUID) != vcl::S_OK)
            FServerGUID = vcl::GUID_NULL;
    }
    FServerName = Value;
}
