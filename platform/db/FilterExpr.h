#pragma once
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Variants.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vcl {

// A dataset filter in the platform's expression language, compiled against a record layout:
//
//   expr    := term { OR term }        term := factor { AND factor }
//   factor  := NOT factor | '(' expr ')' | operand [ op operand | IS [NOT] NULL ]
//   op      := = | <> | < | > | <= | >=
//   operand := field name (letters, digits, "_"; or [any name]) | number | 'text' ('' is a quote)
//
// Keywords ignore letter case. A field alone is a condition only when it is Boolean. A comparison
// with a Null value is false; IS NULL tests for it. A constant compared with a field takes the
// field's kind (a date field against '01/02/2026' reads the text with the format settings).
// With partial compare, 'abc*' after = or <> matches texts that start with "abc".
class TFilterExpr {
public:
    struct TField {
        int Index;  // position in the records Matches reads
        TFieldType DataType;
    };
    using TResolver = std::function<std::optional<TField>(const QString& Name)>;

    struct TEqualityTerm {
        int Index;
        Variant Value;  // in the field's storage type; case-folded with CaseInsensitive
    };

    // Raises EDatabaseError "Invalid filter expression 'TEXT': REASON" for a text it cannot
    // read, an unknown field or a constant that does not fit its field.
    TFilterExpr(const QString& Text, const TResolver& Resolve, bool CaseInsensitive, bool PartialCompare);
    ~TFilterExpr();
    TFilterExpr(const TFilterExpr&) = delete;
    TFilterExpr& operator=(const TFilterExpr&) = delete;

    bool Matches(const std::vector<Variant>& Record) const;

    // The "field = constant" conditions joined by AND at the top of the expression: every
    // matching record satisfies them all, so an index on their fields narrows the records to test.
    const std::vector<TEqualityTerm>& EqualityTerms() const { return FEqualityTerms; }
    bool CaseInsensitive() const { return FCaseInsensitive; }

    struct TNode;

private:
    std::unique_ptr<TNode> FRoot;
    std::vector<TEqualityTerm> FEqualityTerms;
    bool FCaseInsensitive;
};

// The family of a field kind that filters, Locate and indexes compare by.
bool IsTextFieldType(TFieldType DataType);
// Converts a value to the storage type of a field kind (the types DataPacket.h lists); raises
// EConvertError or EVariantError when it does not convert.
Variant ToFieldStorage(TFieldType DataType, const Variant& Value);

}  // namespace vcl
