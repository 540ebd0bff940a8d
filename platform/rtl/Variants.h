#pragma once
#include "platform/rtl/Types.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <compare>
#include <memory>
#include <variant>
#include <vector>

namespace vcl {

// COM variant type codes.
using TVarType = quint16;
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varUString = 0x0102;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

struct TVarArrayData;

// A value tagged with its COM type code, converted by the platform's rules:
// - Empty (unassigned) converts to "", 0, False and the date 0; Null raises EVariantError in
//   every conversion except VarToStr / VarToStrDef.
// - Numbers and dates become text with the process-wide format settings; Booleans become
//   "True"/"False" and count as -1/0 among numbers.
// - Arrays are one-dimensional arrays of variants with their own low bound. They are values:
//   copies share the elements until one of them is written (a reference obtained from the
//   non-const operator[] is valid until that array is next copied or resized).
// - Comparison: numbers compare numerically across integer, float, currency and date types; a
//   string against a number, date or Boolean is converted to that type (and raises when it does
//   not convert); Empty counts as 0 against a number and "" against a string; strings compare
//   ordinally, case-sensitive. Null equals Null and is unequal and unordered against anything
//   else (every <, <=, >, >= with exactly one Null is false). Arrays do not compare.
class Variant {
public:
    Variant() = default;
    Variant(bool Value);
    Variant(signed char Value);
    Variant(unsigned char Value);
    Variant(short Value);
    Variant(unsigned short Value);
    Variant(int Value);
    Variant(unsigned int Value);
    Variant(long Value);
    Variant(long long Value);
    Variant(unsigned long Value);
    Variant(unsigned long long Value);
    Variant(float Value);
    Variant(double Value);
    Variant(Currency Value);
    Variant(const QString& Value);
    Variant(const char16_t* Value);
    Variant(const char* Value);  // UTF-8
    template <typename T>
    Variant(T*) = delete;  // no pointer silently becomes a Boolean

    static Variant FromDate(TDateTime Value);
    // The same text under another string code (varOleStr, varString or varUString).
    static Variant FromString(const QString& Value, TVarType StringType);

    TVarType VarType() const { return FVType; }

    QString AsString() const;
    operator QString() const { return AsString(); }
    qint32 AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const;
    TDateTime AsDate() const;
    Currency AsCurrency() const;

    // Array elements by index, checked against the bounds.
    const Variant& operator[](int Index) const;
    Variant& operator[](int Index);

    // Qt values: Empty is an invalid QVariant, Null a std::nullptr_t (an invalid QDateTime
    // reads back as Null), dates QDateTime in local time, currency a double, arrays QVariantList.
    QVariant ToQVariant() const;
    static Variant FromQVariant(const QVariant& Value);

    friend bool operator==(const Variant& A, const Variant& B);
    friend std::partial_ordering operator<=>(const Variant& A, const Variant& B);
    // Exact matches, so that comparing with text does not go through QString's own operators.
    friend bool operator==(const Variant& A, const QString& B) { return A == Variant(B); }
    friend std::partial_ordering operator<=>(const Variant& A, const QString& B) { return A <=> Variant(B); }

private:
    friend Variant Null();
    friend Variant VarArrayCreate(const QList<int>& Bounds, TVarType VarType);
    friend Variant VarArrayOf(const QList<Variant>& Values);
    friend int VarArrayLowBound(const Variant& A, int Dim);
    friend int VarArrayHighBound(const Variant& A, int Dim);
    friend void VarArrayRedim(Variant& A, int HighBound);
    friend Variant VarAsType(const Variant& V, TVarType VarType);

    using TStorage = std::variant<std::monostate, qint64, double, QString, std::shared_ptr<TVarArrayData>>;

    template <typename T>
    Variant(TVarType VType, T&& Value) : FVType(VType), FData(std::forward<T>(Value)) {}

    qint64 Int() const { return std::get<qint64>(FData); }
    double Real() const { return std::get<double>(FData); }
    const QString& Text() const { return std::get<QString>(FData); }
    const TVarArrayData& Array() const;
    TVarArrayData& MutableArray();

    qint64 ToIntegral(TVarType Target) const;
    double ToReal(TVarType Target) const;
    // The value as a number for comparing with a value of type Other.
    long double NumericAgainst(TVarType Other) const;
    [[noreturn]] void CastError(TVarType Target) const;

    TVarType FVType = varEmpty;
    TStorage FData;
};

struct TVarArrayData {
    int LowBound = 0;
    QList<Variant> Items;
};

// An argument passed by reference: the callee reads the caller's variant and may replace it
// (an out array, a message text). Late-bound calls take every argument this way, as a list
// built from the caller's variables: Invoke(Name, {DataIn, DataOut, Msg}).
// The caller's variables must outlive the call.
class VariantRef {
public:
    VariantRef(Variant& Target) noexcept : FTarget(&Target) {}
    Variant& operator*() const noexcept { return *FTarget; }
    Variant* operator->() const noexcept { return FTarget; }

private:
    Variant* FTarget;
};
using TVariantArgs = std::vector<VariantRef>;

Variant Unassigned();
Variant Null();
inline TVarType VarType(const Variant& V) { return V.VarType(); }
inline bool VarIsEmpty(const Variant& V) { return V.VarType() == varEmpty; }
inline bool VarIsNull(const Variant& V) { return V.VarType() == varNull; }
inline bool VarIsClear(const Variant& V) { return VarIsEmpty(V); }
inline bool VarIsArray(const Variant& V) { return (V.VarType() & varArray) != 0; }

// Bounds is one {low, high} pair; only arrays of varVariant exist.
Variant VarArrayCreate(const QList<int>& Bounds, TVarType VarType);
Variant VarArrayOf(const QList<Variant>& Values);  // indexed from 0
int VarArrayDimCount(const Variant& A);
int VarArrayLowBound(const Variant& A, int Dim = 1);
int VarArrayHighBound(const Variant& A, int Dim = 1);
void VarArrayRedim(Variant& A, int HighBound);  // keeps the elements that stay in range

QString VarToStr(const Variant& V);  // Null gives ""
QString VarToStrDef(const Variant& V, const QString& Default);  // Null gives Default
Variant VarAsType(const Variant& V, TVarType VarType);
QString VarTypeAsText(TVarType VarType);
// The integer types and Boolean, which counts among the numbers.
bool VarTypeIsIntegral(TVarType VarType);

}  // namespace vcl
