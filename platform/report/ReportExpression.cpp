/*
 * Evaluates template expressions by recursive descent and cuts memo texts into literal and
 * bracketed pieces. Precedence lies in the call chain, loosest first: Or, And, Not, Comparison,
 * Sum, Product, Unary, Primary. They share the cursor FPos and leave it just past what they
 * consumed. There is no syntax tree: values are computed as the text is read, and names are asked
 * of the context passed in. Malformed text ends in an Exception through Fail. SplitTextExpressions
 * works on its own and does not check the expressions it cuts out.
 */
#include "platform/report/ReportExpression.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Decides in Sum whether + adds or joins. varEmpty counts as a number, so an unset value does not
// turn a sum into text; a type outside this list, such as a string, does.
bool IsNumeric(const Variant& V) {
    switch (V.VarType()) {
    case varEmpty: case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varBoolean: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: case varUInt64:
        return true;
    default:
        return false;
    }
}

bool IsIdentChar(QChar C) { return C.isLetterOrNumber() || C == u'_' || C == u'#'; }

// Deeper nesting than any template needs is refused before it exhausts the stack.
constexpr int MaxDepth = 200;

// One instance parses one text once, as FPos is not reset. FText and FContext are references, so
// both must outlive the parser.
class TParser {
public:
    TParser(const QString& Text, TfrxExpressionContext& Context) : FText(Text), FContext(Context) {}

    Variant Parse() {
        Variant v = Or();
        Blanks();
        // Leftover text is an error, so a = b = c is refused at the second =, because Comparison
        // takes one operator at most.
        if (FPos < FText.size())
            Fail(u"sobra \"%1\""_s.arg(FText.mid(FPos)));
        return v;
    }

private:
    [[noreturn]] void Fail(const QString& Why) const {
        throw Exception(u"Expresión no válida \"%1\": %2."_s.arg(FText, Why));
    }

    void Blanks() {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // Consumes Token (a word is matched whole and ignoring case).
    bool Take(QStringView Token) {
        Blanks();
        if (QStringView(FText).mid(FPos, Token.size()).compare(Token, Qt::CaseInsensitive) != 0)
            return false;
        // A word must end where the token ends, so "or" does not match the start of "order".
        // Symbols skip this test, so a+b needs no blanks.
        const qsizetype end = FPos + Token.size();
        if (Token.front().isLetter() && end < FText.size() && IsIdentChar(FText[end]))
            return false;
        FPos = end;
        return true;
    }

    Variant Or() {
        Variant v = And();
        while (Take(u"or")) {
            // The right side is parsed into r first, not inside the || itself: short-circuiting
            // would leave its text unread and FPos in the wrong place. Both sides are therefore
            // evaluated; And does the same.
            const Variant r = And();
            v = v.AsBoolean() || r.AsBoolean();
        }
        return v;
    }

    Variant And() {
        Variant v = Not();
        while (Take(u"and")) {
            const Variant r = Not();
            v = v.AsBoolean() && r.AsBoolean();
        }
        return v;
    }

    Variant Not() {
        // The word binds looser than a comparison: not a = b means not (a = b).
        if (Take(u"not"))
            return !Nested([this] { return Not(); }).AsBoolean();
        return Comparison();
    }

    template <class F>
    Variant Nested(F Parse) {
        // Counts the nesting opened by parentheses, not and unary minus, each of which recurses.
        // FDepth is not restored when Fail throws, since the exception ends the whole parse.
        if (++FDepth > MaxDepth)
            Fail(u"demasiados niveles"_s);
        Variant v = Parse();
        --FDepth;
        return v;
    }

    Variant Comparison() {
        const Variant a = Sum();
        // Two-character operators are tried first; otherwise <= would be taken as < and its =
        // would break the right side.
        for (QStringView op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
            if (!Take(op))
                continue;
            const Variant b = Sum();
            if (op == u"=") return a == b;
            if (op == u"<>") return !(a == b);
            const auto order = a <=> b;
            if (op == u"<") return order < 0;
            if (op == u">") return order > 0;
            if (op == u"<=") return order <= 0;
            return order >= 0;
        }
        return a;
    }

    Variant Sum() {
        Variant v = Product();
        for (;;) {
            if (Take(u"+")) {
                const Variant r = Product();
                // Joins as text as soon as one side is not numeric, going left to right: 'a' + 1 +
                // 2 gives a12, not a3.
                v = IsNumeric(v) && IsNumeric(r) ? Variant(v.AsDouble() + r.AsDouble()) : Variant(VarToStr(v) + VarToStr(r));
            } else if (Take(u"-")) {
                v = v.AsDouble() - Product().AsDouble();
            } else {
                return v;
            }
        }
    }

    Variant Product() {
        Variant v = Unary();
        for (;;) {
            if (Take(u"*")) {
                v = v.AsDouble() * Unary().AsDouble();
            } else if (Take(u"/")) {
                v = v.AsDouble() / Unary().AsDouble();
            } else if (Take(u"div") || Take(u"mod")) {
                // Looks back at the three characters just consumed to tell the two words apart, so
                // it must run before Unary moves FPos.
                const bool isMod = FText.mid(FPos - 3, 3).compare(u"mod"_s, Qt::CaseInsensitive) == 0;
                const qint64 a = v.AsInt64(), b = Unary().AsInt64();
                if (b == 0)
                    Fail(u"división por cero"_s);
                if (b == -1 && a == std::numeric_limits<qint64>::min())
                    Fail(u"desbordamiento"_s);  // the lowest integer has no opposite
                // Integer division drops the fraction toward zero and the remainder takes the sign
                // of a: -7 div 2 is -3 and -7 mod 2 is -1.
                v = isMod ? a % b : a / b;
            } else {
                return v;
            }
        }
    }

    Variant Unary() {
        // The sign takes just the next operand, so -2 * 3 is (-2) * 3.
        if (Take(u"-"))
            return -Nested([this] { return Unary(); }).AsDouble();
        return Primary();
    }

    Variant Primary() {
        Blanks();
        if (FPos >= FText.size())
            Fail(u"falta un valor"_s);
        const QChar c = FText[FPos];
        if (c == u'(') {
            ++FPos;
            Variant v = Nested([this] { return Or(); });
            if (!Take(u")"))
                Fail(u"falta \")\""_s);
            return v;
        }
        if (c == u'\'')
            return Quoted(u'\'');
        if (c.isDigit())
            return Number();
        // At the start of an operand < opens a bracketed name; after a complete operand Comparison
        // reads the same character as less than.
        if (c == u'<') {
            const qsizetype close = FText.indexOf(u'>', FPos);
            if (close < 0)
                Fail(u"falta \">\""_s);
            const QString inner = FText.mid(FPos + 1, close - FPos - 1).trimmed();
            FPos = close + 1;
            // The nested parser keeps a reference to inner, which therefore has to outlive it.
            TParser sub(inner, FContext);
            return sub.Reference();
        }
        return Reference();
    }

    // Name, Name."Field", "Name"."Field" or Name.Field.
    Variant Reference() {
        Blanks();
        const QString name = Name();
        // The dot must follow the name with no blank between. True and False are constants just
        // without a field; True.X is looked up as a field.
        if (FPos < FText.size() && FText[FPos] == u'.') {
            ++FPos;
            return FContext.FieldValue(name, Name());
        }
        if (name.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (name.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        return FContext.VariableValue(name);
    }

    QString Name() {
        if (FPos < FText.size() && FText[FPos] == u'"')
            return Quoted(u'"').AsString();
        const qsizetype start = FPos;
        while (FPos < FText.size() && IsIdentChar(FText[FPos]))
            ++FPos;
        // A missing operand ends up here too: 1 + * 2 stops at the *.
        if (FPos == start)
            Fail(u"se esperaba un nombre"_s);
        return FText.mid(start, FPos - start);
    }

    // A quoted text; a doubled quote stands for itself.
    Variant Quoted(QChar Quote) {
        QString s;
        // Starts past the opening quote. In 'it''s' the doubled quote adds one and is skipped,
        // giving it's; a single quote ends the text with FPos just after it.
        for (++FPos; FPos < FText.size(); ++FPos) {
            if (FText[FPos] != Quote) {
                s += FText[FPos];
            } else if (FPos + 1 < FText.size() && FText[FPos + 1] == Quote) {
                s += Quote;
                ++FPos;
            } else {
                ++FPos;
                return s;
            }
        }
        Fail(u"falta la comilla de cierre"_s);
    }

    Variant Number() {
        const qsizetype start = FPos;
        while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
            ++FPos;
        bool ok = false;
        const QString digits = FText.mid(start, FPos - start);
        if (!digits.contains(u'.')) {
            const qint64 i = digits.toLongLong(&ok);
            if (ok)
                return i;
        }
        const double d = digits.toDouble(&ok);
        if (!ok)
            Fail(u"número \"%1\""_s.arg(digits));
        return d;
    }

    const QString& FText;
    TfrxExpressionContext& FContext;
    qsizetype FPos = 0;
    int FDepth = 0;
};

}  // namespace

Variant EvaluateExpression(const QString& Expression, TfrxExpressionContext& Context) {
    return TParser(Expression, Context).Parse();
}

// Cuts from left to right: "Total [Sum] x" gives the literal "Total ", the expression "Sum" and
// the literal " x". The outer brackets are dropped and empty literals are not added.
QList<TfrxTextPart> SplitTextExpressions(const QString& Text) {
    QList<TfrxTextPart> parts;
    QString literal;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'[') {
            literal += Text[i];
            continue;
        }
        // The matching "]", past nested brackets and quoted texts.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < Text.size(); ++j) {
            const QChar c = Text[j];
            // Inside quotes a ] closes nothing, so [']'] is one expression. A doubled quote closes
            // and reopens at once, which leaves the outcome unchanged.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= Text.size()) {
            // With no matching bracket the rest of the text, [ included, is literal.
            literal += Text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            parts.append({std::exchange(literal, {}), false});
        parts.append({Text.mid(i + 1, j - i - 1), true});
        // Resumes at the closing bracket; the loop's ++i steps over it.
        i = j;
    }
    if (!literal.isEmpty())
        parts.append({literal, false});
    return parts;
}

}  // namespace vcl
