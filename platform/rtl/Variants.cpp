/*
 * Builds, converts, compares and indexes values tagged with a COM type code. The constructors pick
 * the storage that goes with the code, and the private getters rely on that pairing: integers,
 * Booleans and scaled currency sit in a qint64, floats and dates in a double, text in a QString,
 * arrays behind a shared pointer. Integer and floating conversions run through ToIntegral and
 * ToReal, which raise EVariantError for what they cannot convert. VarAsType, the comparison
 * operator and the As methods build on them. Arrays are copied on write, so writers must go
 * through MutableArray.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QHash>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The raising helpers are [[noreturn]], which lets value-returning functions end in a call to them
// without a return statement.
[[noreturn]] void Overflow() { throw EVariantError(u"Variant overflow"_s); }
[[noreturn]] void InvalidCast() { throw EVariantError(u"Invalid variant type conversion"_s); }
[[noreturn]] void IndexOutOfBounds() { throw EVariantError(u"Variant or safe array index out of bounds"_s); }
[[noreturn]] void NotAnArray() { throw EVariantError(u"Variant is not an array"_s); }

// These codes differ only in the tag: each one stores a QString, so a true answer is what permits
// a call of Text().
bool IsText(TVarType T) { return T == varOleStr || T == varString || T == varUString; }


// The codes stored as a double, for which Real() may be called; a date is its day count.
bool IsReal(TVarType T) { return T == varSingle || T == varDouble || T == varDate; }

// Half to even, as the platform rounds a float into an integer.
qint64 RoundReal(double Value) {
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint(Value);
    // Written as a negation so that NaN, which fails both comparisons, overflows too. The upper
    // bound is exclusive because 2^63 is a valid double but does not fit a qint64.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        Overflow();
    return static_cast<qint64>(r);
}

// Rounds half to even in integer arithmetic, without a detour through double. 2.5 is scaled 25000:
// q is 2, the remainder 5000, and as q is even it stays 2. 3.5 gives q = 3, which is odd, so it
// becomes 4; -1.5 gives q = -1 and becomes -2.
qint64 RoundCurrency(Currency Value) {
    const qint64 s = Value.Scaled();
    qint64 q = s / 10000;
    const qint64 r = s % 10000;
    const qint64 half = r < 0 ? -r : r;
    // The sign comes from s and not from q, since q is 0 for values such as -0.7 (scaled -7000),
    // which must become -1.
    if (half > 5000 || (half == 5000 && (q & 1) != 0))
        q += s < 0 ? -1 : 1;
    return q;
}

// A target that is not in the table, such as varInt64, accepts every qint64. For varUInt64 only
// negative values are refused, as the upper limit is that of the qint64 passed in.
void CheckRange(qint64 Value, TVarType Target) {
    struct Range { TVarType type; qint64 low, high; };
    static constexpr Range ranges[] = {
        {varSmallint, -32768, 32767},
        {varInteger, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {varShortInt, -128, 127},
        {varByte, 0, 255},
        {varWord, 0, 65535},
        {varLongWord, 0, std::numeric_limits<quint32>::max()},
        {varUInt64, 0, std::numeric_limits<qint64>::max()},
    };
    for (const Range& r : ranges)
        if (r.type == Target && (Value < r.low || Value > r.high))
            Overflow();
}

// Qt's date-times for Qt properties; TDateTime values carry no time zone and read as local time.
QDateTime DateToQDateTime(TDateTime Value) {
    quint16 y, m, d, h, n, sec, ms;
    DecodeDateTime(Value, y, m, d, h, n, sec, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, sec, ms));
}

// Works from the calendar and clock fields, so the value must be valid; FromQVariant tests that
// before calling.
TDateTime QDateTimeToDate(const QDateTime& Value) {
    const QDate d = Value.date();
    const QTime t = Value.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

}  // namespace

// True is stored as -1, so it counts as -1 in arithmetic conversions and comparisons. The explicit
// qint64 in these constructors selects the storage alternative that Int() reads.
Variant::Variant(bool Value) : Variant(varBoolean, qint64(Value ? -1 : 0)) {}
Variant::Variant(signed char Value) : Variant(varShortInt, qint64(Value)) {}
Variant::Variant(unsigned char Value) : Variant(varByte, qint64(Value)) {}
Variant::Variant(short Value) : Variant(varSmallint, qint64(Value)) {}
Variant::Variant(unsigned short Value) : Variant(varWord, qint64(Value)) {}
Variant::Variant(int Value) : Variant(varInteger, qint64(Value)) {}
Variant::Variant(unsigned int Value) : Variant(varLongWord, qint64(Value)) {}
Variant::Variant(long Value) : Variant(varInt64, qint64(Value)) {}
Variant::Variant(long long Value) : Variant(varInt64, qint64(Value)) {}
// Values above the qint64 maximum keep their bit pattern and are stored as negative numbers. Code
// that reads a varUInt64 must therefore cast Int() back to quint64 or test its sign.
Variant::Variant(unsigned long Value) : Variant(varUInt64, static_cast<qint64>(Value)) {}
Variant::Variant(unsigned long long Value) : Variant(varUInt64, static_cast<qint64>(Value)) {}
Variant::Variant(float Value) : Variant(varSingle, double(Value)) {}
Variant::Variant(double Value) : Variant(varDouble, Value) {}
// The scaled integer is stored, so 1.5 is held as 15000 and Int() of a varCurrency is ten thousand
// times the value.
Variant::Variant(Currency Value) : Variant(varCurrency, Value.Scaled()) {}
Variant::Variant(const QString& Value) : Variant(varUString, Value) {}
Variant::Variant(const char16_t* Value) : Variant(varUString, QString::fromUtf16(Value)) {}
Variant::Variant(const char* Value) : Variant(varUString, QString::fromUtf8(Value)) {}

Variant Variant::FromDate(TDateTime Value) { return Variant(varDate, Value); }

// Other codes are refused because text stored under them would make the getters look for a
// different storage alternative.
Variant Variant::FromString(const QString& Value, TVarType StringType) {
    if (!IsText(StringType))
        InvalidCast();
    return Variant(StringType, Value);
}

Variant Unassigned() { return Variant(); }
Variant Null() { return Variant(varNull, std::monostate()); }

// Target only serves the message; a Null read as an integer reports type (Null) into type
// (Integer).
void Variant::CastError(TVarType Target) const {
    throw EVariantError(u"Could not convert variant of type (%1) into type (%2)"_s
                            .arg(VarTypeAsText(FVType), VarTypeAsText(Target)));
}

// Brings any convertible value to a qint64 and then checks it against the range of Target.
// Fractions round half to even; Null and arrays raise.
qint64 Variant::ToIntegral(TVarType Target) const {
    if (FVType == varEmpty)
        return 0;
    qint64 value = 0;
    // Must come before the general integer branch, which would also accept varUInt64 and take a
    // large value for a negative one.
    if (FVType == varUInt64) {
        if (Int() < 0)
            Overflow();
        value = Int();
    } else if (VarTypeIsIntegral(FVType)) {
        value = Int();
    } else if (IsReal(FVType)) {
        value = RoundReal(Real());
    } else if (FVType == varCurrency) {
        value = RoundCurrency(Currency::FromScaled(Int()));
    } else if (IsText(FVType)) {
        double real = 0;
        // The integer reading goes first because a double cannot hold every integer above 2^53.
        // Only text that fails it, such as a number with a fraction, is read as a float and
        // rounded.
        if (!TryStrToInt64(Text(), value)) {
            if (!TryStrToFloat(Text(), real))
                CastError(Target);
            value = RoundReal(real);
        }
    } else {
        CastError(Target);
    }
    CheckRange(value, Target);
    return value;
}

// Target does not affect the result, only the error text. Null, arrays and text that is not a
// number end in CastError.
double Variant::ToReal(TVarType Target) const {
    if (FVType == varEmpty)
        return 0;
    // The cast to quint64 restores values above the qint64 maximum before they become a double.
    if (FVType == varUInt64)
        return static_cast<double>(static_cast<quint64>(Int()));
    if (VarTypeIsIntegral(FVType))
        return static_cast<double>(Int());
    if (IsReal(FVType))
        return Real();
    if (FVType == varCurrency)
        return Currency::FromScaled(Int()).ToDouble();
    double value = 0;
    if (IsText(FVType) && TryStrToFloat(Text(), value))
        return value;
    CastError(Target);
}

QString Variant::AsString() const {
    switch (FVType) {
    case varEmpty:
        return {};
    case varBoolean:
        return Int() ? u"True"_s : u"False"_s;
    case varUInt64:
        return QString::number(static_cast<quint64>(Int()));
    case varSingle:
        // A single is stored widened to double, and printing it with a double's precision would
        // show digits it never had: 0.1 would appear as 0.100000001490116.
        return FloatToStrF(Real(), ffGeneral, 7, 0);  // the digits a single holds
    case varDouble:
        return FloatToStr(Real());
    case varDate:
        return DateTimeToStr(Real());
    case varCurrency:
        return CurrToStr(Currency::FromScaled(Int()));
    default:
        if (VarTypeIsIntegral(FVType))
            return QString::number(Int());
        if (IsText(FVType))
            return Text();
        // Reached by Null and arrays.
        CastError(varOleStr);
    }
}

// The narrowing loses nothing, as ToIntegral has already checked the range of varInteger.
qint32 Variant::AsInteger() const { return static_cast<qint32>(ToIntegral(varInteger)); }
qint64 Variant::AsInt64() const { return ToIntegral(varInt64); }
double Variant::AsDouble() const { return ToReal(varDouble); }

// Text may be True or False in any letter case; other text has to be a number, so "0" is false,
// "2" is true and a word raises. Empty is false.
bool Variant::AsBoolean() const {
    if (IsText(FVType)) {
        if (SameText(Text(), u"True"_s))
            return true;
        if (SameText(Text(), u"False"_s))
            return false;
    }
    return ToReal(varBoolean) != 0;
}

// Text is parsed as a date, not as a day count. Other types give their number as days, so the
// integer 1 is 1899-12-31.
TDateTime Variant::AsDate() const {
    if (!IsText(FVType))
        return ToReal(varDate);
    TDateTime value = 0;
    if (!TryStrToDateTime(Text(), value))
        CastError(varDate);
    return value;
}

Currency Variant::AsCurrency() const {
    if (FVType == varCurrency)
        return Currency::FromScaled(Int());
    // Integers are scaled directly, which keeps them exact. varUInt64 is left to the floating path
    // because its stored integer may be a negative bit pattern.
    if (FVType != varUInt64 && VarTypeIsIntegral(FVType)) {
        // The limits are divided beforehand so that the multiplication below cannot overflow:
        // 922337203685477 is the largest integer accepted.
        if (Int() > std::numeric_limits<qint64>::max() / 10000 || Int() < std::numeric_limits<qint64>::min() / 10000)
            Overflow();
        return Currency::FromScaled(Int() * 10000);
    }
    const double value = ToReal(varCurrency);
    // The negated test also turns NaN into an overflow, before FromDouble multiplies by 10000 and
    // rounds.
    if (!(std::fabs(value) < 922337203685477.0))
        Overflow();
    return Currency::FromDouble(value);
}

// The reference points into storage that other copies of the variant may share, hence const.
const TVarArrayData& Variant::Array() const {
    if (!VarIsArray(*this))
        NotAnArray();
    return *std::get<std::shared_ptr<TVarArrayData>>(FData);
}

// Gives this variant its own elements before they are changed. The copy is one level deep: nested
// arrays stay shared until they are themselves written through this path.
TVarArrayData& Variant::MutableArray() {
    if (!VarIsArray(*this))
        NotAnArray();
    auto& data = std::get<std::shared_ptr<TVarArrayData>>(FData);
    if (data.use_count() > 1)
        data = std::make_shared<TVarArrayData>(*data);
    return *data;
}

const Variant& Variant::operator[](int Index) const {
    const TVarArrayData& a = Array();
    // Computed in 64 bits, since an int subtraction could overflow with a negative low bound. With
    // a low bound of 1, index 3 is item 2.
    const qint64 i = qint64(Index) - a.LowBound;
    if (i < 0 || i >= a.Items.size())
        IndexOutOfBounds();
    return a.Items[i];
}

// Picked for every non-const variant, so even a read through it separates a shared array; use a
// const reference to read without copying.
Variant& Variant::operator[](int Index) {
    std::as_const(*this)[Index];  // checks before a shared array is copied
    TVarArrayData& a = MutableArray();
    return a.Items[qint64(Index) - a.LowBound];
}

// A high bound one below the low bound is accepted and gives an empty array: {0, -1} has no
// elements, {1, 3} has three. New elements are Empty.
Variant VarArrayCreate(const QList<int>& Bounds, TVarType VarType) {
    if (Bounds.size() != 2 || VarType != varVariant || qint64(Bounds[1]) < qint64(Bounds[0]) - 1)
        throw EVariantError(u"Error creating variant or safe array"_s);
    auto data = std::make_shared<TVarArrayData>();
    data->LowBound = Bounds[0];
    data->Items.resize(qint64(Bounds[1]) - Bounds[0] + 1);
    return Variant(varArray | varVariant, std::move(data));
}

Variant VarArrayOf(const QList<Variant>& Values) {
    auto data = std::make_shared<TVarArrayData>();
    data->Items = Values;
    return Variant(varArray | varVariant, std::move(data));
}

// Unlike the bound functions, this does not raise for a value that is not an array.
int VarArrayDimCount(const Variant& A) { return VarIsArray(A) ? 1 : 0; }

int VarArrayLowBound(const Variant& A, int Dim) {
    const TVarArrayData& a = A.Array();
    if (Dim != 1)
        IndexOutOfBounds();
    return a.LowBound;
}

int VarArrayHighBound(const Variant& A, int Dim) {
    const TVarArrayData& a = A.Array();
    if (Dim != 1)
        IndexOutOfBounds();
    // An empty array answers its low bound minus one, so a loop from low to high runs zero times.
    return static_cast<int>(a.LowBound + a.Items.size() - 1);
}

// The low bound stays fixed and elements are added or dropped at the end; added ones are Empty.
// Other variants that shared the array keep their old size.
void VarArrayRedim(Variant& A, int HighBound) {
    TVarArrayData& a = A.MutableArray();
    const qint64 size = qint64(HighBound) - a.LowBound + 1;
    if (size < 0)
        throw EVariantError(u"Error creating variant or safe array"_s);
    a.Items.resize(size);
}

// Null is tested first because AsString raises for it.
QString VarToStr(const Variant& V) { return VarIsNull(V) ? QString() : V.AsString(); }

QString VarToStrDef(const Variant& V, const QString& Default) {
    return VarIsNull(V) ? Default : V.AsString();
}

Variant VarAsType(const Variant& V, TVarType VarType) {
    // A value that already has the type is returned untouched, which is also how arrays and
    // varUInt64 values above the qint64 maximum pass through.
    if (V.VarType() == VarType)
        return V;
    switch (VarType) {
    case varEmpty:
        return Unassigned();
    case varNull:
        return Null();
    case varBoolean:
        return Variant(V.AsBoolean());
    case varSingle: {
        const double value = V.ToReal(VarType);
        // Only finite values can overflow here; infinities and NaN have a single counterpart and
        // are carried over.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            Overflow();
        return Variant(static_cast<float>(value));
    }
    case varDouble:
        return Variant(V.ToReal(VarType));
    case varDate:
        return Variant::FromDate(V.AsDate());
    case varCurrency:
        return Variant(V.AsCurrency());
    default:
        // Stores the result under the requested code itself, after ToIntegral has checked its
        // range. Boolean was handled above, because it needs -1 or 0 and not the number.
        if (VarTypeIsIntegral(VarType))
            return Variant(VarType, V.ToIntegral(VarType));
        if (IsText(VarType)) {
            // AsString would raise as well, but its message would name OleStr instead of the
            // requested string type.
            if (VarIsNull(V))
                V.CastError(VarType);
            return Variant::FromString(V.AsString(), VarType);
        }
        InvalidCast();
    }
}

// A true answer means that Int() holds the plain number. Currency is left out although it also
// uses a qint64, because its number is scaled.
bool VarTypeIsIntegral(TVarType VarType) {
    switch (VarType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: case varBoolean:
        return true;
    default:
        return false;
    }
}

QString VarTypeAsText(TVarType VarType) {
    static const QHash<TVarType, QString> names = {
        {varEmpty, u"Empty"_s},       {varNull, u"Null"_s},         {varSmallint, u"Smallint"_s},
        {varInteger, u"Integer"_s},   {varSingle, u"Single"_s},     {varDouble, u"Double"_s},
        {varCurrency, u"Currency"_s}, {varDate, u"Date"_s},         {varOleStr, u"OleStr"_s},
        {varDispatch, u"Dispatch"_s}, {varError, u"Error"_s},       {varBoolean, u"Boolean"_s},
        {varVariant, u"Variant"_s},   {varUnknown, u"Unknown"_s},   {varShortInt, u"ShortInt"_s},
        {varByte, u"Byte"_s},         {varWord, u"Word"_s},         {varLongWord, u"LongWord"_s},
        {varInt64, u"Int64"_s},       {varUInt64, u"UInt64"_s},     {varString, u"String"_s},
        {varUString, u"UnicodeString"_s},
    };
    const TVarType base = VarType & varTypeMask;
    // A code without a name is shown as at least four hex digits, so 0x000E reads $000E.
    QString text = names.value(base, u"$%1"_s.arg(base, 4, 16, QChar(u'0')).toUpper());
    // The flags are put in front one after the other: 0x200C reads Array Variant, and with
    // varByRef added, ByRef Array Variant.
    if (VarType & varArray)
        text = u"Array "_s + text;
    if (VarType & varByRef)
        text = u"ByRef "_s + text;
    return text;
}

// Text is read the way the other side's type demands: "True" against a Boolean becomes -1, the
// number a true Boolean holds. The result is a long double because, where that type is wider than
// double, large 64-bit integers keep their exact value.
long double Variant::NumericAgainst(TVarType Other) const {
    if (IsText(FVType)) {
        if (Other == varDate)
            return AsDate();
        if (Other == varBoolean)
            return AsBoolean() ? -1 : 0;
        if (Other == varCurrency)
            return AsCurrency().ToDouble();
    }
    if (FVType == varUInt64)
        return static_cast<long double>(static_cast<quint64>(Int()));
    if (VarTypeIsIntegral(FVType))
        return static_cast<long double>(Int());
    return AsDouble();
}

// The order of the tests matters: arrays raise even against Null, and Null is settled before any
// conversion could raise for it.
std::partial_ordering operator<=>(const Variant& A, const Variant& B) {
    if (VarIsArray(A) || VarIsArray(B))
        throw EVariantError(u"Invalid variant operation"_s);
    if (VarIsNull(A) || VarIsNull(B))
        return VarIsNull(A) && VarIsNull(B) ? std::partial_ordering::equivalent
                                             : std::partial_ordering::unordered;
    const bool textA = VarIsEmpty(A) || IsText(A.VarType());
    const bool textB = VarIsEmpty(B) || IsText(B.VarType());
    // Two Empty values meet here as equal empty texts. Text is compared as text even when it holds
    // digits, so "5" is greater than "10", while "5" against the integer 10 is less.
    if (textA && textB)
        return A.AsString().compare(B.AsString()) <=> 0;
    // Comparing the scaled integers is exact; the general path would turn both into doubles.
    if (A.VarType() == varCurrency && B.VarType() == varCurrency)
        return A.Int() <=> B.Int();
    // Each side is told the type of the other, so it makes no difference which of them is the
    // text.
    return A.NumericAgainst(B.VarType()) <=> B.NumericAgainst(A.VarType());
}

// Unordered is not equal to 0, so a single Null makes this false. Raises wherever the ordering
// does.
bool operator==(const Variant& A, const Variant& B) { return (A <=> B) == 0; }

// Not every type survives a round trip through FromQVariant: currency comes back as a double, and
// each string code as varUString.
QVariant Variant::ToQVariant() const {
    switch (FVType) {
    case varEmpty:
        return {};
    case varNull:
        return QVariant::fromValue(nullptr);
    case varBoolean:
        return QVariant(Int() != 0);
    case varShortInt:
        return QVariant::fromValue(static_cast<signed char>(Int()));
    case varByte:
        return QVariant::fromValue(static_cast<uchar>(Int()));
    case varSmallint:
        return QVariant::fromValue(static_cast<short>(Int()));
    case varWord:
        return QVariant::fromValue(static_cast<ushort>(Int()));
    case varInteger:
        return QVariant(static_cast<int>(Int()));
    case varLongWord:
        return QVariant(static_cast<uint>(Int()));
    case varInt64:
        return QVariant(static_cast<qlonglong>(Int()));
    case varUInt64:
        return QVariant(static_cast<qulonglong>(Int()));
    case varSingle:
        return QVariant(static_cast<float>(Real()));
    case varDouble:
        return QVariant(Real());
    case varCurrency:
        return QVariant(Currency::FromScaled(Int()).ToDouble());
    case varDate:
        return QVariant(DateToQDateTime(Real()));
    default:
        if (IsText(FVType))
            return QVariant(Text());
        // Array() raises for anything that is not an array. Elements convert recursively, and the
        // low bound is lost, so an array read back starts at 0.
        QVariantList items;
        for (const Variant& item : Array().Items)
            items.append(item.ToQVariant());
        return QVariant(items);
    }
}

// Chooses the type code from the stored metatype and not from what the value could convert to, so
// a number held as text stays text.
Variant Variant::FromQVariant(const QVariant& Value) {
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        return Unassigned();
    case QMetaType::Nullptr:
        return Null();
    case QMetaType::Bool:
        return Variant(Value.toBool());
    case QMetaType::SChar:
    case QMetaType::Char:
        return Variant(static_cast<signed char>(Value.toInt()));
    case QMetaType::UChar:
        return Variant(static_cast<unsigned char>(Value.toUInt()));
    case QMetaType::Short:
        return Variant(static_cast<short>(Value.toInt()));
    case QMetaType::UShort:
        return Variant(static_cast<unsigned short>(Value.toUInt()));
    case QMetaType::Int:
        return Variant(Value.toInt());
    case QMetaType::UInt:
        return Variant(Value.toUInt());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Variant(Value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Variant(Value.toULongLong());
    case QMetaType::Float:
        return Variant(Value.toFloat());
    case QMetaType::Double:
        return Variant(Value.toDouble());
    case QMetaType::QDateTime:
    // A plain date becomes the start of its day. The validity test keeps invalid fields away from
    // the encoding.
    case QMetaType::QDate:  // an invalid date is no value
        return Value.toDateTime().isValid() ? FromDate(QDateTimeToDate(Value.toDateTime())) : Null();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QList<Variant> items;
        for (const QVariant& item : Value.toList())
            items.append(FromQVariant(item));
        return VarArrayOf(items);
    }
    default:
        // QString itself arrives here, along with other types that Qt can turn into text; they
        // lose their own type and become varUString.
        if (Value.canConvert<QString>())
            return Variant(Value.toString());
        InvalidCast();
    }
}

}  // namespace vcl
