/*
 * Tests the text and number helpers, largely with tables of inputs and expected results. Positions
 * count from 1 and 0 means not found. Conversions raise EConvertError on bad text, which ErrorOf
 * turns into its message for comparison. The decimal separator is a process-wide setting, so
 * DecimalSeparator changes it for one scope and restores it, which keeps the tests independent of
 * each other.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Catches EConvertError only; another exception would pass through and fail the test.
template <typename F>
QString ErrorOf(F&& Call) {
    try {
        Call();
    } catch (const EConvertError& E) {
        return E.Message();
    }
    return u"no error"_s;
}

// Sets the process-wide decimal separator for one test and puts the old one back.
class DecimalSeparator {
public:
    explicit DecimalSeparator(QChar Value) : FOld(FormatSettings().DecimalSeparator) {
        FormatSettings().DecimalSeparator = Value;
    }
    ~DecimalSeparator() { FormatSettings().DecimalSeparator = FOld; }

private:
    QChar FOld;
};

}  // namespace

TEST(SysUtils, TrimRemovesBlanksAndControlCharacters) {
    // Characters up to code 32 are cut from the ends, while blanks inside stay. A text made of
    // nothing else becomes empty.
    const struct {
        QString s, both, left, right;
    } cases[] = {
        {u"\t a b \r\n"_s, u"a b"_s, u"a b \r\n"_s, u"\t a b"_s},
        {u"\x01x\x1f"_s, u"x"_s, u"x\x1f"_s, u"\x01x"_s},
        {u" \r\n "_s, u""_s, u""_s, u""_s},
        {u"\u00a0año\u00a0"_s, u"\u00a0año\u00a0"_s, u"\u00a0año\u00a0"_s, u"\u00a0año\u00a0"_s},  // above 32: kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.s), c.both) << c.s.toStdString();
        EXPECT_EQ(TrimLeft(c.s), c.left) << c.s.toStdString();
        EXPECT_EQ(TrimRight(c.s), c.right) << c.s.toStdString();
    }
}

TEST(SysUtils, LetterCase) {
    // The plain functions change ASCII letters only, so ñ and é stay as they are; the Ansi ones
    // also change accented letters.
    EXPECT_EQ(UpperCase(u"año ñu é"_s), u"AñO ñU é"_s);
    EXPECT_EQ(LowerCase(u"ÑANDÚ Ab"_s), u"ÑandÚ ab"_s);
    EXPECT_EQ(AnsiUpperCase(u"año ñu é"_s), u"AÑO ÑU É"_s);
    EXPECT_EQ(AnsiLowerCase(u"ÑANDÚ Ab"_s), u"ñandú ab"_s);

    EXPECT_TRUE(SameText(u"Cod_Empl"_s, u"COD_EMPL"_s));
    EXPECT_FALSE(SameText(u"año"_s, u"AÑO"_s));  // ASCII only
    EXPECT_TRUE(AnsiSameText(u"año"_s, u"AÑO"_s));
    EXPECT_FALSE(AnsiSameText(u"ano"_s, u"año"_s));
    EXPECT_LT(CompareText(u"abc"_s, u"ABD"_s), 0);
    EXPECT_GT(CompareText(u"abc"_s, u"AB"_s), 0);
    // These orders are a matter of language rules: by character code ñ would come after o.
    EXPECT_LT(AnsiCompareText(u"ñandú"_s, u"oso"_s), 0);  // ñ sorts between n and o
    EXPECT_GT(AnsiCompareText(u"ñandú"_s, u"nube"_s), 0);
    EXPECT_NE(AnsiCompareStr(u"a\tb"_s, u"ab"_s), 0);  // no character is ignored
}

TEST(SysUtils, PositionsAndCopies) {
    EXPECT_EQ(Pos(u"b"_s, u"abcb"_s), 2);
    EXPECT_EQ(Pos(u"x"_s, u"abc"_s), 0);
    EXPECT_EQ(Pos(u""_s, u"abc"_s), 0);
    // The search starts at the given position but the result still counts from the start of the
    // text. A start past the end or below 1 finds nothing.
    EXPECT_EQ(PosEx(u"b"_s, u"abcb"_s, 3), 4);
    EXPECT_EQ(PosEx(u"b"_s, u"abcb"_s, 5), 0);
    EXPECT_EQ(PosEx(u"b"_s, u"abcb"_s, 0), 0);

    // An index below 1 is taken as 1 without shortening the count, so {0, 2} still gives two
    // characters. A count past the end stops at the end, and a count of zero or less gives an
    // empty text.
    const struct {
        int index, count;
        QString expected;
    } copies[] = {
        {1, 2, u"ab"_s}, {2, 10, u"bcd"_s}, {0, 2, u"ab"_s}, {-5, 1, u"a"_s},
        {4, 1, u"d"_s},  {5, 1, u""_s},     {2, 0, u""_s},   {2, -1, u""_s},
    };
    for (const auto& c : copies)
        EXPECT_EQ(Copy(u"abcd"_s, c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(SysUtils, NumbersToText) {
    EXPECT_EQ(IntToStr(-42), u"-42"_s);
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_s);
    EXPECT_EQ(IntToHex(255, 4), u"00FF"_s);
    // The digit count is a minimum: longer numbers are not cut.
    EXPECT_EQ(IntToHex(0x12345, 2), u"12345"_s);
    // A negative number shows all bits of its own type, so the argument type decides between 8 and
    // 16 digits.
    EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF"_s);
    EXPECT_EQ(IntToHex(qint64(-1), 2), u"FFFFFFFFFFFFFFFF"_s);
    EXPECT_EQ(StringOfChar(u'-', 3), u"---"_s);
    EXPECT_EQ(StringOfChar(u'-', -1), u""_s);
}

TEST(SysUtils, StrToIntAcceptsSignAndHexOnly) {
    // Leading blanks, a sign and the hex marks $, 0x and x are accepted, and a sign may stand
    // before a hex mark: -$10 is -16.
    const struct {
        QString s;
        int value;
    } valid[] = {
        {u"12"_s, 12},       {u"-12"_s, -12},  {u"+7"_s, 7},
        {u"  42"_s, 42},     {u"$FF"_s, 255},  {u"0x1f"_s, 31},
        {u"-$10"_s, -16},    {u"x10"_s, 16},   {u"2147483647"_s, 2147483647},
        {u"-2147483648"_s, std::numeric_limits<int>::min()},
        {u"$FFFFFFFF"_s, -1},  // hex fills the whole width
    };
    for (const auto& c : valid)
        EXPECT_EQ(StrToInt(c.s), c.value) << c.s.toStdString();

    // Trailing blanks and a leading tab are errors, unlike leading blanks. So are a mark or sign
    // without digits and values outside 32 bits, such as $1FFFFFFFF with its 33 bits.
    for (const QString& s : {u""_s, u" "_s, u"12 "_s, u"1.5"_s, u"1,5"_s, u"abc"_s, u"2147483648"_s,
                             u"-2147483649"_s, u"$"_s, u"-"_s, u"0x"_s, u"$1FFFFFFFF"_s, u"\t1"_s}) {
        // The message quotes the text as given, blanks included.
        EXPECT_EQ(ErrorOf([&] { StrToInt(s); }), u"'%1' is not a valid integer value"_s.arg(s)) << s.toStdString();
        EXPECT_EQ(StrToIntDef(s, -7), -7) << s.toStdString();
    }

    EXPECT_EQ(StrToInt64(u"9223372036854775807"_s), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64(u"-9223372036854775808"_s), std::numeric_limits<qint64>::min());
    EXPECT_EQ(StrToInt64(u"$FFFFFFFFFF"_s), 0xFFFFFFFFFFLL);
    EXPECT_EQ(ErrorOf([] { StrToInt64(u"9223372036854775808"_s); }),
              u"'9223372036854775808' is not a valid integer value"_s);
    int v = 5;
    EXPECT_FALSE(TryStrToInt(u"x"_s, v));
    // A failed try leaves the caller's variable alone.
    EXPECT_EQ(v, 5);
}

TEST(SysUtils, StrToFloatUsesTheDecimalSeparator) {
    // Blanks on both sides are allowed here, unlike with integers. Only the current separator
    // counts as a decimal sign, so 1.5 fails under a comma. At least one digit is needed before
    // the exponent and after its e, and a value too large for a double, like 1e999, is an error
    // and not infinity.
    const struct {
        QChar separator;
        QString s;
        double value;  // NaN: not a number
    } cases[] = {
        {u',', u"1,5"_s, 1.5},
        {u',', u" -2,25 "_s, -2.25},
        {u',', u",5"_s, 0.5},
        {u',', u"+3"_s, 3},
        {u',', u"1E3"_s, 1000},
        {u',', u"1,5e-2"_s, 0.015},
        {u',', u"1.5"_s, NAN},
        {u',', u"1.000,5"_s, NAN},  // no thousand separators
        {u',', u""_s, NAN},
        {u',', u","_s, NAN},
        {u',', u"e5"_s, NAN},
        {u',', u"1e"_s, NAN},
        {u',', u"1,5x"_s, NAN},
        {u',', u"1e999"_s, NAN},
        {u'.', u"1.5"_s, 1.5},
        {u'.', u"1,5"_s, NAN},
    };
    for (const auto& c : cases) {
        // Restored at the end of each round, before the next case sets its own.
        const DecimalSeparator separator(c.separator);
        const std::string label = c.s.toStdString() + " with " + QString(c.separator).toStdString();
        // NaN equals nothing, itself included, so the marker needs isnan.
        if (std::isnan(c.value)) {
            EXPECT_EQ(ErrorOf([&] { StrToFloat(c.s); }), u"'%1' is not a valid floating point value"_s.arg(c.s))
                << label;
            EXPECT_EQ(StrToFloatDef(c.s, -1), -1) << label;
        } else {
            EXPECT_DOUBLE_EQ(StrToFloat(c.s), c.value) << label;
        }
    }
    // A changed copy passed as an argument; the process-wide settings stay as they were.
    TFormatSettings dot = FormatSettings();
    dot.DecimalSeparator = u'.';
    EXPECT_DOUBLE_EQ(StrToFloat(u"2.5"_s, dot), 2.5);
}

TEST(SysUtils, Quoting) {
    EXPECT_EQ(QuotedStr(u"O'Brien"_s), u"'O''Brien'"_s);
    EXPECT_EQ(QuotedStr(u""_s), u"''"_s);
    EXPECT_EQ(AnsiQuotedStr(u"a\"b"_s, u'"'), u"\"a\"\"b\""_s);

    const struct {
        // Text that does not start with the quote, or never closes it, comes back whole. After the
        // closing quote the rest is dropped, so 'a'b gives a.
        QString s, dequoted;
    } cases[] = {
        {u"'abc'"_s, u"abc"_s}, {u"'O''Brien'"_s, u"O'Brien"_s}, {u"''"_s, u""_s},
        {u"abc"_s, u"abc"_s},   {u"'abc"_s, u"'abc"_s},          {u"'a'b"_s, u"a"_s},
        {u"'"_s, u"'"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiDequotedStr(c.s, u'\''), c.dequoted) << c.s.toStdString();

    // The view is moved past the closing quote, so the caller can go on reading from there. The
    // doubled quote inside does not end the text.
    QStringView rest(u"'a''b' tail");
    EXPECT_EQ(AnsiExtractQuotedStr(rest, u'\''), u"a'b"_s);
    EXPECT_EQ(rest, u" tail");
}

TEST(SysUtils, StringReplaceFlags) {
    // Without rfReplaceAll only the first match changes. The search goes on behind each match, so
    // in aaa the pair aa is replaced once and the last a remains. An empty search text changes
    // nothing.
    const struct {
        QString s, from, to;
        TReplaceFlags flags;
        QString expected;
    } cases[] = {
        {u"a-b-c"_s, u"-"_s, u"+"_s, {}, u"a+b-c"_s},
        {u"a-b-c"_s, u"-"_s, u"+"_s, rfReplaceAll, u"a+b+c"_s},
        {u"Order BY x order by y"_s, u"ORDER BY"_s, u"|"_s, rfIgnoreCase, u"| x order by y"_s},
        {u"Order BY x order by y"_s, u"ORDER BY"_s, u"|"_s, rfReplaceAll | rfIgnoreCase, u"| x | y"_s},
        {u"Año AÑO"_s, u"año"_s, u"x"_s, rfReplaceAll | rfIgnoreCase, u"x x"_s},
        {u"aaa"_s, u"aa"_s, u"b"_s, rfReplaceAll, u"ba"_s},  // no overlaps
        {u"abc"_s, u""_s, u"x"_s, rfReplaceAll, u"abc"_s},
        {u".exe.EXE"_s, u".exe"_s, u""_s, rfReplaceAll, u".EXE"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s.toStdString();
}
