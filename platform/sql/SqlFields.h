#pragma once
#include "platform/db/DataPacket.h"
#include "platform/sql/SqlDriver.h"

#include <vector>

namespace vcl {

// The fields of a query result: kinds from the column types (text columns are strings of their
// declared width, unbounded text memos), and from the values where the engine tells no type.
std::vector<TPacketField> FieldsOfResult(const TSqlResult& Result);

}  // namespace vcl
