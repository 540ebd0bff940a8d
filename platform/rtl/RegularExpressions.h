#pragma once
#include <QString>

namespace vcl {

// The two regular-expression services the framework uses. Both always match without regard to
// case and never accept an empty match.

// Does Pattern match anywhere in Subject.
bool RegExMatch(const QString& Subject, const QString& Pattern);
// Subject with every match of Pattern replaced by Replacement (taken literally).
QString RegExReplaceAll(const QString& Subject, const QString& Pattern, const QString& Replacement);

}  // namespace vcl
