/*
 * Converts single values between their text in a packet and the raw number or string a
 * TPacketColumn keeps, in both directions and independent of locale. Reading chooses by field
 * kind: PacketNumberReader supplies the converter for kinds kept as numbers, ReadPacketText
 * handles the rest, and ReadPacketValue joins the two and marks the cell as valued. A reader
 * answers false when it cannot accept the text, which leaves the error message to the caller.
 * PacketValueText is the way back and raises EDatabaseError for numbers and dates that have no
 * packet form.
 */
#include "platform/db/DataPacketText.h"

#include "platform/db/DataPacket.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Exactly Count digits at Pos; false otherwise.
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// "yyyymmdd".
bool ReadDate(std::string_view s, TDateTime& date) {
    int y, m, d;
    // The length is tested first, so nothing may follow the day. Digits checks only the form;
    // whether such a day exists is left to TryEncodeDate.
    return s.size() == 8 && Digits(s, 0, 4, y) && Digits(s, 4, 2, m) && Digits(s, 6, 2, d) &&
           TryEncodeDate(y, m, d, date);
}

// "hh:nn:ss" with optional "zzz".
bool ReadTime(std::string_view s, TDateTime& time) {
    int h, n, sec, z = 0;
    // The two lengths allowed also make s[2] and s[5] valid to read. Milliseconds follow the
    // seconds without a separator, as in "12:30:45250"; "12:30:455" is refused.
    if (s.size() != 8 && s.size() != 11) return false;
    if (!Digits(s, 0, 2, h) || s[2] != ':' || !Digits(s, 3, 2, n) || s[5] != ':' || !Digits(s, 6, 2, sec))
        return false;
    if (s.size() == 11 && !Digits(s, 8, 3, z)) return false;
    return TryEncodeTime(h, n, sec, z, time);
}

template <class T>
bool ReadInteger(std::string_view s, T& out) {
    // from_chars takes no blanks or plus sign and reports a value outside the range of T, and the
    // end test refuses trailing characters.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Plain decimals of up to 15 digits are a correctly rounded quotient of two exact doubles;
// anything else goes to the full conversion.
bool ReadShortDecimal(std::string_view s, double& out) {
    // The index is the number of decimals, at most the 15 digits let through below. "-12.50" gives
    // mantissa 1250 and 2 decimals, so 1250 / 100 = 12.5, negated to -12.5.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    const char* const first = p;
    quint64 mantissa = 0;  // wraps harmlessly past 15 digits, which are refused below
    const auto digits = [&] {
        // Characters below '0' turn into huge unsigned numbers, so one comparison excludes both
        // sides of the digit range.
        for (; p != end && unsigned(*p - '0') < 10; ++p) mantissa = mantissa * 10 + unsigned(*p - '0');
    };
    digits();
    ptrdiff_t decimals = 0, count = p - first;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        digits();
        decimals = p - point;
        count += decimals;
    }
    // Leftover characters, such as an exponent, send the text to the full conversion. Leading
    // zeros count as digits, while "5." and ".5" pass.
    if (p != end || count == 0 || count > 15) return false;
    const double value = double(mantissa) / powers[decimals];
    // The sign is applied to the double rather than the integer, so "-0" keeps its negative zero.
    out = negative ? -value : value;
    return true;
}

bool ReadDouble(std::string_view s, double& out) {
    if (ReadShortDecimal(s, out)) return true;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which the last test turns away.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// Exact decimal text to the four-decimal currency type; digits beyond the fourth round half away
// from zero. Exponent forms go through double.
bool ReadCurrency(std::string_view s, Currency& out) {
    if (s.find_first_of("eE") != std::string_view::npos) {
        double d;
        // The scaled value must fit 64 bits: the largest qint64 divided by 10,000 is about
        // 9.22e14, just above this bound.
        if (!ReadDouble(s, d) || std::fabs(d) >= 9.2e14) return false;
        out = Currency::FromDouble(d);
        return true;
    }
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    qint64 scaled = 0;
    // decimals is -1 until the point is seen and then counts the digits after it. "-12.34567"
    // collects 123456, the fifth decimal 7 sets roundUp, and the result is -123457, that is
    // -12.3457.
    int decimals = -1, digits = 0;
    bool roundUp = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        // A second point does not match here and fails the digit test below.
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++digits;
        if (decimals >= 4) {
            // Only the fifth decimal decides the rounding; later ones are still checked to be
            // digits but have no other effect.
            if (decimals++ == 4) roundUp = c >= '5';
            continue;
        }
        // Tested before multiplying, because signed overflow is undefined and could not be
        // detected afterwards.
        if (scaled > (std::numeric_limits<qint64>::max() - (c - '0')) / 10) return false;
        scaled = scaled * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    if (digits == 0) return false;
    // Pads to four decimals: "5.2" has collected 52 with one decimal, and three more steps make it
    // 52000.
    for (int d = std::max(decimals, 0); d < 4; ++d) {
        if (scaled > limit) return false;
        scaled *= 10;
    }
    if (roundUp && scaled++ == std::numeric_limits<qint64>::max()) return false;
    out = Currency::FromScaled(negative ? -scaled : scaled);
    return true;
}

bool ReadBoolean(std::string_view s, bool& out) {
    auto equals = [s](std::string_view word) {
        if (s.size() != word.size()) return false;
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so "true" and "True"
        // are accepted as well.
        for (size_t i = 0; i < s.size(); ++i)
            if ((s[i] & ~0x20) != word[i]) return false;
        return true;
    };
    if (equals("TRUE")) out = true;
    else if (equals("FALSE")) out = false;
    else return false;
    return true;
}

bool ReadBase64(std::string_view s, QByteArray& out) {
    // fromRawData wraps the text without copying it. With the abort option, a character outside
    // the base64 alphabet fails the read instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    out = std::move(decoded.decoded);
    out.detach();  // the input may be raw data of the caller's buffer
    return true;
}

bool ReadWideText(const QByteArray& bytes, QString& out) {
    // A UTF-16 unit takes two bytes, so an odd count cannot be whole text.
    if (bytes.size() % 2) return false;
    QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    // The assignment to a QString is what runs the decoding, so hasError has a meaning only after
    // it.
    out = decode(bytes);
    return !decode.hasError();
}

// Parsing directly as T applies the range of the field's kind: "40000" fails as qint16 but passes
// as quint16. The result is then widened to the common raw form.
template <class T>
bool ReadRanged(std::string_view s, qint64& value) {
    T n;
    if (!ReadInteger(s, n)) return false;
    value = n;
    return true;
}

// "yyyymmdd", "hh:nn:ss[zzz]" or both joined by "T", by the kind.
bool ReadDateTimeText(TFieldType DataType, std::string_view s, qint64& n) {
    TDateTime date = 0, time = 0;
    // Kinds other than date and time need both parts. In "20240315T10:30:00" the date is the first
    // 8 characters and the time starts at 9; the size test comes first so that s[8] exists.
    const bool read = DataType == ftDate   ? ReadDate(s, date)
                      : DataType == ftTime ? ReadTime(s, time)
                                           : s.size() > 9 && s[8] == 'T' && ReadDate(s.substr(0, 8), date) &&
                                                 ReadTime(s.substr(9), time);
    // Written even when reading failed, so n means something only if the answer is true. A part
    // that the kind lacks stays 0.
    n = std::bit_cast<qint64>(ComposeDateTime(date, time));
    return read;
}

QByteArray DoubleText(double d) {
    // Infinities and NaN are refused on writing because ReadDouble would not take them back.
    if (!std::isfinite(d)) throw EDatabaseError(u"Invalid floating point value %1"_s.arg(d));
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, end - buf);
}

QByteArray CurrencyText(Currency c) {
    const qint64 scaled = c.Scaled();
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
    // The sign is written separately because the whole part may be 0: -5000 scaled becomes "-0.5".
    QByteArray text = scaled < 0 ? "-" : "";
    text += QByteArray::number(magnitude / 10000);
    quint64 frac = magnitude % 10000;
    if (frac) {
        // Four fixed digits keep the leading zeros: 120500 gives "12" and 0500, which is trimmed
        // to "12.05". The trimming loop stops in time because frac is not zero.
        char digits[5] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                          char('0' + frac % 10), 0};
        int n = 4;
        while (digits[n - 1] == '0') --n;
        text += '.';
        text.append(digits, n);
    }
    return text;
}

QByteArray DateText(TDateTime value) {
    quint16 y, m, d;
    DecodeDate(value, y, m, d);
    // A zero year from DecodeDate is taken to mean that the value has no calendar date.
    if (y == 0) throw EDatabaseError(u"Date out of range"_s);
    char buf[16];
    return QByteArray(buf, std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d));
}

QByteArray TimeText(TDateTime value) {
    quint16 h, n, sec, z;
    DecodeTime(value, h, n, sec, z);
    char buf[16];
    // Milliseconds are written even when zero, so the text has the 11-character form ReadTime
    // accepts, such as "08:05:09007".
    return QByteArray(buf, std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%03d", h, n, sec, z));
}

}  // namespace

// The lambdas capture nothing, so they convert to plain function pointers that a caller can keep
// per field. Kinds without a number form give nullptr, which callers must test before calling.
TPacketNumberReader PacketNumberReader(TFieldType DataType) {
    switch (DataType) {
        case ftSmallint: return [](std::string_view s, qint64& n) { return ReadRanged<qint16>(s, n); };
        case ftInteger: return [](std::string_view s, qint64& n) { return ReadRanged<qint32>(s, n); };
        case ftLargeint: return [](std::string_view s, qint64& n) { return ReadRanged<qint64>(s, n); };
        case ftWord: return [](std::string_view s, qint64& n) { return ReadRanged<quint16>(s, n); };
        case ftFloat:
            return [](std::string_view s, qint64& n) {
                double d;
                if (!ReadDouble(s, d)) return false;
                n = std::bit_cast<qint64>(d);
                return true;
            };
        case ftCurrency:
        case ftBCD:
            return [](std::string_view s, qint64& n) {
                Currency c;
                if (!ReadCurrency(s, c)) return false;
                // Both kinds keep the value times 10,000, so "12.5" is stored as 125000.
                n = c.Scaled();
                return true;
            };
        case ftBoolean:
            return [](std::string_view s, qint64& n) {
                bool b = false;
                if (!ReadBoolean(s, b)) return false;
                n = b;
                return true;
            };
        case ftDate: return [](std::string_view s, qint64& n) { return ReadDateTimeText(ftDate, s, n); };
        case ftTime: return [](std::string_view s, qint64& n) { return ReadDateTimeText(ftTime, s, n); };
        case ftDateTime:
        case ftTimeStamp: return [](std::string_view s, qint64& n) { return ReadDateTimeText(ftDateTime, s, n); };
        default: return nullptr;
    }
}

bool ReadPacketNumber(TFieldType DataType, std::string_view s, qint64& n) {
    const TPacketNumberReader read = PacketNumberReader(DataType);
    return read && read(s, n);
}

bool ReadPacketText(TFieldType DataType, std::string_view s, QString& text) {
    switch (DataType) {
        case ftString:
        case ftFixedChar:
        // Cannot fail: fromUtf8 puts replacement characters where the bytes are not valid UTF-8.
        case ftWideString: text = QString::fromUtf8(s.data(), qsizetype(s.size())); return true;
        default: break;
    }
    QByteArray bytes;
    if (!ReadBase64(s, bytes)) return false;
    if (DataType == ftWideMemo) return ReadWideText(bytes, text);
    // Latin-1 maps bytes 0 to 255 onto the characters with the same codes, so toLatin1 in
    // PacketValueText gets the same bytes back.
    text = DataType == ftMemo ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);  // a blob: a character per byte
    return true;
}

bool ReadPacketValue(TFieldType DataType, std::string_view s, TPacketColumn& Column, size_t Row) {
    if (IsTextKind(DataType)) {
        if (!ReadPacketText(DataType, s, Column.Texts[Row])) return false;
    } else {
        qint64 n;
        if (!ReadPacketNumber(DataType, s, n)) return false;
        Column.Numbers[Row] = n;
    }
    // Set last, so that a failed read leaves the cell's state as it was.
    Column.States[Row] = TPacketColumn::Valued;
    return true;
}

QByteArray PacketValueText(TFieldType DataType, const TPacketColumn& Column, size_t Row) {
    // Numbers has entries only for the kinds kept as numbers, so it must not be indexed for the
    // others. States is not consulted: the caller has to make sure that the cell is valued.
    const qint64 n = IsTextKind(DataType) ? 0 : Column.Numbers[Row];
    switch (DataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint: return QByteArray::number(n);
        case ftFloat: return DoubleText(std::bit_cast<double>(n));
        case ftCurrency:
        case ftBCD: return CurrencyText(Currency::FromScaled(n));
        case ftBoolean: return n ? "TRUE" : "FALSE";
        case ftDate: return DateText(std::bit_cast<double>(n));
        case ftTime: return TimeText(std::bit_cast<double>(n));
        case ftDateTime:
        case ftTimeStamp: return DateText(std::bit_cast<double>(n)) + 'T' + TimeText(std::bit_cast<double>(n));
        case ftString:
        case ftFixedChar:
        case ftWideString: return Column.Texts[Row].toUtf8();
        case ftMemo: return Column.Texts[Row].toUtf8().toBase64();
        case ftWideMemo: {
            QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            // The encoder returns a lazy object that does its work on conversion, so it is turned
            // into a QByteArray before toBase64 can be called.
            QByteArray bytes = encode(Column.Texts[Row]);
            return bytes.toBase64();
        }
        case ftBlob:
        case ftGraphic: return Column.Texts[Row].toLatin1().toBase64();
        case ftUnknown: PacketTypeOf(DataType);  // raises
    }
    return {};
}

}  // namespace vcl
