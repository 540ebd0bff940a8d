/*
 * Turns the text of a dataset filter into a tree of conditions and tests records against it. The
 * constructor parses once: the parser reads one token ahead, resolves field names to record
 * indexes through the caller's resolver and converts constants to the compared field's type, so
 * syntax, unknown-name and type errors surface then. Matches walks the finished tree for a record
 * and changes nothing in it. After parsing, the equality terms that a matching record must satisfy
 * are gathered from the top-level AND branches.
 */
#include "platform/db/FilterExpr.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

// Decides whether a comparison works on texts or on values. An unknown type counts as text, and so
// do blobs.
bool IsTextFieldType(TFieldType DataType) {
    switch (DataType) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftWideMemo:
    case ftBlob: case ftGraphic: case ftUnknown:
        return true;
    default:
        return false;
    }
}

// Gives a constant the same variant kind as the field's stored values, so that evaluation can
// compare the two directly. Null and Empty both become Null before a conversion is tried.
Variant ToFieldStorage(TFieldType DataType, const Variant& Value) {
    if (VarIsNull(Value) || VarIsEmpty(Value))
        return Null();
    switch (DataType) {
    case ftSmallint: return Variant(short(Value.AsInteger()));
    case ftInteger: case ftWord: return Variant(Value.AsInteger());
    case ftLargeint: return Variant(Value.AsInt64());
    case ftFloat: return Variant(Value.AsDouble());
    case ftCurrency: case ftBCD: return Variant(Value.AsCurrency());
    case ftBoolean: return Variant(Value.AsBoolean());
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return Variant::FromDate(Value.AsDate());
    // Binary kinds keep the varString type, while the text kinds in the default branch become
    // varUString.
    case ftBlob: case ftGraphic: return Variant::FromString(Value.AsString(), varString);
    default: return Variant::FromString(Value.AsString(), varUString);
    }
}

namespace {

enum TCompareOp { coEq, coNe, coLt, coGt, coLe, coGe };

// Text holds the content without quotes or brackets. Position is zero-based; the error messages
// add 1 to it.
struct TToken {
    enum TKind { tkEnd, tkName, tkNumber, tkString, tkOp, tkLParen, tkRParen } Kind = tkEnd;
    QString Text;
    qsizetype Position = 0;
};

// Keywords are plain name tokens matched in any letter case. A quoted 'and' is a tkString token
// and so stays a constant.
bool IsWord(const TToken& T, QStringView Word) {
    return T.Kind == TToken::tkName && T.Text.compare(Word, Qt::CaseInsensitive) == 0;
}

}  // namespace

struct TFilterExpr::TNode {
    enum TKind { nkAnd, nkOr, nkNot, nkCompare, nkIsNull, nkBoolField } Kind;
    // AND and OR nodes have at least two children, NOT has exactly one.
    std::vector<std::unique_ptr<TNode>> Children;  // of AND, OR and NOT
    // Operands of a comparison: a field (FieldIndex >= 0) or a constant.
    int LeftField = -1, RightField = -1;
    Variant LeftValue, RightValue;
    TCompareOp Op = coEq;
    bool Text = false;     // compared as texts
    bool Partial = false;  // RightValue is a prefix
    bool Negated = false;  // IS NOT NULL
};

namespace {

using TNode = TFilterExpr::TNode;

class TParser {
public:
    TParser(const QString& Text, const TFilterExpr::TResolver& Resolve, bool CaseInsensitive, bool PartialCompare)
        : FText(Text), FResolve(Resolve), FCaseInsensitive(CaseInsensitive), FPartial(PartialCompare) {
        // Loads the first token, since the parse methods expect FToken to hold the next unread one
        // already.
        Advance();
    }

    std::unique_ptr<TNode> Parse() {
        auto root = ParseOr();
        // ParseOr stops at the first token it cannot use, so leftovers such as the second
        // parenthesis in "(A = 1))" are refused here.
        if (FToken.Kind != TToken::tkEnd)
            Unexpected();
        return root;
    }

private:
    // Either a resolved field or a constant. Number tells a numeric literal from a quoted one,
    // which decides text comparison and prefix matching later.
    struct TOperand {
        std::optional<TFilterExpr::TField> Field;
        Variant Value;
        bool Number = false;
        QString Name;
    };

    [[noreturn]] void Fail(const QString& Reason) const {
        throw EDatabaseError(u"Invalid filter expression '%1': %2"_s.arg(FText, Reason));
    }
    [[noreturn]] void Unexpected() const {
        if (FToken.Kind == TToken::tkEnd)
            Fail(u"unexpected end of expression"_s);
        Fail(u"unexpected '%1' at position %2"_s.arg(FToken.Text).arg(FToken.Position + 1));
    }

    void Advance() {
        qsizetype i = FPos;
        while (i < FText.size() && FText.at(i).isSpace())
            ++i;
        // Set before the end test, so that running out of text leaves an end token with its
        // position.
        FToken = {TToken::tkEnd, {}, i};
        if (i >= FText.size()) {
            FPos = i;
            return;
        }
        const QChar c = FText.at(i);
        qsizetype end = i + 1;
        if (c == u'\'') {
            QString s;
            for (;; ++end) {
                if (end >= FText.size())
                    Fail(u"unterminated text at position %1"_s.arg(i + 1));
                if (FText.at(end) == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'O''Neil' yields
                    // O'Neil. The extra increment skips the second quote, and the loop's own
                    // increment moves past the pair.
                    if (end + 1 < FText.size() && FText.at(end + 1) == u'\'') {
                        s += u'\'';
                        ++end;
                        continue;
                    }
                    break;
                }
                s += FText.at(end);
            }
            FToken = {TToken::tkString, s, i};
            FPos = end + 1;
            return;
        }
        // Brackets allow names with spaces or signs, such as [Order Date]; everything up to the
        // first closing bracket is taken as it stands.
        if (c == u'[') {
            end = FText.indexOf(u']', i + 1);
            if (end < 0)
                Fail(u"unterminated field name at position %1"_s.arg(i + 1));
            FToken = {TToken::tkName, FText.mid(i + 1, end - i - 1), i};
            FPos = end + 1;
            return;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < FText.size() && FText.at(i + 1).isDigit())) {
            // Accepts several points, so "1.2.3" is one token, which ParseOperand then refuses as
            // an invalid number.
            while (end < FText.size() && (FText.at(end).isDigit() || FText.at(end) == u'.'))
                ++end;
            if (end < FText.size() && (FText.at(end) == u'e' || FText.at(end) == u'E')) {
                qsizetype exp = end + 1;
                if (exp < FText.size() && (FText.at(exp) == u'+' || FText.at(exp) == u'-'))
                    ++exp;
                // The exponent is taken only when a digit follows. "1e5" is one number, while "1e"
                // gives the number 1 and then the name e.
                if (exp < FText.size() && FText.at(exp).isDigit()) {
                    end = exp;
                    while (end < FText.size() && FText.at(end).isDigit())
                        ++end;
                }
            }
            FToken = {TToken::tkNumber, FText.mid(i, end - i), i};
        } else if (c.isLetter() || c == u'_') {
            while (end < FText.size() && (FText.at(end).isLetterOrNumber() || FText.at(end) == u'_'))
                ++end;
            FToken = {TToken::tkName, FText.mid(i, end - i), i};
        } else if (c == u'(' || c == u')') {
            FToken = {c == u'(' ? TToken::tkLParen : TToken::tkRParen, QString(c), i};
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'-') {
            // Only < and > can grow to two characters. In "A=-5" the equals sign and the minus
            // therefore stay separate tokens.
            if (end < FText.size() && c != u'=' && c != u'-' && (FText.at(end) == u'=' || (c == u'<' && FText.at(end) == u'>')))
                ++end;
            FToken = {TToken::tkOp, FText.mid(i, end - i), i};
        } else {
            // The token is stored before failing because Unexpected reports the text and position
            // of FToken.
            FToken = {TToken::tkOp, QString(c), i};
            FPos = end;
            Unexpected();
        }
        FPos = end;
    }

    // Operands joined by one keyword make one node, so long chains do not nest.
    template <class F>
    std::unique_ptr<TNode> ParseChain(TNode::TKind Kind, QStringView Keyword, F ParseItem) {
        auto first = ParseItem();
        // Without the keyword the item is returned bare, so a single condition gets no AND or OR
        // node around it.
        if (!IsWord(FToken, Keyword))
            return first;
        auto node = std::make_unique<TNode>();
        node->Kind = Kind;
        node->Children.push_back(std::move(first));
        while (IsWord(FToken, Keyword)) {
            Advance();
            node->Children.push_back(ParseItem());
        }
        return node;
    }

    // OR is the outer level and AND the inner one, so AND binds tighter: "A = 1 OR B = 2 AND C =
    // 3" becomes OR(A = 1, AND(B = 2, C = 3)).
    std::unique_ptr<TNode> ParseOr() {
        return ParseChain(TNode::nkOr, u"OR", [this] { return ParseAnd(); });
    }

    std::unique_ptr<TNode> ParseAnd() {
        return ParseChain(TNode::nkAnd, u"AND", [this] { return ParseFactor(); });
    }

    std::unique_ptr<TNode> ParseFactor() {
        // Counts open parentheses and NOTs, each of which recurses, and so bounds the stack used
        // here and in Evaluate. The 201st level fails. The counter is not restored on a throw, as
        // the parser is dropped then.
        if (++FDepth > 200)
            Fail(u"expression nested too deeply"_s);
        std::unique_ptr<TNode> node;
        if (IsWord(FToken, u"NOT")) {
            Advance();
            node = std::make_unique<TNode>();
            node->Kind = TNode::nkNot;
            // NOT takes just the next factor: "NOT A = 1 AND B = 2" negates only the first
            // condition.
            node->Children.push_back(ParseFactor());
        } else if (FToken.Kind == TToken::tkLParen) {
            Advance();
            node = ParseOr();
            if (FToken.Kind != TToken::tkRParen)
                Unexpected();
            Advance();
        } else {
            node = ParseCondition();
        }
        --FDepth;
        return node;
    }

    TOperand ParseOperand() {
        TOperand op;
        bool negative = false;
        // A minus is a sign of a number literal only; there is no arithmetic, so "-Qty" is
        // refused.
        if (FToken.Kind == TToken::tkOp && FToken.Text == u"-") {
            negative = true;
            Advance();
            if (FToken.Kind != TToken::tkNumber)
                Unexpected();
        }
        switch (FToken.Kind) {
        case TToken::tkNumber: {
            bool ok = false;
            const double d = FToken.Text.toDouble(&ok);
            if (!ok)
                Fail(u"invalid number '%1'"_s.arg(FToken.Text));
            const double v = negative ? -d : d;
            // Whole numbers below 9.0e15 in size become 64-bit integers, a range in which a double
            // holds whole numbers exactly. "1e3" is stored as the integer 1000 and "2.5" stays a
            // double.
            op.Value = (v == std::floor(v) && std::fabs(v) < 9.0e15) ? Variant(qint64(v)) : Variant(v);
            op.Number = true;
            break;
        }
        case TToken::tkString:
            op.Value = FToken.Text;
            break;
        case TToken::tkName: {
            // Keywords are refused before the lookup, so a misplaced AND is reported as unexpected
            // and not as a missing field.
            if (IsWord(FToken, u"AND") || IsWord(FToken, u"OR") || IsWord(FToken, u"NOT") || IsWord(FToken, u"IS")
                || IsWord(FToken, u"NULL"))
                Unexpected();
            op.Field = FResolve(FToken.Text);
            op.Name = FToken.Text;
            if (!op.Field)
                Fail(u"Field '%1' not found"_s.arg(FToken.Text));
            break;
        }
        default:
            Unexpected();
        }
        Advance();
        return op;
    }

    static std::optional<TCompareOp> OpOf(const TToken& T) {
        if (T.Kind != TToken::tkOp)
            return std::nullopt;
        static const struct { QStringView Text; TCompareOp Op; } ops[] = {
            {u"=", coEq}, {u"<>", coNe}, {u"<", coLt}, {u">", coGt}, {u"<=", coLe}, {u">=", coGe}};
        for (const auto& o : ops)
            if (T.Text == o.Text)
                return o.Op;
        return std::nullopt;
    }

    // The operator to use once the operands are swapped. Equality and inequality read the same
    // both ways.
    static TCompareOp Mirror(TCompareOp Op) {
        switch (Op) {
        case coLt: return coGt;
        case coGt: return coLt;
        case coLe: return coGe;
        case coGe: return coLe;
        default: return Op;
        }
    }

    // Reads an IS NULL test, a comparison, or a lone Boolean field such as Active. A comparison
    // between a field and a constant leaves here with the field on the left and the constant
    // already converted.
    std::unique_ptr<TNode> ParseCondition() {
        TOperand left = ParseOperand();
        auto node = std::make_unique<TNode>();
        if (IsWord(FToken, u"IS")) {
            Advance();
            node->Kind = TNode::nkIsNull;
            if (IsWord(FToken, u"NOT")) {
                node->Negated = true;
                Advance();
            }
            if (!IsWord(FToken, u"NULL"))
                Unexpected();
            Advance();
            if (!left.Field)
                Fail(u"IS NULL needs a field"_s);
            node->LeftField = left.Field->Index;
            return node;
        }
        const std::optional<TCompareOp> op = OpOf(FToken);
        if (!op) {
            if (!left.Field || left.Field->DataType != ftBoolean)
                FToken.Kind == TToken::tkEnd ? Fail(u"a condition is expected"_s) : Unexpected();
            node->Kind = TNode::nkBoolField;
            node->LeftField = left.Field->Index;
            return node;
        }
        Advance();
        TOperand right = ParseOperand();
        node->Kind = TNode::nkCompare;
        node->Op = *op;
        // Moves the field to the left: "5 < Qty" becomes "Qty > 5". The later steps then have one
        // layout to handle, and CollectEqualities finds "5 = Qty" too.
        if (!left.Field && right.Field) {
            std::swap(left, right);
            node->Op = Mirror(node->Op);
        }
        node->LeftField = left.Field ? left.Field->Index : -1;
        node->LeftValue = left.Value;
        if (right.Field) {
            // With a field on the right, the left side is a field too after the swap. Both must be
            // text or both not, because neither side is converted.
            const bool leftText = !left.Field || IsTextFieldType(left.Field->DataType);
            if (leftText != IsTextFieldType(right.Field->DataType))
                Fail(u"type mismatch between '%1' and '%2'"_s.arg(left.Name, right.Name));
            node->RightField = right.Field->Index;
            node->Text = leftText;
            return node;
        }
        if (!left.Field) {
            // Two constants compare as numbers only if both are number literals; 10 = '10'
            // compares texts.
            node->Text = !left.Number || !right.Number;
            node->LeftValue = node->Text ? Variant(left.Value.AsString()) : left.Value;
            node->RightValue = node->Text ? Variant(right.Value.AsString()) : right.Value;
            return node;
        }
        node->Text = IsTextFieldType(left.Field->DataType);
        QString text = right.Value.AsString();
        // A trailing asterisk asks for a prefix match: Name = 'Sm*' keeps "Sm" and matches Smith.
        // Number literals and ordering operators do not take part.
        if (node->Text && FPartial && !right.Number && text.endsWith(u'*') && (node->Op == coEq || node->Op == coNe)) {
            node->Partial = true;
            text.chop(1);
        }
        // A failed conversion, such as a word given for an integer field, is reported as a filter
        // error that names the constant and the field.
        try {
            node->RightValue = node->Text ? Variant(text) : ToFieldStorage(left.Field->DataType, right.Value);
        } catch (const Exception&) {
            Fail(u"'%1' does not fit the field '%2'"_s.arg(text, left.Name));
        }
        // Folding the constant once here spares doing it for each record; Evaluate folds the
        // field's value to match.
        if (node->Text && FCaseInsensitive)
            node->RightValue = node->RightValue.AsString().toCaseFolded();
        return node;
    }

    // Both are references to the caller's objects, so the parser must not outlive them.
    const QString& FText;
    const TFilterExpr::TResolver& FResolve;
    bool FCaseInsensitive;
    bool FPartial;
    qsizetype FPos = 0;
    int FDepth = 0;
    TToken FToken;
};

// Unordered values satisfy no operator, not even <>.
bool Holds(TCompareOp Op, std::partial_ordering Order) {
    if (Order == std::partial_ordering::unordered)
        return false;
    switch (Op) {
    case coEq: return Order == 0;
    case coNe: return Order != 0;
    case coLt: return Order < 0;
    case coGt: return Order > 0;
    case coLe: return Order <= 0;
    case coGe: return Order >= 0;
    }
    return false;
}

std::partial_ordering CompareTexts(const QString& A, const QString& B, bool CaseInsensitive) {
    const int c = A.compare(B, CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? std::partial_ordering::less : c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent;
}

bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Logic has two values, not SQL's three: a comparison with a null operand is false, and NOT turns
// that into true. For a null Qty, "Qty <> 5" fails but "NOT (Qty = 5)" holds.
bool Evaluate(const TNode& N, const std::vector<Variant>& R, bool CaseInsensitive) {
    switch (N.Kind) {
    case TNode::nkAnd:
        for (const auto& c : N.Children)
            if (!Evaluate(*c, R, CaseInsensitive))
                return false;
        return true;
    case TNode::nkOr:
        for (const auto& c : N.Children)
            if (Evaluate(*c, R, CaseInsensitive))
                return true;
        return false;
    case TNode::nkNot: return !Evaluate(*N.Children.front(), R, CaseInsensitive);
    // Negated flips the result: for a null field IS NULL gives true != false, which holds, and IS
    // NOT NULL gives true != true, which does not.
    case TNode::nkIsNull: return IsNullish(R[N.LeftField]) != N.Negated;
    case TNode::nkBoolField: return !IsNullish(R[N.LeftField]) && R[N.LeftField].AsBoolean();
    case TNode::nkCompare: break;
    }
    const Variant& a = N.LeftField >= 0 ? R[N.LeftField] : N.LeftValue;
    const Variant& b = N.RightField >= 0 ? R[N.RightField] : N.RightValue;
    if (IsNullish(a) || IsNullish(b))
        return false;
    if (!N.Text)
        return Holds(N.Op, a <=> b);
    const QString sa = a.AsString();
    // Op is = or <> here, as the parser sets Partial for no other operator.
    if (N.Partial) {
        const bool starts = sa.startsWith(b.AsString(), CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return N.Op == coEq ? starts : !starts;
    }
    // Folded constants compare case-sensitively against folded values: the same order as the
    // case-insensitive comparison.
    return Holds(N.Op, CompareTexts(CaseInsensitive && N.RightField < 0 ? sa.toCaseFolded() : sa, b.AsString(),
                                    CaseInsensitive && N.RightField >= 0));
}

// Descends through AND only, since a term under OR or NOT need not hold for a match: "A = 1 AND (B
// = 2 OR C = 3)" yields just A = 1. Prefix matches are left out because their value is not the
// whole text. In a case-insensitive filter the text values collected are case-folded.
void CollectEqualities(const TNode& N, std::vector<TFilterExpr::TEqualityTerm>& Terms) {
    if (N.Kind == TNode::nkAnd) {
        for (const auto& c : N.Children)
            CollectEqualities(*c, Terms);
    } else if (N.Kind == TNode::nkCompare && N.Op == coEq && N.LeftField >= 0 && N.RightField < 0 && !N.Partial) {
        Terms.push_back({N.LeftField, N.RightValue});
    }
}

}  // namespace

TFilterExpr::TFilterExpr(const QString& Text, const TResolver& Resolve, bool CaseInsensitive, bool PartialCompare)
    : FCaseInsensitive(CaseInsensitive) {
    // The parser lives only for this statement, and the tree keeps nothing that refers to it. An
    // empty or blank text raises an error rather than matching all records.
    FRoot = TParser(Text, Resolve, CaseInsensitive, PartialCompare).Parse();
    CollectEqualities(*FRoot, FEqualityTerms);
}

// Defined here, where TNode is a complete type, as destroying the tree requires.
TFilterExpr::~TFilterExpr() = default;

// Record is indexed by the numbers the resolver returned and is not checked for length, so it must
// reach at least the highest of them.
bool TFilterExpr::Matches(const std::vector<Variant>& Record) const { return Evaluate(*FRoot, Record, FCaseInsensitive); }

}  // namespace vcl
