/*
 * Turns the columns of a query result into field definitions. FieldsOfResult asks KindOfColumn
 * first and trusts the engine's type where there is one; ftUnknown from it sends the column to
 * FieldFromValues, which scans the rows and settles on a kind that suits all their values.
 */
#include "platform/sql/SqlFields.h"

#include <limits>

namespace vcl {

namespace {

// Unbounded computed text gets this width.
constexpr int ComputedTextWidth = 255;

// Text without a declared length becomes a memo, since a string field needs a width. ftUnknown is
// the signal to look at the values.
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
    // Only grows: a text of 300 characters makes the field 300 wide, while shorter ones leave it
    // at 255.
    int width = ComputedTextWidth;
    for (const auto& row : Result.Rows) {
        const Variant& v = row[Column];
        // Nulls say nothing about the kind and must not turn a numeric column into text.
        if (VarIsNull(v) || VarIsEmpty(v)) continue;
        TFieldType kind = ftString;
        if (VarIsArray(v) || VarType(v) == varString) {
            kind = ftBlob;
        } else {
            switch (VarType(v)) {
                case varSmallint:
                case varInteger:
                case varInt64: {
                    // Judged by size, not by the variant's type: 5 gives ftInteger, 3000000000
                    // gives ftLargeint.
                    const qint64 n = v.AsInt64();
                    kind = n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()
                               ? ftInteger
                               : ftLargeint;
                    break;
                }
                case varDouble: kind = ftFloat; break;
                case varDate: kind = ftDateTime; break;
                default: width = std::max(width, int(v.AsString().size())); break;
            }
        }
        // Merges this row's kind into the kind so far. 5 then 3000000000 gives ftLargeint, a
        // further 1.5 gives ftFloat, and a text after that gives ftString. From ftString there is
        // no way back, as it is not numeric.
        const auto numeric = [](TFieldType k) { return k == ftInteger || k == ftLargeint || k == ftFloat; };
        if (field.DataType == ftUnknown || field.DataType == kind)
            field.DataType = kind;
        else if (numeric(field.DataType) && numeric(kind))
            field.DataType = field.DataType == ftFloat || kind == ftFloat ? ftFloat : ftLargeint;
        else
            field.DataType = ftString;
    }
    // Reached with no rows or only nulls; the field still needs a usable kind, so it becomes a
    // string of the default width.
    if (field.DataType == ftUnknown) field.DataType = ftString;
    if (field.DataType == ftString) field.Size = width;
    return field;
}

}  // namespace

std::vector<TPacketField> FieldsOfResult(const TSqlResult& Result) {
    std::vector<TPacketField> fields;
    for (std::size_t c = 0; c < Result.Columns.size(); ++c) {
        const TSqlColumn& column = Result.Columns[c];
        const TFieldType kind = KindOfColumn(column);
        // With SQLite, Fetch has already typed each column that held a value, so only columns
        // without a recognised declared type and without values get here.
        if (kind == ftUnknown)
            fields.push_back(FieldFromValues(Result, c));
        else
            fields.push_back({column.Name, kind, kind == ftString ? column.Size : 0});
    }
    return fields;
}

}  // namespace vcl
