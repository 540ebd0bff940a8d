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

// Takes a packet's rows as they are read.
class IPacketRows {
public:
    virtual ~IPacketRows() = default;
    virtual void Reserve(size_t Count) = 0;
    // Row from 0; the values by field, Empty only where a row with the modified bit leaves a field
    // unchanged.
    virtual void Add(size_t Row, int RowState, std::vector<Variant>&& Values) = 0;
};

// Reads the fields and params into the model and hands the rows to Rows instead of keeping them,
// each row once, in order; the result and errors are those of the read above. On an error Rows may
// have taken some of them. The rows are read in the packet's own buffer: pass a buffer nobody else
// shares (a temporary, or moved) to spare a copy of it.
TDataPacket ReadDataPacket(QByteArray Xml, IPacketRows& Rows);

}  // namespace vcl
