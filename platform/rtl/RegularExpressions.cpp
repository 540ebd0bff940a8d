#include "platform/rtl/RegularExpressions.h"

#include <QHash>
#include <QRegularExpression>

namespace vcl {

namespace {

// Compiling is the costly part and the callers use a handful of patterns: each thread keeps the
// last ones it compiled, few enough that patterns built from input cannot make it grow.
const QRegularExpression& Compile(const QString& Pattern) {
    constexpr qsizetype Kept = 32;
    thread_local QHash<QString, QRegularExpression> compiled;
    if (const auto it = compiled.constFind(Pattern); it != compiled.cend())
        return *it;
    if (compiled.size() >= Kept)
        compiled.clear();
    return *compiled.insert(Pattern, QRegularExpression(Pattern, QRegularExpression::CaseInsensitiveOption));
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
