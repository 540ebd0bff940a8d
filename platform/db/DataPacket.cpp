#include "platform/db/DataPacket.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

struct TypeEntry {
    TFieldType DataType;
    TPacketType Packet;
};

// Reading falls back to the first entry of a fieldtype when its SUBTYPE is not listed.
constexpr TypeEntry Types[] = {
    {ftSmallint, {"i2", ""}},
    {ftInteger, {"i4", ""}},
    {ftLargeint, {"i8", ""}},
    {ftWord, {"ui2", ""}},
    {ftFloat, {"r8", ""}},
    {ftCurrency, {"r8", "Money"}},
    {ftBCD, {"fixed", ""}},
    {ftString, {"string", ""}},
    {ftFixedChar, {"string", "FixedChar"}},
    {ftWideString, {"string.uni", ""}},
    {ftBlob, {"bin.hex", "Binary"}},
    {ftMemo, {"bin.hex", "Text"}},
    {ftWideMemo, {"bin.hex", "WideText"}},
    {ftGraphic, {"bin.hex", "Graphics"}},
    {ftDate, {"date", ""}},
    {ftTime, {"time", ""}},
    {ftDateTime, {"dateTime", ""}},
    {ftTimeStamp, {"SQLdateTime", ""}},
    {ftBoolean, {"boolean", ""}},
};

}  // namespace

TPacketType PacketTypeOf(TFieldType DataType) {
    for (const TypeEntry& e : Types)
        if (e.DataType == DataType) return e.Packet;
    throw EDatabaseError(u"Field type %1 cannot travel in a data packet"_s.arg(int(DataType)));
}

TFieldType FieldTypeOf(std::string_view FieldType, std::string_view SubType) {
    TFieldType first = ftUnknown;
    for (const TypeEntry& e : Types) {
        if (e.Packet.FieldType != FieldType) continue;
        if (e.Packet.SubType == SubType) return e.DataType;
        if (first == ftUnknown) first = e.DataType;
    }
    return first;
}

int TDataPacket::IndexOfField(const QString& Name) const {
    for (size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TDataPacket::Param(const QString& Name) const {
    for (const auto& [name, value] : Params)
        if (name == Name) return value;
    return {};
}

void TDataPacket::SetParam(const QString& Name, const QString& Value) {
    for (auto& [name, value] : Params)
        if (name == Name) {
            value = Value;
            return;
        }
    Params.emplace_back(Name, Value);
}

bool TDataPacket::IsDelta() const { return Param(u"DATASET_DELTA"_s) == u"1"_s; }

}  // namespace vcl
