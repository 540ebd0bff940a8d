#include "platform/com/ComWire.h"

#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

constexpr int MaxDepth = 32;  // arrays of arrays; deeper input is refused, never a stack overflow

const QString WireNS = QString::fromUtf16(SComWireNS);

[[noreturn]] void WireError(const QString& Why) { throw EOleError(u"Invalid network message: "_s + Why); }

// Characters an XML 1.0 text cannot hold as they are.
bool TravelsAsText(const QString& Text) {
    const auto* c = reinterpret_cast<const char16_t*>(Text.constData());
    const char16_t* const end = c + Text.size();
    for (; c < end; ++c) {
        if (*c >= 0x20 && *c < 0xD800) continue;  // most characters
        if (*c < 0x20) {
            if (*c != u'\t' && *c != u'\n' && *c != u'\r') return false;
        } else if (*c >= 0xE000) {
            if (*c >= 0xFFFE) return false;
        } else if (*c < 0xDC00 && c + 1 < end && c[1] >= 0xDC00 && c[1] < 0xE000) {
            ++c;  // a surrogate pair
        } else {
            return false;
        }
    }
    return true;
}

// Markup such as a data packet travels as it is, in a CDATA section, instead of escaped.
void WriteMarkup(pugi::xml_node Element, const QString& Text) {
    const QByteArray bytes = Text.toUtf8();
    Element.append_child(pugi::node_cdata).set_value(bytes.constData(), size_t(bytes.size()));
}

QString RealText(double Value) { return QString::number(Value, 'g', QLocale::FloatingPointShortest); }

void WriteValue(TSOAPEnvelopeWriter& W, pugi::xml_node Parent, const Variant& Value, int Depth = 0) {
    if (Depth > MaxDepth) WireError(u"arrays nested too deeply"_s);
    pugi::xml_node e = W.AddElement(Parent, WireNS, u"V"_s);
    const TVarType type = Value.VarType();
    e.append_attribute("t").set_value(QString::number(type, 16).toLatin1().constData());
    if (VarIsArray(Value)) {
        const int low = VarArrayLowBound(Value), high = VarArrayHighBound(Value);
        e.append_attribute("lo").set_value(low);
        for (int i = low; i <= high; ++i) WriteValue(W, e, Value[i], Depth + 1);
        return;
    }
    QString text;
    switch (type) {
        case varEmpty:
        case varNull: return;
        case varSingle:
        case varDouble: text = RealText(Value.AsDouble()); break;
        case varDate: text = RealText(Value.AsDate()); break;
        case varCurrency: text = QString::number(Value.AsCurrency().Scaled()); break;
        case varBoolean: text = Value.AsBoolean() ? u"1"_s : u"0"_s; break;
        case varUInt64: text = QString::number(Value.ToQVariant().toULongLong()); break;
        case varOleStr:
        case varString:
        case varUString:
            text = Value.AsString();
            if (!TravelsAsText(text)) {
                e.append_attribute("b64").set_value("1");
                text = QString::fromLatin1(text.toUtf8().toBase64());
            } else if (text.contains(u'<') || text.contains(u'&')) {
                return WriteMarkup(e, text);
            }
            break;
        default:
            if (!VarTypeIsIntegral(type)) throw EOleError(u"A value of type "_s + VarTypeAsText(type) + u" cannot travel over the network"_s);
            text = QString::number(Value.AsInt64());
    }
    TSOAPEnvelopeWriter::SetText(e, text);
}

double ReadReal(const QString& Text) {
    bool ok = false;
    const double value = Text.toDouble(&ok);
    if (!ok) WireError(u"'"_s + Text + u"' is not a number"_s);
    return value;
}

qint64 ReadInt(const QString& Text) {
    bool ok = false;
    const qint64 value = Text.toLongLong(&ok);
    if (!ok) WireError(u"'"_s + Text + u"' is not an integer"_s);
    return value;
}

Variant ReadValue(pugi::xml_node E, int Depth = 0) {
    if (Depth > MaxDepth) WireError(u"arrays nested too deeply"_s);
    if (TSOAPEnvelopeReader::LocalName(E) != u"V"_s) WireError(u"a value was expected"_s);
    bool ok = false;
    const uint code = QString::fromUtf8(E.attribute("t").value()).toUInt(&ok, 16);
    if (!ok || code > 0xFFFF) WireError(u"a value without its type"_s);
    const TVarType type = TVarType(code);
    if (type == (varArray | varVariant)) {
        const int low = E.attribute("lo").as_int();
        QList<Variant> items;
        for (pugi::xml_node child : E.children())
            if (child.type() == pugi::node_element) items.append(ReadValue(child, Depth + 1));
        Variant array = VarArrayCreate({low, int(low + items.size() - 1)}, varVariant);
        for (int i = 0; i < items.size(); ++i) array[low + i] = items[i];
        return array;
    }
    QString text = TSOAPEnvelopeReader::Text(E);
    switch (type) {
        case varEmpty: return Unassigned();
        case varNull: return Null();
        case varSingle: return Variant(float(ReadReal(text)));
        case varDouble: return Variant(ReadReal(text));
        case varDate: return Variant::FromDate(ReadReal(text));
        case varCurrency: return Variant(Currency::FromScaled(ReadInt(text)));
        case varBoolean: return Variant(text == u"1"_s);
        case varUInt64: {
            const qulonglong value = text.toULongLong(&ok);
            if (!ok) WireError(u"'"_s + text + u"' is not an integer"_s);
            return Variant(static_cast<unsigned long long>(value));
        }
        case varOleStr:
        case varString:
        case varUString:
            if (E.attribute("b64").as_bool()) {
                auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) WireError(u"invalid base64 text"_s);
                text = QString::fromUtf8(*decoded);
            }
            return Variant::FromString(text, type);
        default:
            if (!VarTypeIsIntegral(type)) WireError(u"a value of type "_s + VarTypeAsText(type));
            return VarAsType(Variant(static_cast<long long>(ReadInt(text))), type);
    }
}

QByteArray Request(const QString& Operation, const std::function<void(TSOAPEnvelopeWriter&, pugi::xml_node)>& Fill) {
    TSOAPEnvelopeWriter writer;
    const pugi::xml_node op = writer.AddElement(writer.Body(), WireNS, Operation);
    Fill(writer, op);
    return writer.ToXml();
}

void AddText(TSOAPEnvelopeWriter& W, pugi::xml_node Parent, const QString& Name, const QString& Text) {
    TSOAPEnvelopeWriter::SetText(W.AddElement(Parent, WireNS, Name), Text);
}

QStringList Objects(pugi::xml_node Op) {
    QStringList objects;
    for (pugi::xml_node child : Op.children())
        if (TSOAPEnvelopeReader::LocalName(child) == u"Object"_s) objects.append(TSOAPEnvelopeReader::Text(child));
    return objects;
}

std::vector<Variant> Values(pugi::xml_node Parent) {
    std::vector<Variant> values;
    for (pugi::xml_node child : Parent.children())
        if (child.type() == pugi::node_element) values.push_back(ReadValue(child));
    return values;
}

// The operation element of a reply; the server's error raised as the class it had there.
pugi::xml_node ReplyBody(const TSOAPEnvelopeReader& Reader, const QString& Operation) {
    if (Reader.IsFault()) {
        try {
            Reader.RaiseFault();
        } catch (const ERemotableException& E) {
            const pugi::xml_node error = Reader.BodyElement().child("detail").first_child();
            const QString kind = QString::fromUtf8(error.attribute("class").value());
            const HRESULT code = HRESULT(error.attribute("code").as_llong(E_FAIL));
            const QString source = QString::fromUtf8(error.attribute("source").value());
            if (kind == u"EOleException"_s) throw EOleException(E.Message(), source);
            if (kind == u"EOleSysError"_s) throw EOleSysError(E.Message(), code);
            throw EOleError(E.Message());
        }
    }
    const pugi::xml_node op = Reader.BodyElement();
    if (TSOAPEnvelopeReader::LocalName(op) != Operation + u"Response"_s) WireError(u"an unexpected reply"_s);
    return op;
}

std::unique_ptr<TSOAPEnvelopeReader> Parse(const QByteArray& Xml) {
    try {
        return std::make_unique<TSOAPEnvelopeReader>(Xml);
    } catch (const ESOAPDomConvertError& E) {
        WireError(E.Message());
    }
}

}  // namespace

QByteArray CreateInstanceRequest(const TGUID& ClassID) {
    return Request(u"CreateInstance"_s, [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) {
        AddText(W, Op, u"ClassID"_s, GUIDToString(ClassID));
    });
}

QByteArray InvokeRequest(const QString& Object, const QString& Method, const TVariantArgs& Args) {
    return Request(u"Invoke"_s, [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) {
        AddText(W, Op, u"Object"_s, Object);
        AddText(W, Op, u"Method"_s, Method);
        const pugi::xml_node args = W.AddElement(Op, WireNS, u"Args"_s);
        for (const VariantRef& arg : Args) WriteValue(W, args, *arg);
    });
}

QByteArray ReleaseRequest(const QString& Object) {
    return Request(u"Release"_s, [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) { AddText(W, Op, u"Object"_s, Object); });
}

QByteArray PingRequest(const QStringList& Objects) {
    return Request(u"Ping"_s, [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) {
        for (const QString& object : Objects) AddText(W, Op, u"Object"_s, object);
    });
}

TComWireRequest ReadComRequest(const QByteArray& Xml) {
    const auto reader = Parse(Xml);
    const pugi::xml_node op = reader->BodyElement();
    const QString name = TSOAPEnvelopeReader::LocalName(op);
    TComWireRequest request;
    request.Objects = Objects(op);
    if (name == u"CreateInstance"_s) {
        request.Kind = TComWireRequest::CreateInstance;
        try {
            request.ClassID = StringToGUID(TSOAPEnvelopeReader::Text(TSOAPEnvelopeReader::Child(op, u"ClassID"_s)));
        } catch (const EConvertError&) {
            WireError(u"an invalid class id"_s);
        }
    } else if (name == u"Invoke"_s || name == u"Release"_s) {
        request.Kind = name == u"Invoke"_s ? TComWireRequest::Invoke : TComWireRequest::Release;
        if (request.Objects.size() != 1) WireError(u"one object was expected"_s);
        request.Method = TSOAPEnvelopeReader::Text(TSOAPEnvelopeReader::Child(op, u"Method"_s));
        request.Args = Values(TSOAPEnvelopeReader::Child(op, u"Args"_s));
        if (request.Kind == TComWireRequest::Invoke && request.Method.isEmpty()) WireError(u"no method"_s);
    } else if (name == u"Ping"_s) {
        request.Kind = TComWireRequest::Ping;
    } else {
        WireError(u"unknown operation '"_s + name + u"'"_s);
    }
    return request;
}

QByteArray CreateInstanceReply(const QString& Object) {
    return Request(u"CreateInstanceResponse"_s,
                   [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) { AddText(W, Op, u"Object"_s, Object); });
}

QByteArray InvokeReply(const Variant& Result, const std::vector<Variant>& Args) {
    return Request(u"InvokeResponse"_s, [&](TSOAPEnvelopeWriter& W, pugi::xml_node Op) {
        WriteValue(W, W.AddElement(Op, WireNS, u"Result"_s), Result);
        const pugi::xml_node args = W.AddElement(Op, WireNS, u"Args"_s);
        for (const Variant& arg : Args) WriteValue(W, args, arg);
    });
}

QByteArray EmptyReply(const QString& Operation) {
    return Request(Operation + u"Response"_s, [](TSOAPEnvelopeWriter&, pugi::xml_node) {});
}

QByteArray ErrorReply(const Exception& E) {
    TSOAPEnvelopeWriter writer;
    writer.WriteFault(u"Server"_s, E.Message());
    pugi::xml_node fault = writer.Body().first_child();
    pugi::xml_node error = fault.append_child("detail").append_child("Error");
    error.append_attribute("class").set_value(E.ClassName().toUtf8().constData());
    if (const auto* sys = dynamic_cast<const EOleSysError*>(&E)) error.append_attribute("code").set_value(sys->ErrorCode());
    if (const auto* ole = dynamic_cast<const EOleException*>(&E))
        error.append_attribute("source").set_value(ole->Source().toUtf8().constData());
    return writer.ToXml();
}

QString ReadCreateInstanceReply(const QByteArray& Xml) {
    const auto reader = Parse(Xml);
    const QString object =
        TSOAPEnvelopeReader::Text(TSOAPEnvelopeReader::Child(ReplyBody(*reader, u"CreateInstance"_s), u"Object"_s));
    if (object.isEmpty()) WireError(u"no object"_s);
    return object;
}

Variant ReadInvokeReply(const QByteArray& Xml, TVariantArgs& Args) {
    const auto reader = Parse(Xml);
    const pugi::xml_node op = ReplyBody(*reader, u"Invoke"_s);
    const std::vector<Variant> results = Values(TSOAPEnvelopeReader::Child(op, u"Result"_s));
    std::vector<Variant> args = Values(TSOAPEnvelopeReader::Child(op, u"Args"_s));
    if (results.size() != 1 || args.size() != Args.size()) WireError(u"the reply does not match the call"_s);
    for (size_t i = 0; i < args.size(); ++i) *Args[i] = std::move(args[i]);
    return results.front();
}

void ReadEmptyReply(const QByteArray& Xml) {
    const auto reader = Parse(Xml);
    if (reader->IsFault()) ReplyBody(*reader, {});
}

}  // namespace vcl
