/*
 * Turns a dataset into lines of text that a test can compare with an expected list. Describe
 * collects them from the dataset and its fields, with TypeName giving parameters and fields the
 * same type words, and Lines builds the expected side from literals. Many settings give text only
 * when they differ from the plain case, so a missing word or line counts in the comparison too.
 */
#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "platform/sql/ADQuery.h"

#include <QStringList>
#include <initializer_list>

// The layout of a dataset as its data module's resource leaves it, one line per setting: class,
// provider, filter, cached updates, the lines of its statement, its parameters, then its fields
// in order. Tests compare it with the tables they are written from.
namespace layout {

inline QString TypeName(vcl::TFieldType Type) {
    using namespace vcl;
    switch (Type) {
    case ftString: return QStringLiteral("text");
    case ftFixedChar: return QStringLiteral("fixed");
    case ftSmallint: return QStringLiteral("int16");
    case ftInteger: return QStringLiteral("int32");
    case ftFloat: return QStringLiteral("float");
    case ftDateTime: return QStringLiteral("datetime");
    case ftMemo: return QStringLiteral("memo");
    case ftBlob: return QStringLiteral("blob");
    case ftUnknown: return QStringLiteral("untyped");
    // A type without a word here still shows by its number, so two such types stay distinct.
    default: return QStringLiteral("type %1").arg(int(Type));
    }
}

// A required ftString of size 40 named NOM_PROG and labelled Programa gives: field NOM_PROG text
// 40 "Programa" required.
inline QString FieldLine(const vcl::TField& F) {
    QString line = QStringLiteral("field ") + F.FieldName() + u' ' + TypeName(F.DataType());
    if (F.DataType() == vcl::ftString || F.DataType() == vcl::ftFixedChar)
        line += QStringLiteral(" %1").arg(F.Size());
    if (F.DisplayLabel() != F.FieldName())
        line += QStringLiteral(" \"%1\"").arg(F.DisplayLabel());
    if (F.Required())
        line += QStringLiteral(" required");
    if (F.ReadOnly())
        line += QStringLiteral(" read-only");
    if (F.FieldKind() == vcl::fkCalculated)
        line += QStringLiteral(" calculated");
    // Goes by the field's class, not its data type, which the line has already named.
    if (const auto* inc = qobject_cast<const vcl::TADAutoIncField*>(&F))
        line += QStringLiteral(" auto-increment%1 seed %2 step %3")
                    .arg(inc->AutoGenerateValue() == vcl::arAutoInc ? QStringLiteral(" by the server") : QString())
                    .arg(inc->AutoIncrementSeed())
                    .arg(inc->AutoIncrementStep());
    return line;
}

inline void AddParams(QStringList& Lines, const vcl::TParams& Params) {
    for (int i = 0; i < Params.Count(); ++i) {
        const vcl::TParam* p = Params.Items(i);
        // One arg call with all three texts replaces them in a single pass, so a percent sign in a
        // name is not taken for a placeholder.
        Lines << QStringLiteral("param %1 %2%3")
                     .arg(p->Name(), TypeName(p->DataType()),
                          p->ParamType() == vcl::ptInput ? QStringLiteral(" input") : QStringLiteral(" not input"));
    }
}

// Splits at CR LF only and drops empty lines: A, a blank line and B give just "sql A" and "sql B".
// A lone LF stays inside its line.
inline void AddText(QStringList& Lines, const QString& Text) {
    for (const QString& line : Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        Lines << QStringLiteral("sql ") + line;
}

// An expected layout, written as a table of texts.
inline QStringList Lines(std::initializer_list<const char*> Texts) {
    QStringList lines;
    for (const char* t : Texts)
        lines << QString::fromUtf8(t);
    return lines;
}

// D must not be null. A dataset of neither class below still gets its class, filter and field
// lines.
inline QStringList Describe(vcl::TDataSet* D) {
    QStringList lines{QStringLiteral("class ") + D->ClassName()};
    if (auto* c = qobject_cast<vcl::TClientDataSet*>(D)) {
        if (!c->ProviderName().isEmpty())
            lines << QStringLiteral("provider ") + c->ProviderName();
        AddText(lines, c->CommandText());
        AddParams(lines, *c->Params());
    } else if (auto* q = qobject_cast<vcl::TADQuery*>(D)) {
        if (q->CachedUpdates())
            lines << QStringLiteral("cached updates");
        AddText(lines, q->SQL()->Text());
        AddParams(lines, *q->Params());
    }
    // A filter that is set but switched off gets a line as well, without "(on)"; one switched on
    // with no text gives "filter" and "(on)" alone.
    if (!D->Filter().isEmpty() || D->Filtered())
        lines << QStringLiteral("filter %1%2").arg(D->Filter(), D->Filtered() ? QStringLiteral(" (on)") : QString());
    for (const vcl::TField* f : D->Fields())
        lines << FieldLine(*f);
    return lines;
}

}  // namespace layout
