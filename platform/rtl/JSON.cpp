/*
 * Parses JSON text with Qt's parser and answers nothing on a syntax error. The lenient mode first
 * rewrites the text into standard form, in one pass that tracks whether it is inside a string
 * literal.
 */
#include "platform/rtl/JSON.h"

#include "platform/rtl/SysUtils.h"

namespace vcl {

namespace {

bool IsBlank(QChar C) { return C.unicode() <= 32; }

// The text with every comma that only blanks separate from a closing bracket removed; string
// literals are left as they are.
QString WithoutTrailingCommas(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    bool inString = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (inString) {
            out += c;
            // The character after a backslash is copied with it, so \" does not end the literal.
            if (c == u'\\' && i + 1 < Text.size()) out += Text.at(++i);
            else if (c == u'"') inString = false;
            continue;
        }
        if (c == u'"') inString = true;
        if (c == u',') {
            qsizetype next = i + 1;
            while (next < Text.size() && IsBlank(Text.at(next))) ++next;
            // Only the comma is skipped; the blanks after it are copied by the next rounds.
            // "[1,,]" becomes "[1,]", which still fails to parse.
            if (next < Text.size() && (Text.at(next) == u'}' || Text.at(next) == u']')) continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::optional<QJsonDocument> ParseJSONValue(const QString& Text, bool Strict) {
    QString text = Text;
    if (!Strict) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        text = WithoutTrailingCommas(Trim(text));
    }
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return document;
}

}  // namespace vcl
