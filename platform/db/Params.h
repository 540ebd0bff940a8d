#pragma once
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Collection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

namespace DBParams {
Q_NAMESPACE
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
Q_ENUM_NS(TParamType)
}  // namespace DBParams

using namespace DBParams;

// One parameter as plain data: what travels to a provider and back.
struct TParamValue {
    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
    Variant Value;  // Null when unassigned
};
using TParamList = std::vector<TParamValue>;

// A parameter list as one variant, for late-bound calls: an array with one element per
// parameter, each an array [Name, DataType, ParamType, Value]. Unpacking raises EDatabaseError
// for a variant of another shape.
Variant PackParams(const TParamList& Params);
TParamList UnpackParams(const Variant& Packed);

// The elements of a variant array (none for Null or Empty), each an array of Width values;
// raises EDatabaseError "Invalid WHAT" for a variant of another shape.
std::vector<std::vector<Variant>> UnpackArrays(const Variant& Packed, int Width, const QString& What);

// The ":NAME" markers of a command text, outside quoted texts: a name is letters, digits and "_"
// (or any text in double quotes after the colon); "::" is a literal colon.
struct TParsedSQL {
    QString Text;       // the command text with every marker replaced by "?"
    QStringList Names;  // the marker names in order, repeats included
};
TParsedSQL ParseParamMarkers(const QString& SQL);

class TParams;

class TParam : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(vcl::FieldTypes::TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(vcl::DBParams::TParamType ParamType READ ParamType WRITE SetParamType)

public:
    explicit TParam(TCollection* Collection);

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value);
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType Value) { FParamType = Value; }
    bool Bound() const { return FBound; }
    void SetBound(bool Value) { FBound = Value; }

    const Variant& Value() const { return FValue; }
    // Keeps the data type; an unknown data type takes the value's.
    void SetValue(const Variant& Value);
    bool IsNull() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }
    void Clear();

    // Typed setters set the data type as well.
    QString AsString() const;
    void SetAsString(const QString& Value) { SetTyped(ftString, Value); }
    qint32 AsInteger() const;
    void SetAsInteger(qint32 Value) { SetTyped(ftInteger, Value); }
    void SetAsSmallInt(qint32 Value) { SetTyped(ftSmallint, Variant(short(Value))); }
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 Value) { SetTyped(ftLargeint, Variant(Value)); }
    double AsFloat() const;
    void SetAsFloat(double Value) { SetTyped(ftFloat, Value); }
    Currency AsCurrency() const;
    void SetAsCurrency(Currency Value) { SetTyped(ftCurrency, Value); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime Value) { SetTyped(ftDateTime, Variant::FromDate(Value)); }
    void SetAsDate(TDateTime Value) { SetTyped(ftDate, Variant::FromDate(Value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool Value) { SetTyped(ftBoolean, Value); }

    void Assign(TPersistent* Source) override;
    QString DisplayName() const override { return FName; }

private:
    void SetTyped(TFieldType DataType, const Variant& Value);

    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    Variant FValue = Null();
    bool FBound = false;
};

class TParams : public TOwnedCollection {
    Q_OBJECT

public:
    explicit TParams(TPersistent* AOwner = nullptr);

    TParam* Items(int Index) const;
    TParam* operator[](int Index) const { return Items(Index); }
    TParam* AddParam() { return static_cast<TParam*>(Add()); }
    TParam* CreateParam(TFieldType DataType, const QString& Name, TParamType ParamType);
    // Letter case ignored.
    TParam* FindParam(const QString& Name) const;
    // Raises EDatabaseError "Parameter 'NAME' not found".
    TParam* ParamByName(const QString& Name) const;
    // Reads the value of one parameter; several names separated by ";" answer a variant array.
    Variant ParamValues(const QString& Names) const;

    // Answers the text with "?" markers; with DoCreate, the list becomes one parameter per distinct
    // name (a name used twice is one parameter bound in both places), keeping the values and types
    // of parameters that stay.
    QString ParseSQL(const QString& SQL, bool DoCreate);

    TParamList ToList() const;
    // Replaces the list by Params.
    void Assign(const TParamList& Params);
    // Copies the values of the same-named parameters of Params (output parameters of a call).
    void AssignValues(const TParamList& Params);
    void Assign(TPersistent* Source) override;
    bool IsEqual(const TParams* Other) const;
};

}  // namespace vcl
