/*
 * Keeps packet cells column by column in raw form and converts them from and to variants. A lookup
 * table ties each field kind to its fieldtype and SUBTYPE texts, and a kind absent from it cannot
 * be stored. Writing goes through SetValue, which range-checks and encodes; reading goes through
 * PutCell, which looks at the cell's state before it decodes. Rows must be appended before their
 * cells are set, since row and field indexes are used unchecked.
 */
#include "platform/db/DataPacket.h"

#include "platform/rtl/Exceptions.h"

#include <bit>
#include <limits>
#include <utility>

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

// The order of the table decides the fallback: "bin.hex" with an unlisted SUBTYPE gives ftBlob,
// its first entry, and "r8" gives ftFloat. An unlisted fieldtype gives ftUnknown.
TFieldType FieldTypeOf(std::string_view FieldType, std::string_view SubType) {
    TFieldType first = ftUnknown;
    for (const TypeEntry& e : Types) {
        if (e.Packet.FieldType != FieldType) continue;
        if (e.Packet.SubType == SubType) return e.DataType;
        if (first == ftUnknown) first = e.DataType;
    }
    return first;
}

// Decides which vector of a column holds the cells, so growing, writing and reading must all ask
// it. Blobs count as text because they are kept one character per byte.
bool IsTextKind(TFieldType DataType) {
    switch (DataType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftMemo:
        case ftWideMemo:
        case ftBlob:
        case ftGraphic: return true;
        default: return false;
    }
}

namespace {

// Refuses what the later narrowing to short or int would silently cut.
qint64 RangedInteger(const Variant& v, qint64 low, qint64 high) {
    const qint64 n = v.AsInt64();
    if (n < low || n > high) throw EDatabaseError(u"Value %1 is out of range"_s.arg(n));
    return n;
}

// Blobs travel in a variant as the platform's byte strings, one character per byte; a variant array
// of bytes is taken too.
QString BlobBytes(const Variant& v) {
    QString bytes;
    if (VarIsArray(v)) {
        // The high bound is inclusive; an array without elements gives an empty blob.
        for (int i = VarArrayLowBound(v); i <= VarArrayHighBound(v); ++i) {
            const qint32 b = v[i].AsInteger();
            if (b < 0 || b > 255) throw EDatabaseError(u"Blob element %1 is not a byte"_s.arg(b));
            bytes += QChar(b);
        }
        return bytes;
    }
    bytes = v.AsString();
    // U+00E9 passes as byte 233, while U+20AC is refused.
    for (const QChar c : std::as_const(bytes))  // no copy of the caller's text
        if (c.unicode() > 0xFF) throw EDatabaseError(u"Blob text holds a character beyond one byte"_s);
    return bytes;
}

qint64 Number(TFieldType DataType, const Variant& v) {
    switch (DataType) {
        case ftSmallint: return RangedInteger(v, -32768, 32767);
        case ftInteger: return RangedInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        case ftWord: return RangedInteger(v, 0, 65535);
        case ftLargeint: return v.AsInt64();
        // The bits are kept, not the rounded number, so 1.5 reads back as exactly 1.5.
        case ftFloat: return std::bit_cast<qint64>(v.AsDouble());
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: return std::bit_cast<qint64>(v.AsDate());
        case ftCurrency:
        // 12.5 is stored as 125000.
        case ftBCD: return v.AsCurrency().Scaled();
        case ftBoolean: return v.AsBoolean() ? 1 : 0;
        default: PacketTypeOf(DataType);  // raises for a kind no packet carries
    }
    return 0;
}

}  // namespace

// FFields is declared before FColumns and so is initialized first; its size is taken because the
// parameter has been moved from by then.
TDataPacket::TDataPacket(std::vector<TPacketField> Fields) : FFields(std::move(Fields)), FColumns(FFields.size()) {}

namespace {

// Hands Put the cell as PutPacketValue does, Empty and Null as variants.
template <class P>
decltype(auto) PutCell(TFieldType DataType, const TPacketColumn& c, size_t Row, P&& Put) {
    // The state must be tested first: a cell set to Null or Empty may still hold its former raw
    // value.
    if (c.States[Row] == TPacketColumn::Empty) return Put(Unassigned());
    if (c.States[Row] == TPacketColumn::Null) return Put(Null());
    if (IsTextKind(DataType)) return PutPacketValue(DataType, 0, c.Texts[Row], Put);
    return PutPacketValue(DataType, c.Numbers[Row], QString(), Put);
}

}  // namespace

Variant TDataPacket::Value(size_t Row, size_t Field) const {
    return PutCell(FFields[Field].DataType, FColumns[Field], Row, [](auto&& v) { return Variant(std::forward<decltype(v)>(v)); });
}

std::vector<Variant> TDataPacket::RowValues(size_t Row) const {
    std::vector<Variant> values;
    values.reserve(FFields.size());
    // With RowState 8 an Empty cell stays Empty, meaning unchanged; with 1, 2 or 4 it is handed
    // out as Null.
    const bool changes = FRowStates[Row] & rsModified;
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (!changes && FColumns[i].States[Row] == TPacketColumn::Empty)
            values.push_back(Null());
        else
            PutCell(FFields[i].DataType, FColumns[i], Row, [&](auto&& v) { values.emplace_back(std::forward<decltype(v)>(v)); });
    }
    return values;
}

void TDataPacket::SetValue(size_t Row, size_t Field, const Variant& Value) {
    TPacketColumn& c = FColumns[Field];
    if (VarIsEmpty(Value) || VarIsNull(Value)) {
        c.States[Row] = VarIsEmpty(Value) ? TPacketColumn::Empty : TPacketColumn::Null;
        return;
    }
    const TPacketField& f = FFields[Field];
    try {
        if (IsTextKind(f.DataType))
            c.Texts[Row] = f.DataType == ftBlob || f.DataType == ftGraphic ? BlobBytes(Value) : Value.AsString();
        else
            c.Numbers[Row] = Number(f.DataType, Value);
    } catch (const Exception& E) {
        // Puts the field's name before the cause: 40000 for a Smallint field QTY reads "Invalid
        // value for field QTY: Value 40000 is out of range".
        throw EDatabaseError(u"Invalid value for field %1: %2"_s.arg(f.Name, E.Message()));
    }
    // Set last, so a failed conversion leaves the cell with its earlier state and value.
    c.States[Row] = TPacketColumn::Valued;
}

void TDataPacket::AppendEmptyRows(size_t Count) {
    const size_t rows = RowCount() + Count;
    FRowStates.resize(rows, rsUnmodified);
    for (size_t i = 0; i < FFields.size(); ++i) {
        TPacketColumn& c = FColumns[i];
        c.States.resize(rows, TPacketColumn::Empty);
        // Only the vector in use grows; the other stays empty.
        if (IsTextKind(FFields[i].DataType)) c.Texts.resize(rows);
        else c.Numbers.resize(rows);
    }
}

void TDataPacket::AppendRow(int RowState, const std::vector<Variant>& Values) {
    if (Values.size() != FFields.size())
        throw EDatabaseError(u"A data packet row of %1 values for %2 fields"_s.arg(Values.size()).arg(FFields.size()));
    AppendEmptyRows(1);
    FRowStates.back() = RowState;
    try {
        for (size_t i = 0; i < Values.size(); ++i) SetValue(RowCount() - 1, i, Values[i]);
    } catch (...) {
        // Takes the half-filled row back so that all columns keep one length. The row state goes
        // first because its count is the measure: falling from 4 rows to 3, a vector of 4 loses
        // its last element and an unused one of 0 is left alone.
        FRowStates.pop_back();
        for (TPacketColumn& c : FColumns) {
            c.States.pop_back();
            if (c.Texts.size() > FRowStates.size()) c.Texts.pop_back();
            if (c.Numbers.size() > FRowStates.size()) c.Numbers.pop_back();
        }
        throw;
    }
}

int TDataPacket::IndexOfField(const QString& Name) const {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TDataPacket::Param(const QString& Name) const {
    // Names match by exact case here, unlike field names.
    for (const auto& [name, value] : Params)
        if (name == Name) return value;
    return {};
}

void TDataPacket::SetParam(const QString& Name, const QString& Value) {
    for (auto& [name, value] : Params)
        if (name == Name) {
            // Replacing in place keeps the parameter's position in the packet order.
            value = Value;
            return;
        }
    Params.emplace_back(Name, Value);
}

bool TDataPacket::IsDelta() const { return Param(u"DATASET_DELTA"_s) == u"1"_s; }

}  // namespace vcl
