/*
 * Writes remotable objects and variants into SOAP envelopes and reads them back, over a pugixml
 * document. Both directions run through the object's own DefineMembers: WriteMembers passes it a
 * TMemberWriter that appends an element for a specified member, ReadMembers a TMemberReader that
 * looks the element up and sets the field. Names come from the operation's parts or from the type
 * registry, so external names apply only if they are registered before the message is handled.
 * Writing declares namespaces on the envelope, while reading compares local names only. Text that
 * does not convert raises ESOAPDomConvertError, and a fault from the service becomes an
 * ERemotableException.
 */
#include "platform/soap/SOAPEnvelope.h"

#include "platform/soap/RemotableRegistry.h"
#include "platform/soap/SOAPExceptions.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <sstream>
#include <typeindex>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Callers pass constData() of this temporary straight to pugixml. That holds because the temporary
// lives to the end of the full expression and pugixml copies names and values.
QByteArray Utf8(const QString& Text) { return Text.toUtf8(); }
QString FromUtf8(const char* Text) { return QString::fromUtf8(Text); }

// Being noreturn, it lets functions such as ReadBoolean end in a call to it without a return
// value.
[[noreturn]] void ConvertError(const QString& Message) { throw ESOAPDomConvertError(Message); }

// typeid on a reference to a polymorphic object gives its dynamic type, so a derived object held
// through a base pointer finds its own registration. Null for an unregistered class; callers then
// use the code names and the enclosing namespace.
const TRemotableTypeInfo* TypeOf(const TRemotable& Object) {
    return RemClassRegistry().Find(std::type_index(typeid(Object)));
}

// The element name and namespace of a member: the operation's part when there is one, else the
// external name its type registered.
struct TMemberName {
    QString Name;
    QString Namespace;
};

// The part wins over the type's registration. A part with Name "Request" and ExternalName "req"
// gives "req"; without a part, the type's external name is used, and without a registered type the
// code name. An empty part namespace falls back to the enclosing one.
TMemberName NameOf(const TMemberInfo& Info, const TRemotableTypeInfo* Type, const TOperationInfo* Parts,
                   const QString& Namespace) {
    if (Parts)
        if (const TPartInfo* part = Parts->FindPart(Info.Name))
            return {part->ElementName(), part->Namespace.isEmpty() ? Namespace : part->Namespace};
    return {Type ? Type->ExternalPropName(Info.Name) : Info.Name, Namespace};
}

QString ArrayItemName(const TMemberInfo& Info, const TRemotableTypeInfo* Type) {
    return Type ? Type->ArrayItemNames.value(Info.Name, u"anyType"_s) : u"anyType"_s;
}

QString DoubleText(double Value) {
    if (std::isnan(Value)) return u"NaN"_s;
    if (std::isinf(Value)) return Value > 0 ? u"INF"_s : u"-INF"_s;
    // The shortest text that reads back as the same double: 0.1 gives "0.1", not a long row of
    // digits.
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

// The XML schema type of a variant and its text.
std::pair<QString, QString> SchemaValue(const Variant& Value) {
    switch (Value.VarType()) {
        case varSmallint: return {u"short"_s, QString::number(Value.AsInteger())};
        case varInteger: return {u"int"_s, QString::number(Value.AsInteger())};
        case varShortInt: return {u"byte"_s, QString::number(Value.AsInteger())};
        case varByte: return {u"unsignedByte"_s, QString::number(Value.AsInteger())};
        case varWord: return {u"unsignedShort"_s, QString::number(Value.AsInteger())};
        case varLongWord: return {u"unsignedInt"_s, QString::number(Value.AsInt64())};
        case varInt64: return {u"long"_s, QString::number(Value.AsInt64())};
        // The cast brings back values above the signed range: an AsInt64 result of -1 is written
        // as 18446744073709551615.
        case varUInt64: return {u"unsignedLong"_s, QString::number(quint64(Value.AsInt64()))};
        case varSingle: return {u"float"_s, DoubleText(Value.AsDouble())};
        case varDouble: return {u"double"_s, DoubleText(Value.AsDouble())};
        // Fixed notation, since an XML schema decimal allows no exponent: 12.5 is written as
        // "12.5000".
        case varCurrency: return {u"decimal"_s, QString::number(Value.AsCurrency().ToDouble(), 'f', 4)};
        case varBoolean: return {u"boolean"_s, Value.AsBoolean() ? u"true"_s : u"false"_s};
        case varDate:
            return {u"dateTime"_s, Value.ToQVariant().toDateTime().toString(Qt::ISODateWithMs)};
        case varOleStr:
        case varString:
        case varUString: return {u"string"_s, Value.AsString()};
        default: ConvertError(u"A value of type "_s + VarTypeAsText(Value.VarType()) + u" cannot travel in a SOAP message"_s);
    }
}

// Low and High are inclusive. The range is checked before callers narrow the result, so "300" for
// an unsignedByte raises instead of wrapping to 44. White space around the number is ignored; an
// empty text raises.
qint64 ReadInteger(const QString& Text, qint64 Low, qint64 High) {
    bool ok = false;
    const qint64 value = Text.trimmed().toLongLong(&ok);
    if (!ok || value < Low || value > High) ConvertError(u"'"_s + Text + u"' is not a valid integer value"_s);
    return value;
}

double ReadDouble(const QString& Text) {
    const QString t = Text.trimmed();
    if (t == u"INF"_s) return std::numeric_limits<double>::infinity();
    if (t == u"-INF"_s) return -std::numeric_limits<double>::infinity();
    if (t == u"NaN"_s) return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) ConvertError(u"'"_s + Text + u"' is not a valid floating point value"_s);
    return value;
}

// The match is case-sensitive, so "True" raises.
bool ReadBoolean(const QString& Text) {
    const QString t = Text.trimmed();
    if (t == u"true"_s || t == u"1"_s) return true;
    if (t == u"false"_s || t == u"0"_s) return false;
    ConvertError(u"'"_s + Text + u"' is not a valid boolean value"_s);
}

Variant ReadDateTime(const QString& Text) {
    const QDateTime value = QDateTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
    if (!value.isValid()) ConvertError(u"'"_s + Text + u"' is not a valid date and time"_s);
    return Variant::FromQVariant(QVariant(value));
}

// A variant from its XML schema type name (without prefix) and text.
Variant SchemaVariant(const QString& Type, const QString& Text) {
    // Held in 64 bits so that the bounds built from it do not overflow: -i32 - 1 is -2147483648
    // and 2 * i32 + 1 is 4294967295.
    constexpr qint64 i32 = std::numeric_limits<qint32>::max();
    if (Type == u"short"_s) return Variant(short(ReadInteger(Text, -32768, 32767)));
    if (Type == u"int"_s) return Variant(int(ReadInteger(Text, -i32 - 1, i32)));
    if (Type == u"byte"_s) return Variant(static_cast<signed char>(ReadInteger(Text, -128, 127)));
    if (Type == u"unsignedByte"_s) return Variant(static_cast<unsigned char>(ReadInteger(Text, 0, 255)));
    if (Type == u"unsignedShort"_s) return Variant(static_cast<unsigned short>(ReadInteger(Text, 0, 65535)));
    if (Type == u"unsignedInt"_s) return Variant(static_cast<unsigned int>(ReadInteger(Text, 0, 2 * i32 + 1)));
    if (Type == u"long"_s)
        return Variant(static_cast<long long>(ReadInteger(Text, std::numeric_limits<qint64>::min(),
                                                          std::numeric_limits<qint64>::max())));
    // Parsed apart from the others because ReadInteger works in qint64, which ends at
    // 9223372036854775807, half of this type's range.
    if (Type == u"unsignedLong"_s) {
        bool ok = false;
        const qulonglong value = Text.trimmed().toULongLong(&ok);
        if (!ok) ConvertError(u"'"_s + Text + u"' is not a valid integer value"_s);
        return Variant(static_cast<unsigned long long>(value));
    }
    if (Type == u"float"_s) return Variant(float(ReadDouble(Text)));
    if (Type == u"double"_s) return Variant(ReadDouble(Text));
    if (Type == u"decimal"_s) return Variant(Currency::FromDouble(ReadDouble(Text)));
    if (Type == u"boolean"_s) return Variant(ReadBoolean(Text));
    if (Type == u"dateTime"_s) return ReadDateTime(Text);
    // An unknown type, or an element without a type attribute, keeps its text untrimmed as a
    // string.
    return Variant(Text);
}

// "xsd:int" gives "int". Without a colon lastIndexOf answers -1, so mid starts at 0 and the whole
// name is kept.
QString LocalPart(const QString& QualifiedName) { return QualifiedName.mid(QualifiedName.lastIndexOf(u':') + 1); }

QString SchemaTypeOf(pugi::xml_node Element) {
    for (pugi::xml_attribute attribute : Element.attributes())
        if (LocalPart(FromUtf8(attribute.name())) == u"type"_s) return LocalPart(FromUtf8(attribute.value()));
    return {};
}

// Appends the elements in the order in which DefineMembers visits the members. It refers to the
// envelope writer without owning it, so it must not outlive the WriteMembers call that makes it.
class TMemberWriter final : public TMemberFiler {
public:
    TMemberWriter(TSOAPEnvelopeWriter& Writer, pugi::xml_node Element, const TRemotable& Object,
                  const QString& Namespace, const TOperationInfo* Parts)
        : FWriter(Writer), FElement(Element), FType(TypeOf(Object)), FNamespace(Namespace), FParts(Parts) {}

    void Member(const TMemberInfo& Info, QString& Value, bool& Specified) override {
        // An empty but specified string still gives an empty element, because Open adds the
        // element before SetText looks at the text.
        if (Specified) TSOAPEnvelopeWriter::SetText(Open(Info), Value);
    }
    void Member(const TMemberInfo& Info, qint32& Value, bool& Specified) override {
        if (Specified) TSOAPEnvelopeWriter::SetText(Open(Info), QString::number(Value));
    }
    void Member(const TMemberInfo& Info, qint64& Value, bool& Specified) override {
        if (Specified) TSOAPEnvelopeWriter::SetText(Open(Info), QString::number(Value));
    }
    void Member(const TMemberInfo& Info, TByteDynArray& Value, bool& Specified) override {
        if (Specified) TSOAPEnvelopeWriter::SetText(Open(Info), QString::fromLatin1(Value.toBase64()));
    }
    void Member(const TMemberInfo& Info, TVariantDynArray& Value, bool& Specified) override {
        if (!Specified) return;
        const pugi::xml_node element = Open(Info);
        // The items take the namespace registered for the array type, which may differ from that
        // of the member element around them.
        const TRemotableTypeInfo* array = RemClassRegistry().FindXSInfo(Info.TypeName);
        const QString itemNamespace = array ? array->URI : FNamespace;
        const QString itemName = ArrayItemName(Info, FType);
        for (const Variant& item : Value) FWriter.WriteVariant(FWriter.AddElement(element, itemNamespace, itemName), item);
    }
    void Enum(const TMemberInfo& Info, int& Value, bool& Specified, const QStringList& Names) override {
        if (!Specified) return;
        // Checked before Open and before Names.at, which requires an index within the list: three
        // names allow the ordinals 0 to 2.
        if (Value < 0 || Value >= Names.size())
            ConvertError(u"Invalid value "_s + QString::number(Value) + u" for "_s + Info.Name);
        TSOAPEnvelopeWriter::SetText(Open(Info), Names.at(Value));
    }
    void Object(const TMemberInfo& Info, const TObjectSlot& Slot, bool& Specified) override {
        if (!Specified) return;
        const pugi::xml_node element = Open(Info);
        const TRemotable* object = Slot.Get();
        // A specified member without an object travels as nil; an unspecified one leaves no
        // element at all. The reader keeps the two cases apart through Specified.
        if (!object) return FWriter.SetNil(element);
        const TRemotableTypeInfo* type = TypeOf(*object);
        // The nested object gets its own type's namespace. The parts are not passed on, since they
        // name the operation's members and not those of objects inside them.
        FWriter.WriteMembers(element, *object, type ? type->URI : FNamespace);
    }

private:
    // Each call appends a new element, so a member must call it once only.
    pugi::xml_node Open(const TMemberInfo& Info) {
        const TMemberName name = NameOf(Info, FType, FParts, FNamespace);
        return FWriter.AddElement(FElement, name.Namespace, name.Name);
    }

    TSOAPEnvelopeWriter& FWriter;
    pugi::xml_node FElement;
    const TRemotableTypeInfo* FType;
    QString FNamespace;
    const TOperationInfo* FParts;
};

// Looks members up by name, so the order of elements in the message does not matter and unknown
// elements are ignored. A member that is absent or nil keeps the value it had.
class TMemberReader final : public TMemberFiler {
public:
    TMemberReader(pugi::xml_node Element, const TRemotable& Object, const TOperationInfo* Parts)
        : FElement(Element), FType(TypeOf(Object)), FParts(Parts) {}

    void Member(const TMemberInfo& Info, QString& Value, bool& Specified) override {
        if (const pugi::xml_node e = Find(Info, Specified)) Value = TSOAPEnvelopeReader::Text(e);
    }
    void Member(const TMemberInfo& Info, qint32& Value, bool& Specified) override {
        constexpr qint64 high = std::numeric_limits<qint32>::max();
        if (const pugi::xml_node e = Find(Info, Specified))
            Value = qint32(ReadInteger(TSOAPEnvelopeReader::Text(e), -high - 1, high));
    }
    void Member(const TMemberInfo& Info, qint64& Value, bool& Specified) override {
        if (const pugi::xml_node e = Find(Info, Specified))
            Value = ReadInteger(TSOAPEnvelopeReader::Text(e), std::numeric_limits<qint64>::min(),
                                std::numeric_limits<qint64>::max());
    }
    void Member(const TMemberInfo& Info, TByteDynArray& Value, bool& Specified) override {
        const pugi::xml_node e = Find(Info, Specified);
        if (!e) return;
        // Only the ends are trimmed. A wrong character raises instead of being skipped, which
        // would give shortened or shifted bytes.
        auto decoded = QByteArray::fromBase64Encoding(TSOAPEnvelopeReader::Text(e).trimmed().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) ConvertError(u"Invalid base64 text in "_s + Info.Name);
        Value = *decoded;
    }
    void Member(const TMemberInfo& Info, TVariantDynArray& Value, bool& Specified) override {
        const pugi::xml_node e = Find(Info, Specified);
        if (!e) return;
        // Cleared only once an element is found, so the items replace the old list instead of
        // adding to it. An empty element gives an empty list.
        Value.clear();
        for (pugi::xml_node item : e.children())
            if (item.type() == pugi::node_element) Value.append(TSOAPEnvelopeReader::ReadVariant(item));
    }
    void Enum(const TMemberInfo& Info, int& Value, bool& Specified, const QStringList& Names) override {
        const pugi::xml_node e = Find(Info, Specified);
        if (!e) return;
        const QString text = TSOAPEnvelopeReader::Text(e).trimmed();
        // The position in Names is the ordinal: with the names "Low" and "High", the text "High"
        // gives 1. indexOf answers -1 for an unknown text.
        Value = int(Names.indexOf(text));
        if (Value < 0) ConvertError(u"'"_s + text + u"' is not a valid value of "_s + Info.Name);
    }
    void Object(const TMemberInfo& Info, const TObjectSlot& Slot, bool& Specified) override {
        // Create runs only when there is an element to read, and it replaces the old object, so no
        // nested value from an earlier read survives. A nil element leaves the old object in
        // place.
        if (const pugi::xml_node e = Find(Info, Specified)) TSOAPEnvelopeReader::ReadMembers(e, *Slot.Create());
    }

private:
    // The member's element, marking the member present; null (and the member left as it is)
    // when absent or nil.
    pugi::xml_node Find(const TMemberInfo& Info, bool& Specified) const {
        // The namespace is left empty because only the name is used: Child compares local names,
        // whatever prefix the peer chose.
        const pugi::xml_node e = TSOAPEnvelopeReader::Child(FElement, NameOf(Info, FType, FParts, {}).Name);
        if (!e) return {};
        // Set before the nil test, so a nil member counts as specified although its value is not
        // touched.
        Specified = true;
        return TSOAPEnvelopeReader::IsNil(e) ? pugi::xml_node() : e;
    }

    pugi::xml_node FElement;
    const TRemotableTypeInfo* FType;
    const TOperationInfo* FParts;
};

class TByteArrayWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
    QByteArray Bytes;
};

}  // namespace

TSOAPEnvelopeWriter::TSOAPEnvelopeWriter() {
    FEnvelope = FDocument.append_child("SOAP-ENV:Envelope");
    const std::pair<const char16_t*, QString> fixed[] = {
        {SSoapEnvelopeNS, u"SOAP-ENV"_s}, {SXMLSchemaNS, u"xsd"_s}, {SXMLSchemaInstNS, u"xsi"_s}};
    // These prefixes must be known before the Body is added below: AddElement would otherwise make
    // up a new prefix for the envelope namespace.
    for (const auto& [uri, prefix] : fixed) {
        FPrefixes.insert(QString::fromUtf16(uri), prefix);
        FEnvelope.append_attribute(Utf8(u"xmlns:"_s + prefix).constData()) = Utf8(QString::fromUtf16(uri)).constData();
    }
    FBody = AddElement(FEnvelope, QString::fromUtf16(SSoapEnvelopeNS), u"Body"_s);
}

// Each namespace is declared once, on the root, so its prefix is valid in every element below. An
// empty namespace gives no prefix.
QString TSOAPEnvelopeWriter::Prefix(const QString& Namespace) {
    if (Namespace.isEmpty()) return {};
    auto it = FPrefixes.constFind(Namespace);
    if (it != FPrefixes.cend()) return it.value();
    // The three fixed prefixes are in the map already, so the first new namespace gets 3 - 2,
    // "ns1", and the next one "ns2".
    const QString prefix = u"ns"_s + QString::number(FPrefixes.size() - 2);
    FPrefixes.insert(Namespace, prefix);
    FEnvelope.append_attribute(Utf8(u"xmlns:"_s + prefix).constData()) = Utf8(Namespace).constData();
    return prefix;
}

pugi::xml_node TSOAPEnvelopeWriter::AddElement(pugi::xml_node Parent, const QString& Namespace, const QString& Name) {
    const QString prefix = Prefix(Namespace);
    return Parent.append_child(Utf8(prefix.isEmpty() ? Name : prefix + u':' + Name).constData());
}

void TSOAPEnvelopeWriter::SetText(pugi::xml_node Element, const QString& Text) {
    // pugixml escapes characters such as the ampersand when it saves, so the text goes in as it
    // is.
    if (!Text.isEmpty()) Element.append_child(pugi::node_pcdata).set_value(Utf8(Text).constData());
}

void TSOAPEnvelopeWriter::SetNil(pugi::xml_node Element) {
    Element.append_attribute(Utf8(Prefix(QString::fromUtf16(SXMLSchemaInstNS)) + u":nil"_s).constData()) = "true";
}

void TSOAPEnvelopeWriter::WriteMembers(pugi::xml_node Element, const TRemotable& Object, const QString& Namespace,
                                       const TOperationInfo* Parts) {
    TMemberWriter writer(*this, Element, Object, Namespace, Parts);
    // Writing only reads the fields: the one member description serves both directions.
    const_cast<TRemotable&>(Object).DefineMembers(writer);
}

void TSOAPEnvelopeWriter::WriteVariant(pugi::xml_node Element, const Variant& Value) {
    // An empty variant and a Null one both travel as nil, and ReadVariant answers Null for either.
    if (VarIsEmpty(Value) || VarIsNull(Value)) return SetNil(Element);
    const auto [type, text] = SchemaValue(Value);
    // The attribute's value holds a prefix too, as in "xsd:int", so the schema namespace must be
    // declared on the envelope, not just that of the attribute.
    Element.append_attribute(Utf8(Prefix(QString::fromUtf16(SXMLSchemaInstNS)) + u":type"_s).constData()) =
        Utf8(Prefix(QString::fromUtf16(SXMLSchemaNS)) + u':' + type).constData();
    SetText(Element, text);
}

void TSOAPEnvelopeWriter::WriteFault(const QString& FaultCode, const QString& FaultString) {
    pugi::xml_node fault = AddElement(FBody, QString::fromUtf16(SSoapEnvelopeNS), u"Fault"_s);
    // Added without a prefix because SOAP 1.1 leaves the children of a fault unqualified.
    SetText(fault.append_child("faultcode"), FaultCode);
    SetText(fault.append_child("faultstring"), FaultString);
}

QByteArray TSOAPEnvelopeWriter::ToXml() const {
    TByteArrayWriter writer;
    FDocument.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // pugixml's own declaration is switched off above, so that this one, which names the encoding,
    // is the only one.
    return R"(<?xml version="1.0" encoding="utf-8"?>)" + writer.Bytes;
}

// Takes a copy of the bytes into FDocument, so Xml need not outlive the reader; FBody points into
// that document. Text made only of white space is kept when it is the sole content of its element,
// so a string of two spaces survives.
TSOAPEnvelopeReader::TSOAPEnvelopeReader(const QByteArray& Xml) {
    // Line ends stay as sent: the writer leaves a CR in a text as it is.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
    const pugi::xml_parse_result parsed =
        FDocument.load_buffer(Xml.constData(), size_t(Xml.size()), options, pugi::encoding_auto);
    if (!parsed) ConvertError(u"The message is not XML: "_s + FromUtf8(parsed.description()));
    const pugi::xml_node envelope = FDocument.document_element();
    // The namespace is not compared, so SOAP 1.1 and 1.2 envelopes both pass.
    if (LocalName(envelope) != u"Envelope"_s) ConvertError(u"The message is not a SOAP envelope"_s);
    FBody = Child(envelope, u"Body"_s);
    if (!FBody) ConvertError(u"The SOAP envelope has no body"_s);
}

// Skips text between the elements and answers a null node for an empty body. IsFault is then
// false, since a null node has an empty name.
pugi::xml_node TSOAPEnvelopeReader::BodyElement() const {
    for (pugi::xml_node child : FBody.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

bool TSOAPEnvelopeReader::IsFault() const { return LocalName(BodyElement()) == u"Fault"_s; }

void TSOAPEnvelopeReader::RaiseFault() const {
    // Missing children need no tests here: Child on a null node answers a null node, and Text of
    // that is empty. This is what lets the chained look-ups, such as Code then Value, fall through
    // to the next choice.
    const pugi::xml_node fault = BodyElement();
    // SOAP 1.1 names first, then the SOAP 1.2 ones.
    QString code = Text(Child(fault, u"faultcode"_s)), message = Text(Child(fault, u"faultstring"_s));
    QString actor = Text(Child(fault, u"faultactor"_s));
    pugi::xml_node detail = Child(fault, u"detail"_s);
    if (code.isEmpty()) code = Text(Child(Child(fault, u"Code"_s), u"Value"_s));
    if (message.isEmpty()) message = Text(Child(Child(fault, u"Reason"_s), u"Text"_s));
    if (actor.isEmpty()) actor = Text(Child(fault, u"Role"_s));
    if (!detail) detail = Child(fault, u"Detail"_s);
    std::ostringstream inner;
    // The detail's children are kept as raw XML, one after another, for the caller to interpret.
    for (pugi::xml_node child : detail.children()) child.print(inner, "", pugi::format_raw);
    if (message.isEmpty()) message = u"The service answered a fault without a message"_s;
    throw ERemotableException(message.trimmed(), code.trimmed(), actor.trimmed(), QString::fromStdString(inner.str()));
}

// Members are set one by one, so when a value fails to convert, Object keeps those read before it.
void TSOAPEnvelopeReader::ReadMembers(pugi::xml_node Element, TRemotable& Object, const TOperationInfo* Parts) {
    TMemberReader reader(Element, Object, Parts);
    Object.DefineMembers(reader);
}

Variant TSOAPEnvelopeReader::ReadVariant(pugi::xml_node Element) {
    if (IsNil(Element)) return Null();
    // Any child element means a structured value, which is refused here because reading only its
    // text would lose its content.
    for (pugi::xml_node child : Element.children())
        if (child.type() == pugi::node_element) ConvertError(u"Arrays inside arrays are not supported"_s);
    return SchemaVariant(SchemaTypeOf(Element), Text(Element));
}

QString TSOAPEnvelopeReader::LocalName(pugi::xml_node Element) { return LocalPart(FromUtf8(Element.name())); }

// Searches direct children only, and the first match wins when a name occurs twice. Null when
// there is none.
pugi::xml_node TSOAPEnvelopeReader::Child(pugi::xml_node Parent, const QString& Name) {
    for (pugi::xml_node child : Parent.children())
        if (child.type() == pugi::node_element && LocalName(child) == Name) return child;
    return {};
}

QString TSOAPEnvelopeReader::Text(pugi::xml_node Element) {
    const pugi::xml_node first = Element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return QString::fromUtf8(first.value());  // one text: no copy to join
    // Text may come in several nodes, for instance "ab" followed by a CDATA section with "cd",
    // which gives "abcd". Text inside child elements is left out.
    QByteArray text;
    for (pugi::xml_node child : Element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return QString::fromUtf8(text);
}

bool TSOAPEnvelopeReader::IsNil(pugi::xml_node Element) {
    for (pugi::xml_attribute attribute : Element.attributes())
        if (LocalPart(FromUtf8(attribute.name())) == u"nil"_s) {
            // The first attribute with this local name decides; a value of "false" means the
            // element has content to read.
            const QString value = FromUtf8(attribute.value()).trimmed();
            return value == u"true"_s || value == u"1"_s;
        }
    return false;
}

}  // namespace vcl
