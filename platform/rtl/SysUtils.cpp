/*
 * Provides text helpers for trimming, case, comparison, searching, number conversion, quoting and
 * replacement. Integer conversions end in ParseInteger, and float conversions in FloatToCForm
 * followed by std::from_chars. The Try forms report failure by their result, the plain forms turn
 * it into EConvertError and the Def forms into the given default. The only state kept here is a
 * pair of collators for each thread.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <QCollator>
#include <QLocale>
#include <charconv>
#include <limits>
#include <string>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

bool IsBlank(QChar C) { return C.unicode() <= 32; }

qsizetype FirstNonBlank(const QString& S) {
    qsizetype i = 0;
    while (i < S.size() && IsBlank(S[i]))
        ++i;
    return i;
}

// Answers 0 for a text of blanks only, where FirstNonBlank answers the size; Trim has to allow for
// that.
qsizetype EndOfNonBlank(const QString& S) {
    qsizetype n = S.size();
    while (n > 0 && IsBlank(S[n - 1]))
        --n;
    return n;
}

// Shifts the ASCII letters From..From+25 by Delta; nothing else changes.
QString ShiftAscii(const QString& S, char16_t From, int Delta) {
    QString result = S;
    for (QChar& c : result)
        if (c.unicode() >= From && c.unicode() < From + 26)
            c = QChar(c.unicode() + Delta);
    return result;
}

char16_t AsciiUpper(char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C; }

// The collators are not shared between threads: QCollator is reentrant only.
const QCollator& SpanishCollator(Qt::CaseSensitivity Sensitivity) {
    auto make = [](Qt::CaseSensitivity cs) {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(cs);
        return c;
    };
    // Each thread builds its own pair on first use, and the returned reference is good until that
    // thread ends.
    thread_local const QCollator sensitive = make(Qt::CaseSensitive);
    thread_local const QCollator insensitive = make(Qt::CaseInsensitive);
    return Sensitivity == Qt::CaseSensitive ? sensitive : insensitive;
}

int LinguisticCompare(const QString& S1, const QString& S2, Qt::CaseSensitivity Sensitivity) {
    const int c = SpanishCollator(Sensitivity).compare(S1, S2);
    // The collator ignores control characters; only the same text compares equal.
    return c != 0 ? c : QString::compare(S1, S2, Sensitivity);
}

// Answers -1 for a character that is no digit in Base: "a" is 10 in base 16 but -1 in base 10.
int DigitValue(QChar C, int Base) {
    const char16_t u = C.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < Base ? d : -1;
}

// Reads spaces, a sign, an optional hex prefix and then digits up to the end of S. The magnitude
// is gathered in the unsigned type, which can also hold the magnitude of the lowest negative
// value. Value is written only on success.
template <typename T>
bool ParseInteger(const QString& S, T& Value) {
    using U = std::make_unsigned_t<T>;
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n && S[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (S[i] == u'-' || S[i] == u'+'))
        negative = S[i++] == u'-';
    int base = 10;
    if (i < n && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with nothing after it, is not a number.
    if (i == n)
        return false;
    // Hex digits may fill the whole width (they wrap to negative); decimals must fit the type.
    const U limit = base == 16 ? std::numeric_limits<U>::max()
                               : U(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
    U magnitude = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(S[i], base);
        // The test runs before the multiplication, so magnitude cannot wrap. For int, after
        // 214748364 a 7 is accepted; an 8 is accepted only behind a minus sign, where the limit is
        // one higher.
        if (digit < 0 || magnitude > (limit - U(digit)) / U(base))
            return false;
        magnitude = magnitude * U(base) + U(digit);
    }
    // The unsigned subtraction also gives the lowest value, which has no positive counterpart:
    // "-2147483648" works for int. "$FFFFFFFF" read as int gives -1.
    Value = static_cast<T>(negative ? U(0) - magnitude : magnitude);
    return true;
}

[[noreturn]] void InvalidInteger(const QString& S) {
    throw EConvertError(u"'%1' is not a valid integer value"_s.arg(S));
}

// The number in the C form std::from_chars reads, or empty when S is not a plain decimal number.
std::string FloatToCForm(const QString& S, QChar DecimalSeparator) {
    qsizetype i = 0, n = S.size();
    while (i < n && S[i] == u' ')
        ++i;
    while (n > i && S[n - 1] == u' ')
        --n;
    std::string out;
    // std::from_chars refuses a leading plus, so only a minus is copied. In the exponent it takes
    // either sign.
    if (i < n && (S[i] == u'-' || S[i] == u'+')) {
        if (S[i] == u'-')
            out += '-';
        ++i;
    }
    // Copies a run of digits to out and answers how many there were.
    auto digits = [&] {
        const qsizetype start = i;
        for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i)
            out += char(S[i].unicode());
        return i - start;
    };
    qsizetype mantissa = digits();
    if (i < n && S[i] == DecimalSeparator) {
        out += '.';
        ++i;
        mantissa += digits();
    }
    // Digits may stand on either side of the separator: with a comma, "5," and ",5" pass, but ","
    // alone does not.
    if (mantissa == 0)
        return {};
    if (i < n && (S[i] == u'e' || S[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < n && (S[i] == u'-' || S[i] == u'+'))
            out += char(S[i++].unicode());
        if (digits() == 0)
            return {};
    }
    // Leftover characters make the result empty, which TryStrToFloat takes as failure. With a
    // comma as separator, "1.234,5" stops at the dot and is refused.
    return i == n ? out : std::string();
}

}  // namespace

QString Trim(const QString& S) {
    const qsizetype first = FirstNonBlank(S);
    // For blanks only, the length would come out negative (first is the size, the end is 0), so
    // that case is answered beforehand.
    return first == S.size() ? QString() : S.mid(first, EndOfNonBlank(S) - first);
}

QString TrimLeft(const QString& S) { return S.mid(FirstNonBlank(S)); }

QString TrimRight(const QString& S) { return S.left(EndOfNonBlank(S)); }

QString UpperCase(const QString& S) { return ShiftAscii(S, u'a', -32); }

QString LowerCase(const QString& S) { return ShiftAscii(S, u'A', 32); }

QString AnsiUpperCase(const QString& S) { return S.toUpper(); }

QString AnsiLowerCase(const QString& S) { return S.toLower(); }

int CompareText(const QString& S1, const QString& S2) {
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(AsciiUpper(S1[i].unicode())) - int(AsciiUpper(S2[i].unicode()));
        if (d != 0)
            return d;
    }
    // When the common part is equal the shorter text comes first: "ab" against "ABC" gives -1.
    return int(S1.size() - S2.size());
}

bool SameText(const QString& S1, const QString& S2) { return CompareText(S1, S2) == 0; }

int AnsiCompareStr(const QString& S1, const QString& S2) { return LinguisticCompare(S1, S2, Qt::CaseSensitive); }

int AnsiCompareText(const QString& S1, const QString& S2) {
    return LinguisticCompare(S1, S2, Qt::CaseInsensitive);
}

// Needs no collation order, so it compares directly and leaves the collators alone.
bool AnsiSameText(const QString& S1, const QString& S2) { return QString::compare(S1, S2, Qt::CaseInsensitive) == 0; }

int Pos(const QString& SubStr, const QString& S) { return PosEx(SubStr, S, 1); }

int PosEx(const QString& SubStr, const QString& S, int Offset) {
    if (SubStr.isEmpty() || Offset < 1 || Offset > S.size())
        return 0;
    // indexOf counts from 0 and answers -1 for no match, which the + 1 turns into 0. PosEx("a",
    // "banana", 3) gives 4.
    return int(S.indexOf(SubStr, Offset - 1)) + 1;
}

// Raising Index to 1 does not shorten Count: Copy("abcd", -1, 2) gives "ab".
QString Copy(const QString& S, int Index, int Count) {
    Index = std::max(Index, 1);
    if (Count <= 0 || Index > S.size())
        return {};
    return S.mid(Index - 1, Count);
}

QString IntToStr(int Value) { return QString::number(Value); }

QString IntToStr(qint64 Value) { return QString::number(Value); }

// Going through quint32 stops the sign from being extended to 64 bits: -1 gives "FFFFFFFF", not
// sixteen digits.
QString IntToHex(int Value, int Digits) { return IntToHex(qint64(quint32(Value)), Digits); }

QString IntToHex(qint64 Value, int Digits) {
    // Digits is a minimum: 255 with 4 gives "00FF", and a longer number is not cut.
    return QString::number(quint64(Value), 16).toUpper().rightJustified(std::max(Digits, 0), u'0');
}

QString StringOfChar(QChar Ch, int Count) { return Count > 0 ? QString(Count, Ch) : QString(); }

int StrToInt(const QString& S) {
    int v = 0;
    if (!TryStrToInt(S, v))
        InvalidInteger(S);
    return v;
}

qint64 StrToInt64(const QString& S) {
    qint64 v = 0;
    if (!TryStrToInt64(S, v))
        InvalidInteger(S);
    return v;
}

int StrToIntDef(const QString& S, int Default) {
    int v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

qint64 StrToInt64Def(const QString& S, qint64 Default) {
    qint64 v = 0;
    return TryStrToInt64(S, v) ? v : Default;
}

bool TryStrToInt(const QString& S, int& Value) { return ParseInteger(S, Value); }

bool TryStrToInt64(const QString& S, qint64& Value) { return ParseInteger(S, Value); }

double StrToFloat(const QString& S) { return StrToFloat(S, FormatSettings()); }

double StrToFloat(const QString& S, const TFormatSettings& Settings) {
    double v = 0;
    if (!TryStrToFloat(S, v, Settings))
        throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(S));
    return v;
}

double StrToFloatDef(const QString& S, double Default) {
    double v = 0;
    return TryStrToFloat(S, v) ? v : Default;
}

bool TryStrToFloat(const QString& S, double& Value) { return TryStrToFloat(S, Value, FormatSettings()); }

bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& Settings) {
    const std::string c = FloatToCForm(S, Settings.DecimalSeparator);
    if (c.empty())
        return false;
    double v = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), v);
    // A value outside the range of double, such as "1e999", fails here and leaves Value untouched.
    if (error != std::errc() || end != c.data() + c.size())
        return false;
    Value = v;
    return true;
}

QString QuotedStr(const QString& S) { return AnsiQuotedStr(S, u'\''); }

QString AnsiQuotedStr(const QString& S, QChar Quote) {
    QString doubled = S;
    // Quotes inside are doubled so that AnsiExtractQuotedStr can tell them from the closing one:
    // it's becomes 'it''s'.
    doubled.replace(Quote, QString(2, Quote));
    return Quote + doubled + Quote;
}

QString AnsiExtractQuotedStr(QStringView& Src, QChar Quote) {
    if (Src.isEmpty() || Src.front() != Quote)
        return {};
    QString result;
    qsizetype i = 1;
    while (i < Src.size()) {
        if (Src[i] == Quote) {
            // A quote not followed by another one closes the text, and Src then begins just after
            // it. From 'a''b'c the result is a'b and Src is left at c.
            if (i + 1 >= Src.size() || Src[i + 1] != Quote) {
                Src = Src.sliced(i + 1);
                return result;
            }
            ++i;  // a pair stands for one quote
        }
        result += Src[i++];
    }
    Src = Src.sliced(Src.size());
    return result;
}

QString AnsiDequotedStr(const QString& S, QChar Quote) {
    QStringView rest(S);
    const QString result = AnsiExtractQuotedStr(rest, Quote);
    const bool enclosed = S.size() >= 2 && S.front() == Quote && S.back() == Quote;
    // S comes back unchanged when it does not start with a quote or its closing quote is missing.
    // The enclosed test lets '' give an empty text, and for 'abc'def the answer is abc.
    return (result.isEmpty() || rest.isEmpty()) && !enclosed ? S : result;
}

QString StringReplace(const QString& S, const QString& OldPattern, const QString& NewPattern,
                      TReplaceFlags Flags) {
    // An empty pattern would match without moving from forward, and replacing all would never end.
    if (OldPattern.isEmpty())
        return S;
    const Qt::CaseSensitivity cs = Flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    qsizetype from = 0;
    // The search runs over S, not over result, so inserted text is not matched again: replacing
    // all "a" by "aa" in "aba" gives "aabaa".
    for (qsizetype at = S.indexOf(OldPattern, 0, cs); at >= 0; at = S.indexOf(OldPattern, from, cs)) {
        result += QStringView(S).sliced(from, at - from);
        result += NewPattern;
        from = at + OldPattern.size();
        if (!Flags.testFlag(rfReplaceAll))
            break;
    }
    result += QStringView(S).sliced(from);
    return result;
}

}  // namespace vcl
