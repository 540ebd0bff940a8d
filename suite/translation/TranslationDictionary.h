#pragma once
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>

// The translations the service answers: for each language (and optionally for one program of a
// language) the JSON text of translations with its "texto", "etiqueta" and "campo" sections.
class TranslationDictionary {
public:
    // Spanish (1, the language the screens are designed in: nothing to translate) and English (2)
    // for the captions of the pay-slip screens.
    static TranslationDictionary Demo();
    // A JSON file whose members are named by language ("2") or language and program ("2/VNmVolan"),
    // each one JSON text of translations. Raises vcl::Exception when the file does not read.
    static TranslationDictionary FromFile(const QString& FileName);

    void Add(int Language, const QString& Program, const QJsonObject& Translations);
    // The JSON text for the language and program: the program's own, else the language's.
    std::optional<QString> Especification(int Language, const QString& Program) const;
    // One text of the plain-text section, matched as the screens match it (blanks around and
    // ASCII letter case ignored).
    std::optional<QString> Translate(int Language, const QString& Text) const;

private:
    const QJsonObject* Find(int Language, const QString& Program) const;

    QHash<QString, QJsonObject> FEntries;  // "language" or "language/program"
};
