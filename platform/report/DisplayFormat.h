#pragma once
#include "platform/rtl/Types.h"

#include <QString>

namespace vcl {

enum class TfrxFormatKind { fkText, fkNumeric, fkDateTime };

// A memo's display format. Numeric format strings: "%.Nm" money, "%.Nf" fixed, "%.Nn" fixed
// with thousands (a width before the dot is allowed and ignored), or else a FormatFloat
// picture. Date format strings are FormatDateTime's.
struct TfrxFormat {
    TfrxFormatKind Kind = TfrxFormatKind::fkText;
    QString FormatStr;
};

inline const QString MoneyFormat = QStringLiteral("%2.2m");
inline const QString FixedFormat = QStringLiteral("%2.2f");
inline const QString SlipDateFormat = QStringLiteral("dd/mmm/yyyy");

// Money follows the currency settings: "$ 1.234,50", "$ -30,00" with the Spanish ones.
QString FormatNumber(const QString& FormatStr, double Value);
QString FormatDate(const QString& FormatStr, TDateTime Value);

}  // namespace vcl
