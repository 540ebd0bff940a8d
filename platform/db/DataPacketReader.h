#pragma once
#include "platform/db/DataPacket.h"

#include <QByteArray>
#include <cstddef>

namespace vcl {

// Parses a data packet (UTF-8, or UTF-16 with a byte order mark) into a fresh model. A malformed
// packet raises EDatabaseError ("Invalid data packet: ...", naming the field and the row where one is
// at fault); nothing of a failed read reaches the caller.
TDataPacket ReadDataPacket(const char* Data, size_t Size);
TDataPacket ReadDataPacket(const QByteArray& Xml);

}  // namespace vcl
