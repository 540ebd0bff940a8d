/*
 * Keeps translations as JSON objects in one hash and answers them whole or text by text. Demo and
 * FromFile fill a dictionary through Add; the queries read it through Find, which falls back from
 * a program's entry to its language's. The queries change nothing, so several threads may ask at
 * once as long as no Add runs beside them. A language without an entry gives an empty optional,
 * not an exception.
 */
#include "suite/translation/TranslationDictionary.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/JSON.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Language 2 with program VNmVolan gives "2/VNmVolan", without a program just "2". FromFile splits
// its member names by the same form.
QString Key(int Language, const QString& Program) {
    return Program.isEmpty() ? QString::number(Language) : QString::number(Language) + u'/' + Program;
}

// Builds the shape Translate walks: {"traducciones":[{"original":"Fecha","traducido":"Date"}]}. An
// empty list still yields the member, with an empty array.
QJsonObject Section(std::initializer_list<std::pair<const char16_t*, const char16_t*>> Entries) {
    QJsonArray list;
    for (const auto& [original, translated] : Entries)
        list.append(QJsonObject{{u"original"_s, QString::fromUtf16(original)}, {u"traducido"_s, QString::fromUtf16(translated)}});
    return QJsonObject{{u"traducciones"_s, list}};
}

// Trimmed and with ASCII letters in upper case, as the translation component keys its texts.
QString Normalised(const QString& Text) { return vcl::UpperCase(vcl::Trim(Text)); }

}  // namespace

// Language 1 gets an entry with no texts, so Especification(1) answers JSON while Translate(1)
// finds nothing.
TranslationDictionary TranslationDictionary::Demo() {
    TranslationDictionary dictionary;
    dictionary.Add(1, {}, QJsonObject{{u"texto"_s, Section({})}});
    dictionary.Add(2, {},
                   QJsonObject{
                       {u"texto"_s,
                        Section({{u"Datos", u"Data"}, {u"Aceptar", u"OK"}, {u"&Aceptar", u"&OK"},
                                 {u"Cancelar", u"Cancel"}, {u"Errores", u"Errors"}, {u"Actualizar", u"Refresh"},
                                 {u"Salir", u"Exit"}, {u"Imprimir", u"Print"}, {u"&Selección", u"&Selection"},
                                 {u"Ordenamiento", u"Sort order"}, {u"Fuente Datos", u"Data source"},
                                 {u"Fecha", u"Date"}, {u"Desde", u"From"}, {u"Hasta", u"To"},
                                 {u"Prenomina", u"Pre-payroll"}, {u"Acumulados", u"Accumulated"},
                                 {u"Empleados a procesar", u"Employees to process"},
                                 {u"Reporte de Errores", u"Error report"}, {u"Tipos de Nómina", u"Payroll types"},
                                 {u"Forma de Pago de Nómina", u"Payroll payment form"},
                                 {u"No Mostrar Salario", u"Hide salary"}, {u"Uno por Hoja", u"One per page"},
                                 {u"Tiempo Transcurrido:", u"Elapsed time:"}})},
                       {u"campo"_s, Section({{u"COD_EMPL", u"Employee code"}, {u"NOM_EMPL", u"First name"},
                                             {u"APE_EMPL", u"Last name"}, {u"COD_EMPR", u"Company"}})},
                       {u"etiqueta"_s, Section({{u"Fecha", u"Date"}, {u"Empresa", u"Company"}})},
                   });
    return dictionary;
}

TranslationDictionary TranslationDictionary::FromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EInOutError(u"No se puede leer el archivo de traducciones "_s + FileName + u": "_s + file.errorString());
    const std::optional<QJsonDocument> document = vcl::ParseJSONValue(QString::fromUtf8(file.readAll()));
    if (!document || !document->isObject())
        throw vcl::EConvertError(u"El archivo de traducciones "_s + FileName + u" no es un objeto JSON válido"_s);
    TranslationDictionary dictionary;
    const QJsonObject root = document->object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // "2/VNmVolan" splits into language "2" and program "VNmVolan"; "2" alone leaves the
        // program empty, which Key turns into the language's own entry. One member with a bad
        // number or a value that is no object rejects the whole file.
        const QString language = it.key().section(u'/', 0, 0), program = it.key().section(u'/', 1);
        bool ok = false;
        const int code = language.toInt(&ok);
        if (!ok || !it.value().isObject())
            throw vcl::EConvertError(u"El archivo de traducciones "_s + FileName + u" tiene una entrada inválida: \""_s
                                     + it.key() + u'"');
        dictionary.Add(code, program, it.value().toObject());
    }
    return dictionary;
}

void TranslationDictionary::Add(int Language, const QString& Program, const QJsonObject& Translations) {
    FEntries.insert(Key(Language, Program), Translations);
}

// The pointer leads into FEntries, so it holds only until the next Add. With an empty Program both
// keys are the same and the second lookup merely repeats the first.
const QJsonObject* TranslationDictionary::Find(int Language, const QString& Program) const {
    for (const QString& key : {Key(Language, Program), Key(Language, {})}) {
        const auto it = FEntries.constFind(key);
        if (it != FEntries.cend()) return &it.value();
    }
    return nullptr;
}

std::optional<QString> TranslationDictionary::Especification(int Language, const QString& Program) const {
    const QJsonObject* entry = Find(Language, Program);
    if (!entry) return std::nullopt;
    return QString::fromUtf8(QJsonDocument(*entry).toJson(QJsonDocument::Compact));
}

std::optional<QString> TranslationDictionary::Translate(int Language, const QString& Text) const {
    const QJsonObject* entry = Find(Language, {});
    if (!entry) return std::nullopt;
    const QString key = Normalised(Text);
    std::optional<QString> found;
    // The loop runs to the end, so the last of several equal originals wins. " datos " and "Datos"
    // both become "DATOS" and give "Data"; "&Aceptar" keeps its ampersand and is a different text
    // from "Aceptar". A missing section reads as an empty array and finds nothing.
    for (const QJsonValue item : (*entry)[u"texto"_s][u"traducciones"_s].toArray())
        if (Normalised(item[u"original"_s].toString()) == key) found = vcl::Trim(item[u"traducido"_s].toString());
    return found;
}
