#pragma once
#include "platform/db/DataPacket.h"
#include "platform/sql/SqlDriver.h"

// A query result as a data packet: field kinds from the column types (text columns are strings
// of their declared width, unbounded text memos), and from the values where the engine tells no
// type; an empty result still carries every field.
vcl::TDataPacket PacketOf(const vcl::TSqlResult& Result);

// The packet's XML as the text that travels in a variant.
QString PacketText(const vcl::TDataPacket& Packet);
