/*
 * Converts, checks and formats the values of a dataset's fields, keeps field definitions, and
 * creates the field object for a field type. A field holds no value itself: reads fetch a Variant
 * from the dataset through GetData and convert it, and writes end in SetData. On the way in,
 * SetValue turns null into Clear and passes other values to ToStorage, which each family of types
 * adapts to its own range and form. Text for controls comes from TextFor and returns through
 * SetText, with events able to replace either step. Accessors a type does not support raise an
 * error from the base class.
 */
#include "platform/db/Fields.h"

#include "platform/db/DataSet.h"
#include "platform/db/FilterExpr.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The initializer runs at program start for its effect, so that these classes can be found through
// the registry.
const bool Registered =
    RegisterClasses<TStringField, TWideStringField, TIntegerField, TSmallintField, TWordField, TLargeintField,
                    TFloatField, TCurrencyField, TBCDField, TBooleanField, TDateTimeField, TDateField, TTimeField,
                    TSQLTimeStampField, TBlobField, TMemoField, TWideMemoField, TGraphicField>();

// Null and unassigned variants both count as no value, for reading as well as for SetValue.
bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Conversions ask this first, so that strings go through the field's own parser and its error
// messages instead of the Variant's coercion.
bool IsText(const Variant& V) {
    const TVarType t = V.VarType();
    return t == varUString || t == varString || t == varOleStr;
}

}  // namespace

// Both paths throw, so control does not come back to the caller. Value-returning methods that end
// in AccessError rely on this. With a component named Orders, the message Bad value becomes
// Orders: Bad value.
void DatabaseError(const QString& Message, const TComponent* Component) {
    if (Component && !Component->Name().isEmpty())
        throw EDatabaseError(Component->Name() + u": "_s + Message);
    throw EDatabaseError(Message);
}

QString FieldTypeName(TFieldType DataType) {
    // Indexed by the enum's value, so the order must match TFieldType: ftBCD is 8 and finds BCD. A
    // new field type has to be inserted at the same position in both places.
    static const char* const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
        "Time", "DateTime", "Blob", "Memo", "Graphic", "FixedChar", "WideString", "LargeInt", "WideMemo",
        "TimeStamp"};
    return QString::fromLatin1(names[DataType]);
}

// TFieldDef / TFieldDefs

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection) {}

void TFieldDef::Assign(TPersistent* Source) {
    if (auto* d = qobject_cast<TFieldDef*>(Source))
        FDef = d->FDef;
    else
        TCollectionItem::Assign(Source);
}

TFieldDefs::TFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, ItemClass<TFieldDef>()) {}

TFieldDef* TFieldDefs::Items(int Index) const { return static_cast<TFieldDef*>(TOwnedCollection::Items(Index)); }

void TFieldDefs::Add(const QString& Name, TFieldType DataType, int Size, bool Required) {
    // Checked before the item is created, so a refused name leaves the collection as it was. Names
    // differing only in letter case count as duplicates, because IndexOf ignores case.
    if (Find(Name))
        throw EDatabaseError(u"Duplicate field name '%1'"_s.arg(Name));
    TFieldDef* d = AddFieldDef();
    d->SetDef({Name, DataType, Size, 0, Required});
}

TFieldDef* TFieldDefs::Find(const QString& Name) const {
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : Items(i);
}

int TFieldDefs::IndexOf(const QString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<TPacketField> TFieldDefs::ToPacketFields() const {
    std::vector<TPacketField> fields;
    for (int i = 0; i < Count(); ++i)
        fields.push_back(Items(i)->Def());
    return fields;
}

void TFieldDefs::Assign(const std::vector<TPacketField>& Fields) {
    // Replaces the whole collection. The definitions are copied in as given, without the duplicate
    // check that Add makes.
    Clear();
    for (const TPacketField& f : Fields)
        AddFieldDef()->SetDef(f);
}

void TFieldDefs::Assign(TPersistent* Source) {
    if (auto* defs = qobject_cast<TFieldDefs*>(Source))
        Assign(defs->ToPacketFields());
    else
        TOwnedCollection::Assign(Source);
}

// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"OnChange"_s, OnChange);
    RegisterEvent(u"OnValidate"_s, OnValidate);
    RegisterEvent(u"OnGetText"_s, OnGetText);
    RegisterEvent(u"OnSetText"_s, OnSetText);
}

TField::~TField() {
    // The dataset keeps plain pointers to its fields, so a dying field has to take itself off that
    // list.
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet)
        return;
    // Leaves the old dataset before joining the new one, so that a field is not listed in two
    // datasets. Passing null just detaches it.
    if (FDataSet)
        FDataSet->RemoveField(this);
    if (Value)
        Value->AddField(this);
}

void TField::SetFieldName(const QString& Value) {
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldName = Value;
}

void TField::SetFieldKind(TFieldKind Value) {
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldKind = Value;
}

void TField::SetSize(int Value) {
    if (FDataSet)
        FDataSet->CheckInactive();
    FSize = Value;
}

// A label equal to the field name is stored as empty text, so only a label that differs is kept.
void TField::SetDisplayLabel(const QString& Value) { FDisplayLabel = Value == FFieldName ? QString() : Value; }

int TField::DisplayWidth() const {
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    // Without an explicit width, a text field of size 30 is 30 wide, and other fields start from
    // 10. The label sets a lower bound: an integer field labelled Quantity ordered, 16 characters,
    // gets 16.
    const int size = IsTextFieldType(FDataType) && FSize > 0 ? FSize : 10;
    return std::max<int>(size, int(DisplayLabel().size()));
}

void TField::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    LayoutChanged();
}

int TField::Index() const { return FDataSet ? int(FDataSet->FFields.indexOf(this)) : -1; }

void TField::SetIndex(int Value) {
    if (!FDataSet)
        return;
    QList<TField*>& fields = FDataSet->FFields;
    // Positions outside the list are pulled to its ends: with five fields, 9 becomes 4 and -1
    // becomes 0.
    const int to = std::clamp(Value, 0, int(fields.size()) - 1);
    fields.move(Index(), to);
    LayoutChanged();
}

void TField::LayoutChanged() const {
    // The event travels through the data sources to their links, and field links answer by looking
    // up their field again and redrawing. A field without a dataset has nobody to tell.
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetLookupDataSet(TDataSet* Value) {
    // The notification request moves along with the pointer, so that Notification can clear it
    // when the lookup dataset is destroyed.
    if (FLookupDataSet)
        FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookupDataSet)
        FLookupDataSet = nullptr;
}

void TField::SetParentComponent(TComponent* Value) {
    // A parent that is not a dataset is ignored and the field stays where it is.
    if (auto* ds = qobject_cast<TDataSet*>(Value))
        SetDataSet(ds);
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

Variant TField::GetData() const {
    if (!FDataSet)
        DatabaseError(u"Field '%1' has no dataset"_s.arg(DisplayName()));
    return FDataSet->FieldData(this);
}

void TField::SetData(const Variant& Value) {
    if (!FDataSet)
        DatabaseError(u"Field '%1' has no dataset"_s.arg(DisplayName()));
    FDataSet->SetFieldData(this, Value);
}

// Unlike GetData, this answers null for a field without a dataset instead of throwing.
Variant TField::OldValue() const { return FDataSet ? FDataSet->FieldOldData(this) : Null(); }

bool TField::IsNull() const { return IsNullish(GetData()); }

void TField::AccessError(const QString& TypeName) const {
    DatabaseError(u"Cannot access field '%1' as type %2"_s.arg(DisplayName(), TypeName));
}

void TField::ConversionError(const QString& Text, const QString& What) const {
    DatabaseError(u"'%1' is not a valid %2 value for field '%3'"_s.arg(Text, What, DisplayName()));
}

// Reading as text works for any field by default. The typed accessors that follow raise an error
// unless a derived class replaces them, except the currency pair, which goes through the float
// accessors.
QString TField::AsString() const { return VarToStr(GetData()); }
void TField::SetAsString(const QString&) { AccessError(u"String"_s); }
qint32 TField::AsInteger() const { AccessError(u"Integer"_s); }
void TField::SetAsInteger(qint32) { AccessError(u"Integer"_s); }
qint64 TField::AsLargeInt() const { AccessError(u"LargeInt"_s); }
void TField::SetAsLargeInt(qint64) { AccessError(u"LargeInt"_s); }
double TField::AsFloat() const { AccessError(u"Float"_s); }
void TField::SetAsFloat(double) { AccessError(u"Float"_s); }
Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }
void TField::SetAsCurrency(Currency Value) { SetAsFloat(Value.ToDouble()); }
TDateTime TField::AsDateTime() const { AccessError(u"DateTime"_s); }
void TField::SetAsDateTime(TDateTime) { AccessError(u"DateTime"_s); }
bool TField::AsBoolean() const { AccessError(u"Boolean"_s); }
void TField::SetAsBoolean(bool) { AccessError(u"Boolean"_s); }

Variant TField::Value() const { return GetData(); }

void TField::SetValue(const Variant& Value) {
    if (IsNullish(Value)) {
        Clear();
        return;
    }
    Variant stored;
    // Conversion finishes before anything is written, so a refused value leaves the record
    // untouched. Errors that are already EDatabaseError keep their own message, which names the
    // field or range; other conversion errors are turned into a type mismatch. SetData stays
    // outside the block so that its errors are not relabelled.
    try {
        stored = ToStorage(Value);
    } catch (const EDatabaseError&) {
        throw;
    } catch (const Exception&) {
        DatabaseError(u"Type mismatch for field '%1', expecting: %2 actual: %3"_s.arg(
            DisplayName(), FieldTypeName(FDataType), VarTypeAsText(Value.VarType())));
    }
    SetData(stored);
}

Variant TField::ToStorage(const Variant& Value) const { return ToFieldStorage(FDataType, Value); }

QString TField::GetText(bool DisplayText) const {
    Q_UNUSED(DisplayText);
    return AsString();
}

QString TField::TextFor(bool DisplayText) const {
    if (!OnGetText)
        return GetText(DisplayText);
    QString text;
    // A handler replaces the default text completely and starts from an empty string, so one that
    // sets nothing shows nothing. The cast is needed because the event hands out a mutable sender.
    OnGetText(const_cast<TField*>(this), text, DisplayText);
    return text;
}

bool TField::IsValidChar(QChar Ch) const { return !Ch.isNull(); }

void TField::SetText(const QString& Value) {
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

void TField::Assign(TPersistent* Source) {
    if (auto* f = qobject_cast<TField*>(Source)) {
        // Going through SetValue lets the target convert the value to its own type and check it,
        // so the two fields may be of different kinds. A null source clears the target.
        SetValue(f->Value());
        return;
    }
    TComponent::Assign(Source);
}

// TStringField

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
    SetDataType(ftString);
    TField::SetSize(20);
}

void TStringField::SetFixedChar(bool Value) { SetDataType(Value ? ftFixedChar : ftString); }

QString TStringField::AsString() const { return VarToStr(GetData()); }

// Skips SetValue, so an empty string is stored as empty text and does not become null.
void TStringField::SetAsString(const QString& Value) { SetData(ToStorage(Value)); }

Variant TStringField::ToStorage(const Variant& Value) const {
    QString text = Value.AsString();
    // Longer text is cut without an error: with size 5, Keyboard is stored as Keybo. A size of 0
    // means no limit.
    if (Size() > 0 && text.size() > Size())
        text.truncate(Size());
    return text;
}

qint32 TStringField::AsInteger() const { return StrToInt(AsString()); }
// The typed setters write through SetAsString, so the length limit of ToStorage applies to them as
// well.
void TStringField::SetAsInteger(qint32 Value) { SetAsString(IntToStr(Value)); }
qint64 TStringField::AsLargeInt() const { return StrToInt64(AsString()); }
void TStringField::SetAsLargeInt(qint64 Value) { SetAsString(IntToStr(Value)); }
double TStringField::AsFloat() const { return StrToFloat(AsString()); }
void TStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }
TDateTime TStringField::AsDateTime() const { return StrToDateTime(AsString()); }
void TStringField::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }

bool TStringField::AsBoolean() const {
    const QString s = AsString();
    // Only the first character counts, so True, t and Yes are true while 1 is false. Null reads as
    // empty text and is therefore false.
    return !s.isEmpty() && QStringView(u"TtYy").contains(s.at(0));
}

void TStringField::SetAsBoolean(bool Value) { SetAsString(Value ? u"T"_s : u"F"_s); }

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

// TNumericField

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {}

void TNumericField::SetDisplayFormat(const QString& Value) {
    FDisplayFormat = Value;
    // Display text depends on this format, so views must redraw. The edit format below sends no
    // such event.
    LayoutChanged();
}

void TNumericField::SetEditFormat(const QString& Value) { FEditFormat = Value; }

QString TNumericField::AsString() const {
    const Variant data = GetData();
    // Formats are left out here: this is the plain value, while GetText gives the text for
    // controls.
    return IsNullish(data) ? QString() : PlainText(data, false);
}

QString TNumericField::PlainText(const Variant& Data, bool) const { return Data.AsString(); }

QString TNumericField::GetText(bool DisplayText) const {
    const Variant data = GetData();
    if (IsNullish(data))
        return {};
    QString format = DisplayText ? FDisplayFormat : FEditFormat;
    // Editing falls back to the display format, but display does not fall back to the edit format.
    // With only a display format of 0.00, the value 1.5 is edited with two decimals as well.
    if (!DisplayText && format.isEmpty())
        format = FDisplayFormat;
    if (format.isEmpty())
        return PlainText(data, DisplayText);
    return FormatFloat(format, data.AsDouble());
}

void TNumericField::SetAsString(const QString& Value) {
    // Blank text means null, not zero.
    if (Trim(Value).isEmpty())
        Clear();
    else
        SetValue(TextToNumber(Value));
}

Variant TNumericField::TextToNumber(const QString& Text) const {
    const QString text = Trim(Text);
    // Integral fields parse straight to 64 bits so that large numbers do not pass through a
    // double; text with a fraction is refused rather than rounded. Error messages quote the text
    // as it was typed, before trimming.
    if (IsIntegral()) {
        qint64 v = 0;
        if (!TryStrToInt64(text, v))
            ConversionError(Text, u"integer"_s);
        return Variant(v);
    }
    double v = 0;
    if (!TryStrToFloat(text, v))
        ConversionError(Text, u"floating point"_s);
    return Variant(v);
}

qint32 TNumericField::AsInteger() const {
    const Variant data = GetData();
    // Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Null reads as 0, and callers
    // that must tell the two apart have to use IsNull.
    return IsNullish(data) ? 0 : qint32(std::llround(data.AsDouble()));
}

void TNumericField::SetAsInteger(qint32 Value) { SetValue(Variant(Value)); }

qint64 TNumericField::AsLargeInt() const {
    const Variant data = GetData();
    if (IsNullish(data))
        return 0;
    // Integral values are read directly because a double holds whole numbers exactly only up to
    // 2^53: 9007199254740993 would come back as 9007199254740992.
    return IsIntegral() ? data.AsInt64() : std::llround(data.AsDouble());
}

void TNumericField::SetAsLargeInt(qint64 Value) { SetValue(Variant(Value)); }

double TNumericField::AsFloat() const {
    const Variant data = GetData();
    return IsNullish(data) ? 0 : data.AsDouble();
}

void TNumericField::SetAsFloat(double Value) {
    // Integral fields round a float to the nearest whole number, so 2.5 is stored as 3, whereas
    // the text 2.5 is refused by TextToNumber.
    if (IsIntegral())
        SetValue(Variant(qint64(std::llround(Value))));
    else
        SetValue(Variant(Value));
}

bool TNumericField::IsValidChar(QChar Ch) const {
    // Judges one character without its position, so 1-2 passes here key by key and fails later
    // when the whole text is parsed.
    if (Ch.isDigit() || Ch == u'+' || Ch == u'-')
        return true;
    return !IsIntegral() && (Ch == FormatSettings().DecimalSeparator || Ch == u'e' || Ch == u'E');
}

// Integers

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()) {}

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType, qint64 MinValue, qint64 MaxValue)
    : TNumericField(AOwner), FMinValue(MinValue), FMaxValue(MaxValue) {
    SetDataType(DataType);
}

// Brings text, floats and integers to one 64-bit number, checks it against the limits given at
// construction, and stores it in the width the field type uses. The lambda throws, so no path
// continues after a range error.
Variant TIntegerField::ToStorage(const Variant& Value) const {
    const auto rangeError = [this](const QString& Text) {
        DatabaseError(u"%1 is not a valid value for field '%2'. The allowed range is %3 to %4"_s.arg(
            Text, DisplayName(), QString::number(FMinValue), QString::number(FMaxValue)));
    };
    qint64 v = 0;
    if (IsText(Value)) {
        v = TextToNumber(Value.AsString()).AsInt64();
    } else {
        const double d = Value.AsDouble();
        // Written as a negated comparison because NaN compares false with everything: NaN and the
        // infinities end in the range error instead of reaching llround.
        if (!(std::fabs(d) < 9.3e18))
            rangeError(FloatToStr(d));
        // A 64-bit value is taken as it is, so that the range check and its message see the exact
        // number and not one rounded through a double.
        v = Value.VarType() == varInt64 ? Value.AsInt64() : std::llround(d);
    }
    // Both limits are allowed values: a word field accepts 0 and 65535 and refuses -1 and 65536.
    if (v < FMinValue || v > FMaxValue)
        rangeError(QString::number(v));
    // Word fields share the 32-bit form with integers, because 65535 does not fit in a signed
    // short.
    return DataType() == ftSmallint ? Variant(short(v)) : Variant(qint32(v));
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

Variant TLargeintField::ToStorage(const Variant& Value) const {
    // No range check is needed, as the stored type already spans the whole 64-bit range.
    return IsText(Value) ? TextToNumber(Value.AsString()) : Variant(Value.AsInt64());
}

// Floats

TFloatField::TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat, false) {}

TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType, bool IsCurrency)
    : TNumericField(AOwner), FCurrency(IsCurrency) {
    SetDataType(DataType);
}

Variant TFloatField::ToStorage(const Variant& Value) const {
    if (IsText(Value))
        return ToFieldStorage(DataType(), TextToNumber(Value.AsString()));
    const Variant stored = ToFieldStorage(DataType(), Value);
    // Infinities and NaN can occur in a double, so the check applies to ftFloat alone.
    if (DataType() == ftFloat && !std::isfinite(stored.AsDouble()))
        DatabaseError(u"%1 is not a valid value for field '%2'"_s.arg(FloatToStr(stored.AsDouble()), DisplayName()));
    return stored;
}

Currency TFloatField::AsCurrency() const {
    const Variant data = GetData();
    // Reads the currency straight from the stored value, where the base class would take a detour
    // through a double.
    return IsNullish(data) ? Currency() : data.AsCurrency();
}

void TFloatField::SetAsCurrency(vcl::Currency Value) { SetValue(Variant(Value)); }

QString TFloatField::PlainText(const Variant& Data, bool DisplayText) const {
    // Currency fields have two decimals in both forms. Display uses the currency format and
    // editing the fixed one, so 1234.5 is edited with two decimals and without a currency sign.
    if (FCurrency)
        return FloatToStrF(Data.AsDouble(), DisplayText ? ffCurrency : ffFixed, FPrecision, 2);
    // A value stored as currency is written from its exact decimal form, not through a double.
    if (Data.VarType() == varCurrency)
        return CurrToStr(Data.AsCurrency());
    return FloatToStr(Data.AsDouble());
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency, true) {}

TBCDField::TBCDField(TComponent* AOwner) : TFloatField(AOwner, ftBCD, false) {
    TField::SetSize(4);
    SetPrecision(18);
}

// TBooleanField

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const QString& Value) {
    FDisplayValues = Value;
    // Splits at the first semicolon: Yes;No gives Yes and No, while Yes alone leaves the false
    // text empty. An empty setting brings back True and False.
    const qsizetype semi = Value.indexOf(u';');
    FTrueText = Value.isEmpty() ? u"True"_s : semi < 0 ? Value : Value.left(semi);
    FFalseText = Value.isEmpty() ? u"False"_s : semi < 0 ? QString() : Value.mid(semi + 1);
}

QString TBooleanField::AsString() const {
    const Variant data = GetData();
    if (IsNullish(data))
        return {};
    return data.AsBoolean() ? FTrueText : FFalseText;
}

// A text matches a display value when it starts it, letter case ignored (so "t" is "True").
void TBooleanField::SetAsString(const QString& Value) {
    const QString text = Trim(Value);
    if (text.isEmpty()) {
        Clear();
        return;
    }
    const auto matches = [&](const QString& display) {
        // An empty display text must not match. The true text is tested first, so with Yes;Yellow
        // the input ye means true.
        return !display.isEmpty() && display.startsWith(text, Qt::CaseInsensitive);
    };
    if (matches(FTrueText))
        SetAsBoolean(true);
    else if (matches(FFalseText))
        SetAsBoolean(false);
    else
        ConversionError(Value, u"boolean"_s);
}

bool TBooleanField::AsBoolean() const {
    const Variant data = GetData();
    return !IsNullish(data) && data.AsBoolean();
}

void TBooleanField::SetAsBoolean(bool Value) { SetData(Variant(Value)); }

Variant TBooleanField::ToStorage(const Variant& Value) const {
    if (IsText(Value)) {
        const QString text = Trim(Value.AsString());
        // Here the whole word has to match, whereas SetAsString accepts a beginning. Text that
        // matches neither display value is left to the Variant's own boolean conversion.
        if (FTrueText.compare(text, Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (FFalseText.compare(text, Qt::CaseInsensitive) == 0)
            return Variant(false);
    }
    return Variant(Value.AsBoolean());
}

// Dates and times

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner) { SetDataType(DataType); }

void TDateTimeField::SetDisplayFormat(const QString& Value) {
    FDisplayFormat = Value;
    LayoutChanged();
}

// Uses the edit form, which leaves out DisplayFormat and which SetAsString can parse back.
QString TDateTimeField::AsString() const { return GetText(false); }

QString TDateTimeField::GetText(bool DisplayText) const {
    const Variant data = GetData();
    if (IsNullish(data))
        return {};
    const TDateTime v = data.AsDate();
    // The custom format applies to display alone. Editing uses the standard form for the field's
    // type, so that the text handed to the user is one the parser in SetAsString expects.
    if (DisplayText && !FDisplayFormat.isEmpty())
        return FormatDateTime(FDisplayFormat, v);
    switch (DataType()) {
    case ftDate: return DateToStr(v);
    case ftTime: return TimeToStr(v);
    default: return DateTimeToStr(v);
    }
}

void TDateTimeField::SetAsString(const QString& Value) {
    const QString text = Trim(Value);
    if (text.isEmpty()) {
        Clear();
        return;
    }
    TDateTime v = 0;
    // The parser follows the field type, so that a date field expects a date and a time field a
    // time.
    const bool ok = DataType() == ftDate ? TryStrToDate(text, v)
                    : DataType() == ftTime ? TryStrToTime(text, v)
                                           : TryStrToDateTime(text, v);
    if (!ok)
        ConversionError(Value, DataType() == ftDate ? u"date"_s : DataType() == ftTime ? u"time"_s : u"date and time"_s);
    SetAsDateTime(v);
}

double TDateTimeField::AsFloat() const { return AsDateTime(); }
void TDateTimeField::SetAsFloat(double Value) { SetAsDateTime(Value); }

TDateTime TDateTimeField::AsDateTime() const {
    const Variant data = GetData();
    // Null reads as 0, which is also a valid date value; IsNull tells them apart.
    return IsNullish(data) ? 0 : data.AsDate();
}

// Passing through ToStorage drops the part a date or time field does not keep, whichever setter
// was used.
void TDateTimeField::SetAsDateTime(TDateTime Value) { SetData(ToStorage(Variant::FromDate(Value))); }

Variant TDateTimeField::ToStorage(const Variant& Value) const {
    TDateTime v = 0;
    if (IsText(Value)) {
        if (!TryStrToDateTime(Trim(Value.AsString()), v))
            ConversionError(Value.AsString(), u"date and time"_s);
    } else {
        v = Value.AsDate();
    }
    // A date-time counts days, with the time of day as the fraction. From 2.75 a date field keeps
    // 2, a time field keeps 0.75 (18:00), and the other types keep both.
    if (DataType() == ftDate)
        v = std::floor(v);
    else if (DataType() == ftTime)
        v = TimeOf(v);
    return Variant::FromDate(v);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}
TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner, ftTimeStamp) {}

// Blobs and memos

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner) { SetDataType(DataType); }

QByteArray TBlobField::AsBytes() const {
    const Variant data = GetData();
    if (IsNullish(data))
        return {};
    // Memos hold real text and are encoded as UTF-8. The other blobs hold one byte per character,
    // and Latin-1 maps the codes 0 to 255 to bytes one to one. SetAsBytes is the exact counterpart
    // and must use the same encodings.
    if (DataType() == ftMemo || DataType() == ftWideMemo)
        return data.AsString().toUtf8();
    return data.AsString().toLatin1();
}

void TBlobField::SetAsBytes(const QByteArray& Value) {
    if (DataType() == ftMemo || DataType() == ftWideMemo)
        SetData(QString::fromUtf8(Value));
    else
        SetData(Variant::FromString(QString::fromLatin1(Value), varString));
}

QString TBlobField::AsString() const { return VarToStr(GetData()); }

// Writes directly instead of through SetValue, so empty text is stored as an empty value and not
// as null.
void TBlobField::SetAsString(const QString& Value) { SetData(ToStorage(Value)); }

Variant TBlobField::ToStorage(const Variant& Value) const {
    if (DataType() == ftMemo || DataType() == ftWideMemo)
        return Value.AsString();
    if (VarIsArray(Value)) {
        QByteArray bytes;
        // The upper bound is inclusive and the lower bound need not be 0. Each element supplies
        // one byte.
        for (int i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i)
            bytes.append(char(Value[i].AsInteger()));
        return Variant::FromString(QString::fromLatin1(bytes), varString);
    }
    const QString text = Value.AsString();
    // Characters above 0xFF have no single byte and would be lost when AsBytes converts back.
    // U+00E9 is accepted as byte E9, while U+20AC raises the error.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            DatabaseError(u"Field '%1' holds bytes, not text"_s.arg(DisplayName()));
    return Variant::FromString(text, varString);
}

// Blobs show their kind: in capitals when they hold something.
QString TBlobField::GetText(bool DisplayText) const {
    // The edit form is the content itself; only the display form shows the kind.
    if (!DisplayText)
        return AsString();
    QString kind = DataType() == ftMemo       ? u"(Memo)"_s
                   : DataType() == ftWideMemo ? u"(WideMemo)"_s
                   : DataType() == ftGraphic  ? u"(Graphic)"_s
                                              : u"(Blob)"_s;
    return IsNull() ? kind : kind.toUpper();
}

TMemoField::TMemoField(TComponent* AOwner) : TMemoField(AOwner, ftMemo) {}
TMemoField::TMemoField(TComponent* AOwner, TFieldType DataType) : TBlobField(AOwner, DataType) {}
TWideMemoField::TWideMemoField(TComponent* AOwner) : TMemoField(AOwner, ftWideMemo) {}
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

// Creates the field object that matches a field type. The result is owned by AOwner but belongs to
// no dataset until SetDataSet is called. The switch has no default label, so a compiler can warn
// when a new field type is left out; ftUnknown, or a value outside the cases, ends in the
// exception.
TField* CreateField(TFieldType DataType, TComponent* AOwner) {
    switch (DataType) {
    case ftString: return new TStringField(AOwner);
    case ftFixedChar: {
        auto* f = new TStringField(AOwner);
        // Fixed-length text has no class of its own: it is a string field whose type is switched
        // afterwards.
        f->SetFixedChar(true);
        return f;
    }
    case ftWideString: return new TWideStringField(AOwner);
    case ftSmallint: return new TSmallintField(AOwner);
    case ftInteger: return new TIntegerField(AOwner);
    case ftWord: return new TWordField(AOwner);
    case ftLargeint: return new TLargeintField(AOwner);
    case ftFloat: return new TFloatField(AOwner);
    case ftCurrency: return new TCurrencyField(AOwner);
    case ftBCD: return new TBCDField(AOwner);
    case ftBoolean: return new TBooleanField(AOwner);
    case ftDate: return new TDateField(AOwner);
    case ftTime: return new TTimeField(AOwner);
    case ftDateTime: return new TDateTimeField(AOwner);
    case ftTimeStamp: return new TSQLTimeStampField(AOwner);
    case ftBlob: return new TBlobField(AOwner);
    case ftMemo: return new TMemoField(AOwner);
    case ftWideMemo: return new TWideMemoField(AOwner);
    case ftGraphic: return new TGraphicField(AOwner);
    case ftUnknown: break;
    }
    throw EDatabaseError(u"Field type %1 is not supported"_s.arg(FieldTypeName(DataType)));
}

}  // namespace vcl
