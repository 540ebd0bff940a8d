#pragma once
#include "platform/rtl/Variants.h"

#include <QString>

namespace vcl {

// What names in an expression stand for: dataset fields and variables.
class TfrxExpressionContext {
public:
    virtual ~TfrxExpressionContext() = default;
    virtual Variant FieldValue(const QString& DataSet, const QString& Field) = 0;
    virtual Variant VariableValue(const QString& Name) = 0;
};

// Evaluates a template expression: numbers, 'texts', DataSet."FIELD", variables by name or as
// <name>, parentheses, + - * / div mod, = <> < > <= >=, and, or, not, True, False.
Variant EvaluateExpression(const QString& Expression, TfrxExpressionContext& Context);

// The pieces of a memo text: literal text and the expressions between [ and ].
struct TfrxTextPart {
    QString Text;
    bool Expression = false;
};
QList<TfrxTextPart> SplitTextExpressions(const QString& Text);

}  // namespace vcl
