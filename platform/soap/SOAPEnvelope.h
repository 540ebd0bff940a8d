#pragma once
#include "platform/rtl/Variants.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <pugixml.hpp>

namespace vcl {

inline constexpr char16_t SSoapEnvelopeNS[] = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char16_t SXMLSchemaNS[] = u"http://www.w3.org/2001/XMLSchema";
inline constexpr char16_t SXMLSchemaInstNS[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Writes a SOAP 1.1 envelope. Every namespace gets one prefix, declared on the envelope.
class TSOAPEnvelopeWriter {
public:
    TSOAPEnvelopeWriter();
    TSOAPEnvelopeWriter(const TSOAPEnvelopeWriter&) = delete;
    TSOAPEnvelopeWriter& operator=(const TSOAPEnvelopeWriter&) = delete;

    pugi::xml_node Body() const { return FBody; }
    // A child element of Parent in Namespace; an empty namespace gives an unqualified element.
    pugi::xml_node AddElement(pugi::xml_node Parent, const QString& Namespace, const QString& Name);
    static void SetText(pugi::xml_node Element, const QString& Text);
    void SetNil(pugi::xml_node Element);
    // The members of Object as children of Element, in Namespace unless their type says otherwise.
    // Parts, when given, rename and requalify the members (the parameters of an operation).
    void WriteMembers(pugi::xml_node Element, const TRemotable& Object, const QString& Namespace,
                      const TOperationInfo* Parts = nullptr);
    // A value with its XML schema type, or nil for Empty and Null. Arrays do not nest.
    void WriteVariant(pugi::xml_node Element, const Variant& Value);
    void WriteFault(const QString& FaultCode, const QString& FaultString);

    QByteArray ToXml() const;

private:
    QString Prefix(const QString& Namespace);

    pugi::xml_document FDocument;
    pugi::xml_node FEnvelope;
    pugi::xml_node FBody;
    QHash<QString, QString> FPrefixes;
};

// Reads a SOAP envelope (1.1, or 1.2 for faults). Elements are matched by their local names.
class TSOAPEnvelopeReader {
public:
    // Raises ESOAPDomConvertError when the text is not an envelope with a body.
    explicit TSOAPEnvelopeReader(const QByteArray& Xml);
    TSOAPEnvelopeReader(const TSOAPEnvelopeReader&) = delete;
    TSOAPEnvelopeReader& operator=(const TSOAPEnvelopeReader&) = delete;

    // The first element of the body; null when the body is empty.
    pugi::xml_node BodyElement() const;
    bool IsFault() const;
    // Raises the body's fault as ERemotableException.
    [[noreturn]] void RaiseFault() const;
    // Sets the members of Object that Element holds; raises ESOAPDomConvertError for a value
    // that does not read as its type.
    static void ReadMembers(pugi::xml_node Element, TRemotable& Object, const TOperationInfo* Parts = nullptr);
    static Variant ReadVariant(pugi::xml_node Element);

    static QString LocalName(pugi::xml_node Element);
    static pugi::xml_node Child(pugi::xml_node Parent, const QString& LocalName);  // null when absent
    static QString Text(pugi::xml_node Element);
    static bool IsNil(pugi::xml_node Element);

private:
    pugi::xml_document FDocument;
    pugi::xml_node FBody;
};

}  // namespace vcl
