#pragma once
#include "platform/db/DataPacket.h"
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"

#include <QList>
#include <QString>

namespace vcl {

namespace DBFields {
Q_NAMESPACE
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
Q_ENUM_NS(TFieldKind)
}  // namespace DBFields

using namespace DBFields;

class TDataSet;
class TField;

// The platform's database error, prefixed with the component's name when it has one.
[[noreturn]] void DatabaseError(const QString& Message, const TComponent* Component = nullptr);

// The name of a field kind as the platform's messages show it ("String", "Integer", ...).
QString FieldTypeName(TFieldType DataType);

// One column of a dataset's storage.
class TFieldDef : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)

public:
    explicit TFieldDef(TCollection* Collection);

    const QString& Name() const { return FDef.Name; }
    void SetName(const QString& Value) { FDef.Name = Value; }
    TFieldType DataType() const { return FDef.DataType; }
    void SetDataType(TFieldType Value) { FDef.DataType = Value; }
    int Size() const { return FDef.Size; }
    void SetSize(int Value) { FDef.Size = Value; }
    int Precision() const { return FDef.Precision; }
    void SetPrecision(int Value) { FDef.Precision = Value; }
    bool Required() const { return FDef.Required; }
    void SetRequired(bool Value) { FDef.Required = Value; }
    int FieldNo() const { return Index() + 1; }

    const TPacketField& Def() const { return FDef; }
    void SetDef(const TPacketField& Value) { FDef = Value; }
    void Assign(TPersistent* Source) override;
    QString DisplayName() const override { return FDef.Name; }

private:
    TPacketField FDef;
};

class TFieldDefs : public TOwnedCollection {
    Q_OBJECT

public:
    explicit TFieldDefs(TPersistent* AOwner = nullptr);

    TFieldDef* Items(int Index) const;
    TFieldDef* operator[](int Index) const { return Items(Index); }
    TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(Add()); }
    void Add(const QString& Name, TFieldType DataType, int Size = 0, bool Required = false);
    TFieldDef* Find(const QString& Name) const;  // letter case ignored; null when absent
    int IndexOf(const QString& Name) const;

    std::vector<TPacketField> ToPacketFields() const;
    void Assign(const std::vector<TPacketField>& Fields);
    void Assign(TPersistent* Source) override;
    using TOwnedCollection::Add;
};

// A field of a dataset: a column of its storage (data), or a value its handlers compute
// (calculated) or read from another dataset (lookup). Persistent fields are components of the
// dataset's owner and exist before it opens; otherwise the dataset makes its fields on open.
class TField : public TComponent {
    Q_OBJECT
    Q_MOC_INCLUDE("platform/db/DataSet.h")
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(vcl::DBFields::TFieldKind FieldKind READ FieldKind WRITE SetFieldKind)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Index READ Index WRITE SetIndex STORED false)
    Q_PROPERTY(vcl::TDataSet* LookupDataSet READ LookupDataSet WRITE SetLookupDataSet)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)
    Q_PROPERTY(QString LookupKeyFields READ LookupKeyFields WRITE SetLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ LookupResultField WRITE SetLookupResultField)

public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Adds the field to the dataset's fields (only while it is closed).
    void SetDataSet(TDataSet* Value);

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
    bool Lookup() const { return FFieldKind == fkLookup; }
    TFieldType DataType() const { return FDataType; }
    // The field's number in its dataset's storage from 1; 0 for calculated and lookup fields.
    int FieldNo() const { return FFieldNo; }
    int Size() const { return FSize; }
    virtual void SetSize(int Value);
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& Value);
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The position among the dataset's fields.
    int Index() const;
    void SetIndex(int Value);

    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& Value) { FKeyFields = Value; }
    const QString& LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString& Value) { FLookupKeyFields = Value; }
    const QString& LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString& Value) { FLookupResultField = Value; }

    bool IsNull() const;
    void Clear() { SetData(Null()); }

    // Conversions with the platform's rules; a conversion the kind lacks raises
    // "Cannot access field 'NAME' as type TYPE".
    virtual QString AsString() const;
    virtual void SetAsString(const QString& Value);
    virtual qint32 AsInteger() const;
    virtual void SetAsInteger(qint32 Value);
    virtual qint64 AsLargeInt() const;
    virtual void SetAsLargeInt(qint64 Value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency Value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    // Null for a null field; Null or Empty clears it.
    virtual Variant Value() const;
    virtual void SetValue(const Variant& Value);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& V) { SetValue(V); }
    // The stored value before the current edit (Null while inserting).
    Variant OldValue() const;

    // The text to show (DisplayFormat) and to edit (EditFormat); OnGetText answers them when set.
    QString DisplayText() const { return TextFor(true); }
    QString Text() const { return TextFor(false); }
    // Assigns an edited text through OnSetText when set, else AsString.
    void SetText(const QString& Value);
    virtual bool IsValidChar(QChar Ch) const;

    // The raw stored value (the kind's variant type, or Null).
    Variant GetData() const;
    void SetData(const Variant& Value);
    // Stores a value of any variant type converted to the kind's storage type.
    virtual Variant ToStorage(const Variant& Value) const;

    void Assign(TPersistent* Source) override;

    TEvent<TField*> OnChange;
    TEvent<TField*> OnValidate;
    TEvent<TField*, QString&, bool> OnGetText;
    TEvent<TField*, const QString&> OnSetText;

protected:
    void SetDataType(TFieldType Value) { FDataType = Value; }
    virtual QString GetText(bool DisplayText) const;
    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void LayoutChanged() const;
    [[noreturn]] void AccessError(const QString& TypeName) const;
    [[noreturn]] void ConversionError(const QString& Text, const QString& What) const;

private:
    friend class TDataSet;
    QString TextFor(bool DisplayText) const;

    QString FFieldName;
    TFieldKind FFieldKind = fkData;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FVisible = true;
    QString FKeyFields;
    QString FLookupKeyFields;
    QString FLookupResultField;
    TDataSet* FDataSet = nullptr;
    TDataSet* FLookupDataSet = nullptr;
    int FFieldNo = 0;     // set while the dataset is open
    int FCalcIndex = -1;  // slot among the calculated values while open
};

class TStringField : public TField {
    Q_OBJECT
    Q_PROPERTY(bool FixedChar READ FixedChar WRITE SetFixedChar)

public:
    explicit TStringField(TComponent* AOwner);

    bool FixedChar() const { return DataType() == ftFixedChar; }
    void SetFixedChar(bool Value);
    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    qint32 AsInteger() const override;
    void SetAsInteger(qint32 Value) override;
    qint64 AsLargeInt() const override;
    void SetAsLargeInt(qint64 Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    Variant ToStorage(const Variant& Value) const override;
};

class TWideStringField : public TStringField {
    Q_OBJECT

public:
    explicit TWideStringField(TComponent* AOwner);
};

// Numbers: right-aligned, shown through DisplayFormat and edited through EditFormat
// (FormatFloat's format language).
class TNumericField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)

public:
    explicit TNumericField(TComponent* AOwner);

    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    const QString& EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& Value);

    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    qint32 AsInteger() const override;
    void SetAsInteger(qint32 Value) override;
    qint64 AsLargeInt() const override;
    void SetAsLargeInt(qint64 Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool IsValidChar(QChar Ch) const override;

protected:
    QString GetText(bool DisplayText) const override;
    virtual bool IsIntegral() const { return true; }
    // An integer or a float read from a text; raises the platform's error naming the field.
    Variant TextToNumber(const QString& Text) const;
    // The text of a non-null value without a format.
    virtual QString PlainText(const Variant& Data, bool DisplayText) const;

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

class TIntegerField : public TNumericField {
    Q_OBJECT

public:
    explicit TIntegerField(TComponent* AOwner);

    Variant ToStorage(const Variant& Value) const override;

protected:
    TIntegerField(TComponent* AOwner, TFieldType DataType, qint64 MinValue, qint64 MaxValue);

private:
    qint64 FMinValue;
    qint64 FMaxValue;
};

class TSmallintField : public TIntegerField {
    Q_OBJECT

public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
    Q_OBJECT

public:
    explicit TWordField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
    Q_OBJECT

public:
    explicit TLargeintField(TComponent* AOwner);

    Variant ToStorage(const Variant& Value) const override;
};

class TFloatField : public TNumericField {
    Q_OBJECT
    Q_PROPERTY(bool Currency READ IsCurrency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    explicit TFloatField(TComponent* AOwner);

    bool IsCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    Variant ToStorage(const Variant& Value) const override;
    vcl::Currency AsCurrency() const override;
    void SetAsCurrency(vcl::Currency Value) override;

protected:
    TFloatField(TComponent* AOwner, TFieldType DataType, bool IsCurrency);
    bool IsIntegral() const override { return false; }
    QString PlainText(const Variant& Data, bool DisplayText) const override;

private:
    bool FCurrency;
    int FPrecision = 15;
};

class TCurrencyField : public TFloatField {
    Q_OBJECT

public:
    explicit TCurrencyField(TComponent* AOwner);
};

// A fixed decimal of Size decimals held as the four-decimal currency type.
class TBCDField : public TFloatField {
    Q_OBJECT

public:
    explicit TBCDField(TComponent* AOwner);
};

class TBooleanField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ DisplayValues WRITE SetDisplayValues)

public:
    explicit TBooleanField(TComponent* AOwner);

    // "TrueText;FalseText"; "True;False" when empty.
    const QString& DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& Value);
    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    Variant ToStorage(const Variant& Value) const override;

private:
    QString FDisplayValues;
    QString FTrueText = QStringLiteral("True");
    QString FFalseText = QStringLiteral("False");
};

// Dates and times: shown through DisplayFormat (FormatDateTime's language), else the format
// settings' short date, long time, or both.
class TDateTimeField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    explicit TDateTimeField(TComponent* AOwner);

    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    Variant ToStorage(const Variant& Value) const override;

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType);
    QString GetText(bool DisplayText) const override;

private:
    QString FDisplayFormat;
};

class TDateField : public TDateTimeField {
    Q_OBJECT

public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
    Q_OBJECT

public:
    explicit TTimeField(TComponent* AOwner);
};

class TSQLTimeStampField : public TDateTimeField {
    Q_OBJECT

public:
    explicit TSQLTimeStampField(TComponent* AOwner);
};

// Bytes, held as a string of one character per byte; memos hold text.
class TBlobField : public TField {
    Q_OBJECT

public:
    explicit TBlobField(TComponent* AOwner);

    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& Value);
    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    Variant ToStorage(const Variant& Value) const override;

protected:
    TBlobField(TComponent* AOwner, TFieldType DataType);
    QString GetText(bool DisplayText) const override;
};

class TMemoField : public TBlobField {
    Q_OBJECT

public:
    explicit TMemoField(TComponent* AOwner);

protected:
    TMemoField(TComponent* AOwner, TFieldType DataType);
};

class TWideMemoField : public TMemoField {
    Q_OBJECT

public:
    explicit TWideMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
    Q_OBJECT

public:
    explicit TGraphicField(TComponent* AOwner);
};

// A new field of the class that serves DataType (TStringField for ftString, ...).
TField* CreateField(TFieldType DataType, TComponent* AOwner);

}  // namespace vcl
