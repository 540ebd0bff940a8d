/*
 * Checks the expression evaluator and the splitter that finds bracketed expressions inside memo
 * text. Value and error cases go through Eval, which pairs a fresh TContext with
 * EvaluateExpression and turns the answer into text, so expected results are plain strings. Errors
 * are compared by their full Spanish message, and splitting needs no context at all.
 */
#include "platform/report/ReportExpression.h"
#include "platform/rtl/Exceptions.h"
#include "ReportTestSupport.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Anything outside the four names known here throws, so an expression that asks for a wrong field
// or variable fails its test instead of yielding some default.
class TContext : public TfrxExpressionContext {
public:
    Variant FieldValue(const QString& DataSet, const QString& Field) override {
        if (DataSet == u"TblDatos"_s && Field == u"VALOR"_s)
            return 1234.5;
        if (DataSet == u"TblDatos"_s && Field == u"TIPO"_s)
            return u"I"_s;
        throw Exception(u"campo %1.%2"_s.arg(DataSet, Field));
    }
    Variant VariableValue(const QString& Name) override {
        if (Name == u"LINE"_s)
            return 3;
        if (Name == u"gBoNoSal"_s)
            return true;
        throw Exception(u"variable %1"_s.arg(Name));
    }
};

QString Eval(const QString& Expression) {
    TContext context;
    return VarToStr(EvaluateExpression(Expression, context));
}

}  // namespace

TEST(ReportExpression, Values) {
    // Comparisons bind tighter than "and" and "or", unlike in Pascal, so 1.5 >= 1.25 and 2 <= 2
    // needs no brackets. The result of mod takes the sign of the dividend: -7 mod 3 gives -1.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 div 2 + 7 mod 2", "4"},
        {"-7 mod 3", "-1"},
        {"(<LINE> MOD 2)<>0", "True"},  // the odd-line highlight
        {"(LINE mod 2) = 0", "False"},
        {"<TblDatos.\"VALOR\"> * 2", "2469"},
        {"TblDatos.\"TIPO\" = 'I'", "True"},
        {"\"TblDatos\".\"TIPO\" <> 'I' or not gBoNoSal", "False"},
        {"'De ' + 'ene' + 'ro'", "De enero"},
        {"'it''s'", "it's"},
        {"1.5 >= 1.25 and 2 <= 2", "True"},
        {"99999999999999999999 > 1", "True"},  // beyond 64 bits: a real number
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

TEST(ReportExpression, ErrorsNameTheExpression) {
    // The div case reaches the smallest 64-bit integer by subtraction; dividing it by -1 would
    // give 9223372036854775808, one past the largest.
    const struct {
        QString expression;
        QString why;
    } cases[] = {
        {u"1 +"_s, u"falta un valor"_s},
        {u"(1"_s, u"falta \")\""_s},
        {u"<LINE"_s, u"falta \">\""_s},
        {u"'abc"_s, u"falta la comilla de cierre"_s},
        {u"1 2"_s, u"sobra \"2\""_s},
        {u"5 mod 0"_s, u"división por cero"_s},
        {u"(0 - 9223372036854775807 - 1) div -1"_s, u"desbordamiento"_s},
        {QString(300, u'(') + u'1' + QString(300, u')'), u"demasiados niveles"_s},
        {QString(300, u'-') + u'1', u"demasiados niveles"_s},
    };
    for (const auto& c : cases) {
        try {
            Eval(c.expression);
            ADD_FAILURE() << c.expression.left(40).toStdString() << ": no error";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Expresión no válida \"%1\": %2."_s.arg(c.expression, c.why)) << c.expression.left(40).toStdString();
        }
    }
    // With 100 levels passing here and 300 failing above, the nesting limit can only move between
    // the two.
    EXPECT_EQ(Eval(QString(100, u'(') + u'1' + QString(100, u')')), u"1"_s);  // deep enough for any template
}

TEST(ReportExpression, MemoTextParts) {
    // Brackets nest, a bracket inside quotes does not count, and one that is never closed stays
    // literal text, joined to the blank before it.
    const QList<TfrxTextPart> parts = SplitTextExpressions(u"Total [gEx] de [<T.\"A]B\">] [1 + [2]] ['x]'] [sin cierre"_s);
    QStringList seen;
    for (const TfrxTextPart& p : parts)
        seen << (p.Expression ? u"{"_s + p.Text + u"}"_s : p.Text);
    EXPECT_EQ(seen, (QStringList{u"Total "_s, u"{gEx}"_s, u" de "_s, u"{<T.\"A]B\">}"_s, u" "_s, u"{1 + [2]}"_s, u" "_s,
                                 u"{'x]'}"_s, u" [sin cierre"_s}));
}
