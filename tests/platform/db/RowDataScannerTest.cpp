/*
 * Feeds a table of small packets to two readings of the same document and demands equal results:
 * one parses the whole text, the other passes its rows to an IPacketRows sink. Both are reduced to
 * an Outcome whose text holds rows, fields, parameters and error, so one string comparison covers
 * values, variant types and messages. TRowDataScanner is also run alone over each packet, to pin
 * which forms it gets through and which make it throw Unhandled. Two further tests check the
 * handed-on reading against literal text.
 */
#include "platform/db/DataPacketReader.h"
#include "platform/db/RowDataScanner.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The type name goes before the value because the value alone is ambiguous: an integer 7 and a
// string "7" print alike, and so do Null and an empty string. A Null gives "Null " with a trailing
// blank.
QString CellText(const Variant& v) { return VarTypeAsText(v.VarType()) + u' ' + VarToStr(v); }

QString RowText(size_t Row, int RowState, const std::vector<Variant>& Values) {
    QStringList cells;
    for (const Variant& v : Values) cells.append(CellText(v));
    // The cells are substituted last, so a "%1" inside a value stays text instead of being taken
    // for a placeholder by a later arg().
    return u"%1 %2: %3"_s.arg(Row).arg(RowState).arg(cells.join(u" | "_s));
}

// The rows a dataset would take, as texts.
class RecordedRows : public IPacketRows {
public:
    // Ignored: the list grows as rows are appended, and no test looks at the number passed.
    void Reserve(size_t) override {}
    // Formats the values at once and keeps only the text, so nothing here refers to Values once
    // the call returns.
    void Add(size_t Row, int RowState, std::vector<Variant>&& Values) override {
        Rows.append(RowText(Row, RowState, Values));
    }
    QStringList Rows;
};

// What a read gives: its rows and fields, or its error.
struct Outcome {
    QStringList Rows;
    // Field names in packet order, then the parameters as name=value, as in "ID NAME PAY
    // LCID=3082".
    QStringList Fields;
    // Empty after a successful read. When it is set, Rows has been emptied and Fields was not
    // filled.
    QString Error;

    // Gives std::string rather than QString because GoogleTest prints it readably when a
    // comparison fails.
    std::string Text() const {
        return (Rows.join(u'\n') + u"\nfields: "_s + Fields.join(u' ') + u"\nerror: "_s + Error).toStdString();
    }
};

// Reader fills the row texts through its argument and returns the packet, from which fields and
// parameters are taken. Only EDatabaseError becomes part of the outcome; another exception escapes
// and fails the test.
Outcome Read(const std::function<TDataPacket(QStringList&)>& Reader) {
    Outcome o;
    try {
        const TDataPacket packet = Reader(o.Rows);
        for (const TPacketField& f : packet.Fields()) o.Fields.append(f.Name);
        for (const auto& [name, value] : packet.Params) o.Fields.append(name + u'=' + value);
    } catch (const EDatabaseError& E) {
        o.Error = E.Message();
        // A failed read is compared by its message alone, whatever rows had been collected by
        // then.
        o.Rows.clear();
    }
    return o;
}

// The parser's reading of the whole document.
Outcome Parsed(const std::string& Xml) {
    return Read([&](QStringList& rows) {
        TDataPacket packet = ReadDataPacket(Xml.data(), Xml.size());
        for (size_t r = 0; r < packet.RowCount(); ++r) rows.append(RowText(r, packet.RowStates()[r], packet.RowValues(r)));
        return packet;
    });
}

// The reading that hands the rows on, the one datasets load through.
Outcome HandedOn(const std::string& Xml) {
    return Read([&](QStringList& rows) {
        RecordedRows recorded;
        // The rows go to the sink while the returned packet supplies fields and parameters.
        // Building the QByteArray from pointer and size keeps a NUL inside the document from
        // cutting it short.
        TDataPacket packet = ReadDataPacket(QByteArray(Xml.data(), qsizetype(Xml.size())), recorded);
        rows = recorded.Rows;
        return packet;
    });
}

// Whether the scanner reads every row itself.
bool Scanned(const std::string& Xml) {
    // The scanner takes a writable pointer, hence a copy of the const text. Nothing else shares
    // the copy, so data() below yields the same buffer that Locate saw through constData().
    QByteArray bytes(Xml.data(), qsizetype(Xml.size()));
    const auto span = TRowDataScanner::Locate({bytes.constData(), size_t(bytes.size())});
    if (!span) return false;
    TRowDataScanner scanner(bytes.data(), *span);
    // Attributes is called for each row although its output is dropped, so that an Unhandled
    // raised within a row's attributes counts as well as one raised by NextRow.
    try {
        while (scanner.NextRow()) scanner.Attributes([](std::string_view, std::string_view) {});
    } catch (const TRowDataScanner::Unhandled&) {
        return false;
    }
    return true;
}

// Declares the three fields most cases use. The line break after the XML declaration matters:
// tests cut at Head.find('\n') + 1 to get the same head without its declaration.
const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
                         "<METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                         "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD attrname=\"PAY\" fieldtype=\"r8\"/>"
                         "</FIELDS><PARAMS LCID=\"3082\"/></METADATA>";

// Adds only the end tag, so a head passed in must open DATAPACKET and leave it open.
std::string Packet(const std::string& RowData, const std::string& head = Head) { return head + RowData + "</DATAPACKET>"; }

}  // namespace

// Whatever the rows hold, the packet reads the same whether the scanner or the parser reads them;
// the scanner reads the common forms itself and leaves the rest to the parser.
TEST(TRowDataScanner, ReadsAsTheParser) {
    const std::string row = "<ROW ID=\"1\" NAME=\"Ana\" PAY=\"2.5\"/>";
    // The flag says whether the scanner alone reaches the end, not whether the packet is valid.
    // ID="x" is true although it is no integer, because Scanned knows nothing of the fields; a
    // comment between rows is false although it is proper XML.
    const struct { const char* what; std::string xml; bool scanned; } cases[] = {
        {"rows", Packet("<ROWDATA>" + row + row + "</ROWDATA>"), true},
        {"no rows", Packet("<ROWDATA></ROWDATA>"), true},
        {"empty element", Packet("<ROWDATA/>"), true},
        {"empty element with a blank", Packet("<ROWDATA />"), true},
        {"no declaration, byte order mark", "\xEF\xBB\xBF" + Packet("<ROWDATA>" + row + "</ROWDATA>").substr(Head.find('\n') + 1), true},
        {"blanks everywhere", Packet("<ROWDATA >\n\t<ROW\r\n ID = '7'\tNAME=\"x\"  />\n<ROW PAY='1'/>\n</ROWDATA\n>"), true},
        {"quotes inside the other quotes", Packet("<ROWDATA><ROW NAME='say \"hi\"'/><ROW NAME=\"it's\"/></ROWDATA>"), true},
        {"predefined references", Packet("<ROWDATA><ROW NAME=\"&lt;&gt;&amp;&apos;&quot;\"/></ROWDATA>"), true},
        {"character references",
         Packet("<ROWDATA><ROW NAME=\"&#65;&#x42;&#xe9;&#XE9;&#233;&#x1F600;&#10;&#x00000041;\"/></ROWDATA>"), false},
        {"character references in range", Packet("<ROWDATA><ROW NAME=\"&#65;&#x42;&#xE9;&#233;&#x1F600;&#10;&#9;\"/></ROWDATA>"), true},
        {"line ends and tabs in a value", Packet("<ROWDATA><ROW NAME=\"a\tb\nc\r\nd\re\"/></ROWDATA>"), true},
        {"attributes in any order", Packet("<ROWDATA><ROW PAY=\"3\" NAME=\"b\" ID=\"2\"/></ROWDATA>"), true},
        {"delta rows", Packet("<ROWDATA><ROW RowState=\"1\" ID=\"1\" NAME=\"a\"/><ROW RowState=\"8\" NullFields=\"NAME\" ID=\"2\"/>"
                              "<ROW RowState=\"4\" ID=\"3\"/></ROWDATA>"), true},
        {"non-ASCII names",
         Packet("<ROWDATA><ROW AÑO=\"ñandú\"/></ROWDATA>", "<DATAPACKET><METADATA><FIELDS>"
                                                           "<FIELD attrname=\"AÑO\" fieldtype=\"string\" WIDTH=\"9\"/>"
                                                           "</FIELDS></METADATA>"), true},
        {"unknown field", Packet("<ROWDATA>" + row + "<ROW ID=\"1\" CODE=\"2\"/></ROWDATA>"), true},
        {"invalid value", Packet("<ROWDATA>" + row + "<ROW ID=\"x\"/></ROWDATA>"), true},
        {"field twice", Packet("<ROWDATA><ROW ID=\"1\" ID=\"1\"/></ROWDATA>"), true},
        {"a fault in the metadata", Packet("<ROWDATA>" + row + "</ROWDATA>", "<DATAPACKET><METADATA/>"), true},
        {"an invalid value, then broken XML", Packet("<ROWDATA><ROW ID=\"x\"/><ROW ID=\"1\"</ROWDATA>"), false},
        {"an unknown field, then a document cut short", Head + "<ROWDATA><ROW X=\"1\"/></ROWDATA>", true},
        {"a comment between rows", Packet("<ROWDATA>" + row + "<!-- x -->" + row + "</ROWDATA>"), false},
        {"text between rows", Packet("<ROWDATA>" + row + "text" + row + "</ROWDATA>"), false},
        {"CDATA between rows", Packet("<ROWDATA>" + row + "<![CDATA[</ROWDATA>]]>" + row + "</ROWDATA>"), false},
        {"a row with content", Packet("<ROWDATA><ROW ID=\"1\"><X/></ROW></ROWDATA>"), false},
        {"another element", Packet("<ROWDATA>" + row + "<FILA/></ROWDATA>"), false},
        {"ROWDATA with attributes", Packet("<ROWDATA n=\"1\">" + row + "</ROWDATA>"), false},
        {"a second ROWDATA", Packet("<ROWDATA>" + row + "</ROWDATA><ROWDATA><ROW ID=\"9\"/></ROWDATA>"), true},
        {"ROWDATA in a comment first", Packet("<!-- <ROWDATA> --><ROWDATA>" + row + "</ROWDATA>"), false},
        {"ROWDATA inside METADATA", "<DATAPACKET><METADATA><ROWDATA>" + row + "</ROWDATA><FIELDS>"
                                    "<FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>", true},
        {"unknown and odd references", Packet("<ROWDATA><ROW NAME=\"&nbsp;\"/><ROW NAME=\"&#0;\"/><ROW NAME=\"&#xD800;\"/>"
                                              "<ROW NAME=\"&lt\"/><ROW NAME=\"&#;\"/><ROW NAME=\"& \"/></ROWDATA>"), false},
        {"decoded values, then a comment", Packet("<ROWDATA><ROW NAME=\"&quot;a&amp;b\"/><ROW NAME='&apos;'/><!-- -->"
                                                  "<ROW ID=\"2\"/></ROWDATA>"), false},
        {"'<' in a value", Packet("<ROWDATA><ROW NAME=\"a<b\"/></ROWDATA>"), false},
        {"missing quote", Packet("<ROWDATA><ROW NAME=\"a/></ROWDATA>"), false},
        {"no blank between attributes", Packet("<ROWDATA><ROW ID=\"1\"NAME=\"a\"/></ROWDATA>"), false},
        {"no value", Packet("<ROWDATA><ROW ID/></ROWDATA>"), false},
        {"ROWDATA not closed", Head + "<ROWDATA>" + row, false},
        {"a NUL and a '<' after the document", Packet("<ROWDATA>" + row + "</ROWDATA>") + std::string("\0<", 2), true},
        {"end tag misspelt", Packet("<ROWDATA>" + row + "</ROWDATAX>"), false},
        {"a NUL in a value", Packet("<ROWDATA><ROW NAME=\"a" + std::string(1, '\0') + "b\"/></ROWDATA>"), false},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Packet("<ROWDATA><ROW NAME=\"Jos\xE9\"/></ROWDATA>",
                                                                               Head.substr(Head.find('\n') + 1)), false},
        {"an entity declared in a DOCTYPE",
         "<!DOCTYPE DATAPACKET [<!ENTITY e \"boom\">]>" + Packet("<ROWDATA><ROW NAME=\"&e;\"/></ROWDATA>",
                                                                Head.substr(Head.find('\n') + 1)), false},
    };
    for (const auto& c : cases) {
        const Outcome parsed = Parsed(c.xml), handed = HandedOn(c.xml);
        // Two failures also have to agree: when both readings raise an error, its message must be
        // the same.
        EXPECT_EQ(handed.Text(), parsed.Text()) << c.what;
        // Without this check, a reading that left every packet to the parser would still satisfy
        // the comparison above.
        EXPECT_EQ(Scanned(c.xml), c.scanned) << c.what;
    }
}

// The values as the document means them, so that the comparison above is not between two wrong readings.
TEST(TRowDataScanner, DecodesReferencesAndBlanks) {
    // The first value covers both kinds of reference and the blanks: the tab becomes one space,
    // and CR LF together also become one, so "\ta\r\nb" reads " a b". Each row leaves out a field,
    // which must come back as Null.
    const Outcome o = HandedOn(Packet("<ROWDATA><ROW ID='7' NAME=\"&lt;&amp;&quot;&#xe9;&#233;\ta\r\nb\"/>"
                                      "<ROW NAME='say \"hi\"' PAY=\"2\"/></ROWDATA>"));
    // Each row starts with its index and its row state, 0 for both since neither carries a
    // RowState attribute.
    EXPECT_EQ(o.Text(), "0 0: Integer 7 | UnicodeString <&\"éé a b | Null \n"
                        "1 0: Null  | UnicodeString say \"hi\" | Double 2\n"
                        "fields: ID NAME PAY LCID=3082\nerror: ");
}

// An entity a DOCTYPE declares is never expanded.
TEST(TRowDataScanner, DeclaredEntitiesStayUnexpanded) {
    // The head goes in without its XML declaration, which is only allowed at the very start of a
    // document and here would follow the DOCTYPE.
    const Outcome o = HandedOn("<!DOCTYPE DATAPACKET [<!ENTITY e \"boom\">]>" +
                               Packet("<ROWDATA><ROW NAME=\"&e;\"/></ROWDATA>", Head.substr(Head.find('\n') + 1)));
    // Either an error or a row is acceptable; the replacement text must just appear in neither,
    // and Text() holds both.
    EXPECT_EQ(o.Text().find("boom"), std::string::npos) << o.Text();
}
