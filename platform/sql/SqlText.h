#pragma once
#include <QString>
#include <QStringList>

namespace vcl {

// The lexical rules differ slightly between the engines (bracket identifiers, nested comments,
// dollar quotes, the :: cast).
enum class TSqlDialect { SQLite, PostgreSQL };

// A statement whose :NAME markers were replaced by the engine's positional markers.
struct TSqlMarkers {
    QString Text;       // ?1, ?2... for SQLite, $1, $2... for PostgreSQL
    QStringList Names;  // upper-cased, in order of first appearance; a name used twice has one position
};

// Replaces every :NAME outside quotes and comments. Markers of the engine's own (?, $1, @x) are
// refused with EDatabaseError, so no parameter can stay silently unbound.
TSqlMarkers TranslateMarkers(const QString& Sql, TSqlDialect Dialect);

// Statements of the text, split at semicolons outside quotes and comments; pieces holding only
// blanks and comments are not counted.
int CountStatements(const QString& Sql, TSqlDialect Dialect);

// The first word of the text outside comments, upper-cased ("SELECT", "WITH"...); empty when none.
QString FirstKeyword(const QString& Sql, TSqlDialect Dialect);

}  // namespace vcl
