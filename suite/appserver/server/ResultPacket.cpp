#include "suite/appserver/server/ResultPacket.h"

#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <limits>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Unbounded computed text gets this width.
constexpr int ComputedTextWidth = 255;

TFieldType KindOfColumn(const TSqlColumn& Column) {
    switch (Column.DataType) {
        case TSqlFieldType::SmallInt: return ftSmallint;
        case TSqlFieldType::Integer: return ftInteger;
        case TSqlFieldType::LargeInt: return ftLargeint;
        case TSqlFieldType::Float: return ftFloat;
        case TSqlFieldType::Boolean: return ftBoolean;
        case TSqlFieldType::Text: return Column.Size > 0 ? ftString : ftMemo;
        case TSqlFieldType::Date: return ftDate;
        case TSqlFieldType::DateTime: return ftDateTime;
        case TSqlFieldType::Blob: return ftBlob;
        case TSqlFieldType::Unknown: break;
    }
    return ftUnknown;
}

// A computed column's kind from its values: integers (32 bits when they fit), floats where any
// value is one, dates, blobs; text for anything else or a mix.
TPacketField FieldFromValues(const TSqlResult& Result, std::size_t Column) {
    TPacketField field{Result.Columns[Column].Name, ftUnknown};
    int width = ComputedTextWidth;
    for (const auto& row : Result.Rows) {
        const TSqlValue& v = row[Column];
        if (!v.isValid()) continue;
        TFieldType kind = ftString;
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong: {
                const qint64 n = v.toLongLong();
                kind = n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max() ? ftInteger
                                                                                                          : ftLargeint;
                break;
            }
            case QMetaType::Double: kind = ftFloat; break;
            case QMetaType::QDateTime:
            case QMetaType::QDate: kind = ftDateTime; break;
            case QMetaType::QByteArray: kind = ftBlob; break;
            default: width = std::max(width, int(v.toString().size())); break;
        }
        const auto numeric = [](TFieldType k) { return k == ftInteger || k == ftLargeint || k == ftFloat; };
        if (field.DataType == ftUnknown || field.DataType == kind)
            field.DataType = kind;
        else if (numeric(field.DataType) && numeric(kind))
            field.DataType = field.DataType == ftFloat || kind == ftFloat ? ftFloat : ftLargeint;
        else
            field.DataType = ftString;
    }
    if (field.DataType == ftUnknown) field.DataType = ftString;
    if (field.DataType == ftString) field.Size = width;
    return field;
}

}  // namespace

Variant SqlToVariant(const TSqlValue& Value) {
    if (!Value.isValid() || Value.isNull()) return Null();
    switch (Value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime t = Value.toDateTime();
            const QTime time = t.time();
            return Variant::FromDate(EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), time.hour(),
                                                    time.minute(), time.second(), time.msec()));
        }
        case QMetaType::QDate: {
            const QDate d = Value.toDate();
            return Variant::FromDate(EncodeDate(d.year(), d.month(), d.day()));
        }
        case QMetaType::QByteArray: return Variant::FromString(QString::fromLatin1(Value.toByteArray()), varString);
        default: return Variant::FromQVariant(Value);
    }
}

TSqlValue VariantToSql(const Variant& Value) {
    switch (Value.VarType()) {
        case varEmpty:
        case varNull: return {};
        case varDate: {
            quint16 y, m, d, h, n, s, ms;
            DecodeDateTime(Value.AsDate(), y, m, d, h, n, s, ms);
            return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC);
        }
                case varBoolean: return Value.AsBoolean();
        case varSingle:
        case varDouble:
        case varCurrency: return Value.AsDouble();
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varUInt64: return Value.AsInt64();
        default: return Value.AsString();
    }
}

TDataPacket PacketOf(const TSqlResult& Result) {
    TDataPacket packet;
    for (std::size_t c = 0; c < Result.Columns.size(); ++c) {
        const TSqlColumn& column = Result.Columns[c];
        const TFieldType kind = KindOfColumn(column);
        if (kind == ftUnknown)
            packet.Fields.push_back(FieldFromValues(Result, c));
        else
            packet.Fields.push_back({column.Name, kind, kind == ftString ? column.Size : 0});
    }
    for (const auto& row : Result.Rows) {
        TPacketRow out;
        out.Values.reserve(row.size());
        for (const TSqlValue& v : row) out.Values.push_back(SqlToVariant(v));
        packet.Rows.push_back(std::move(out));
    }
    return packet;
}

QString PacketText(const TDataPacket& Packet) { return QString::fromUtf8(WriteDataPacket(Packet)); }
