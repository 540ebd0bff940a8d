/*
 * Turns dates, times and numbers into text by format strings and settings, and reads dates and
 * times back. Date-time output runs through DateTimeWriter, which decodes the value once and walks
 * the format, entering the settings' own formats for tokens such as "c". Reading goes through
 * Scanner: the scan functions take the fields in order, and a final check makes sure no text is
 * left. Numbers first become a Decimal, so doubles and currency share the same rounding; the
 * layout functions or a NumberSection then place its digits. NaN and infinity are answered before
 * that step.
 */
#include "platform/rtl/Formats.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

QString Padded(qint64 Value, int Width) { return QString::number(Value).rightJustified(Width, u'0'); }

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

// Index of the quote closing the literal opened at i, or the end of the text.
qsizetype ClosingQuote(QStringView f, qsizetype i) {
    // Only the same kind of quote closes a literal, so "it's" keeps its apostrophe. Without a
    // closing quote the result is the text's size, and callers that step one past it must test
    // their index against the size before reading.
    const qsizetype j = f.indexOf(f[i], i + 1);
    return j < 0 ? f.size() : j;
}

bool StartsWithAt(QStringView f, qsizetype i, QStringView word) {
    return f.mid(i).startsWith(word, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- date-time formatting

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

QChar UpperAscii(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

QString NameAt(const QStringList& Names, int Index) {
    return Index >= 1 && Index <= Names.size() ? Names[Index - 1] : QString();
}

// Whether an am/pm marker follows from i on, outside quotes: the hours are then on a 12-hour clock.
bool HasAmPm(QStringView f, qsizetype i) {
    while (i < f.size()) {
        if (IsQuote(f[i])) {
            i = ClosingQuote(f, i) + 1;
            continue;
        }
        if (StartsWithAt(f, i, u"am/pm") || StartsWithAt(f, i, u"a/p") || StartsWithAt(f, i, u"ampm"))
            return true;
        ++i;
    }
    return false;
}

class DateTimeWriter {
public:
    // Settings are held by reference and must outlive the writer. Dow indexes the day names from
    // 1, and those lists start with Sunday.
    DateTimeWriter(TDateTime Value, const TFormatSettings& Settings) : S(Settings), Dow(DayOfWeek(Value)) {
        DecodeDateTime(Value, Year, Month, Day, Hour, Min, Sec, MSec);
    }

    QString Write(QStringView Format) {
        Append(Format.isEmpty() ? QStringView(u"c") : Format, 0);
        return Out;
    }

private:
    void Append(QStringView f, int Level) {
        // The last letter token seen at this level. Separators and quoted text do not change it,
        // so in "hh:mm" the "mm" still follows the hour and means minutes.
        QChar last;
        for (qsizetype i = 0; i < f.size();) {
            const QChar c = f[i];
            if (IsQuote(c)) {
                const qsizetype close = ClosingQuote(f, i);
                Out += f.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
            if (!IsAsciiLetter(c)) {
                AppendSeparatorOr(c);
                ++i;
                continue;
            }
            QChar token = UpperAscii(c);
            if (token == u'M' && last == u'H')
                token = u'N';
            last = token;
            if (token == u'A') {
                i += AppendAmPm(f, i);
                continue;
            }
            qsizetype count = 1;
            // The run is matched against the letter as written, not the token, since an M standing
            // for minutes has already become N.
            while (i + count < f.size() && UpperAscii(f[i + count]) == UpperAscii(c))
                ++count;
            if (AppendToken(token, static_cast<int>(count), f.mid(i + count), Level)) {
                i += count;
            } else {  // not a token: the letter itself
                Out += c;
                ++i;
            }
        }
    }

    void AppendSeparatorOr(QChar c) {
        if (c == u'/')
            Out += S.DateSeparator;
        else if (c == u':')
            Out += S.TimeSeparator;
        else
            Out += c;
    }

    bool AppendToken(QChar Token, int Count, QStringView Rest, int Level) {
        switch (Token.unicode()) {
        case u'Y':
            Out += Count <= 2 ? Padded(Year % 100, 2) : Padded(Year, 4);
            break;
        case u'M':
            Out += Count == 1   ? QString::number(Month)
                   : Count == 2 ? Padded(Month, 2)
                   : Count == 3 ? NameAt(S.ShortMonthNames, Month)
                                : NameAt(S.LongMonthNames, Month);
            break;
        case u'D':
            // Five d's stand for the short date format, six or more for the long one; shorter runs
            // go from the bare number to the full day name.
            if (Count >= 5)
                AppendNested(Count == 5 ? S.ShortDateFormat : S.LongDateFormat, Level);
            else
                Out += Count == 1   ? QString::number(Day)
                       : Count == 2 ? Padded(Day, 2)
                       : Count == 3 ? NameAt(S.ShortDayNames, Dow)
                                    : NameAt(S.LongDayNames, Dow);
            break;
        case u'H': {
            // On the 12-hour clock 0 becomes 12, 12 stays and 13 becomes 1. Only the text after
            // the hour token, in the same format string, is searched for the marker.
            const int hour = HasAmPm(Rest, 0) ? (Hour % 12 == 0 ? 12 : Hour % 12) : Hour;
            Out += Count == 1 ? QString::number(hour) : Padded(hour, 2);
            break;
        }
        case u'N':
            Out += Count == 1 ? QString::number(Min) : Padded(Min, 2);
            break;
        case u'S':
            Out += Count == 1 ? QString::number(Sec) : Padded(Sec, 2);
            break;
        case u'Z':
            Out += Count == 1 ? QString::number(MSec) : Padded(MSec, 3);
            break;
        case u'T':
            AppendNested(Count == 1 ? S.ShortTimeFormat : S.LongTimeFormat, Level);
            break;
        case u'C':
            AppendNested(S.ShortDateFormat, Level);
            // The OR is zero only when every time part is zero, so midnight shows the date alone.
            // The level test keeps a blank from being written when the nested time would be
            // dropped.
            if ((Hour | Min | Sec | MSec) != 0 && Level < 2) {
                Out += u' ';
                AppendNested(S.LongTimeFormat, Level);
            }
            break;
        default:
            return false;
        }
        return true;
    }

    // Formats inside formats nest two levels at most, so a setting that names itself ends.
    void AppendNested(const QString& Format, int Level) {
        // Write starts at level 0, so formats run at levels 0, 1 and 2; a token at level 2 that
        // names another format adds nothing.
        if (Level < 2)
            Append(Format, Level + 1);
    }

    // Writes the marker at i and returns how many format characters it took. An "a" that starts no
    // marker is copied as a plain letter and takes one.
    qsizetype AppendAmPm(QStringView f, qsizetype i) {
        const bool am = Hour < 12;
        if (StartsWithAt(f, i, u"am/pm")) {
            Out += f.mid(am ? i : i + 3, 2);  // written in the case of the format
            return 5;
        }
        if (StartsWithAt(f, i, u"a/p")) {
            Out += f[am ? i : i + 2];
            return 3;
        }
        if (StartsWithAt(f, i, u"ampm")) {
            Out += am ? S.TimeAMString : S.TimePMString;
            return 4;
        }
        Out += f[i];
        return 1;
    }

    const TFormatSettings& S;
    quint16 Year, Month, Day, Hour, Min, Sec, MSec;
    int Dow;
    QString Out;
};

// ---------------------------------------------------------------- date-time reading

class Scanner {
public:
    // The scanner keeps a view, so the text must outlive it. Pos moves past what matched; a failed
    // read skips blanks at most.
    explicit Scanner(QStringView Text) : T(Text) {}

    void Blanks() {
        while (Pos < T.size() && T[Pos] == u' ')
            ++Pos;
    }

    bool AtEnd() {
        Blanks();
        return Pos >= T.size();
    }

    // Up to four digits (the reading stops once the number reaches 1000).
    bool Number(int& Value, int& Digits) {
        Blanks();
        const qsizetype start = Pos;
        Value = 0;
        // The stop at 1000 keeps Value below 10000, so it cannot overflow; in "12345" the 5 is
        // left for the next step. Digits counts leading zeros: "0024" gives 24 with four digits,
        // which ScanDate does not treat as a short year.
        while (Pos < T.size() && T[Pos] >= u'0' && T[Pos] <= u'9' && Value < 1000)
            Value = Value * 10 + (T[Pos++].unicode() - u'0');
        Digits = static_cast<int>(Pos - start);
        return Digits > 0;
    }

    bool Char(QChar c) {
        Blanks();
        if (Pos < T.size() && T[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    bool Text(const QString& Word) {
        Blanks();
        // An empty word would match anywhere, so a marker left empty in the settings counts as
        // absent.
        if (Word.isEmpty() || !T.mid(Pos).startsWith(Word, Qt::CaseInsensitive))
            return false;
        Pos += Word.size();
        return true;
    }

private:
    QStringView T;
    qsizetype Pos = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first of d, m and y in the short date format decides the order.
DateOrder OrderOf(const QString& ShortDateFormat) {
    for (QChar c : ShortDateFormat) {
        switch (UpperAscii(c).unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'Y':
        case u'E':
            return DateOrder::YMD;
        case u'M':
            return DateOrder::MDY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

int WindowedYear(int Year, const TFormatSettings& S) {
    // base is the first year of the hundred-year window. With 2025 as the current year and a
    // window of 50 it is 1975: 80 becomes 1980, while 30 gives 1930, which lies before base and
    // moves to 2030. A window of 0 leaves years in the current century.
    const int base = YearOf(Now()) - S.TwoDigitYearCenturyWindow;
    Year += base / 100 * 100;
    if (S.TwoDigitYearCenturyWindow > 0 && Year < base)
        Year += 100;
    return Year;
}

bool ScanDate(Scanner& In, const TFormatSettings& S, TDateTime& Value) {
    int n1, n2, n3, l1, l2, l3;
    if (!(In.Number(n1, l1) && In.Char(S.DateSeparator) && In.Number(n2, l2)))
        return false;
    const DateOrder order = OrderOf(S.ShortDateFormat);
    // yearDigits starts at 4 so that a date without a year, which takes the current one, skips the
    // windowing below.
    int year = 0, month = 0, day = 0, yearDigits = 4;
    if (In.Char(S.DateSeparator)) {
        if (!In.Number(n3, l3))
            return false;
        switch (order) {
        case DateOrder::MDY: month = n1, day = n2, year = n3, yearDigits = l3; break;
        case DateOrder::DMY: day = n1, month = n2, year = n3, yearDigits = l3; break;
        case DateOrder::YMD: year = n1, yearDigits = l1, month = n2, day = n3; break;
        }
    } else {  // day and month of the current year
        year = YearOf(Now());
        if (order == DateOrder::DMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    if (yearDigits <= 2)
        year = WindowedYear(year, S);
    return TryEncodeDate(year, month, day, Value);
}

// 1 for a.m., 2 for p.m., 0 when no marker stands here.
int ScanAmPm(Scanner& In, const TFormatSettings& S) {
    if (In.Text(S.TimeAMString) || In.Text(u"AM"_s))
        return 1;
    if (In.Text(S.TimePMString) || In.Text(u"PM"_s))
        return 2;
    return 0;
}

bool ScanTime(Scanner& In, const TFormatSettings& S, TDateTime& Value) {
    int marker = ScanAmPm(In, S);
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!In.Number(hour, digits))
        return false;
    if (In.Char(S.TimeSeparator)) {
        if (!In.Number(min, digits))
            return false;
        if (In.Char(S.TimeSeparator)) {
            if (!In.Number(sec, digits))
                return false;
            // The digits after the decimal separator are a count of milliseconds, not a fraction:
            // ",5" is 5 ms and ",500" is 500 ms.
            if (In.Char(S.DecimalSeparator) && !In.Number(msec, digits))
                return false;
        }
    }
    if (marker == 0)
        marker = ScanAmPm(In, S);
    if (marker != 0) {
        // A marker needs an hour from 1 to 12. The remainder then turns 12 a.m. into 0, leaves 12
        // p.m. at 12 and makes 3 p.m. 15.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + (marker == 2 ? 12 : 0);
    }
    return TryEncodeTime(hour, min, sec, msec, Value);
}

// The whole text, blanks aside, as what Scan reads; Value is left alone otherwise.
bool ReadWhole(bool (*Scan)(Scanner&, const TFormatSettings&, TDateTime&), const QString& S, TDateTime& Value,
               const TFormatSettings& Settings) {
    Scanner in(S);
    TDateTime read;
    if (!Scan(in, Settings, read) || !in.AtEnd())
        return false;
    Value = read;
    return true;
}

TDateTime ReadOrRaise(bool (*TryRead)(const QString&, TDateTime&, const TFormatSettings&), const QString& S,
                      const TFormatSettings& Settings, const QString& What) {
    TDateTime value;
    if (!TryRead(S, value, Settings))
        throw EConvertError(u"'"_s + S + u"' is not a valid "_s + What);
    return value;
}

// ---------------------------------------------------------------- numbers

// A number as its significant decimal digits: 0.Digits x 10^Exponent.
struct Decimal {
    // 123.45 is Digits "12345" with Exponent 3, and 0.00123 is "123" with Exponent -2. Negative
    // may be set on a zero, so code that writes a sign tests IsZero as well.
    bool Negative = false;
    std::string Digits;  // no leading or trailing zeros; empty for zero
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }

    // Positions before the first digit give zeros too: 0.05 is "5" with Exponent -1, so Range(-1,
    // 1) is "05".
    char DigitAt(qint64 Position) const {
        return Position >= 0 && Position < static_cast<qint64>(Digits.size()) ? Digits[Position] : '0';
    }

    // Digits from position From (0 is the leading digit) up to To, zeros beyond the significant ones.
    QString Range(qint64 From, qint64 To) const {
        QString out;
        for (qint64 p = From; p < To; ++p)
            out += QLatin1Char(DigitAt(p));
        return out;
    }

    void TrimZeros() {
        while (!Digits.empty() && Digits.back() == '0')
            Digits.pop_back();
        if (Digits.empty())
            Exponent = 0;
    }

    // Keeps Count leading digits, the rest rounded half away from zero.
    void Round(qint64 Count) {
        if (Count >= static_cast<qint64>(Digits.size()))
            return;
        // A negative Count means the value is below a tenth of the last kept place, so it rounds
        // to zero: 0.04 at no decimals has Exponent -1.
        if (Count < 0) {
            Digits.clear();
            Exponent = 0;
            return;
        }
        const bool up = Digits[Count] >= '5';
        Digits.resize(Count);
        if (up) {
            // A carry runs left through nines. 9.996 to two decimals keeps "999", which turns to
            // "000"; a new leading 1 and a higher Exponent make it 10. With Count 0 nothing is
            // kept, and 0.6 becomes 1 by the same path.
            qint64 i = Count - 1;
            while (i >= 0 && Digits[i] == '9')
                Digits[i--] = '0';
            if (i < 0) {
                Digits.insert(Digits.begin(), '1');
                ++Exponent;
            } else {
                ++Digits[i];
            }
        }
        TrimZeros();
    }

    // A positive Exponent is the number of whole digits, so 12.345 (Exponent 2) to one decimal
    // keeps 3 digits.
    void RoundToDecimals(int Decimals) { Round(static_cast<qint64>(Exponent) + Decimals); }
};

constexpr int DoublePrecision = 15;
// Nineteen digits hold any 64-bit scaled amount, so currency is not rounded by this limit.
constexpr int CurrencyPrecision = 19;

// Value must be finite, since NaN and infinity print without an "e"; callers ask SpecialText
// first. Scientific output with Precision - 1 decimals holds exactly Precision digits: 1234.5 at
// 15 prints as 1.23450000000000e+03 and becomes "12345" with Exponent 4.
Decimal FromDouble(double Value, int Precision) {
    Decimal d;
    d.Negative = std::signbit(Value);
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific,
                                   Precision - 1).ptr;
    const char* e = std::find(buf, end, 'e');
    for (const char* p = buf; p < e; ++p)
        if (*p != '.')
            d.Digits += *p;
    // from_chars accepts a minus but no plus, so the plus is stepped over.
    const char* exp = e + 1 < end && e[1] == '+' ? e + 2 : e + 1;
    int exponent = 0;
    std::from_chars(exp, end, exponent);
    d.Exponent = exponent + 1;
    d.TrimZeros();
    return d;
}

Decimal FromCurrency(Currency Value) {
    Decimal d;
    const qint64 scaled = Value.Scaled();
    d.Negative = scaled < 0;
    // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing.
    const quint64 magnitude = scaled < 0 ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
    if (magnitude != 0) {
        d.Digits = std::to_string(magnitude);
        // The scaled amount counts ten-thousandths, so four digits lie after the point: 12.5 is
        // 125000, six digits, Exponent 2.
        d.Exponent = static_cast<int>(d.Digits.size()) - 4;
    }
    d.TrimZeros();
    return d;
}

std::optional<QString> SpecialText(double Value) {
    if (std::isnan(Value))
        return u"NAN"_s;
    if (std::isinf(Value))
        return Value < 0 ? u"-INF"_s : u"INF"_s;
    return std::nullopt;
}

QString Sign(const Decimal& d) { return d.Negative && !d.IsZero() ? u"-"_s : QString(); }

QString ExponentText(int Exponent, bool AlwaysSign, int MinDigits) {
    const QString sign = Exponent < 0 ? u"-"_s : AlwaysSign ? u"+"_s : QString();
    return sign + Padded(std::abs(Exponent), MinDigits);
}

// Whether a thousands mark follows an integer digit with Remaining digits after it.
bool MarkAfter(qsizetype Remaining) { return Remaining > 0 && Remaining % 3 == 0; }

QString Grouped(const QString& Digits, QChar Mark) {
    QString out;
    for (qsizetype i = 0; i < Digits.size(); ++i) {
        out += Digits[i];
        if (MarkAfter(Digits.size() - 1 - i))
            out += Mark;
    }
    return out;
}

// The general form: plain digits while the exponent allows, else d.dddE+x.
QString General(Decimal d, int Precision, int ExpDigits, const TFormatSettings& S) {
    d.Round(Precision);
    if (d.IsZero())
        return u"0"_s;
    const qint64 size = static_cast<qint64>(d.Digits.size());
    // Plain digits cover Exponents -3 to Precision: 0.0001 stays plain, 0.00001 becomes 1E-5. At
    // precision 15, 1e14 is plain and 1e15 is 1E15.
    if (d.Exponent >= -3 && d.Exponent <= Precision) {
        const QString whole = d.Exponent > 0 ? d.Range(0, d.Exponent) : u"0"_s;
        const QString fraction = d.Range(d.Exponent, size);
        return Sign(d) + whole + (fraction.isEmpty() ? QString() : S.DecimalSeparator + fraction);
    }
    const QString rest = d.Range(1, size);
    return Sign(d) + QLatin1Char(d.Digits[0]) + (rest.isEmpty() ? QString() : S.DecimalSeparator + rest)
           + u'E' + ExponentText(d.Exponent - 1, false, ExpDigits);
}

QString Exponential(Decimal d, int Precision, int ExpDigits, const TFormatSettings& S) {
    d.Round(Precision);
    // Unlike General, this form keeps trailing zeros, so Precision digits are shown even for zero.
    // Precision must be at least 1 for digits[0] to exist; FloatToStrF clamps it.
    const QString digits = d.Range(0, Precision);
    return Sign(d) + digits[0] + (Precision > 1 ? S.DecimalSeparator + digits.mid(1) : QString()) + u'E'
           + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, ExpDigits);
}

QString Fixed(Decimal d, int Decimals, bool Thousands, const TFormatSettings& S) {
    d.RoundToDecimals(Decimals);
    // Exponent is read after rounding, as a carry may have raised it: 9.996 to two decimals goes
    // from one whole digit to two.
    const QString whole = d.Exponent > 0 ? d.Range(0, d.Exponent) : u"0"_s;
    return Sign(d) + (Thousands ? Grouped(whole, S.ThousandSeparator) : whole)
           + (Decimals > 0 ? S.DecimalSeparator + d.Range(d.Exponent, d.Exponent + Decimals) : QString());
}

// The currency patterns: "$" stands for the currency string and "1" for the amount.
QString Currencied(const Decimal& d, int Decimals, const TFormatSettings& S) {
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    Decimal magnitude = d;
    magnitude.Negative = false;
    const QString amount = Fixed(magnitude, Decimals, true, S);
    // Fixed rounded its own copy. The same rounding here shows whether anything is left: -0.001
    // with two decimals takes the positive pattern.
    magnitude.RoundToDecimals(Decimals);
    const char* pattern = d.Negative && !magnitude.IsZero() ? negative[S.NegCurrFormat % 16]
                                                            : positive[S.CurrencyFormat % 4];
    QString out;
    // Each pattern character is replaced as it is met, so a "$" or "1" inside the currency string
    // is not replaced in turn.
    for (const char* p = pattern; *p; ++p)
        out += *p == '$' ? S.CurrencyString : *p == '1' ? amount : QString(QLatin1Char(*p));
    return out;
}

// ---------------------------------------------------------------- number formats

enum class Piece { Literal, Digit, Point, Comma, Exponent };

struct FormatToken {
    Piece Kind;
    QStringView Text;       // a literal's text; the exponent's letter
    bool Zero = false;      // "0" rather than "#"
    bool AlwaysSign = false;  // "E+" rather than "E-"
    int ExpDigits = 0;
};

std::vector<FormatToken> Tokenize(QStringView f) {
    std::vector<FormatToken> tokens;
    bool exponent = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        if (IsQuote(c)) {
            const qsizetype close = ClosingQuote(f, i);
            tokens.push_back({Piece::Literal, f.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == u'0' || c == u'#') {
            tokens.push_back({Piece::Digit, {}, c == u'0'});
            ++i;
        } else if (c == u'.' || c == u',') {
            tokens.push_back({c == u'.' ? Piece::Point : Piece::Comma, {}});
            // An E counts as the exponent only the first time and only with a sign after it;
            // otherwise it is a literal.
            ++i;
        } else if ((c == u'E' || c == u'e') && !exponent && i + 1 < f.size()
                   && (f[i + 1] == u'+' || f[i + 1] == u'-')) {
            exponent = true;
            FormatToken t{Piece::Exponent, f.mid(i, 1), false, f[i + 1] == u'+'};
            // These zeros set the exponent's minimum width, at most 4, and are used up here so
            // they do not count as digit places. "0.00E+00" gets ExpDigits 2.
            for (i += 2; i < f.size() && f[i] == u'0'; ++i)
                t.ExpDigits = std::min(t.ExpDigits + 1, 4);
            tokens.push_back(t);
        } else {
            tokens.push_back({Piece::Literal, f.mid(i, 1)});
            ++i;
        }
    }
    return tokens;
}

// One section of a number format, measured and then written with a number's digits.
class NumberSection {
public:
    // For "#,##0.0#" IntCount is 4, MinInt 1, FracCount 2 and MinFrac 1. Before the point each
    // place from the first "0" on must be filled, so "0##" has MinInt 3; after the point, each
    // place up to the last "0".
    explicit NumberSection(QStringView Text) : Tokens(Tokenize(Text)) {
        bool point = false;
        int firstZero = -1;
        for (const FormatToken& t : Tokens) {
            if (t.Kind == Piece::Point) {
                point = true;
            } else if (t.Kind == Piece::Comma) {
                Thousands = true;
            } else if (t.Kind == Piece::Exponent) {
                Scientific = true;
            } else if (t.Kind == Piece::Digit && !point) {
                if (t.Zero && firstZero < 0)
                    firstZero = IntCount;
                ++IntCount;
            } else if (t.Kind == Piece::Digit) {
                ++FracCount;
                if (t.Zero)
                    MinFrac = FracCount;
            }
        }
        MinInt = firstZero < 0 ? 0 : IntCount - firstZero;
    }

    bool IsScientific() const { return Scientific; }

    // Rounds the number as the section shows it; true when nothing but zeros remain.
    bool Prepare(Decimal d) {
        // Fills Whole, Fraction, Shown and Exp, so it must run before Write. In scientific form
        // the digits fill all the places: 1234.5 in "0.00E+00" rounds to "123", giving Whole "1",
        // Fraction "23" and Exp 3, written 1.23E+03.
        if (Scientific) {
            d.Round(std::max(1, IntCount + FracCount));
            Exp = d.IsZero() ? 0 : d.Exponent - IntCount;
            Whole = d.IsZero() ? QString() : d.Range(0, IntCount);
            Fraction = d.IsZero() ? QString(FracCount, u'0') : d.Range(IntCount, IntCount + FracCount);
        } else {
            d.RoundToDecimals(FracCount);
            // Below 1 there are no whole digits, so "#.##" shows 0.5 without a leading zero; a "0"
            // place brings it back through MinInt.
            Whole = d.Exponent > 0 ? d.Range(0, d.Exponent) : QString();
            Fraction = d.Range(d.Exponent, static_cast<qint64>(d.Exponent) + FracCount);
        }
        if (Whole.size() < MinInt)
            Whole = Whole.rightJustified(MinInt, u'0');
        Shown = FracCount;
        // Trailing zeros go until a place that must be filled: in "0.0#" 2.5 has Fraction "50" and
        // Shown 1.
        while (Shown > MinFrac && Fraction[Shown - 1] == u'0')
            --Shown;
        return d.IsZero();
    }

    QString Write(const TFormatSettings& S) const {
        QString out;
        // Negative when the number has fewer digits than places: 5 in "###" gives -2, and the
        // first two places write nothing.
        const qsizetype extra = Whole.size() - IntCount;  // digits beyond the placeholders lead the first one
        auto putWhole = [&](qsizetype p) {
            out += Whole[p];
            if (Thousands && MarkAfter(Whole.size() - 1 - p))
                out += S.ThousandSeparator;
        };
        int intIndex = 0, fracIndex = 0;
        bool point = false;
        for (const FormatToken& t : Tokens) {
            switch (t.Kind) {
            case Piece::Literal:
                out += t.Text;
                break;
            case Piece::Comma:
                break;
            case Piece::Point:
                if (point)
                    break;
                point = true;
                // Without places before the point the whole digits are written here, so ".00"
                // shows 12.5 as 12.50.
                if (IntCount == 0)
                    for (qsizetype p = 0; p < Whole.size(); ++p)
                        putWhole(p);
                // No fraction, no separator: "0.##" shows 3 as "3".
                if (Shown > 0)
                    out += S.DecimalSeparator;
                break;
            case Piece::Digit:
                if (point) {
                    if (fracIndex < Shown)
                        out += Fraction[fracIndex];
                    ++fracIndex;
                    break;
                }
                // Surplus digits go before the first place, so literals keep their position from
                // the right: "0-0" shows 1234 as "123-4".
                if (intIndex == 0)
                    for (qsizetype p = 0; p < extra; ++p)
                        putWhole(p);
                if (const qsizetype p = extra + intIndex; p >= 0)
                    putWhole(p);
                ++intIndex;
                break;
            case Piece::Exponent:
                out += t.Text;
                out += ExponentText(Exp, t.AlwaysSign, t.ExpDigits);
                break;
            }
        }
        return out;
    }

private:
    std::vector<FormatToken> Tokens;
    int IntCount = 0, MinInt = 0, FracCount = 0, MinFrac = 0;
    bool Thousands = false, Scientific = false;
    QString Whole, Fraction;
    int Shown = 0, Exp = 0;
};

// Up to three sections parted by ";" outside quotes: positive, negative, zero.
std::vector<QStringView> Sections(QStringView f) {
    std::vector<QStringView> out;
    qsizetype start = 0, i = 0;
    // At least one section is always pushed, empty for an empty format, so sections[0] exists.
    // Text after a third ";" is ignored. "0;;" gives "0" and two empty sections.
    while (out.size() < 3) {
        if (i < f.size() && IsQuote(f[i])) {
            i = ClosingQuote(f, i) + 1;
            continue;
        }
        if (i >= f.size() || f[i] == u';') {
            // After an unclosed quote i stands one past the size, hence the min.
            out.push_back(f.mid(start, std::min(i, f.size()) - start));
            if (i >= f.size())
                break;
            start = i + 1;
        }
        ++i;
    }
    return out;
}

QString FormatDecimal(QStringView Format, const Decimal& Value, int Precision, const TFormatSettings& S) {
    const std::vector<QStringView> sections = Sections(Format);
    // An empty first section sends every value to the general form, whatever the other sections
    // hold.
    if (sections[0].isEmpty())
        return General(Value, Precision, 0, S);
    // An empty or missing section falls back to the first one, which then writes the minus itself.
    auto pick = [&](size_t i) { return i < sections.size() && !sections[i].isEmpty() ? i : 0; };
    const bool negative = Value.Negative && !Value.IsZero();
    size_t index = pick(Value.IsZero() ? 2 : negative ? 1 : 0);
    NumberSection section(sections[index]);
    if (!section.IsScientific() && Value.Exponent > 18)
        return General(Value, Precision, 0, S);
    // -0.001 in "0.00;(0.00)" starts in the negative section, leaves only zeros and is written
    // again from the zero section, here the first: "0.00".
    if (section.Prepare(Value) && !Value.IsZero()) {  // rounded to zero: the zero section, unsigned
        index = pick(2);
        section = NumberSection(sections[index]);
        section.Prepare(Decimal());
        return section.Write(S);
    }
    // A negative section of its own shows the sign in its text: -5 is "(5)" with "0;(0)" and "-5"
    // with "0".
    return (negative && index == 0 ? u"-"_s : QString()) + section.Write(S);
}

}  // namespace

QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings) {
    return DateTimeWriter(DateTime, Settings).Write(Format);
}

QString DateToStr(TDateTime Date, const TFormatSettings& Settings) {
    return FormatDateTime(u"ddddd"_s, Date, Settings);
}

QString TimeToStr(TDateTime Time, const TFormatSettings& Settings) { return FormatDateTime(u"tt"_s, Time, Settings); }

QString DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings) {
    return FormatDateTime(u"c"_s, DateTime, Settings);
}

bool TryStrToDate(const QString& S, TDateTime& Value, const TFormatSettings& Settings) {
    return ReadWhole(ScanDate, S, Value, Settings);
}

bool TryStrToTime(const QString& S, TDateTime& Value, const TFormatSettings& Settings) {
    return ReadWhole(ScanTime, S, Value, Settings);
}

bool TryStrToDateTime(const QString& S, TDateTime& Value, const TFormatSettings& Settings) {
    Scanner in(S);
    // time starts at 0 so that a date alone is read as midnight.
    TDateTime date, time = 0;
    // Text that does not start with a date is tried again from its beginning as a time alone.
    if (!ScanDate(in, Settings, date))
        return TryStrToTime(S, Value, Settings);
    // What follows the date must be one complete time, else the whole read fails and Value keeps
    // its old content.
    if (!in.AtEnd() && !(ScanTime(in, Settings, time) && in.AtEnd()))
        return false;
    Value = ComposeDateTime(date, time);
    return true;
}

TDateTime StrToDate(const QString& S, const TFormatSettings& Settings) {
    return ReadOrRaise(TryStrToDate, S, Settings, u"date"_s);
}

TDateTime StrToTime(const QString& S, const TFormatSettings& Settings) {
    return ReadOrRaise(TryStrToTime, S, Settings, u"time"_s);
}

TDateTime StrToDateTime(const QString& S, const TFormatSettings& Settings) {
    return ReadOrRaise(TryStrToDateTime, S, Settings, u"date and time"_s);
}

TDateTime StrToDateDef(const QString& S, TDateTime Default, const TFormatSettings& Settings) {
    TDateTime value;
    return TryStrToDate(S, value, Settings) ? value : Default;
}

QString FormatFloat(const QString& Format, double Value, const TFormatSettings& Settings) {
    if (const auto special = SpecialText(Value))
        return *special;
    return FormatDecimal(Format, FromDouble(Value, DoublePrecision), DoublePrecision, Settings);
}

QString FormatCurr(const QString& Format, Currency Value, const TFormatSettings& Settings) {
    // The amount goes from its scaled integer straight to digits and never passes through a
    // double.
    return FormatDecimal(Format, FromCurrency(Value), CurrencyPrecision, Settings);
}

QString FloatToStr(double Value, const TFormatSettings& Settings) {
    return FloatToStrF(Value, ffGeneral, DoublePrecision, 0, Settings);
}

QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& Settings) {
    if (const auto special = SpecialText(Value))
        return *special;
    Precision = std::clamp(Precision, 1, DoublePrecision);
    const Decimal d = FromDouble(Value, Precision);
    switch (Format) {
    case ffGeneral:
        // Digits means the least number of exponent digits here and in ffExponent, and the number
        // of decimals in the forms below.
        return General(d, Precision, std::clamp(Digits, 0, 4), Settings);
    case ffExponent:
        return Exponential(d, Precision, std::clamp(Digits, 0, 4), Settings);
    default:
        break;
    }
    // 12345 at Precision 3 is held as "123" with Exponent 5; a fixed form would show zeros for the
    // lost digits, so it is written as 1.23E4.
    if (d.Exponent > Precision)  // more whole digits than the precision holds
        return General(d, Precision, 0, Settings);
    Digits = std::clamp(Digits, 0, 18);
    return Format == ffCurrency ? Currencied(d, Digits, Settings) : Fixed(d, Digits, Format == ffNumber, Settings);
}

QString CurrToStr(Currency Value, const TFormatSettings& Settings) {
    // Nothing is rounded and no exponent appears: amounts reach from 0.0001 (Exponent -3) to 15
    // whole digits, within General's plain range.
    return General(FromCurrency(Value), CurrencyPrecision, 0, Settings);
}

}  // namespace vcl
