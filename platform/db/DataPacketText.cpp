#include "platform/db/DataPacketText.h"

#include "platform/db/DataPacket.h"
#include "platform/rtl/Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

constexpr qint64 MsPerDay = 86400000;

// Days from 1899-12-30 of a civil date (proleptic Gregorian).
qint64 DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

void CivilFromDays(qint64 days, int& y, int& m, int& d) {
    const qint64 z = days - 25569 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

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

bool ReadDate(std::string_view s, qint64& days) {
    int y, m, d;
    if (!Digits(s, 0, 4, y) || !Digits(s, 4, 2, m) || !Digits(s, 6, 2, d)) return false;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    days = DaysFromCivil(y, m, d);
    return true;
}

// "hh:nn:ss" with optional "zzz".
bool ReadTime(std::string_view s, qint64& ms) {
    int h, n, sec, z = 0;
    if (s.size() != 8 && s.size() != 11) return false;
    if (!Digits(s, 0, 2, h) || s[2] != ':' || !Digits(s, 3, 2, n) || s[5] != ':' || !Digits(s, 6, 2, sec))
        return false;
    if (s.size() == 11 && !Digits(s, 8, 3, z)) return false;
    if (h > 23 || n > 59 || sec > 59) return false;
    ms = ((h * 60 + n) * 60 + sec) * 1000LL + z;
    return true;
}

// The platform's encoding: the day, then the time of day as a fraction away from zero.
TDateTime Compose(qint64 days, qint64 ms) {
    const double frac = double(ms) / double(MsPerDay);
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

void Decompose(TDateTime value, qint64& days, qint64& ms) {
    if (!std::isfinite(value) || std::fabs(value) > 3e6)
        throw EDatabaseError(u"Invalid date and time value %1"_s.arg(value));
    days = qint64(std::trunc(value));
    ms = std::llround(std::fabs(value - double(days)) * double(MsPerDay));
    if (ms >= MsPerDay) {  // rounded up to the next midnight
        ms -= MsPerDay;
        days += 1;
    }
}

template <class T>
bool ReadInteger(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Plain decimals of up to 15 digits are a correctly rounded quotient of two exact doubles;
// anything else goes to the full conversion.
bool ReadShortDecimal(std::string_view s, double& out) {
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 mantissa = 0;
    int digits = 0, decimals = -1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    const double value = double(mantissa) / powers[std::max(decimals, 0)];
    out = negative ? -value : value;
    return true;
}

bool ReadDouble(std::string_view s, double& out) {
    if (ReadShortDecimal(s, out)) return true;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// Exact decimal text to the four-decimal currency type; digits beyond the fourth round half away
// from zero. Exponent forms go through double.
bool ReadCurrency(std::string_view s, Currency& out) {
    if (s.find_first_of("eE") != std::string_view::npos) {
        double d;
        if (!ReadDouble(s, d) || std::fabs(d) >= 9.2e14) return false;
        out = Currency::FromDouble(d);
        return true;
    }
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    qint64 scaled = 0;
    int decimals = -1, digits = 0;
    bool roundUp = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++digits;
        if (decimals >= 4) {
            if (decimals++ == 4) roundUp = c >= '5';
            continue;
        }
        if (scaled > (std::numeric_limits<qint64>::max() - (c - '0')) / 10) return false;
        scaled = scaled * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    if (digits == 0) return false;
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
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    out = std::move(decoded.decoded);
    out.detach();  // the input may be raw data of the caller's buffer
    return true;
}

bool ReadWideText(const QByteArray& bytes, QString& out) {
    if (bytes.size() % 2) return false;
    QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    out = decode(bytes);
    return !decode.hasError();
}

template <class T>
bool ReadRanged(std::string_view s, Variant& value) {
    T n;
    if (!ReadInteger(s, n)) return false;
    value = Variant(n);
    return true;
}

QByteArray Number(qint64 n) { return QByteArray::number(n); }

QByteArray DoubleText(double d) {
    if (!std::isfinite(d)) throw EDatabaseError(u"Invalid floating point value %1"_s.arg(d));
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, end - buf);
}

QByteArray CurrencyText(Currency c) {
    const qint64 scaled = c.Scaled();
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
    QByteArray text = scaled < 0 ? "-" : "";
    text += QByteArray::number(magnitude / 10000);
    quint64 frac = magnitude % 10000;
    if (frac) {
        char digits[5] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                          char('0' + frac % 10), 0};
        int n = 4;
        while (digits[n - 1] == '0') --n;
        text += '.';
        text.append(digits, n);
    }
    return text;
}

qint64 RangedInteger(const Variant& v, qint64 low, qint64 high) {
    const qint64 n = v.ToInt64();
    if (n < low || n > high) throw EDatabaseError(u"Value %1 is out of range"_s.arg(n));
    return n;
}

QByteArray DateText(qint64 days) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    if (y < 1 || y > 9999) throw EDatabaseError(u"Date out of range"_s);
    return QByteArray::number(y).rightJustified(4, '0') + QByteArray::number(m).rightJustified(2, '0') +
           QByteArray::number(d).rightJustified(2, '0');
}

QByteArray TimeText(qint64 ms) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%03d", int(ms / 3600000), int(ms / 60000 % 60),
                                int(ms / 1000 % 60), int(ms % 1000));
    return QByteArray(buf, n);
}

}  // namespace

bool ReadPacketValue(TFieldType DataType, std::string_view s, Variant& Value) {
    switch (DataType) {
        case ftSmallint: return ReadRanged<qint16>(s, Value);
        case ftInteger: return ReadRanged<qint32>(s, Value);
        case ftLargeint: return ReadRanged<qint64>(s, Value);
        case ftWord: {
            quint16 n;
            if (!ReadInteger(s, n)) return false;
            Value = Variant(qint32(n));
            return true;
        }
        case ftFloat: {
            double d;
            if (!ReadDouble(s, d)) return false;
            Value = Variant(d);
            return true;
        }
        case ftCurrency:
        case ftBCD: {
            Currency c;
            if (!ReadCurrency(s, c)) return false;
            Value = Variant(c);
            return true;
        }
        case ftBoolean: {
            bool b;
            if (!ReadBoolean(s, b)) return false;
            Value = Variant(b);
            return true;
        }
        case ftDate: {
            qint64 days;
            if (s.size() != 8 || !ReadDate(s, days)) return false;
            Value = Variant::FromDate(Compose(days, 0));
            return true;
        }
        case ftTime: {
            qint64 ms;
            if (!ReadTime(s, ms)) return false;
            Value = Variant::FromDate(Compose(0, ms));
            return true;
        }
        case ftDateTime:
        case ftTimeStamp: {
            qint64 days, ms;
            if (s.size() < 9 || s[8] != 'T' || !ReadDate(s.substr(0, 8), days) || !ReadTime(s.substr(9), ms))
                return false;
            Value = Variant::FromDate(Compose(days, ms));
            return true;
        }
        case ftString:
        case ftFixedChar:
        case ftWideString:
            Value = Variant(QString::fromUtf8(s.data(), qsizetype(s.size())));
            return true;
        case ftMemo:
        case ftWideMemo: {
            QByteArray bytes;
            if (!ReadBase64(s, bytes)) return false;
            QString text;
            if (DataType == ftMemo) text = QString::fromUtf8(bytes);
            else if (!ReadWideText(bytes, text)) return false;
            Value = Variant(text);
            return true;
        }
        case ftBlob:
        case ftGraphic: {
            QByteArray bytes;
            if (!ReadBase64(s, bytes)) return false;
            Value = Variant(bytes);
            return true;
        }
        case ftUnknown: break;
    }
    return false;
}

QByteArray PacketValueText(TFieldType DataType, const Variant& v) {
    switch (DataType) {
        case ftSmallint: return Number(RangedInteger(v, -32768, 32767));
        case ftInteger:
            return Number(RangedInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        case ftWord: return Number(RangedInteger(v, 0, 65535));
        case ftLargeint: return Number(v.ToInt64());
        case ftFloat: return DoubleText(v.ToDouble());
        case ftCurrency:
        case ftBCD: return CurrencyText(v.ToCurrency());
        case ftBoolean: return v.ToBool() ? "TRUE" : "FALSE";
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: {
            qint64 days, ms;
            Decompose(v.ToDouble(), days, ms);
            if (DataType == ftDate) return DateText(days);
            if (DataType == ftTime) return TimeText(ms);
            return DateText(days) + 'T' + TimeText(ms);
        }
        case ftString:
        case ftFixedChar:
        case ftWideString: return v.ToString().toUtf8();
        case ftMemo: return v.ToString().toUtf8().toBase64();
        case ftWideMemo: {
            QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            QByteArray bytes = encode(v.ToString());
            return bytes.toBase64();
        }
        case ftBlob:
        case ftGraphic: return v.ToBytes().toBase64();
        case ftUnknown: PacketTypeOf(DataType);  // raises
    }
    return {};
}

}  // namespace vcl
