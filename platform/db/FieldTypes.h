#pragma once
#include <QObject>

namespace vcl {

namespace FieldTypes {
Q_NAMESPACE

// The field kinds datasets and data packets know.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftWideMemo,
    ftTimeStamp,
};
Q_ENUM_NS(TFieldType)

}  // namespace FieldTypes

using namespace FieldTypes;

}  // namespace vcl
