/*
 * Turns a query result into a data packet whose rows count as unmodified, so it holds data but no
 * pending changes, and a packet into its XML text.
 */
#include "suite/appserver/server/ResultPacket.h"

#include "platform/db/DataPacketWriter.h"
#include "platform/sql/SqlFields.h"

using namespace vcl;

TDataPacket PacketOf(const TSqlResult& Result) {
    TDataPacket packet(FieldsOfResult(Result));
    for (const auto& row : Result.Rows) packet.AppendRow(rsUnmodified, row);
    return packet;
}

QString PacketText(const TDataPacket& Packet) { return QString::fromUtf8(WriteDataPacket(Packet)); }
