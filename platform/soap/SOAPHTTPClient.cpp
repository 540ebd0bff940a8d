/*
 * Builds the request of a registered operation, sends it over HTTP and turns the answer into a
 * response object or an exception. Invoke runs the steps in order: RequestEnvelope, Endpoint, the
 * HTTP call, ReadResponse. The two envelope steps are static and work from the registries and
 * their arguments alone, without a connection.
 */
#include "platform/soap/SOAPHTTPClient.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"

#include <typeindex>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

using R = TSOAPEnvelopeReader;

pugi::xml_node ChildNamed(pugi::xml_node Parent, const QString& Element, const QString& Name) {
    for (pugi::xml_node child : Parent.children())
        if (R::LocalName(child) == Element && QString::fromUtf8(child.attribute("name").value()) == Name) return child;
    return {};
}

}  // namespace

QByteArray THTTPRIO::RequestEnvelope(const QString& Interface, const QString& Operation, const TRemotable& Request) {
    const TInterfaceInfo& info = InvRegistry().GetInterfaceInfo(Interface);
    const TOperationInfo& operation = InvRegistry().GetOperationInfo(Interface, Operation);
    const TRemotableTypeInfo* type = RemClassRegistry().Find(std::type_index(typeid(Request)));
    // Both the interface and the request type must ask for literal style. Otherwise, or when the
    // type is not registered, the element takes the operation's name.
    const bool literal = (info.Options & ioLiteral) && type && (type->SerializeOptions & xoLiteralParam);
    const QString ns = type && !type->URI.isEmpty() ? type->URI : info.Namespace;
    TSOAPEnvelopeWriter writer;
    const pugi::xml_node element = writer.AddElement(writer.Body(), ns, literal ? type->XMLName : Operation);
    writer.WriteMembers(element, Request, ns, &operation);
    return writer.ToXml();
}

void THTTPRIO::ReadResponse(const QString& Interface, const QString& Operation, const THTTPResponse& Answer,
                            TRemotable& Response) {
    const TOperationInfo& operation = InvRegistry().GetOperationInfo(Interface, Operation);
    std::unique_ptr<R> reader;
    try {
        reader = std::make_unique<R>(Answer.Body);
    } catch (const ESOAPDomConvertError&) {
        // Integer division keeps the hundreds: 204 gives 2 and rethrows, since a successful answer
        // must be an envelope; 502 gives 5 and goes on to the status test.
        if (Answer.StatusCode / 100 == 2) throw;
        reader.reset();  // an HTTP error without an envelope
    }
    // The fault is tested before the status because SOAP 1.1 sends faults with HTTP 500, which
    // would otherwise surface as a plain HTTP error.
    if (reader && reader->IsFault()) reader->RaiseFault();
    if (Answer.StatusCode / 100 != 2)
        throw ESOAPHTTPException(u"HTTP error "_s + QString::number(Answer.StatusCode) + u" calling "_s + Operation,
                                 Answer.StatusCode);
    const pugi::xml_node element = reader->BodyElement();
    if (!element) throw ESOAPDomConvertError(u"The answer of "_s + Operation + u" is empty"_s);
    R::ReadMembers(element, Response, &operation);
}

void THTTPRIO::Invoke(const QString& Interface, const QString& Operation, const TRemotable& Request,
                      TRemotable& Response) {
    const QByteArray envelope = RequestEnvelope(Interface, Operation, Request);
    FHTTPWebNode.SetURL(Endpoint());
    const THTTPResponse answer = FHTTPWebNode.Execute(envelope, InvRegistry().GetActionURI(Interface, Operation));
    ReadResponse(Interface, Operation, answer, Response);
}

QString THTTPRIO::Endpoint() {
    // A URL that is set wins. An address found in the description is kept in FURL, so later calls
    // do not fetch it again.
    if (FURL.isEmpty() && !FWSDLLocation.isEmpty()) FURL = ServiceAddress(FHTTPWebNode.Get(FWSDLLocation), FService, FPort);
    if (FURL.isEmpty()) throw ESOAPHTTPException(u"No address for the SOAP call"_s);
    return FURL;
}

QString ServiceAddress(const QByteArray& WSDL, const QString& Service, const QString& Port) {
    pugi::xml_document document;
    if (!document.load_buffer(WSDL.constData(), size_t(WSDL.size())))
        throw ESOAPDomConvertError(u"The service description is not XML"_s);
    // A missing service or port gives a null node, which pugixml lets the next lookup search as if
    // empty, so each gap ends as an empty location.
    const pugi::xml_node port = ChildNamed(ChildNamed(document.document_element(), u"service"_s, Service), u"port"_s, Port);
    const QString location = QString::fromUtf8(R::Child(port, u"address"_s).attribute("location").value());
    if (location.isEmpty())
        throw ESOAPDomConvertError(u"The service description has no address for "_s + Service + u'/' + Port);
    return location;
}

}  // namespace vcl
