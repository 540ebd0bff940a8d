/*
 * Reads SQL just far enough to tell code from quoted text and comments, without parsing it.
 * TScanner finds where such a span ends under the rules of each dialect, and the three public
 * functions walk the text with it from the start, stepping over spans. On that basis they number
 * the :NAME markers, count statements and find the first keyword. The walk must go left to right,
 * since a quote or comment sign means something else inside a span.
 */
#include "platform/sql/SqlText.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Digits cannot start a name, so the :2 of an array slice is not taken for a marker.
bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool IsIdentifierChar(QChar c) { return IsNameChar(c) || c == u'$'; }

// A quoted text or a comment starting at a position of the statement.
struct TSpan {
    qsizetype End;  // one past the span; equal to the start when no span starts there
    bool Comment;
};

class TScanner {
public:
    TScanner(const QString& Sql, TSqlDialect Dialect) : S(Sql), D(Dialect) {}

    // The position must lie inside the text and outside any earlier span. An end equal to i tells
    // the caller to treat the character as code.
    TSpan SpanAt(qsizetype i) const {
        const QChar c = S[i];
        const QChar next = At(i + 1);
        if (c == u'\'') return {QuotedEnd(i, u'\'', IsEscapeString(i)), false};
        if (c == u'"') return {QuotedEnd(i, u'"', false), false};
        if (D == TSqlDialect::SQLite && c == u'`') return {QuotedEnd(i, u'`', false), false};
        // On PostgreSQL a bracket is an array subscript, so it is no span there and markers inside
        // it still count.
        if (D == TSqlDialect::SQLite && c == u'[') return {ClosedAt(i + 1, u"]"_s), false};
        if (c == u'-' && next == u'-') return {LineEnd(i), true};
        if (c == u'/' && next == u'*') return {BlockCommentEnd(i), true};
        if (D == TSqlDialect::PostgreSQL && c == u'$') return {DollarQuoteEnd(i), false};
        return {i, false};
    }

    // Beyond either end these give a null character, which is no letter, digit or sign, so the
    // tests around a position need no bounds checks.
    QChar At(qsizetype i) const { return i < S.size() ? S[i] : QChar(); }
    QChar Before(qsizetype i) const { return i > 0 ? S[i - 1] : QChar(); }

private:
    // E'...' takes backslash escapes on PostgreSQL; an E ending a word or a :NAME marker is no prefix.
    bool IsEscapeString(qsizetype i) const {
        // In LIKE'a' the E follows a K and so belongs to the word, which leaves backslashes in
        // that text ordinary.
        return D == TSqlDialect::PostgreSQL && (Before(i) == u'E' || Before(i) == u'e') &&
               !IsIdentifierChar(Before(i - 1)) && Before(i - 1) != u':';
    }

    // Answers the position after the closing quote. In 'it''s' the quote at 3 is followed by
    // another, so both are skipped and the end is 7. An unclosed quote runs to the end of the
    // text.
    qsizetype QuotedEnd(qsizetype i, QChar quote, bool backslash) const {
        for (qsizetype k = i + 1; k < S.size(); ++k) {
            if (backslash && S[k] == u'\\') {
                ++k;
            } else if (S[k] == quote) {
                if (At(k + 1) != quote) return k + 1;
                ++k;  // doubled quote
            }
        }
        return S.size();
    }

    qsizetype ClosedAt(qsizetype from, const QString& closer) const {
        const qsizetype k = S.indexOf(closer, from);
        return k < 0 ? S.size() : k + closer.size();
    }

    qsizetype LineEnd(qsizetype i) const {
        const qsizetype k = S.indexOf(u'\n', i);
        return k < 0 ? S.size() : k;
    }

    // PostgreSQL nests block comments; SQLite ends at the first */.
    qsizetype BlockCommentEnd(qsizetype i) const {
        if (D == TSqlDialect::SQLite) return ClosedAt(i + 2, u"*/"_s);
        int depth = 0;
        for (qsizetype k = i; k + 1 < S.size(); ++k) {
            if (S[k] == u'/' && S[k + 1] == u'*') {
                ++depth;
                ++k;
            } else if (S[k] == u'*' && S[k + 1] == u'/') {
                ++k;
                if (--depth == 0) return k + 1;
            }
        }
        return S.size();
    }

    // $$...$$ or $tag$...$tag$; a $ inside an identifier or before a digit starts none.
    qsizetype DollarQuoteEnd(qsizetype i) const {
        if (IsIdentifierChar(Before(i))) return i;
        qsizetype k = i + 1;
        if (IsNameStart(At(k)))
            while (IsNameChar(At(k))) ++k;
        // A positional $1 ends up here, since a digit starts no tag and is not the second dollar
        // sign.
        if (At(k) != u'$') return i;
        // The tag includes both dollar signs, so $fn$ is closed only by the same $fn$, and a $$ in
        // between is plain text.
        const QString tag = S.mid(i, k - i + 1);
        return ClosedAt(k + 1, tag);
    }

    // A reference, so the SQL text must outlive the scanner.
    const QString& S;
    TSqlDialect D;
};

[[noreturn]] void ForeignMarker(QChar c) {
    throw EDatabaseError(u"Unsupported parameter marker '"_s + c + u"' in the SQL text; use :NAME"_s);
}

// On PostgreSQL ? and @ are parts of operators and pass through; only $ with a digit is refused,
// as it would clash with the numbers given out here.
bool IsForeignMarker(const TScanner& T, qsizetype i, QChar c, TSqlDialect D) {
    if (D == TSqlDialect::SQLite) {
        if (c == u'?') return true;
        return (c == u'@' || c == u'$') && !IsIdentifierChar(T.Before(i)) && IsNameChar(T.At(i + 1));
    }
    return c == u'$' && !IsIdentifierChar(T.Before(i)) && T.At(i + 1).isDigit();
}

}  // namespace

// Gives each distinct name one number, in order of first use. For PostgreSQL "a = :id OR b = :x OR
// c = :ID" becomes "a = $1 OR b = $2 OR c = $1", with the names ID and X.
TSqlMarkers TranslateMarkers(const QString& Sql, TSqlDialect Dialect) {
    const TScanner T(Sql, Dialect);
    const QString prefix = Dialect == TSqlDialect::SQLite ? u"?"_s : u"$"_s;
    TSqlMarkers result;
    result.Text.reserve(Sql.size());
    for (qsizetype i = 0; i < Sql.size();) {
        const TSpan span = T.SpanAt(i);
        if (span.End > i) {
            // Spans are copied unchanged, so a :NAME inside quotes or a comment stays as written.
            result.Text += QStringView(Sql).mid(i, span.End - i);
            i = span.End;
            continue;
        }
        const QChar c = Sql[i];
        if (c == u':' && T.At(i + 1) == u':') {  // a cast, not a marker
            result.Text += u"::"_s;
            // Both colons are passed at once; otherwise the second one of ::date would be read as
            // a marker named DATE.
            i += 2;
            continue;
        }
        // A colon right after a word is no marker: a positional marker there would join the word.
        if (c == u':' && IsNameStart(T.At(i + 1)) && !IsIdentifierChar(T.Before(i))) {
            qsizetype k = i + 1;
            while (IsNameChar(T.At(k))) ++k;
            const QString name = Sql.mid(i + 1, k - i - 1).toUpper();
            qsizetype position = result.Names.indexOf(name);
            if (position < 0) {
                position = result.Names.size();
                result.Names.append(name);
            }
            result.Text += prefix + QString::number(position + 1);
            i = k;
            continue;
        }
        if (IsForeignMarker(T, i, c, Dialect)) ForeignMarker(c);
        result.Text += c;
        ++i;
    }
    return result;
}

// Counts stretches of code between semicolons, so empty ones and comments add nothing: "SELECT 1;
// ; -- done" gives 1. Semicolons within quotes or comments do not separate.
int CountStatements(const QString& Sql, TSqlDialect Dialect) {
    const TScanner T(Sql, Dialect);
    int count = 0;
    bool code = false;
    for (qsizetype i = 0; i < Sql.size();) {
        const TSpan span = T.SpanAt(i);
        if (span.End > i) {
            // A quoted text counts as code, a comment does not.
            code = code || !span.Comment;
            i = span.End;
            continue;
        }
        if (Sql[i] == u';') {
            count += code ? 1 : 0;
            code = false;
        } else if (!Sql[i].isSpace()) {
            code = true;
        }
        ++i;
    }
    // The last statement needs no closing semicolon.
    return count + (code ? 1 : 0);
}

// Skips leading blanks and comments, then takes the word that follows in upper case. The answer is
// empty if something else comes first, as in "(SELECT 1)", or if the text has no code.
QString FirstKeyword(const QString& Sql, TSqlDialect Dialect) {
    const TScanner T(Sql, Dialect);
    qsizetype i = 0;
    while (i < Sql.size()) {
        const TSpan span = T.SpanAt(i);
        if (span.End > i && span.Comment) {
            i = span.End;
        } else if (Sql[i].isSpace()) {
            ++i;
        } else {
            break;
        }
    }
    qsizetype k = i;
    while (IsNameChar(T.At(k))) ++k;
    return Sql.mid(i, k - i).toUpper();
}

}  // namespace vcl
