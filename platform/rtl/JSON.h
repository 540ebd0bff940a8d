#pragma once
#include <QJsonDocument>
#include <QString>
#include <optional>

namespace vcl {

// The JSON library's parser. Strict: standard JSON only. Lenient (the default) also accepts a
// byte order mark, blanks and control characters around the text, and a trailing comma before
// the end of an object or an array. Nothing when the text does not parse.
std::optional<QJsonDocument> ParseJSONValue(const QString& Text, bool Strict = false);

}  // namespace vcl
