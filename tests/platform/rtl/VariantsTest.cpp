/*
 * Tests the Variant type: its type codes, conversions, arrays, comparisons and the way to QVariant
 * and back. ErrorOf turns a raised exception into class name and message, and CastError and the
 * two constants build the expected texts. Many cases rely on the process default of a decimal
 * comma and day/month/year dates, so a test that changes the separator has to restore it. Empty
 * acts as zero or blank in conversions, while Null raises in them and equals only itself.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace vcl {
// Lets the test library print a Variant in failure messages. It must stay in namespace vcl, where
// argument-dependent lookup finds it.
void PrintTo(const Variant& V, std::ostream* os) {
    *os << VarTypeAsText(V.VarType()).toStdString();
    // Arrays have no text form and would raise here. Null is fine, since VarToStr gives an empty
    // text for it.
    if (!VarIsArray(V))
        *os << " " << VarToStr(V).toStdString();
}
}  // namespace vcl

namespace {

// The class and message of what the call raises, or "no error".
QString ErrorOf(const std::function<void()>& Call) {
    // Catches the common base class, so the class name in the result also proves which exception
    // was raised.
    try {
        Call();
    } catch (const Exception& E) {
        return E.ClassName() + u": "_s + E.Message();
    }
    return u"no error"_s;
}

// The type names are those of VarTypeAsText, as in CastError("Null", "Integer").
QString CastError(const char* From, const char* To) {
    return u"EVariantError: Could not convert variant of type (%1) into type (%2)"_s.arg(
        QString::fromUtf8(From), QString::fromUtf8(To));
}

const QString OutOfBounds = u"EVariantError: Variant or safe array index out of bounds"_s;
const QString Overflow = u"EVariantError: Variant overflow"_s;

// Sets the process decimal separator for one test and puts the default back.
class DecimalSeparator {
public:
    explicit DecimalSeparator(QChar Separator) : FSaved(FormatSettings().DecimalSeparator) {
        FormatSettings().DecimalSeparator = Separator;
    }
    ~DecimalSeparator() { FormatSettings().DecimalSeparator = FSaved; }

private:
    QChar FSaved;
};

}  // namespace

TEST(Variant, TypeCodesFollowTheConstructedType) {
    // The code follows the C++ type of the argument and not its value: 1 as qint16 is a Smallint
    // and as qint64 an Int64. Plain literals and QString both give UnicodeString; OleStr and
    // String have to be asked for through FromString.
    const struct { Variant value; TVarType code; const char* text; } cases[] = {
        {Variant(), 0, "Empty"},
        {Null(), 1, "Null"},
        {Variant(qint16(1)), 2, "Smallint"},
        {Variant(qint32(1)), 3, "Integer"},
        {Variant(1.5f), 4, "Single"},
        {Variant(1.5), 5, "Double"},
        {Variant(Currency::FromDouble(1.5)), 6, "Currency"},
        {Variant::FromDate(1.5), 7, "Date"},
        {Variant::FromString(u"x"_s, varOleStr), 8, "OleStr"},
        {Variant(true), 11, "Boolean"},
        {Variant(qint8(1)), 16, "ShortInt"},
        {Variant(quint8(1)), 17, "Byte"},
        {Variant(quint16(1)), 18, "Word"},
        {Variant(quint32(1)), 19, "LongWord"},
        {Variant(qint64(1)), 20, "Int64"},
        {Variant(std::int64_t(1)), 20, "Int64"},
        {Variant(quint64(1)), 21, "UInt64"},
        {Variant::FromString(u"x"_s, varString), 0x100, "String"},
        {Variant(u"x"_s), 0x102, "UnicodeString"},
        {Variant("x"), 0x102, "UnicodeString"},
        {VarArrayOf({1, u"x"_s}), 0x200C, "Array Variant"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.VarType(), c.code) << c.text;
        EXPECT_EQ(VarTypeAsText(c.value.VarType()), QString::fromUtf8(c.text));
    }
    // The by-reference flag is written in front of the base type, and a code without a name is
    // shown in hex.
    EXPECT_EQ(VarTypeAsText(varByRef | varInteger), u"ByRef Integer"_s);
    EXPECT_EQ(VarTypeAsText(0x00FF), u"$00FF"_s);
}

TEST(Variant, EmptyAndNullAreDistinct) {
    // Zero and an empty text are real values, neither Empty nor Null. VarIsClear is true for Empty
    // only.
    const struct { Variant value; bool empty, null, clear; } cases[] = {
        {Unassigned(), true, false, true},
        {Null(), false, true, false},
        {Variant(0), false, false, false},
        {Variant(u""_s), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarIsEmpty(c.value), c.empty) << VarTypeAsText(c.value.VarType()).toStdString();
        EXPECT_EQ(VarIsNull(c.value), c.null) << VarTypeAsText(c.value.VarType()).toStdString();
        EXPECT_EQ(VarIsClear(c.value), c.clear) << VarTypeAsText(c.value.VarType()).toStdString();
    }
}

TEST(Variant, EmptyConvertsToZeroAndNullRaises) {
    // The target names are those in the error text; AsString reports OleStr, although text
    // variants are UnicodeString.
    const struct { const char* target; std::function<QString(const Variant&)> convert; const char* empty; } cases[] = {
        {"OleStr", [](const Variant& v) { return v.AsString(); }, ""},
        {"Integer", [](const Variant& v) { return QString::number(v.AsInteger()); }, "0"},
        {"Int64", [](const Variant& v) { return QString::number(v.AsInt64()); }, "0"},
        {"Double", [](const Variant& v) { return QString::number(v.AsDouble()); }, "0"},
        {"Boolean", [](const Variant& v) { return v.AsBoolean() ? u"true"_s : u"false"_s; }, "false"},
        {"Date", [](const Variant& v) { return QString::number(v.AsDate()); }, "0"},
        {"Currency", [](const Variant& v) { return QString::number(v.AsCurrency().Scaled()); }, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.convert(Unassigned()), QString::fromUtf8(c.empty)) << c.target;
        // The same conversion that gives zero or blank for Empty has to raise for Null.
        EXPECT_EQ(ErrorOf([&] { c.convert(Null()); }), CastError("Null", c.target));
    }
    // VarToStr is the lenient way to text: AsString raises for the same value.
    EXPECT_EQ(VarToStr(Null()), u""_s);
    EXPECT_EQ(VarToStrDef(Null(), u"n/a"_s), u"n/a"_s);
    EXPECT_EQ(VarToStrDef(Unassigned(), u"n/a"_s), u""_s);  // only Null takes the default
    EXPECT_EQ(VarToStrDef(Variant(7), u"n/a"_s), u"7"_s);
}

TEST(Variant, TextUsesTheProcessDecimalSeparator) {
    // The default separator is a comma. The Single case would show extra digits such as
    // 0,10000000149 if it were widened to a double before printing.
    const struct { Variant value; const char* text; } cases[] = {
        {Variant(1.5), "1,5"},
        {Variant(-0.25), "-0,25"},
        {Variant(0.1f), "0,1"},  // a single keeps its own digits
        {Variant(Currency::FromDouble(12.5)), "12,5"},
        {Variant(-7), "-7"},
        {Variant(quint64(18446744073709551615ull)), "18446744073709551615"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant::FromDate(EncodeDate(2026, 3, 5)), "05/03/2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsString(), QString::fromUtf8(c.text)) << c.text;
    // Tests the implicit conversion to QString, which has to give the same text as AsString.
    const QString implicit = Variant(2.75);
    EXPECT_EQ(implicit, u"2,75"_s);

    // Lasts to the end of the test, so both directions below, number to text and text to number,
    // use the point.
    DecimalSeparator point(u'.');
    EXPECT_EQ(Variant(1.5).AsString(), u"1.5"_s);
    EXPECT_EQ(Variant(u"1.5"_s).AsDouble(), 1.5);
}

TEST(Variant, TextToNumbers) {
    EXPECT_EQ(Variant(u"1,5"_s).AsDouble(), 1.5);
    EXPECT_EQ(Variant(u"-12"_s).AsDouble(), -12.0);
    EXPECT_EQ(Variant(u"007"_s).AsDouble(), 7.0);
    // Scaled counts ten-thousandths, so 12,3456 is 123456.
    EXPECT_EQ(Variant(u"12,3456"_s).AsCurrency().Scaled(), 123456);
    EXPECT_EQ(Variant(u"7"_s).AsInteger(), 7);
    // Text with decimals is accepted for an integer and rounded to the nearest, not cut.
    EXPECT_EQ(Variant(u"7,6"_s).AsInteger(), 8);
    EXPECT_EQ(Variant(u"05/03/2026"_s).AsDate(), EncodeDate(2026, 3, 5));

    // Each text has to be refused as a whole. An empty text is no zero, unlike an Empty variant,
    // and 31/02/2026 has the right form but is no real day.
    const struct { const char* text; std::function<void(const Variant&)> convert; const char* target; } bad[] = {
        {"1.5", [](const Variant& v) { v.AsDouble(); }, "Double"},  // the point is not the separator
        {"abc", [](const Variant& v) { v.AsDouble(); }, "Double"},
        {"E12", [](const Variant& v) { v.AsDouble(); }, "Double"},  // a code, not a number
        {"", [](const Variant& v) { v.AsDouble(); }, "Double"},
        {"abc", [](const Variant& v) { v.AsInteger(); }, "Integer"},
        {"abc", [](const Variant& v) { v.AsCurrency(); }, "Currency"},
        {"yes", [](const Variant& v) { v.AsBoolean(); }, "Boolean"},
        {"31/02/2026", [](const Variant& v) { v.AsDate(); }, "Date"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(ErrorOf([&] { c.convert(Variant(c.text)); }), CastError("UnicodeString", c.target)) << c.text;
    // The source name in the message follows the stored text type, here OleStr.
    EXPECT_EQ(ErrorOf([] { Variant::FromString(u"x"_s, varOleStr).AsDouble(); }), CastError("OleStr", "Double"));
}

TEST(Variant, NumbersBetweenTypes) {
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Currency follows the same
    // rule below.
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.5).AsInt64(), -2);
    EXPECT_EQ(Variant(Currency::FromDouble(2.5)).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency::FromDouble(-3.5)).AsInteger(), -4);
    // True is -1 as a number, so code that compares with 1 would miss it.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(7).AsCurrency().Scaled(), 70000);
    // Dates and doubles share one day count, so nothing is scaled between them, and the half day
    // is kept.
    EXPECT_EQ(Variant::FromDate(45000.5).AsDouble(), 45000.5);
    EXPECT_EQ(Variant(45000.5).AsDate(), 45000.5);
    // 3e9 is above the 32-bit limit of 2147483647. Out of range raises an error of its own and
    // does not wrap.
    EXPECT_EQ(ErrorOf([] { Variant(3e9).AsInteger(); }), Overflow);
    EXPECT_EQ(ErrorOf([] { Variant(qint64(1) << 40).AsInteger(); }), Overflow);
    EXPECT_EQ(ErrorOf([] { Variant(1e300).AsCurrency(); }), Overflow);
}

TEST(Variant, Booleans) {
    // Numbers are true when not zero, and text holding a number follows the same rule, so "0" is
    // false and "2" is true. The words true and false are read in either letter case.
    const struct { Variant value; bool expected; } cases[] = {
        {Variant(u"TRUE"_s), true}, {Variant(u"false"_s), false}, {Variant(u"0"_s), false},
        {Variant(u"2"_s), true},    {Variant(0.0), false},        {Variant(-1), true},
        {Variant(true), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsBoolean(), c.expected) << testing::PrintToString(c.value);
}

TEST(Variant, VarAsTypeConvertsAndChecksRange) {
    // Null and Empty as target types drop the value. As a source, Empty becomes the zero of the
    // target type.
    const struct { Variant value; TVarType type; Variant expected; } cases[] = {
        {Variant(u"12"_s), varInteger, Variant(12)},
        {Variant(1.5), varUString, Variant(u"1,5"_s)},
        {Variant(u"1,5"_s), varDouble, Variant(1.5)},
        {Variant(3), varBoolean, Variant(true)},
        {Variant(300), varSmallint, Variant(qint16(300))},
        {Variant(u"200"_s), varByte, Variant(quint8(200))},
        {Variant(2.0), varDate, Variant::FromDate(2.0)},
        {Variant(5), varNull, Null()},
        {Variant(5), varEmpty, Unassigned()},
        {Unassigned(), varInteger, Variant(0)},
    };
    for (const auto& c : cases) {
        const Variant v = VarAsType(c.value, c.type);
        // The type is checked by itself, because equality converts between types: a text "12" left
        // unconverted would still equal 12.
        EXPECT_EQ(v.VarType(), c.type) << testing::PrintToString(c.value);
        EXPECT_EQ(v, c.expected) << testing::PrintToString(c.value);
    }
    // 70000 does not fit 16 bits, and -1 does not fit an unsigned byte.
    EXPECT_EQ(ErrorOf([] { VarAsType(Variant(70000), varSmallint); }), Overflow);
    EXPECT_EQ(ErrorOf([] { VarAsType(Variant(-1), varByte); }), Overflow);
    EXPECT_EQ(ErrorOf([] { VarAsType(Null(), varInteger); }), CastError("Null", "Integer"));
    // Unlike AsString, which names OleStr, the message names the type that was asked for.
    EXPECT_EQ(ErrorOf([] { VarAsType(Null(), varUString); }), CastError("Null", "UnicodeString"));
    // A type with no conversion at all gives another message than a value that cannot be
    // converted.
    EXPECT_EQ(ErrorOf([] { VarAsType(Variant(1), varDispatch); }),
              u"EVariantError: Invalid variant type conversion"_s);
}

TEST(VariantArray, BoundsAndIndexing) {
    // Both bounds are inclusive, so {1, 3} makes three elements, all Empty at first, and index 0
    // lies outside.
    Variant a = VarArrayCreate({1, 3}, varVariant);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_TRUE(VarIsEmpty(a[1]));
    a[3] = u"x"_s;
    EXPECT_EQ(a[3], u"x"_s);
    for (int index : {0, 4})
        EXPECT_EQ(ErrorOf([&] { a[index]; }), OutOfBounds) << index;
    // Dimensions count from 1 and this array has one, so 2 is out of bounds.
    EXPECT_EQ(ErrorOf([&] { VarArrayHighBound(a, 2); }), OutOfBounds);

    const Variant b = VarArrayOf({10, u"y"_s, Null()});
    // Without a dimension argument the first one is meant. VarArrayOf counts its elements from 0.
    EXPECT_EQ(VarArrayLowBound(b), 0);
    EXPECT_EQ(VarArrayHighBound(b), 2);
    EXPECT_EQ(b[0], 10);
    EXPECT_TRUE(VarIsNull(b[2]));
    EXPECT_EQ(ErrorOf([&] { b[3]; }), OutOfBounds);

    // A high bound one below the low bound makes an array without elements, not an error.
    const Variant none = VarArrayCreate({0, -1}, varVariant);
    EXPECT_EQ(VarArrayHighBound(none), -1);
    EXPECT_EQ(ErrorOf([&] { none[0]; }), OutOfBounds);

    const Variant scalar = 5;
    EXPECT_FALSE(VarIsArray(scalar));
    // A plain value has no dimensions, but asking for its bounds or an element raises.
    EXPECT_EQ(VarArrayDimCount(scalar), 0);
    EXPECT_EQ(ErrorOf([&] { VarArrayHighBound(scalar); }), u"EVariantError: Variant is not an array"_s);
    EXPECT_EQ(ErrorOf([&] { scalar[0]; }), u"EVariantError: Variant is not an array"_s);
    // Two pairs of bounds would mean two dimensions, which cannot be created.
    EXPECT_EQ(ErrorOf([] { VarArrayCreate({0, 1, 0, 1}, varVariant); }),
              u"EVariantError: Error creating variant or safe array"_s);
    EXPECT_EQ(ErrorOf([&] { b.AsString(); }), CastError("Array Variant", "OleStr"));
}

TEST(VariantArray, CopiesAreIndependentValues) {
    Variant a = VarArrayOf({1, VarArrayOf({2})});
    Variant b = a;
    b[0] = 9;
    // Writes into the nested array; the copy must be deep, or a[1][0] would change as well.
    b[1][0] = 8;
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1][0], 2);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(b[1][0], 8);

    // The second argument is the new high bound, not the size: elements 0 to 3 exist afterwards.
    // Old values stay, new ones are Empty, and the array in a keeps its own bound.
    VarArrayRedim(b, 3);
    EXPECT_EQ(VarArrayHighBound(b), 3);
    EXPECT_EQ(b[0], 9);
    EXPECT_TRUE(VarIsEmpty(b[3]));
    EXPECT_EQ(VarArrayHighBound(a), 1);
}

TEST(VariantRef, CalleeReplacesTheCallersVariants) {
    // A server method: reads the in array, replaces the out array and the message.
    const auto server = [](const TVariantArgs& Args) {
        // A reference to the caller's variant and not a copy, so the element has to be read before
        // it is set to 0 further down.
        const Variant& in = *Args[0];
        Variant out = VarArrayCreate({0, 1}, varVariant);
        out[0] = u""_s;
        // 41 + 1 gives the 42 the caller finds in dataOut.
        out[1] = in[0].AsInteger() + 1;
        *Args[1] = out;
        *Args[2] = u"hecho"_s;
        (*Args[0])[0] = 0;  // an in/out array element, written through
        return 0;
    };
    Variant dataIn = VarArrayOf({41});
    const Variant kept = dataIn;
    // An empty array, which the callee replaces by one with other bounds.
    Variant dataOut = VarArrayCreate({0, -1}, varVariant);
    Variant msg;
    // The list refers to the three variables themselves; with copies the checks below would see
    // the old values.
    EXPECT_EQ(server({dataIn, dataOut, msg}), 0);
    EXPECT_EQ(VarArrayHighBound(dataOut), 1);
    EXPECT_EQ(dataOut[1], 42);
    EXPECT_EQ(msg.AsString(), u"hecho"_s);
    EXPECT_EQ(dataIn[0], 0);
    EXPECT_EQ(kept[0], 41);  // the caller's earlier copy is untouched
}

TEST(Variant, EqualityAcrossTypes) {
    // Mixed types are compared by value. The unsigned 64-bit maximum has the same bits as -1 but
    // must differ from it, and 9007199254740993 must not go through a double, which cannot hold it
    // and would make it equal to its neighbour. Empty equals zero, an empty text and false, while
    // Null equals only Null.
    const struct { Variant a, b; bool equal; } cases[] = {
        {Variant(1), Variant(1.0), true},
        {Variant(qint16(2)), Variant(qint64(2)), true},
        {Variant(quint8(255)), Variant(255.0f), true},
        {Variant(1), Variant(u"1"_s), true},  // the text is converted to a number
        {Variant(1.5), Variant(u"1,5"_s), true},
        {Variant(Currency::FromDouble(0.1)), Variant(0.1), true},
        {Variant::FromDate(2.0), Variant(2), true},
        {Variant::FromDate(EncodeDate(2026, 3, 5)), Variant(u"05/03/2026"_s), true},
        {Variant(true), Variant(-1), true},
        {Variant(true), Variant(u"True"_s), true},
        {Variant(u"abc"_s), Variant(u"ABC"_s), false},
        {Variant(u"abc"_s), Variant::FromString(u"abc"_s, varOleStr), true},
        {Variant(quint64(18446744073709551615ull)), Variant(qint64(-1)), false},
        {Variant(qint64(9007199254740993)), Variant(qint64(9007199254740992)), false},
        {Unassigned(), Unassigned(), true},
        {Unassigned(), Variant(0), true},
        {Unassigned(), Variant(u""_s), true},
        {Unassigned(), Variant(false), true},
        {Unassigned(), Variant(1), false},
        {Null(), Null(), true},
        {Null(), Variant(0), false},
        {Null(), Unassigned(), false},
        {Null(), Variant(u""_s), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << testing::PrintToString(c.a) << " = " << testing::PrintToString(c.b);
        // Swapped operands have to agree, whichever side gets converted.
        EXPECT_EQ(c.b == c.a, c.equal) << testing::PrintToString(c.b) << " = " << testing::PrintToString(c.a);
        EXPECT_EQ(c.a != c.b, !c.equal) << testing::PrintToString(c.a) << " <> " << testing::PrintToString(c.b);
    }
    EXPECT_TRUE(Variant(u"x"_s) == u"x"_s);
    // The text is converted because the other side is a number, so text that is no number raises
    // instead of comparing as unequal.
    EXPECT_EQ(ErrorOf([] { (void)(Variant(u"abc"_s) == Variant(1)); }), CastError("UnicodeString", "Double"));
    // Arrays cannot be compared at all, not even with equal content.
    EXPECT_EQ(ErrorOf([] { (void)(VarArrayOf({1}) == VarArrayOf({1})); }),
              u"EVariantError: Invalid variant operation"_s);
}

TEST(Variant, OrderingAcrossTypes) {
    EXPECT_TRUE(Variant(1) < Variant(2.5));
    EXPECT_TRUE(Variant(u"10"_s) > Variant(9));  // numeric, not textual
    // Two texts compare as text: the character 1 comes before 9, although 10 is the larger number.
    EXPECT_TRUE(Variant(u"10"_s) < Variant(u"9"_s));
    EXPECT_TRUE(Variant(5) > Unassigned());
    // Empty counts as 0 here, so it lies between -5 and 5.
    EXPECT_TRUE(Variant(-5) < Unassigned());
    EXPECT_TRUE(Variant::FromDate(EncodeDate(2026, 1, 1)) < Variant::FromDate(EncodeDate(2026, 1, 2)));
    EXPECT_TRUE(Variant(5) <= Variant(5.0));
    EXPECT_TRUE(Variant(5) >= Variant(qint16(5)));
    // Null is unordered against anything but Null.
    for (const Variant& other : {Variant(1), Variant(-1), Unassigned(), Variant(u"a"_s)}) {
        EXPECT_FALSE(Null() < other);
        EXPECT_FALSE(Null() > other);
        EXPECT_FALSE(Null() <= other);
        EXPECT_FALSE(other >= Null());
    }
    // Null equals Null, so <= holds between two of them while < does not.
    EXPECT_TRUE(Null() <= Null());
    EXPECT_FALSE(Null() < Null());
}

TEST(Variant, QVariantRoundTrip) {
    // Besides one value of many types, the list has numbers that need the full unsigned range,
    // such as 4000000000 and the top bit of 64, and dates before and after the zero day.
    const Variant cases[] = {
        Unassigned(), Null(), Variant(qint16(-2)), Variant(7), Variant(qint64(1) << 40), Variant(qint8(-3)),
        Variant(quint8(200)), Variant(quint16(60000)), Variant(quint32(4000000000u)), Variant(quint64(1) << 63),
        Variant(1.25f), Variant(-2.5), Variant(true), Variant(u"texto"_s),
        Variant::FromDate(EncodeDate(2026, 3, 5) + 0.75), Variant::FromDate(-1.25), VarArrayOf({1, u"x"_s, Null()}),
    };
    for (const Variant& v : cases) {
        const Variant back = Variant::FromQVariant(v.ToQVariant());
        // Equality would accept a changed numeric type, so the code is compared first.
        EXPECT_EQ(back.VarType(), v.VarType()) << testing::PrintToString(v);
        // Arrays raise on ==, so their bound and elements are checked one by one.
        if (VarIsArray(v)) {
            EXPECT_EQ(VarArrayHighBound(back), 2);
            EXPECT_EQ(back[1], u"x"_s);
            EXPECT_TRUE(VarIsNull(back[2]));
        } else {
            EXPECT_EQ(back, v) << testing::PrintToString(v);
        }
    }
    // Day 0 is 30 December 1899. The whole part -1 goes one day back, but the fraction .25 still
    // counts forward from midnight, which gives 06:00 on the 29th.
    EXPECT_EQ(Variant::FromDate(-1.25).ToQVariant().toDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(Variant::FromDate(EncodeDate(2026, 3, 5) + 0.5).ToQVariant().toDateTime(),
              QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    // Currency leaves as a double and so would not come back with its own type code.
    EXPECT_EQ(Variant(Currency::FromDouble(1.5)).ToQVariant(), QVariant(1.5));
    // An invalid date and time becomes Null, not day zero.
    EXPECT_TRUE(VarIsNull(Variant::FromQVariant(QDateTime())));
    // A string list becomes an array counted from 0.
    const Variant list = Variant::FromQVariant(QStringList{u"a"_s, u"b"_s});
    EXPECT_EQ(list[1], u"b"_s);
    // A QPoint has no matching variant type, so it raises instead of turning into Empty.
    EXPECT_EQ(ErrorOf([] { Variant::FromQVariant(QPoint(1, 2)); }),
              u"EVariantError: Invalid variant type conversion"_s);
}
