/*
 * Turns numbers and dates into report text, handling percent-style numeric formats here and
 * leaving other pictures to the runtime formatters.
 */
#include "platform/report/DisplayFormat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vcl {

QString FormatNumber(const QString& FormatStr, double Value) {
    if (!FormatStr.startsWith(u'%'))
        return FormatFloat(FormatStr, Value);
    static const QRegularExpression spec(u"^%\\d*(?:\\.(\\d+))?([fnm])$"_s);
    const auto m = spec.match(FormatStr);
    // A string starting with % never falls back to FormatFloat: "%d" throws.
    if (!m.hasMatch())
        throw EConvertError(u"Formato numérico no válido: \"%1\"."_s.arg(FormatStr));
    // "%2.2m" gives 2 decimals and currency, "%.0f" gives 0, and "%n" without a precision gets 2.
    const int decimals = m.captured(1).isEmpty() ? 2 : m.captured(1).toInt();
    const QChar kind = m.captured(2).at(0);
    const TFloatFormat format = kind == u'm' ? ffCurrency : kind == u'n' ? ffNumber : ffFixed;
    return FloatToStrF(Value, format, 15, decimals);
}

QString FormatDate(const QString& FormatStr, TDateTime Value) { return FormatDateTime(FormatStr, Value); }

}  // namespace vcl
