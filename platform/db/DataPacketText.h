#pragma once
#include "platform/db/DataPacket.h"

#include <QByteArray>
#include <string_view>

namespace vcl {

// The attribute texts of values in a data packet (the forms are listed in DataPacket.h).

// Reads the text of a value of the kind into the column's cell of the row (and marks it valued);
// false when the text is not one.
bool ReadPacketValue(TFieldType DataType, std::string_view Text, TPacketColumn& Column, size_t Row);
// The same for a kind kept as a number, into its raw form, and for one kept as a text.
bool ReadPacketNumber(TFieldType DataType, std::string_view Text, qint64& Number);
// The reader of a number kind's texts, for callers that read many values of one kind; null for the
// kinds kept as texts.
using TPacketNumberReader = bool (*)(std::string_view Text, qint64& Number);
TPacketNumberReader PacketNumberReader(TFieldType DataType);
bool ReadPacketText(TFieldType DataType, std::string_view Text, QString& Value);

// The text of the valued cell, UTF-8 and not yet escaped; raises EDatabaseError when the format has
// no text for it (a float that is not finite, a date outside the years 1 to 9999).
QByteArray PacketValueText(TFieldType DataType, const TPacketColumn& Column, size_t Row);

}  // namespace vcl
