#include "platform/db/DataPacketText.h"

#include "platform/db/DataPacket.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>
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
    return s.size() == 8 && Digits(s, 0, 4, y) && Digits(s, 4, 2, m) && Digits(s, 6, 2, d) &&
           TryEncodeDate(y, m, d, date);
}

// "hh:nn:ss" with optional "zzz".
bool ReadTime(std::string_view s, TDateTime& time) {
    int h, n, sec, z = 0;
    if (s.size() != 8 && s.size() != 11) return false;
    if (!Digits(s, 0, 2, h) || s[2] != ':' || !Digits(s, 3, 2, n) || s[5] != ':' || !Digits(s, 6, 2, sec))
        return false;
    if (s.size() == 11 && !Digits(s, 8, 3, z)) return false;
    return TryEncodeTime(h, n, sec, z, time);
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
    const qint64 n = v.AsInt64();
    if (n < low || n > high) throw EDatabaseError(u"Value %1 is out of range"_s.arg(n));
    return n;
}

QByteArray DateText(TDateTime value) {
    quint16 y, m, d;
    DecodeDate(value, y, m, d);
    if (y == 0) throw EDatabaseError(u"Date out of range"_s);
    char buf[16];
    return QByteArray(buf, std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d));
}

QByteArray TimeText(TDateTime value) {
    quint16 h, n, sec, z;
    DecodeTime(value, h, n, sec, z);
    char buf[16];
    return QByteArray(buf, std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%03d", h, n, sec, z));
}

// Blobs travel in a variant as the platform's byte strings, one character per byte; a variant array
// of bytes is taken too.
QByteArray BlobBytes(const Variant& v) {
    QByteArray bytes;
    if (VarIsArray(v)) {
        for (int i = VarArrayLowBound(v); i <= VarArrayHighBound(v); ++i) {
            const qint32 b = v[i].AsInteger();
            if (b < 0 || b > 255) throw EDatabaseError(u"Blob element %1 is not a byte"_s.arg(b));
            bytes += char(b);
        }
        return bytes;
    }
    const QString text = v.AsString();
    for (const QChar c : text)
        if (c.unicode() > 0xFF) throw EDatabaseError(u"Blob text holds a character beyond one byte"_s);
    return text.toLatin1();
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
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: {
            TDateTime date = 0, time = 0;
            const bool read = DataType == ftDate   ? ReadDate(s, date)
                              : DataType == ftTime ? ReadTime(s, time)
                                                   : s.size() > 9 && s[8] == 'T' && ReadDate(s.substr(0, 8), date) &&
                                                         ReadTime(s.substr(9), time);
            if (!read) return false;
            Value = Variant::FromDate(ComposeDateTime(date, time));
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
            Value = Variant::FromString(QString::fromLatin1(bytes), varString);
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
        case ftLargeint: return Number(v.AsInt64());
        case ftFloat: return DoubleText(v.AsDouble());
        case ftCurrency:
        case ftBCD: return CurrencyText(v.AsCurrency());
        case ftBoolean: return v.AsBoolean() ? "TRUE" : "FALSE";
        case ftDate: return DateText(v.AsDate());
        case ftTime: return TimeText(v.AsDate());
        case ftDateTime:
        case ftTimeStamp: return DateText(v.AsDate()) + 'T' + TimeText(v.AsDate());
        case ftString:
        case ftFixedChar:
        case ftWideString: return v.AsString().toUtf8();
        case ftMemo: return v.AsString().toUtf8().toBase64();
        case ftWideMemo: {
            QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            QByteArray bytes = encode(v.AsString());
            return bytes.toBase64();
        }
        case ftBlob:
        case ftGraphic: return BlobBytes(v).toBase64();
        case ftUnknown: PacketTypeOf(DataType);  // raises
    }
    return {};
}

}  // namespace vcl
