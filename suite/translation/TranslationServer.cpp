/*
 * Answers SOAP requests over HTTP from one dictionary. Start binds the address, registers a POST
 * route that hands the body to Dispatch and a GET route for the service description, then runs the
 * listener on its own thread. Dispatch picks the operation by the name of the body element and
 * writes the reply through Answer; a refused request becomes a fault with status 500. The
 * dictionary does not change after construction, so request threads read it without a lock. Stop
 * ends the listener and joins its thread, which has to happen before the object goes.
 */
#include "suite/translation/TranslationServer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"

#include <httplib.h>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using vcl::TSOAPEnvelopeReader;
using vcl::TSOAPEnvelopeWriter;

namespace {

constexpr size_t MaxRequestSize = 1024 * 1024;

// A request the service refuses: it travels back as a client fault.
class EBadRequest : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

QString Ns() { return QString::fromUtf16(STranslationNS); }

// Only an absent element is refused. One that is there but blank passes, and the caller decides
// what blank means.
QString Parameter(pugi::xml_node Operation, const QString& Name) {
    const pugi::xml_node element = TSOAPEnvelopeReader::Child(Operation, Name);
    if (!element) throw EBadRequest(u"Falta el parámetro "_s + Name);
    return TSOAPEnvelopeReader::Text(element);
}

// Blanks around the number are accepted, anything else beside it is not: " 2 " gives 2, "2x" a
// client fault.
int Language(const QString& Text) {
    bool ok = false;
    const int code = Text.trimmed().toInt(&ok);
    if (!ok) throw EBadRequest(u"Código de idioma inválido: \""_s + Text + u'"');
    return code;
}

// Skips whitespace and comments between the items. An absent pDataIN has no children, so it meets
// the same refusal as an empty one, and callers can rely on at(0) being there.
vcl::TVariantDynArray DataIn(pugi::xml_node Operation) {
    vcl::TVariantDynArray items;
    for (pugi::xml_node item : TSOAPEnvelopeReader::Child(Operation, u"pDataIN"_s).children())
        if (item.type() == pugi::node_element) items.append(TSOAPEnvelopeReader::ReadVariant(item));
    if (items.isEmpty()) throw EBadRequest(u"pDataIN no trae el código de idioma"_s);
    return items;
}

// The answers of the service, written into one envelope.
class Answer {
public:
    explicit Answer(const QString& Operation)
        : FResponse(FWriter.AddElement(FWriter.Body(), Ns(), Operation + u"Response"_s)), FOperation(Operation) {}

    // The result record of GetEspecificactionByLenguage and TranslateByAPI.
    void ServiceResponse(const std::optional<QString>& Especification) {
        // Success is the presence of a text, not its length: an empty translation still gets its
        // element and ExitCode 0, while no translation leaves the element out and gives 1.
        const pugi::xml_node result = FWriter.AddElement(FResponse, Ns(), FOperation + u"Result"_s);
        const QString common = QString::fromUtf16(STranslationCommonNS);
        if (Especification) TSOAPEnvelopeWriter::SetText(FWriter.AddElement(result, common, u"Especification"_s), *Especification);
        TSOAPEnvelopeWriter::SetText(FWriter.AddElement(result, common, u"ExitCode"_s), Especification ? u"0"_s : u"1"_s);
    }
    // The answer of Translate and Diccionario.
    void DataOut(const vcl::TVariantDynArray& Items, const QString& Error) {
        // The error text decides the result code: empty gives "0", anything else "1". pStError is
        // written in both cases.
        TSOAPEnvelopeWriter::SetText(FWriter.AddElement(FResponse, Ns(), FOperation + u"Result"_s),
                                     Error.isEmpty() ? u"0"_s : u"1"_s);
        const pugi::xml_node out = FWriter.AddElement(FResponse, Ns(), u"pDataOUT"_s);
        for (const vcl::Variant& item : Items)
            FWriter.WriteVariant(FWriter.AddElement(out, QString::fromUtf16(STranslationArraysNS), u"anyType"_s), item);
        TSOAPEnvelopeWriter::SetText(FWriter.AddElement(FResponse, Ns(), u"pStError"_s), Error);
    }
    QByteArray ToXml() const { return FWriter.ToXml(); }

private:
    // Must stay declared before FResponse: members are initialised in this order, and FResponse is
    // a node inside this writer's document.
    TSOAPEnvelopeWriter FWriter;
    pugi::xml_node FResponse;
    QString FOperation;
};

QByteArray Fault(const QString& Code, const QString& Message) {
    TSOAPEnvelopeWriter writer;
    writer.WriteFault(Code, Message);
    return writer.ToXml();
}

}  // namespace

// Keeps httplib out of the header. Host and Port are written before the thread starts and only
// read afterwards, by ServiceDescription.
struct TranslationServer::TImpl {
    httplib::Server Server;
    std::thread Thread;
    QString Host;
    int Port = 0;
};

TranslationServer::TranslationServer(TranslationDictionary Dictionary)
    : FDictionary(std::move(Dictionary)), FImpl(std::make_unique<TImpl>()) {}

TranslationServer::~TranslationServer() { Stop(); }

QByteArray TranslationServer::Dispatch(const QByteArray& Request, const QString& SOAPAction, int& Status) const {
    Status = 200;
    try {
        const TSOAPEnvelopeReader reader(Request);
        const pugi::xml_node op = reader.BodyElement();
        const QString name = TSOAPEnvelopeReader::LocalName(op);
        // The header may come quoted, and only its last path segment counts:
        // "urn:velkor:idrel/Translate" has to match a body element named Translate. An empty or
        // absent header is not checked.
        const QString action = QString(SOAPAction).remove(u'"');
        if (!action.isEmpty() && action.section(u'/', -1) != name)
            throw EBadRequest(u"La acción SOAP \""_s + action + u"\" no corresponde a la operación "_s + name);
        // Built before the parameters are read; when one of them is refused, this half-written
        // envelope is dropped and Fault starts a new one.
        Answer answer(name);
        if (name == u"GetEspecificactionByLenguage"_s) {
            const int language = Language(Parameter(op, u"LangId"_s));
            // ProgramId must be sent, but blank text selects the language's general entry.
            answer.ServiceResponse(FDictionary.Especification(language, Parameter(op, u"ProgramId"_s).trimmed()));
        } else if (name == u"TranslateByAPI"_s) {
            answer.ServiceResponse(FDictionary.Translate(Language(Parameter(op, u"Target"_s)), Parameter(op, u"Text"_s)));
        } else if (name == u"Diccionario"_s) {
            const vcl::TVariantDynArray in = DataIn(op);
            const QString program = in.size() > 1 ? vcl::VarToStr(in.at(1)).trimmed() : QString();
            // An unknown language is an ordinary answer here, with status 200, result "1" and the
            // message in pStError; only a code that is no number becomes a fault.
            const std::optional<QString> text = FDictionary.Especification(Language(vcl::VarToStr(in.at(0))), program);
            if (text) answer.DataOut({vcl::Variant(*text)}, {});
            else answer.DataOut({}, u"Idioma no disponible: "_s + vcl::VarToStr(in.at(0)));
        } else if (name == u"Translate"_s) {
            const vcl::TVariantDynArray in = DataIn(op);
            const int language = Language(vcl::VarToStr(in.at(0)));
            vcl::TVariantDynArray out;
            // Item 0 is the language, so n items give n - 1 texts in the same order. A text
            // without a translation comes back as sent: with the demo data {2, "Salir", "Otro"}
            // answers {"Exit", "Otro"}.
            for (qsizetype i = 1; i < in.size(); ++i)
                out.append(vcl::Variant(FDictionary.Translate(language, vcl::VarToStr(in.at(i))).value_or(vcl::VarToStr(in.at(i)))));
            answer.DataOut(out, {});
        } else {
            throw EBadRequest(u"Operación desconocida: "_s + name);
        }
        return answer.ToXml();
    } catch (const vcl::ESOAPDomConvertError& E) {
        Status = 500;
        return Fault(u"SOAP-ENV:Client"_s, u"Solicitud inválida: "_s + E.Message());
    } catch (const EBadRequest& E) {
        Status = 500;
        return Fault(u"SOAP-ENV:Client"_s, E.Message());
    }
}

QByteArray TranslationServer::ServiceDescription() const {
    // Uses the port really bound, so the address is right even when Start was asked for port 0.
    // Before Start the host is empty and the port 0.
    const QString address = u"http://"_s + FImpl->Host + u':' + QString::number(FImpl->Port) + u"/SVWsIdrel.svc/soap"_s;
    return (uR"(<?xml version="1.0" encoding="utf-8"?>)"
            uR"(<wsdl:definitions name="SVWsIdrel" targetNamespace=")"_s + Ns() +
            uR"(" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/">)"
            uR"(<wsdl:service name="SVWsIdrel"><wsdl:port name="BasicHttpBinding_IVWsIdrel" binding="BasicHttpBinding_IVWsIdrel">)"
            uR"(<soap:address location=")"_s + address + uR"("/></wsdl:port></wsdl:service></wsdl:definitions>)"_s)
        .toUtf8();
}

int TranslationServer::Start(const QString& Host, int Port) {
    httplib::Server& server = FImpl->Server;
    server.set_payload_max_length(MaxRequestSize);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.Post("/SVWsIdrel.svc/soap", [this](const httplib::Request& request, httplib::Response& response) {
        int status = 200;
        const QByteArray body = Dispatch(QByteArray::fromStdString(request.body),
                                         QString::fromStdString(request.get_header_value("SOAPAction")), status);
        response.status = status;
        response.set_content(body.toStdString(), "text/xml; charset=utf-8");
    });
    server.Get("/SVWsIdrel.svc", [this](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_param("wsdl")) {
            response.status = 404;
            return;
        }
        response.set_content(ServiceDescription().toStdString(), "text/xml; charset=utf-8");
    });
    const std::string host = Host.toStdString();
    // Both ways of binding end in one number: the port taken, or -1 when a fixed port cannot be
    // bound. Binding on the caller's thread lets the failure reach the caller as an exception.
    const int port = Port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, Port) ? Port : -1);
    if (port <= 0)
        throw vcl::Exception(u"No se puede abrir el servicio de traducción en "_s + Host + u':' + QString::number(Port));
    FImpl->Host = Host;
    FImpl->Port = port;
    // Assigning to a std::thread that is still joinable ends the process, so Start must not be
    // called again while the server runs.
    FImpl->Thread = std::thread([this] { FImpl->Server.listen_after_bind(); });
    // A stop before the server runs would be lost and leave the thread serving for ever.
    for (int waited = 0; !FImpl->Server.is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void TranslationServer::Wait() {
    // The thread is not joinable before Start or after an earlier join, which lets the destructor
    // follow an explicit Stop.
    if (FImpl->Thread.joinable()) FImpl->Thread.join();
}

void TranslationServer::Stop() {
    // The listener has to be told to end first, or the join in Wait would block.
    FImpl->Server.stop();
    Wait();
}
