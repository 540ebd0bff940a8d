#include "platform/report/DisplayFormat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Until the runtime's FormatFloat: grouped or plain fixed notation with the process settings.
QString Fixed(double Value, int Decimals, bool Thousands) {
    const TFormatSettings& fs = FormatSettings();
    QString digits = QString::number(std::abs(Value), 'f', Decimals);
    QString whole = digits.section(u'.', 0, 0);
    const QString fraction = digits.section(u'.', 1);
    if (Thousands)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, fs.ThousandSeparator);
    QString s = fraction.isEmpty() ? whole : whole + fs.DecimalSeparator + fraction;
    const bool zero = QString(s).remove(QRegularExpression(u"[^1-9]"_s)).isEmpty();
    return Value < 0 && !zero ? u"-"_s + s : s;
}

}  // namespace

QString FormatNumber(const QString& FormatStr, double Value) {
    static const QRegularExpression spec(u"^%(\\d*)(?:\\.(\\d+))?([fnm])$"_s);
    const auto m = spec.match(FormatStr);
    if (!m.hasMatch())
        throw EConvertError(u"Formato numérico no válido: \"%1\"."_s.arg(FormatStr));
    const int decimals = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
    const QChar kind = m.captured(3).at(0);
    if (kind == u'f')
        return Fixed(Value, decimals, false);
    if (kind == u'n')
        return Fixed(Value, decimals, true);
    const QString amount = FormatSettings().CurrencyString + u" "_s + Fixed(std::abs(Value), decimals, true);
    return Value < 0 && Fixed(Value, decimals, false).startsWith(u'-') ? u"-"_s + amount : amount;
}

QString FormatDate(const QString& FormatStr, TDateTime Value) {
    if (FormatStr != SlipDateFormat)
        throw EConvertError(u"Formato de fecha no válido: \"%1\"."_s.arg(FormatStr));
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(Value)));
    const TFormatSettings& fs = FormatSettings();
    return u"%1%2%3%2%4"_s.arg(d.day(), 2, 10, QChar(u'0'))
        .arg(fs.DateSeparator)
        .arg(fs.ShortMonthNames.value(d.month() - 1))
        .arg(d.year(), 4, 10, QChar(u'0'));
}

}  // namespace vcl
