/*
 * Turns an XML data packet into a TDataPacket, either keeping the rows in its columns or handing
 * them one by one to an IPacketRows. Both ways read the fields first, because they decide how a
 * row's attributes are parsed, and then pass the rows through RowReader, which fills a cell store,
 * ColumnCells or VariantCells, given as a template argument. The second way tries a scanner on the
 * raw buffer before anything else; if that gives up, the whole document is parsed and reading
 * resumes at the first row not yet handed over.
 */
#include "platform/db/DataPacketReader.h"

#include "platform/db/DataPacketText.h"
#include "platform/db/RowDataScanner.h"
#include "platform/rtl/Exceptions.h"

#include <pugixml.hpp>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

[[noreturn]] void Invalid(const QString& What) { throw EDatabaseError(u"Invalid data packet: "_s + What); }

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Name, NUL-terminated or a view, is Expected; inline, as it runs once per cell.
inline bool SameName(const char* Name, std::string_view Expected) {
    // A Name shorter than Expected differs at its NUL, so the loop stops there and does not read
    // past its end.
    for (const char c : Expected)
        if (*Name++ != c) return false;
    // Expected may be just a prefix: "ID2" against "ID" passes the loop and is refused here
    // because of the '2' left over.
    return *Name == 0;
}

inline bool SameName(std::string_view Name, std::string_view Expected) {
    if (Name.size() != Expected.size()) return false;
    for (size_t i = 0; i < Name.size(); ++i)
        if (Name[i] != Expected[i]) return false;
    return true;
}

// Answers 0 for a missing attribute; one that is present must be a whole number, not negative,
// from its first to its last character.
int Width(const pugi::xml_node& node, const char* attribute, const QString& field) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return 0;
    const std::string_view s = a.value();
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops quietly at the first character that is no digit, so "20x" yields 20 and is
    // refused by the end check. An empty text or a number too large for int comes back as an error
    // code.
    if (ec != std::errc() || end != s.data() + s.size() || n < 0)
        Invalid(u"field %1 has an invalid %2 \"%3\""_s.arg(field, QString::fromLatin1(attribute), Text(s)));
    return n;
}

TPacketField ReadField(const pugi::xml_node& node) {
    TPacketField f;
    f.Name = Text(node.attribute("attrname").value());
    if (f.Name.isEmpty()) Invalid(u"a field has no attrname"_s);
    // These two names have a meaning of their own in a ROW. RowReader looks for a field name
    // first, so a field called like one of them would swallow the row's state or its null list.
    if (f.Name == QLatin1String(RowStateAttribute) || f.Name == QLatin1String(NullFieldsAttribute))
        Invalid(u"field name %1 is reserved"_s.arg(f.Name));
    const std::string_view type = node.attribute("fieldtype").value();
    f.DataType = FieldTypeOf(type, node.attribute("SUBTYPE").value());
    if (f.DataType == ftUnknown) Invalid(u"field %1 has an unsupported fieldtype \"%2\""_s.arg(f.Name, Text(type)));
    const int width = Width(node, "WIDTH", f.Name);
    switch (f.DataType) {
        case ftBCD:
            f.Precision = width;
            f.Size = Width(node, "DECIMALS", f.Name);
            break;
        // WIDTH is halved for this kind: 40 gives a Size of 20, and so does 41.
        case ftWideString: f.Size = width / 2; break;
        case ftString:
        case ftFixedChar:
        case ftMemo:
        case ftWideMemo:
        case ftBlob:
        case ftGraphic: f.Size = width; break;
        default: break;  // the other kinds have no width
    }
    // A missing attribute reads as false, so a field is optional and writable unless the packet
    // says otherwise.
    f.Required = node.attribute("required").as_bool();
    f.ReadOnly = node.attribute("readonly").as_bool();
    return f;
}

std::vector<TPacketField> ReadFields(const pugi::xml_node& fields) {
    std::vector<TPacketField> result;
    for (const pugi::xml_node& node : fields.children("FIELD")) {
        TPacketField f = ReadField(node);
        // Names that differ only in case count as the same field here, although RowReader matches
        // attribute names exactly.
        for (const TPacketField& other : result)
            if (other.Name.compare(f.Name, Qt::CaseInsensitive) == 0) Invalid(u"field %1 appears twice"_s.arg(f.Name));
        result.push_back(std::move(f));
    }
    return result;
}

// The cells of the row being read: in the packet's columns.
class ColumnCells {
public:
    ColumnCells(TDataPacket& Packet, size_t Row) : FPacket(Packet), FRow(Row) {}

    bool Has(size_t Field) const { return FPacket.Column(Field).States[FRow] != TPacketColumn::Empty; }
    bool Read(size_t Field, TFieldType DataType, std::string_view Text) {
        return ReadPacketValue(DataType, Text, FPacket.Column(Field), FRow);
    }
    void SetText(size_t Field, const QString& Text) {
        TPacketColumn& column = FPacket.Column(Field);
        column.Texts[FRow] = Text;
        column.States[FRow] = TPacketColumn::Valued;
    }
    void SetNull(size_t Field) { FPacket.Column(Field).States[FRow] = TPacketColumn::Null; }
    void Finish(int RowState) {
        // A modified row leaves a field out to say that it is unchanged, so its Empty cells must
        // stay Empty. In other rows a field left out is simply null.
        if (!(RowState & rsModified))
            for (size_t i = 0; i < FPacket.Fields().size(); ++i) {
                quint8& cell = FPacket.Column(i).States[FRow];
                if (cell == TPacketColumn::Empty) cell = TPacketColumn::Null;
            }
        FPacket.SetRowState(FRow, RowState);
    }

private:
    TDataPacket& FPacket;
    size_t FRow;
};

// The cells of the row being read: variants by field, built in place as attributes come in field order.
class VariantCells {
public:
    explicit VariantCells(const std::vector<TPacketField>& Fields) : FFields(Fields) {
        // The readers are looked up once per field, not once per cell.
        for (const TPacketField& f : Fields) FNumberReaders.push_back(PacketNumberReader(f.DataType));
    }

    // Must run before the first cell of each row: Take has moved the previous vector away, so the
    // room is reserved anew and the count starts again at zero.
    void Start() {
        FValues.reserve(FFields.size());
        FSet = 0;
    }
    // A field past the end has not been reached yet, and one inside may be a gap left by
    // PutOutOfOrder, which holds an Empty variant.
    bool Has(size_t Field) const { return Field < FValues.size() && !VarIsEmpty(FValues[Field]); }
    bool Read(size_t Field, TFieldType DataType, std::string_view Text) {
        const auto put = [&](auto&& v) { return Put(Field, std::forward<decltype(v)>(v)); };
        // A null reader marks a kind kept as text, which is read by ReadPacketText below.
        if (const TPacketNumberReader read = FNumberReaders[Field]) {
            qint64 n;
            return read(Text, n) && PutPacketValue(DataType, n, QString(), put);
        }
        QString value;
        return ReadPacketText(DataType, Text, value) && PutPacketValue(DataType, 0, value, put);
    }
    void SetText(size_t Field, const QString& Text) { Put(Field, Text); }
    void SetNull(size_t Field) { Put(Field, Null()); }
    void Finish(int RowState) {
        // Each field is put at most once per row, so a full count means there are no gaps and the
        // vector needs neither growing nor a pass over its values.
        if (FSet == FFields.size()) return;  // every field came
        FValues.resize(FFields.size());
        if (!(RowState & rsModified))
            for (Variant& v : FValues)
                if (VarIsEmpty(v)) v = Null();
    }
    // Leaves FValues empty, which Start and the append in Put rely on.
    std::vector<Variant> Take() { return std::move(FValues); }

private:
    // Only cells not yet set are put (Has is checked first).
    template <class T>
    bool Put(size_t Field, T&& Value) {
        ++FSet;
        // In field order each value lands exactly at the end: with three values stored, field 3 is
        // appended without building a temporary Variant.
        if (Field == FValues.size()) [[likely]]
            FValues.emplace_back(std::forward<T>(Value));
        else
            PutOutOfOrder(Field, Variant(std::forward<T>(Value)));
        return true;
    }

    // With two values stored, field 4 grows the vector to five; slots 2 and 3 stay Empty until
    // their attributes come and are assigned in place, and field 5 can be appended again.
    void PutOutOfOrder(size_t Field, Variant&& Value) {
        if (Field >= FValues.size()) FValues.resize(Field + 1);
        FValues[Field] = std::move(Value);
    }

    const std::vector<TPacketField>& FFields;
    std::vector<TPacketNumberReader> FNumberReaders;
    std::vector<Variant> FValues;
    size_t FSet = 0;  // cells put in this row
};

// Reads ROW elements against the fields. Attributes usually come in field order, so the field after
// the last one found is tried first.
class RowReader {
public:
    explicit RowReader(const std::vector<TPacketField>& Fields) : FFields(Fields) {
        // Names are kept as UTF-8, so attribute names are compared byte by byte without making a
        // QString for each cell.
        for (const TPacketField& f : Fields) FNames.push_back(f.Name.toStdString());
        FTexts.resize(Fields.size());
    }

    // Fills the cells of the row, numbered from 1, from its attributes (a source that hands each
    // attribute's name and value to a callable), and answers the row's state.
    template <class Attributes, class Cells>
    int Read(Attributes&& attributes, size_t number, Cells& cells) {
        // A row without a RowState attribute counts as unmodified.
        int state = rsUnmodified;
        // The null list is kept until all attributes are read: RowState may come after it, and a
        // clash with a value shows only when the values are in.
        std::string_view nulls;
        bool hasNulls = false;
        size_t next = 0;
        attributes.Attributes([&](auto name, std::string_view value) {
            const int index = Find(name, next);
            if (index >= 0) {
                const size_t field = size_t(index);
                next = field + 1;
                // A second attribute for the same field is an error rather than an overwrite.
                // VariantCells depends on this too, as another put would spoil its count of cells.
                if (cells.Has(field)) Fail(number, u"field %1 appears twice"_s.arg(FFields[field].Name));
                if (!ReadValue(field, value, cells))
                    Fail(number, u"invalid value \"%1\" for field %2"_s.arg(Text(value), FFields[field].Name));
            } else if (SameName(name, RowStateAttribute)) {
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), state);
                if (ec != std::errc() || end != value.data() + value.size() || state < 0)
                    Fail(number, u"invalid RowState \"%1\""_s.arg(Text(value)));
            } else if (SameName(name, NullFieldsAttribute)) {
                nulls = value;
                hasNulls = true;
            } else {
                Fail(number, u"unknown field %1"_s.arg(Text(name)));
            }
        });
        // Only a modified row needs to name its nulls, since a field it leaves out means
        // unchanged. hasNulls tells an empty list from an absent one, so even an empty list is
        // refused in other rows.
        if (state & rsModified) MarkNulls(cells, nulls, number);
        else if (hasNulls) Fail(number, u"NullFields outside a modified row"_s);
        cells.Finish(state);
        return state;
    }

private:
    // Texts repeat down a column (company, employee, contract, concept names): equal texts share one
    // string, up to a bound of distinct texts per field.
    template <class Cells>
    bool ReadValue(size_t index, std::string_view text, Cells& cells) {
        const TFieldType type = FFields[index].DataType;
        // Memos, numbers and the other kinds go straight to the cell store; only the three short
        // text kinds are shared.
        if (type != ftString && type != ftFixedChar && type != ftWideString) return cells.Read(index, type, text);
        Shared& shared = FTexts[index];
        if (text != shared.LastText) {
            if (const auto found = shared.Texts.find(text); found != shared.Texts.end()) {
                shared.Last = found->second;
            } else {
                shared.Last = QString::fromUtf8(text.data(), qsizetype(text.size()));
                // Once the bound is reached, new texts are still converted but no longer
                // remembered, which limits memory for a column of mostly distinct texts. Runs of
                // equal texts still share through Last.
                if (shared.Texts.size() < MaxSharedTexts) shared.Texts.emplace(text, shared.Last);
            }
            shared.LastText = text;
        }
        cells.SetText(index, shared.Last);
        return true;
    }

    // Tries the expected field, then all of them from the start, and answers -1 for an unknown
    // name. A row in field order thus costs one name comparison per cell.
    template <class Name>
    int Find(Name name, size_t next) const {
        if (next < FNames.size() && SameName(name, FNames[next])) return int(next);
        for (size_t i = 0; i < FNames.size(); ++i)
            if (SameName(name, FNames[i])) return int(i);
        return -1;
    }

    template <class Cells>
    void MarkNulls(Cells& cells, std::string_view list, size_t number) const {
        // Cuts one name off the front per turn. "A  B" with two blanks gives "A", an empty name
        // that is skipped, and "B"; without a further blank the rest is taken whole and the loop
        // ends.
        while (!list.empty()) {
            const size_t blank = list.find(' ');
            const std::string_view name = list.substr(0, blank);
            list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
            if (name.empty()) continue;
            const int index = Find(name, 0);
            if (index < 0) Fail(number, u"unknown field %1 in NullFields"_s.arg(Text(name)));
            // Has is also true for a cell already set to null, so a name listed twice ends here as
            // well.
            if (cells.Has(size_t(index))) Fail(number, u"field %1 is both null and valued"_s.arg(Text(name)));
            cells.SetNull(size_t(index));
        }
    }

    [[noreturn]] static void Fail(size_t number, const QString& what) { Invalid(u"row %1: "_s.arg(number) + what); }

    static constexpr size_t MaxSharedTexts = 1024;

    const std::vector<TPacketField>& FFields;
    std::vector<std::string> FNames;
    struct Shared {
        std::unordered_map<std::string_view, QString> Texts;  // keys point into the document
        std::string_view LastText;  // the previous row's text, checked before the map
        QString Last;
    };
    std::vector<Shared> FTexts;
};

// Checks the parsed document and reads its fields and params into Packet; answers ROWDATA.
pugi::xml_node ReadHead(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed, TDataPacket& packet) {
    if (!parsed) Invalid(u"%1 at offset %2"_s.arg(QString::fromLatin1(parsed.description())).arg(parsed.offset));
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "DATAPACKET") != 0) Invalid(u"the root element is not DATAPACKET"_s);
    const pugi::xml_node metadata = root.child("METADATA");
    if (!metadata) Invalid(u"METADATA is missing"_s);
    const pugi::xml_node fields = metadata.child("FIELDS");
    if (!fields) Invalid(u"FIELDS is missing"_s);

    // The packet is replaced before its params are added, as the assignment discards what it held.
    // A packet without PARAMS gives a null node, whose attribute loop does not run.
    packet = TDataPacket(ReadFields(fields));
    for (const pugi::xml_attribute& a : metadata.child("PARAMS").attributes())
        packet.Params.emplace_back(Text(a.name()), Text(a.value()));
    // A missing ROWDATA gives a null node, from which RowNodes gets no rows, so such a packet is
    // read as empty.
    return root.child("ROWDATA");
}

// The rows are gathered before any is read, so that their number is known for reserving room and
// reading can start at a given row. Text between them is passed over; any other element is an
// error.
std::vector<pugi::xml_node> RowNodes(const pugi::xml_node& rowData) {
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node node = rowData.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (!SameName(node.name(), "ROW")) Invalid(u"unexpected element %1 in ROWDATA"_s.arg(Text(node.name())));
        nodes.push_back(node);
    }
    return nodes;
}

// The attributes of a parsed ROW, for RowReader::Read.
struct NodeAttributes {
    const pugi::xml_node& Node;

    template <class F>
    void Attributes(F&& Take) const {
        for (pugi::xml_attribute a = Node.first_attribute(); a; a = a.next_attribute())
            Take(a.name(), std::string_view(a.value()));
    }
};

// Parses a copy of the document, as the whole read does: the parser reads a buffer's last byte
// differently in place.
pugi::xml_parse_result Parse(pugi::xml_document& doc, const char* data, size_t size) {
    return doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
}

// Hands Rows the rows from From on, as read by the parser.
TDataPacket ParseRows(const QByteArray& Xml, IPacketRows& Rows, size_t From) {
    // Declared first so that it outlives the nodes and the text views in RowReader, which point
    // into it.
    pugi::xml_document doc;
    TDataPacket packet;
    const std::vector<pugi::xml_node> nodes =
        RowNodes(ReadHead(doc, Parse(doc, Xml.constData(), size_t(Xml.size())), packet));
    RowReader rows(packet.Fields());
    // A start past row 0 means the scanner already called Reserve. If the scan failed on its very
    // first row, Reserve is called a second time here.
    if (From == 0) Rows.Reserve(nodes.size());
    VariantCells cells(packet.Fields());
    for (size_t row = From; row < nodes.size(); ++row) {
        cells.Start();
        const int state = rows.Read(NodeAttributes{nodes[row]}, row + 1, cells);
        Rows.Add(row, state, cells.Take());
    }
    return packet;
}

// Reads the fields and params from the document without its ROWDATA, and the rows with the scanner;
// none when the scanner does not take the packet or meets a fault, so that the parser reads it and
// reports the fault as it always does. Taken counts the rows handed to Rows by then.
std::optional<TDataPacket> ScanRows(QByteArray& Xml, IPacketRows& Rows, size_t& Taken) {
    // The non-const data() gives Xml a buffer of its own if it was shared, so that the scanner
    // does not work in bytes another QByteArray holds.
    char* const data = Xml.data();
    const std::optional<TRowDataScanner::Span> span = TRowDataScanner::Locate({data, size_t(Xml.size())});
    if (!span) return std::nullopt;
    // Puts an empty ROWDATA in place of the real one, so the parser reads the head without
    // building a node for each row. Offsets before the span stay the same, which the check below
    // uses.
    const QByteArray rest = Xml.left(qsizetype(span->Begin)) + "<ROWDATA/>" + Xml.mid(qsizetype(span->End));
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = Parse(doc, rest.constData(), size_t(rest.size()));
    // The ROWDATA put in is the one the document's structure reads.
    if (!parsed || doc.document_element().child("ROWDATA").offset_debug() != ptrdiff_t(span->Begin + 1))
        return std::nullopt;
    TRowDataScanner scanner(data, *span);
    try {
        TDataPacket packet;
        ReadHead(doc, parsed, packet);
        RowReader rows(packet.Fields());
        Rows.Reserve(span->Rows);
        VariantCells cells(packet.Fields());
        // Taken goes up only after Add has returned. If the third row fails, Taken is 2 and
        // ParseRows goes on with exactly that row, so none is skipped.
        for (; scanner.NextRow(); ++Taken) {
            cells.Start();
            const int state = rows.Read(scanner, Taken + 1, cells);
            Rows.Add(Taken, state, cells.Take());
        }
        return packet;
    } catch (const TRowDataScanner::Unhandled&) {
    } catch (const EDatabaseError&) {
    }
    // The parser reads this same buffer next, so the scanner has to restore it first. The earlier
    // exits come before any row is scanned.
    scanner.Restore();
    return std::nullopt;
}

}  // namespace

TDataPacket ReadDataPacket(const char* Data, size_t Size) {
    pugi::xml_document doc;
    TDataPacket packet;
    const std::vector<pugi::xml_node> nodes =
        RowNodes(ReadHead(doc, Parse(doc, Data, Size), packet));
    RowReader rows(packet.Fields());
    // The columns get their full length at once, since ColumnCells writes by row index and does
    // not append.
    packet.AppendEmptyRows(nodes.size());
    for (size_t row = 0; row < nodes.size(); ++row) {
        ColumnCells cells(packet, row);
        rows.Read(NodeAttributes{nodes[row]}, row + 1, cells);
    }
    return packet;
}

TDataPacket ReadDataPacket(const QByteArray& Xml) { return ReadDataPacket(Xml.constData(), size_t(Xml.size())); }

TDataPacket ReadDataPacket(QByteArray Xml, IPacketRows& Rows) {
    // Carries the number of rows already handed over from the scanner to the parser.
    size_t taken = 0;
    if (std::optional<TDataPacket> packet = ScanRows(Xml, Rows, taken)) return std::move(*packet);
    return ParseRows(Xml, Rows, taken);
}

}  // namespace vcl
