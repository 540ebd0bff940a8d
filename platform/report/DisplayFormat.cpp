/*
 * Turns numbers and dates into text for a format string: a leading % selects the short forms read
 * here, and other pictures go to FormatFloat or FormatDateTime.
 */
#include "platform/report/DisplayFormat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Formats.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vcl {

QString FormatNumber(const QString& FormatStr, double Value) {
    if (!FormatStr.startsWith(u'%'))
        return FormatFloat(FormatStr, Value);
    // A template prints the same few formats on every row: each is read once per thread.
    struct TSpec {
        TFloatFormat Format;
        int Decimals;
    };
    thread_local QHash<QString, TSpec> specs;
    auto known = specs.constFind(FormatStr);
    if (known == specs.cend()) {
        static const QRegularExpression spec(u"^%\\d*(?:\\.(\\d+))?([fnm])$"_s);
        const auto m = spec.match(FormatStr);
        if (!m.hasMatch())
            throw EConvertError(u"Formato numérico no válido: \"%1\"."_s.arg(FormatStr));
        const QChar kind = m.captured(2).at(0);
        // "%2.2m" gives currency with 2 decimals, the width being matched but not captured; "%.0n"
        // gives 0 decimals and "%n" falls back to 2. An invalid format has thrown by now, so it is
        // not stored.
        known = specs.insert(FormatStr, {kind == u'm' ? ffCurrency : kind == u'n' ? ffNumber : ffFixed,
                                         m.captured(1).isEmpty() ? 2 : m.captured(1).toInt()});
    }
    return FloatToStrF(Value, known->Format, 15, known->Decimals);
}

QString FormatDate(const QString& FormatStr, TDateTime Value) { return FormatDateTime(FormatStr, Value); }

}  // namespace vcl
