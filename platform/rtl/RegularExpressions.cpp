/*
 * Searches and replaces by walking the global matches of a case-insensitive QRegularExpression and
 * passing over the empty ones. An invalid pattern yields no matches, so the search answers false
 * and the replacement returns the subject unchanged.
 */
#include "platform/rtl/RegularExpressions.h"

#include <QRegularExpression>

namespace vcl {

namespace {

QRegularExpression Compile(const QString& Pattern) {
    return QRegularExpression(Pattern, QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

bool RegExMatch(const QString& Subject, const QString& Pattern) {
    auto it = Compile(Pattern).globalMatch(Subject);
    while (it.hasNext())
        if (it.next().capturedLength() > 0)
            return true;
    return false;
}

QString RegExReplaceAll(const QString& Subject, const QString& Pattern, const QString& Replacement) {
    QString result;
    qsizetype from = 0;
    auto it = Compile(Pattern).globalMatch(Subject);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // from stays put, so text around an empty match is copied later: "x*" on "axb" with "-"
        // gives "a-b".
        if (match.capturedLength() == 0)
            continue;
        result += QStringView(Subject).mid(from, match.capturedStart() - from);
        result += Replacement;
        from = match.capturedEnd();
    }
    result += QStringView(Subject).mid(from);
    return result;
}

}  // namespace vcl
