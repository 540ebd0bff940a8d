#pragma once
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Variants.h"

#include <QByteArray>
#include <QString>
#include <bit>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {

// The XML data packet in which datasets travel between the application server and client datasets:
//
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS><FIELD attrname="NAME" fieldtype="string" WIDTH="25" required="true"/>...</FIELDS>
//       <PARAMS LCID="3082" DATASET_DELTA="1"/>
//     </METADATA>
//     <ROWDATA><ROW RowState="4" NAME="..."/>...</ROWDATA>
//   </DATAPACKET>
//
// A row carries one attribute per non-null field; an absent attribute is Null.
//
// Deltas (PARAMS DATASET_DELTA="1") mark every row with RowState, a combination of TRowState bits:
//   inserted  RowState="4", all values of the new row;
//   deleted   RowState="2", the original values of the row;
//   modified  two rows in sequence: RowState="1" with all original values, then RowState="8" with the
//             changed fields only. In a row with the modified bit an absent attribute is Empty
//             (unchanged); a field changed to Null is named in the row's NullFields attribute (a
//             space-separated list of field names), which the public format lacks.
//
// Value texts, independent of the process format settings:
//   integers in decimal; r8 in the shortest form that reads back exactly, with "." ("1e+20" style
//   exponents accepted); currency (r8 Money) and BCD (fixed) as exact decimals of the four-decimal
//   currency type; booleans "TRUE"/"FALSE"; date "yyyymmdd"; time "hh:nn:sszzz"; dateTime and
//   SQLdateTime "yyyymmddThh:nn:sszzz" (the milliseconds are optional when read);
//   bin.hex fields as base64: Text memos as UTF-8, WideText memos as UTF-16LE, blobs as they are.
// string.uni WIDTH counts bytes (two per character); TPacketField::Size counts characters.

// Row attributes that are not fields; no field may carry these names.
inline constexpr char RowStateAttribute[] = "RowState";
inline constexpr char NullFieldsAttribute[] = "NullFields";

enum TRowState : int {
    rsUnmodified = 0,
    rsOriginal = 1,
    rsDeleted = 2,
    rsInserted = 4,
    rsModified = 8,
};

struct TPacketField {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;       // characters of a string; decimals of a BCD; WIDTH of a blob
    int Precision = 0;  // digits of a BCD
    bool Required = false;
    bool ReadOnly = false;

    friend bool operator==(const TPacketField&, const TPacketField&) = default;
};

// The cells of one field, a state per row and the value in its kind's raw form: integers, Booleans
// (0 or 1) and currency and BCD (scaled by 10,000) in Numbers; floats, dates and times as the bits of
// their double in Numbers; strings, memos and blobs (one character per byte) in Texts.
struct TPacketColumn {
    enum TState : quint8 { Empty, Null, Valued };
    std::vector<quint8> States;
    std::vector<qint64> Numbers;  // one per row for the kinds kept as numbers
    std::vector<QString> Texts;   // one per row for the kinds kept as texts

    friend bool operator==(const TPacketColumn&, const TPacketColumn&) = default;
};

bool IsTextKind(TFieldType DataType);  // kept in TPacketColumn::Texts

// Hands Put what the variant of a valued cell is made of, given its raw number or text: a variant for
// dates and blobs, else the C++ value of the field's kind, so that Put can build the variant in place.
template <class P>
decltype(auto) PutPacketValue(TFieldType DataType, qint64 Number, const QString& Text, P&& Put) {
    switch (DataType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftMemo:
        case ftWideMemo: return Put(Text);
        case ftBlob:
        case ftGraphic: return Put(Variant::FromString(Text, varString));
        case ftSmallint: return Put(short(Number));
        case ftInteger:
        case ftWord: return Put(int(Number));
        case ftLargeint: return Put(static_cast<long long>(Number));
        case ftFloat: return Put(std::bit_cast<double>(Number));
        case ftCurrency:
        case ftBCD: return Put(Currency::FromScaled(Number));
        case ftBoolean: return Put(Number != 0);
        default: return Put(Variant::FromDate(std::bit_cast<double>(Number)));
    }
}

// A packet in memory, field by field. Values as variants: strings and memos varUString; blobs and
// graphics varString holding one character per byte (a variant array of bytes is taken too);
// dates and times varDate; BCD and currency varCurrency; small integers varSmallint, integers and
// words varInteger, large integers varInt64; floats varDouble; Booleans varBoolean. A value is
// converted to its field's kind when it is set.
class TDataPacket {
public:
    TDataPacket() = default;
    explicit TDataPacket(std::vector<TPacketField> Fields);

    const std::vector<TPacketField>& Fields() const { return FFields; }
    int IndexOfField(const QString& Name) const;  // letter case ignored; -1 when absent

    std::vector<std::pair<QString, QString>> Params;  // PARAMS attributes, in packet order
    QString Param(const QString& Name) const;         // empty when absent
    void SetParam(const QString& Name, const QString& Value);
    bool IsDelta() const;

    size_t RowCount() const { return FRowStates.size(); }
    const std::vector<int>& RowStates() const { return FRowStates; }  // TRowState bits
    const std::vector<TPacketColumn>& Columns() const { return FColumns; }
    Variant Value(size_t Row, size_t Field) const;
    // The row's values by field; Empty only where a row with the modified bit leaves a field unchanged.
    std::vector<Variant> RowValues(size_t Row) const;
    // Conversion failures raise EDatabaseError naming the field.
    void SetValue(size_t Row, size_t Field, const Variant& Value);
    void AppendRow(int RowState, const std::vector<Variant>& Values);
    // Rows of Empty cells, for readers that fill the columns themselves.
    void AppendEmptyRows(size_t Count);
    TPacketColumn& Column(size_t Field) { return FColumns[Field]; }
    void SetRowState(size_t Row, int RowState) { FRowStates[Row] = RowState; }

    friend bool operator==(const TDataPacket&, const TDataPacket&) = default;

private:
    std::vector<TPacketField> FFields;
    std::vector<int> FRowStates;
    std::vector<TPacketColumn> FColumns;
};

// The fieldtype and SUBTYPE texts of a field kind.
struct TPacketType {
    std::string_view FieldType;
    std::string_view SubType;  // empty for none
};

TPacketType PacketTypeOf(TFieldType DataType);  // raises EDatabaseError for ftUnknown
TFieldType FieldTypeOf(std::string_view FieldType, std::string_view SubType);  // ftUnknown when none

}  // namespace vcl
