#pragma once
#include "platform/db/DataPacket.h"

#include <QByteArray>

namespace vcl {

// Writes a data packet as UTF-8 XML. A packet it cannot write (a field name or value the format
// cannot carry, a row whose values do not match the fields) raises EDatabaseError naming the field.
QByteArray WriteDataPacket(const TDataPacket& Packet);

}  // namespace vcl
