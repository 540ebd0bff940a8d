/*
 * Holds one database value as a type tag plus a payload, where several tags share a payload type:
 * whole numbers, booleans and currency all sit in a qint64. Conversions go by the payload and ask
 * the tag only where the payload alone is ambiguous. Null and Empty carry no payload, so callers
 * test for them before a numeric or text conversion, which would throw std::bad_variant_access.
 */
#pragma once
// Temporary stand-in for the runtime's Variant until it lands; replaced by platform/rtl/Variants.h.
#include "platform/rtl/Types.h"
#include <QByteArray>
#include <QString>
#include <variant>

namespace vcl {

enum TVarType : quint16 {
    varEmpty = 0, varNull = 1, varSmallint = 2, varInteger = 3, varDouble = 5, varCurrency = 6,
    varDate = 7, varBoolean = 11, varInt64 = 20, varUString = 0x102, varBytes = 0x2011
};

class Variant {
public:
    Variant() = default;
    static Variant Null() { Variant v; v.FType = varNull; return v; }
    Variant(qint16 v) : FType(varSmallint), FValue(qint64(v)) {}
    Variant(qint32 v) : FType(varInteger), FValue(qint64(v)) {}
    Variant(qint64 v) : FType(varInt64), FValue(v) {}
    Variant(double v) : FType(varDouble), FValue(v) {}
    // Currency is kept as its scaled integer, in ten-thousandths: 12.34 is stored as 123400.
    Variant(Currency v) : FType(varCurrency), FValue(v.Scaled()) {}
    Variant(bool v) : FType(varBoolean), FValue(qint64(v)) {}
    Variant(const QString& v) : FType(varUString), FValue(v) {}
    // Without this overload a string literal would convert to bool, which C++ prefers over
    // building a QString.
    Variant(const char* v) : Variant(QString::fromUtf8(v)) {}
    Variant(const QByteArray& v) : FType(varBytes), FValue(v) {}
    static Variant FromDate(TDateTime v) { Variant r(v); r.FType = varDate; return r; }
    TVarType VarType() const { return FType; }
    bool IsNull() const { return FType == varNull; }
    bool IsEmpty() const { return FType == varEmpty; }
    // Fractions are cut toward zero: a double -2.7 gives -2, and currency 12.99, held as 129900,
    // gives 12. Text that is not a whole number gives 0.
    qint64 ToInt64() const {
        if (auto* d = std::get_if<double>(&FValue)) return qint64(*d);
        if (auto* s = std::get_if<QString>(&FValue)) return s->toLongLong();
        qint64 i = std::get<qint64>(FValue);
        return FType == varCurrency ? i / 10000 : i;
    }
    double ToDouble() const {
        if (auto* d = std::get_if<double>(&FValue)) return *d;
        if (auto* s = std::get_if<QString>(&FValue)) return s->toDouble();
        qint64 i = std::get<qint64>(FValue);
        return FType == varCurrency ? i / 10000.0 : double(i);
    }
    Currency ToCurrency() const {
        return FType == varCurrency ? Currency::FromScaled(std::get<qint64>(FValue)) : Currency::FromDouble(ToDouble());
    }
    bool ToBool() const { return ToInt64() != 0; }
    QString ToString() const {
        if (auto* s = std::get_if<QString>(&FValue)) return *s;
        if (auto* b = std::get_if<QByteArray>(&FValue)) return QString::fromUtf8(*b);
        if (FType == varDouble || FType == varDate) return QString::number(ToDouble());
        return QString::number(ToInt64());
    }
    QByteArray ToBytes() const {
        if (auto* b = std::get_if<QByteArray>(&FValue)) return *b;
        return ToString().toUtf8();
    }
    // The tags must match too, so a qint32 5 and a qint64 5 are unequal.
    friend bool operator==(const Variant& a, const Variant& b) { return a.FType == b.FType && a.FValue == b.FValue; }

private:
    TVarType FType = varEmpty;
    std::variant<std::monostate, qint64, double, QString, QByteArray> FValue;
};

}  // namespace vcl
