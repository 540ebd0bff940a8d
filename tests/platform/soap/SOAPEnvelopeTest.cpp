/*
 * Checks how objects become SOAP request envelopes and how answers, faults and service
 * descriptions are read, all on bytes in memory. The sample types are registered before each
 * envelope test, because names, namespaces and operations are looked up in the registry. Round
 * trips build an envelope from one object and read it into a fresh one; the remaining tests feed
 * handwritten answers to the reader. A member's _Specified flag runs through both directions: it
 * decides whether the member is written, and after reading it tells whether the element was
 * present.
 */
#include "SampleTypes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/soap/SOAPEnvelope.h"
#include "platform/soap/SOAPExceptions.h"
#include "platform/soap/SOAPHTTPClient.h"

#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The envelope of a request read back into a fresh object, as a service would read it.
template <class T>
void ReadBack(const QByteArray& Envelope, T& Into) {
    const TSOAPEnvelopeReader reader(Envelope);
    TSOAPEnvelopeReader::ReadMembers(reader.BodyElement(), Into);
}

// Binds the prefixes s and i, which the fragments passed in use without declaring them. An empty
// Body gives an envelope with nothing inside.
QByteArray Answer(const QString& Body) {
    return (uR"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
            uR"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body>)"_s + Body + u"</s:Body></s:Envelope>"_s)
        .toUtf8();
}

class SOAPEnvelope : public ::testing::Test {
protected:
    void SetUp() override { RegisterSample(); }
};

TEST_F(SOAPEnvelope, MembersRoundTrip) {
    TSample sent;
    // The carriage return is the hard part: an XML parser turns a bare CR LF into LF, so it
    // survives only if written as a character reference.
    sent.Name = u"<a & b> \"ñ\"\r\nline"_s, sent.Name_Specified = true;
    sent.Count = -7, sent.Count_Specified = true;
    // 2^53 + 1, which a double cannot hold; a detour through floating point would end in 992.
    sent.Big = 9007199254740993LL, sent.Big_Specified = true;
    // The explicit length keeps the leading zero byte from ending the data at once.
    sent.Data = QByteArray("\0\1\2\xff", 4), sent.Data_Specified = true;
    sent.Option = 2, sent.Option_Specified = true;
    sent.Inner = std::make_unique<TInner>(), sent.Inner->Code = u"K1"_s, sent.Inner->Code_Specified = true;
    sent.Inner_Specified = true;
    sent.FILE_ = u"a.pdf"_s, sent.FILE_Specified = true;
    const QByteArray xml = THTTPRIO::RequestEnvelope(u"ISample"_s, u"Echo"_s, sent);

    TSample got;
    ReadBack(xml, got);
    EXPECT_EQ(got.Name, sent.Name);
    EXPECT_EQ(got.Count, -7);
    EXPECT_EQ(got.Big, sent.Big);
    EXPECT_EQ(got.Data, sent.Data);
    EXPECT_EQ(got.Option, 2);
    // Stops the test here if the object is missing, since the next line dereferences it.
    ASSERT_TRUE(got.Inner);
    EXPECT_EQ(got.Inner->Code, u"K1"_s);
    EXPECT_EQ(got.FILE_, u"a.pdf"_s);
    EXPECT_TRUE(got.Name_Specified && got.Count_Specified && got.FILE_Specified);
    EXPECT_FALSE(got.Items_Specified) << "an unassigned member is not written";
    EXPECT_FALSE(xml.contains("Items")) << xml.constData();
    // The literal request element, the external property name, the enumeration's name and the
    // nested record's members in its own namespace.
    EXPECT_TRUE(xml.contains(R"(<ns1:Echo>)")) << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<ns1:FILE>a.pdf</ns1:FILE>)")) << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<ns1:Option>SaveToFile</ns1:Option>)")) << xml.constData();
    EXPECT_TRUE(xml.contains(R"(xmlns:ns2="urn:sample:types")")) << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<ns2:Code>K1</ns2:Code>)")) << xml.constData();
}

// Nil and empty are both present in the message: nil leaves the pointer null, the empty text gives
// an empty string, and both set the flag. An unassigned member would be absent instead.
TEST_F(SOAPEnvelope, NilObjectAndEmptyText) {
    TSample sent;
    sent.Inner_Specified = true;  // assigned, but no object: nil
    sent.Name_Specified = true;   // assigned the empty text
    const QByteArray xml = THTTPRIO::RequestEnvelope(u"ISample"_s, u"Echo"_s, sent);
    EXPECT_TRUE(xml.contains(R"(<ns1:Inner xsi:nil="true"/>)")) << xml.constData();
    TSample got;
    ReadBack(xml, got);
    EXPECT_TRUE(got.Inner_Specified);
    EXPECT_FALSE(got.Inner);
    EXPECT_TRUE(got.Name_Specified);
    EXPECT_EQ(got.Name, QString());
}

TEST_F(SOAPEnvelope, VariantItemsKeepTheirTypes) {
    // One value per variant type, chosen so that a narrower type would lose something: 40000
    // exceeds a short, 7,000,000,000 exceeds 32 bits, the currency uses four decimals and the date
    // carries 250 milliseconds.
    const Variant values[] = {Variant(short(-3)), Variant(40000), Variant(7'000'000'000LL), Variant(2.5),
                              Variant(true), Variant(u"texto ñ <x>"_s), Variant(Currency::FromDouble(12.3456)),
                              Variant::FromDate(EncodeDateTime(2026, 3, 5, 7, 9, 0, 250)), Null()};
    TSample sent;
    sent.Items = TVariantDynArray(std::begin(values), std::end(values));
    sent.Items_Specified = true;
    const QByteArray xml = THTTPRIO::RequestEnvelope(u"ISample"_s, u"Echo"_s, sent);
    EXPECT_TRUE(xml.contains(R"(<ns2:anyType xsi:type="xsd:int">40000</ns2:anyType>)")) << xml.constData();
    TSample got;
    ReadBack(xml, got);
    ASSERT_EQ(got.Items.size(), std::size(values));
    for (qsizetype i = 0; i < got.Items.size(); ++i) {
        // The type is compared as well as the value, because the xsi:type attribute has to bring
        // back the same variant type and not merely an equal number.
        EXPECT_EQ(got.Items[i].VarType(), values[i].VarType()) << "item " << i;
        EXPECT_EQ(got.Items[i], values[i]) << "item " << i;
    }
}

TEST_F(SOAPEnvelope, ArraysThatCannotTravel) {
    TSample sent;
    // An array as an item of the variant array; the error is raised while the envelope is built.
    sent.Items = {VarArrayOf({1, 2})};
    sent.Items_Specified = true;
    EXPECT_TRUE(ErrorText([&] { THTTPRIO::RequestEnvelope(u"ISample"_s, u"Echo"_s, sent); })
                    .startsWith(u"ESOAPDomConvertError"_s));
}

TEST_F(SOAPEnvelope, OperationElementAndParts) {
    TStoreRequest request;
    request.Inner = std::make_unique<TInnerElement>();
    // The object exists but has no assigned members, so its element comes out empty and not nil.
    request.Inner_Specified = true;
    const QByteArray xml = THTTPRIO::RequestEnvelope(u"ISample"_s, u"Store"_s, request);
    // Not a literal type: the element is the operation; the part is renamed into its namespace.
    EXPECT_TRUE(xml.contains(R"(<ns1:Store><ns2:P_KEY_FILE/></ns1:Store>)")) << xml.constData();
    // The action is made of namespace, interface and operation, joined by slashes.
    EXPECT_EQ(InvRegistry().GetActionURI(u"ISample"_s, u"Store"_s), u"urn:sample/ISample/Store"_s);
    const TOperationInfo& echo = InvRegistry().GetOperationInfo(u"ISample"_s, u"Echo"_s);
    ASSERT_NE(echo.FindPart(u"EchoResult"_s), nullptr);
    EXPECT_EQ(echo.FindPart(u"EchoResult"_s)->Namespace, SampleTypesNS) << "a later registration adds the namespace";
    EXPECT_EQ(echo.FindPart(u"EchoResult"_s)->Flags, unsigned(pfOptional)) << "and keeps the flags";
    EXPECT_EQ(ErrorText([] { InvRegistry().GetActionURI(u"ISample"_s, u"Nope"_s); }),
              u"Exception: Operation not registered: ISample.Nope"_s);
}

TEST_F(SOAPEnvelope, ResponseRead) {
    TEchoResponse response;
    // The prefix a and the default namespace name the same URI, so prefixes must not matter.
    // Spaces around 42 are ignored, the unknown element is skipped, a nil Name still counts as
    // specified, and the absent Big does not.
    THTTPRIO::ReadResponse(u"ISample"_s, u"Echo"_s,
                           {200, Answer(uR"(<EchoResponse xmlns="urn:sample"><EchoResult xmlns:a="urn:sample"><a:Count> 42 </a:Count>)"
                                        uR"(<a:Name i:nil="true"/><a:Unknown>x</a:Unknown></EchoResult></EchoResponse>)"_s)},
                           response);
    ASSERT_TRUE(response.EchoResult);
    EXPECT_EQ(response.EchoResult->Count, 42);
    EXPECT_TRUE(response.EchoResult->Name_Specified);
    EXPECT_FALSE(response.EchoResult->Big_Specified);
}

TEST_F(SOAPEnvelope, Failures) {
    // The escaped brackets must arrive decoded in the message, as "<9>".
    const QString fault = uR"(<s:Fault><faultcode>s:Server</faultcode><faultstring xml:lang="es">Idioma &lt;9&gt; no existe</faultstring>)"
                          uR"(<detail><x>1</x></detail></s:Fault>)"_s;
    // A fault in the body wins over the HTTP status, so 500 and 200 give the same exception.
    // Without a fault, an error status is reported before the body is parsed as an answer. With
    // status 200 the cases go inward: not XML, not an envelope, an empty body, then single members
    // that do not convert. 2147483648 is one above the largest 32-bit integer.
    const struct {
        int status;
        QByteArray body;
        const char16_t* error;
    } cases[] = {
        {500, Answer(fault), u"ERemotableException: Idioma <9> no existe"},
        {200, Answer(fault), u"ERemotableException: Idioma <9> no existe"},
        {500, "<html>boom</html>", u"ESOAPHTTPException: HTTP error 500 calling Echo"},
        {404, "", u"ESOAPHTTPException: HTTP error 404 calling Echo"},
        {200, "not xml", u"ESOAPDomConvertError: The message is not XML: No document element found"},
        {200, "<a/>", u"ESOAPDomConvertError: The message is not a SOAP envelope"},
        {200, Answer({}), u"ESOAPDomConvertError: The answer of Echo is empty"},
        {200, Answer(u"<R><EchoResult><Count>4x</Count></EchoResult></R>"_s),
         u"ESOAPDomConvertError: '4x' is not a valid integer value"},
        {200, Answer(u"<R><EchoResult><Count>2147483648</Count></EchoResult></R>"_s),
         u"ESOAPDomConvertError: '2147483648' is not a valid integer value"},
        {200, Answer(u"<R><EchoResult><Data>@@</Data></EchoResult></R>"_s),
         u"ESOAPDomConvertError: Invalid base64 text in Data"},
        {200, Answer(u"<R><EchoResult><Option>SaveLater</Option></EchoResult></R>"_s),
         u"ESOAPDomConvertError: 'SaveLater' is not a valid value of Option"},
        {200, Answer(u"<R><EchoResult><Items><anyType i:type=\"int\">x</anyType></Items></EchoResult></R>"_s),
         u"ESOAPDomConvertError: 'x' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that members filled before an earlier failure cannot
        // carry over.
        TEchoResponse response;
        EXPECT_EQ(ErrorText([&] { THTTPRIO::ReadResponse(u"ISample"_s, u"Echo"_s, {c.status, c.body}, response); }),
                  QString::fromUtf16(c.error))
            << c.body.constData();
    }
}

TEST_F(SOAPEnvelope, FaultDetails) {
    // ErrorText gives only the class and message, so the exception is caught here to reach its
    // code and detail.
    try {
        THTTPRIO::ReadResponse(u"ISample"_s, u"Echo"_s,
                               {500, Answer(u"<s:Fault><faultcode>s:Client</faultcode><faultstring>Mal</faultstring>"
                                            u"<detail><why>x</why></detail></s:Fault>"_s)},
                               *std::make_unique<TEchoResponse>());
        FAIL() << "no fault raised";
    } catch (const ERemotableException& E) {
        EXPECT_EQ(E.FaultCode(), u"s:Client"_s);
        // The detail is the XML inside the detail element, without that element itself.
        EXPECT_EQ(E.FaultDetail(), u"<why>x</why>"_s);
    }
}

// Needs no registered types, hence no fixture. The wanted port comes second, so taking the first
// address found would fail; an unknown port raises an error naming service and port.
TEST(ServiceAddress, FromServiceDescription) {
    const QByteArray wsdl = R"(<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/">
        <wsdl:service name="S"><wsdl:port name="Other"><soap:address location="http://x/other"/></wsdl:port>
        <wsdl:port name="P"><soap:address location="http://x/p"/></wsdl:port></wsdl:service></wsdl:definitions>)";
    EXPECT_EQ(ServiceAddress(wsdl, u"S"_s, u"P"_s), u"http://x/p"_s);
    EXPECT_EQ(ErrorText([&] { ServiceAddress(wsdl, u"S"_s, u"Q"_s); }),
              u"ESOAPDomConvertError: The service description has no address for S/Q"_s);
    EXPECT_EQ(ErrorText([] { ServiceAddress("<", u"S"_s, u"P"_s); }),
              u"ESOAPDomConvertError: The service description is not XML"_s);
}

}  // namespace
