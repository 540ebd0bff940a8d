/*
 * Pins down the rounding, conversion and formatting of the number helpers, mostly through tables
 * of input and expected result. Text is read and written with a comma as the decimal separator,
 * except where a helper takes its own separator or writes a fixed point. Failures are checked
 * through ErrorText, which yields the exception's class and message as one string.
 */
#include "framework/data/UGnNumeros.h"

#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

using namespace GnNumeros;
using namespace Qt::StringLiterals;
using vcl::Variant;

TEST(FormatearNumero, WholePartSeparatorAndDigits) {
    // The fraction is padded to the asked digits, so 0.05 with 3 gives 050, but a zero fraction is
    // written as a single 0: 7.0 gives "7,0". With 0 decimals the separator disappears and halves
    // round away from zero, so -12.5 gives "-13".
    const struct { double number; const char* separator; qint16 decimals; const char* expected; } cases[] = {
        {12.25, ",", 2, "12,25"},
        {12.5, ",", 2, "12,50"},
        {7.0, ",", 2, "7,0"},
        {3.05, "", 2, "305"},
        {0.05, ".", 3, "0.050"},
        {12.999, ",", 2, "13,0"},  // the fraction carries into the whole part
        {-12.25, ",", 2, "-12,25"},
        {-0.5, ",", 2, "-0,50"},
        {-0.001, ",", 2, "0,0"},  // nothing left to sign
        {12.5, ",", 0, "13"},
        {12.4, ",", 0, "12"},
        {-12.5, ",", 0, "-13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatearNumero(c.number, QString::fromUtf8(c.separator), c.decimals), QString::fromUtf8(c.expected))
            << c.number << " " << c.decimals;
}

TEST(EsNumero, ConvertsWithTheDecimalSeparator) {
    // "12.5" fails because the point is not the decimal separator in force. Null is no number, yet
    // Unassigned counts as one.
    const struct { Variant value; bool expected; } cases[] = {
        {Variant(7), true},        {Variant(2.5), true},          {Variant(u"12,5"_s), true},
        {Variant(u"12.5"_s), false}, {Variant(u"doce"_s), false}, {vcl::Null(), false},
        {vcl::Unassigned(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EsNumero(c.value), c.expected) << vcl::VarToStr(c.value).toStdString();
}

TEST(FormatearFloat, RoundsAsTheFormat) {
    // The result is formatted and then read back as a number, so the mask decides the precision.
    EXPECT_DOUBLE_EQ(FormatearFloat(u"0.00"_s, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(FormatearFloat(u"0"_s, -2.5), -3);
    // Thousands marks do not read back.
    EXPECT_TRUE(ErrorText([] { FormatearFloat(u"#,##0.00"_s, 1234.5); }).startsWith(u"EConvertError: "_s));
}

TEST(FormatFloatDef, FallsBackToTheDefault) {
    // The default goes through the same mask as the value, hence 1.5 comes back as "1,50".
    EXPECT_EQ(FormatFloatDef(u"0.00"_s, Variant(2), 1.5), u"2,00"_s);
    EXPECT_EQ(FormatFloatDef(u"0.00"_s, Variant(u"3,25"_s), 1.5), u"3,25"_s);
    EXPECT_EQ(FormatFloatDef(u"0.00"_s, Variant(u"abc"_s), 1.5), u"1,50"_s);
    EXPECT_EQ(FormatFloatDef(u"0.00"_s, vcl::Null(), 1.5), u"1,50"_s);
}

TEST(FStFormatearFlotante, WritesADecimalPoint) {
    // The point is used even though the other helpers write a comma, and no trailing zeros are
    // added.
    EXPECT_EQ(FStFormatearFlotante(12.5), u"12.5"_s);
    EXPECT_EQ(FStFormatearFlotante(-0.25), u"-0.25"_s);
    EXPECT_EQ(FStFormatearFlotante(3), u"3"_s);
}

TEST(RedondearFloat, ToAPowerOfTen) {
    // The power names the digit kept: 2 rounds to hundreds, -2 to hundredths. The results fit
    // adding a half and cutting: 1250 / 100 + 0.5 = 13, giving 1300, and -2.7 + 0.5 = -2.2, giving
    // -2.
    const struct { double number; qint16 power; double expected; } cases[] = {
        {1234.5, 2, 1200}, {1250, 2, 1300}, {2.5, 0, 3}, {-2.7, 0, -2}, {1.2345, -2, 1.23}, {1.235, -1, 1.2},
        {1, -320, 1}, {1, -400, 1}, {1, 400, 0},  // beyond a double's range, inside the extended one
    };
    // Narrowed to double because EXPECT_DOUBLE_EQ compares doubles.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(RedondearFloat(c.number, c.power)), c.expected) << c.number << " " << c.power;
}

TEST(RedondearValor, ToAMultiple) {
    // An exact multiple stays put even when rounding up (1200), and the negative row comes back
    // unchanged.
    const struct { double number; qint32 multiple; TTipoRedondeo type; double expected; } cases[] = {
        {1234, 100, trNormal, 1200},    {1234, 100, trPorArriba, 1300}, {1234, 100, trPorAbajo, 1200},
        {1250, 100, trNormal, 1300},    {1200, 100, trPorArriba, 1200}, {-1234, 100, trPorArriba, -1234},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RedondearValor(c.number, c.multiple, c.type), c.expected) << c.number << " " << c.type;
}

TEST(FloatingPointErrors, UnrepresentableValuesRaise) {
    EXPECT_EQ(ErrorText([] { RedondearValor(1234, 0, trNormal); }), u"EZeroDivide: Floating point division by zero"_s);
    // Extended precision holds powers of ten from about -4950 to 4932.
    EXPECT_EQ(ErrorText([] { RedondearFloat(1, 5000); }), u"EOverflow: Floating point overflow"_s);
    // Ten to the -5000 underflows to zero, so the division by it is what raises.
    EXPECT_EQ(ErrorText([] { RedondearFloat(1, -5000); }), u"EZeroDivide: Floating point division by zero"_s);
    // An exponent of 400 passes in RedondearFloat but overflows here, so the usable range of
    // decimals is smaller.
    EXPECT_EQ(ErrorText([] { FormatearNumero(1.5, u","_s, 400); }), u"EOverflow: Floating point overflow"_s);
}

TEST(RedondearVenez, TwoDecimalsAfterTheThird) {
    // Rounding happens twice, first to three decimals and then to two: 1.2349 becomes 1.235 and
    // then 1.24, where a single rounding would give 1.23.
    const struct { double number, expected; } cases[] = {
        {1.2349, 1.24}, {1.234, 1.23}, {1.235, 1.24}, {2.999, 3.0}, {7, 7}, {1.2, 1.2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RedondearVenez(c.number), c.expected) << c.number;
}

TEST(IntersecRangNum, CommonPartOrNulls) {
    // The common part runs from the larger left end to the smaller right end. For 1..4 and 5..20
    // that would be 5..4, which is empty, so both ends are Null; ranges that touch at 5 give 5..5.
    const struct { Variant l1, r1, l2, r2; Variant left, right; } cases[] = {
        {1, 10, 5, 20, 5, 10},
        {5, 20, 1, 10, 5, 10},
        {1, 4, 5, 20, vcl::Null(), vcl::Null()},
        {1, 5, 5, 9, 5, 5},
        {1.5, 3, 2, 10, 2, 3},
    };
    for (const auto& c : cases) {
        const TArrayVar got = IntersecRangNum(c.l1, c.r1, c.l2, c.r2);
        const std::string at = (vcl::VarToStr(c.l1) + u".."_s + vcl::VarToStr(c.r1) + u" "_s + vcl::VarToStr(c.l2)
                                + u".."_s + vcl::VarToStr(c.r2)).toStdString();
        // Variant equality can hold across types, so the type of the left end is checked
        // separately.
        EXPECT_EQ(vcl::VarType(got[0]), vcl::VarType(c.left)) << at;
        EXPECT_TRUE(got[0] == c.left && got[1] == c.right) << at;
    }
}
