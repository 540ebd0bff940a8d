#pragma once
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Variants.h"

#include <QByteArray>
#include <string_view>

namespace vcl {

// The attribute texts of values in a data packet (the forms are listed in DataPacket.h).

// Reads the text of a value of the kind; false when the text is not one.
bool ReadPacketValue(TFieldType DataType, std::string_view Text, Variant& Value);

// The text of a non-null value, UTF-8 and not yet escaped; raises EDatabaseError or the variant's
// conversion error when the value does not fit the kind.
QByteArray PacketValueText(TFieldType DataType, const Variant& Value);

}  // namespace vcl
