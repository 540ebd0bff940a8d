#pragma once

namespace vcl {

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

}  // namespace vcl
