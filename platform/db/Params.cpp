/*
 * Keeps the parameters of a command and moves them between three forms: the live TParams
 * collection, the plain TParamList and the packed variant array. ParseSQL takes the names from the
 * command text through ParseParamMarkers and rebuilds the collection from a plain list; assigning
 * one TParams to another ends in the same rebuild. Rebuilding destroys the old TParam objects, so
 * pointers from FindParam or CreateParam do not survive it.
 */
#include "platform/db/Params.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Null, Empty and arrays give ftUnknown, so storing Null in an untyped parameter leaves the type
// open for a later value.
TFieldType FieldTypeOfVariant(const Variant& V) {
    switch (V.VarType()) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: case varWord: case varLongWord: return ftInteger;
    case varInt64: case varUInt64: return ftLargeint;
    case varSingle: case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr: case varString: case varUString: return ftString;
    default: return ftUnknown;
    }
}

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

Variant PackParams(const TParamList& Params) {
    QList<Variant> items;
    items.reserve(qsizetype(Params.size()));
    for (const TParamValue& p : Params)
        items.append(VarArrayOf({p.Name, int(p.DataType), int(p.ParamType), p.Value}));
    return VarArrayOf(items);
}

// Reads by each array's own bounds, so the low bound need not be 0. One element of the wrong width
// fails the whole list; no partial result comes back.
std::vector<std::vector<Variant>> UnpackArrays(const Variant& Packed, int Width, const QString& What) {
    std::vector<std::vector<Variant>> items;
    if (VarIsEmpty(Packed) || VarIsNull(Packed))
        return items;
    const auto bad = [&] { throw EDatabaseError(u"Invalid "_s + What); };
    if (!VarIsArray(Packed))
        bad();
    for (int i = VarArrayLowBound(Packed); i <= VarArrayHighBound(Packed); ++i) {
        const Variant& item = Packed[i];
        if (!VarIsArray(item) || VarArrayHighBound(item) - VarArrayLowBound(item) + 1 != Width)
            bad();
        std::vector<Variant>& values = items.emplace_back();
        for (int j = VarArrayLowBound(item); j <= VarArrayHighBound(item); ++j)
            values.push_back(item[j]);
    }
    return items;
}

TParamList UnpackParams(const Variant& Packed) {
    TParamList list;
    for (const std::vector<Variant>& item : UnpackArrays(Packed, 4, u"parameter list"_s)) {
        const int type = item[1].AsInteger(), kind = item[2].AsInteger();
        // Both numbers are checked before the casts below, so a packed list cannot bring in a
        // value outside the range of the enums.
        if (type < ftUnknown || type > ftTimeStamp || kind < ptUnknown || kind > ptResult)
            throw EDatabaseError(u"Invalid parameter list"_s);
        list.push_back({item[0].AsString(), TFieldType(type), TParamType(kind), item[3]});
    }
    return list;
}

// Copies the text character by character and swaps markers on the way: A = :ID AND B = :ID gives
// the text A = ? AND B = ? and the names ID, ID. The repeats matter, as each name belongs to the ?
// at the same position.
TParsedSQL ParseParamMarkers(const QString& SQL) {
    TParsedSQL parsed;
    parsed.Text.reserve(SQL.size());
    // Holds the open quote character, null outside quotes. A doubled quote, as in 'it''s', closes
    // and reopens at once, so it needs no case of its own.
    QChar quote;
    for (qsizetype i = 0; i < SQL.size(); ++i) {
        const QChar c = SQL.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            parsed.Text += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            parsed.Text += c;
        } else if (c == u':' && i + 1 < SQL.size() && SQL.at(i + 1) == u':') {
            parsed.Text += u':';
            ++i;
        } else if (c == u':' && i + 1 < SQL.size() && SQL.at(i + 1) == u'"') {
            const qsizetype close = SQL.indexOf(u'"', i + 2);
            if (close < 0)
                throw EDatabaseError(u"Unterminated parameter name in: "_s + SQL);
            parsed.Names.append(SQL.mid(i + 2, close - i - 2));
            parsed.Text += u'?';
            i = close;
        } else if (c == u':' && i + 1 < SQL.size() && IsNameChar(SQL.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < SQL.size() && IsNameChar(SQL.at(end)))
                ++end;
            parsed.Names.append(SQL.mid(i + 1, end - i - 1));
            parsed.Text += u'?';
            // With ":ID," at the start of the text, end is 3, the name is the 2 characters from
            // position 1, and i becomes 2, so the loop's own step lands on the comma.
            i = end - 1;
        } else {
            parsed.Text += c;
        }
    }
    return parsed;
}

TParam::TParam(TCollection* Collection) : TCollectionItem(Collection) {}

void TParam::SetDataType(TFieldType Value) { FDataType = Value; }

void TParam::SetValue(const Variant& Value) {
    if (FDataType == ftUnknown)
        FDataType = FieldTypeOfVariant(Value);
    FValue = Value;
    // Null leaves the parameter bound; only an Empty value unbinds it.
    FBound = !VarIsEmpty(Value);
}

void TParam::SetTyped(TFieldType DataType, const Variant& Value) {
    FDataType = DataType;
    FValue = Value;
    FBound = true;
}

// Only the value goes: the data type and the bound flag stay as they were.
void TParam::Clear() { FValue = Null(); }

QString TParam::AsString() const { return VarToStr(FValue); }
qint32 TParam::AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
qint64 TParam::AsLargeInt() const { return IsNull() ? 0 : FValue.AsInt64(); }
double TParam::AsFloat() const { return IsNull() ? 0 : FValue.AsDouble(); }
Currency TParam::AsCurrency() const { return IsNull() ? Currency() : FValue.AsCurrency(); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : FValue.AsDate(); }
bool TParam::AsBoolean() const { return !IsNull() && FValue.AsBoolean(); }

void TParam::Assign(TPersistent* Source) {
    if (auto* p = qobject_cast<TParam*>(Source)) {
        FName = p->FName;
        FDataType = p->FDataType;
        FParamType = p->FParamType;
        FValue = p->FValue;
        FBound = p->FBound;
        return;
    }
    TCollectionItem::Assign(Source);
}

TParams::TParams(TPersistent* AOwner) : TOwnedCollection(AOwner, ItemClass<TParam>()) {}

TParam* TParams::Items(int Index) const { return static_cast<TParam*>(TOwnedCollection::Items(Index)); }

TParam* TParams::CreateParam(TFieldType DataType, const QString& Name, TParamType ParamType) {
    TParam* p = AddParam();
    p->SetName(Name);
    p->SetDataType(DataType);
    p->SetParamType(ParamType);
    return p;
}

TParam* TParams::FindParam(const QString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

TParam* TParams::ParamByName(const QString& Name) const {
    if (TParam* p = FindParam(Name))
        return p;
    throw EDatabaseError(u"Parameter '%1' not found"_s.arg(Name));
}

// Names are not trimmed: "A; B" looks for a name that starts with a space, and a trailing
// semicolon looks for an empty name. A single name gives the bare value, not a one-element array.
Variant TParams::ParamValues(const QString& Names) const {
    const QStringList names = Names.split(u';');
    if (names.size() == 1)
        return ParamByName(names.first())->Value();
    QList<Variant> values;
    for (const QString& n : names)
        values.append(ParamByName(n)->Value());
    return VarArrayOf(values);
}

QString TParams::ParseSQL(const QString& SQL, bool DoCreate) {
    TParsedSQL parsed = ParseParamMarkers(SQL);
    if (DoCreate) {
        // Values are collected as plain copies first, because Assign clears the collection and the
        // old items are gone by then.
        TParamList kept;
        for (const QString& name : parsed.Names) {
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const TParamValue& v) {
                return v.Name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (seen)
                continue;
            const TParam* old = FindParam(name);
            kept.push_back(old ? TParamValue{name, old->DataType(), old->ParamType(), old->Value()}
                               : TParamValue{name, ftUnknown, ptInput, Null()});
        }
        Assign(kept);
    }
    return parsed.Text;
}

TParamList TParams::ToList() const {
    TParamList list;
    for (int i = 0; i < Count(); ++i) {
        const TParam* p = Items(i);
        list.push_back({p->Name(), p->DataType(), p->ParamType(), p->Value()});
    }
    return list;
}

void TParams::Assign(const TParamList& Params) {
    Clear();
    for (const TParamValue& v : Params) {
        TParam* p = CreateParam(v.DataType, v.Name, v.ParamType);
        p->SetValue(v.Value);
    }
}

void TParams::Assign(TPersistent* Source) {
    if (auto* source = qobject_cast<TParams*>(Source))
        Assign(source->ToList());
    else
        TOwnedCollection::Assign(Source);
}

// Names without a match are skipped. A name repeated in Params writes the same parameter again, so
// the last value stands.
void TParams::AssignValues(const TParamList& Params) {
    for (const TParamValue& v : Params)
        if (TParam* p = FindParam(v.Name))
            p->SetValue(v.Value);
}

// Order matters, and names compare with letter case here, unlike in FindParam; ParamType and Bound
// are left out. Other must not be null.
bool TParams::IsEqual(const TParams* Other) const {
    if (Other->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TParam *a = Items(i), *b = Other->Items(i);
        if (a->Name() != b->Name() || a->DataType() != b->DataType() || !(a->Value() == b->Value()))
            return false;
    }
    return true;
}

}  // namespace vcl
