#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>

namespace vcl {

// A COM class or interface id, laid out as the platform's GUID.
struct TGUID {
    quint32 D1 = 0;
    quint16 D2 = 0;
    quint16 D3 = 0;
    quint8 D4[8] = {};

    bool IsEmpty() const;
    friend bool operator==(const TGUID&, const TGUID&) = default;
    friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

inline constexpr TGUID GUID_NULL{};

// Parses the registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" exactly; anything else
// raises EConvertError.
TGUID StringToGUID(const QString& Value);
QString GUIDToString(const TGUID& Guid);  // braced, upper-case hexadecimal
bool IsEqualGUID(const TGUID& A, const TGUID& B);
TGUID CreateGUID();  // random, version 4

}  // namespace vcl
