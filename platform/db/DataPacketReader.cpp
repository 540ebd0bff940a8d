#include "platform/db/DataPacketReader.h"

#include "platform/db/DataPacketText.h"
#include "platform/rtl/Exceptions.h"

#include <pugixml.hpp>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

[[noreturn]] void Invalid(const QString& What) { throw EDatabaseError(u"Invalid data packet: "_s + What); }

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

int Width(const pugi::xml_node& node, const char* attribute, const QString& field) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return 0;
    const std::string_view s = a.value();
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n < 0)
        Invalid(u"field %1 has an invalid %2 \"%3\""_s.arg(field, QString::fromLatin1(attribute), Text(s)));
    return n;
}

TPacketField ReadField(const pugi::xml_node& node) {
    TPacketField f;
    f.Name = Text(node.attribute("attrname").value());
    if (f.Name.isEmpty()) Invalid(u"a field has no attrname"_s);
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
        case ftWideString: f.Size = width / 2; break;
        case ftString:
        case ftFixedChar:
        case ftMemo:
        case ftWideMemo:
        case ftBlob:
        case ftGraphic: f.Size = width; break;
        default: break;  // the other kinds have no width
    }
    f.Required = node.attribute("required").as_bool();
    f.ReadOnly = node.attribute("readonly").as_bool();
    return f;
}

std::vector<TPacketField> ReadFields(const pugi::xml_node& fields) {
    std::vector<TPacketField> result;
    for (const pugi::xml_node& node : fields.children("FIELD")) {
        TPacketField f = ReadField(node);
        for (const TPacketField& other : result)
            if (other.Name.compare(f.Name, Qt::CaseInsensitive) == 0) Invalid(u"field %1 appears twice"_s.arg(f.Name));
        result.push_back(std::move(f));
    }
    return result;
}

// Reads ROW elements against the fields. Attributes usually come in field order, so the field after
// the last one found is tried first.
class RowReader {
public:
    explicit RowReader(const std::vector<TPacketField>& Fields) : FFields(Fields) {
        for (const TPacketField& f : Fields) FNames.push_back(f.Name.toStdString());
        FTexts.resize(Fields.size());
    }

    // Fills the row's state and values in the packet.
    void Read(const pugi::xml_node& node, size_t row, TDataPacket& packet) {
        const size_t number = row + 1;
        int state = rsUnmodified;
        std::string_view nulls;
        bool hasNulls = false;
        size_t next = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            const std::string_view value = a.value();
            const int index = Find(name, next);
            if (index >= 0) {
                next = size_t(index) + 1;
                TPacketColumn& column = packet.Column(size_t(index));
                if (column.States[row] != TPacketColumn::Empty)
                    Fail(number, u"field %1 appears twice"_s.arg(FFields[size_t(index)].Name));
                if (!ReadValue(size_t(index), value, column, row))
                    Fail(number, u"invalid value \"%1\" for field %2"_s.arg(Text(value), FFields[size_t(index)].Name));
            } else if (std::strcmp(name, RowStateAttribute) == 0) {
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), state);
                if (ec != std::errc() || end != value.data() + value.size() || state < 0)
                    Fail(number, u"invalid RowState \"%1\""_s.arg(Text(value)));
            } else if (std::strcmp(name, NullFieldsAttribute) == 0) {
                nulls = value;
                hasNulls = true;
            } else {
                Fail(number, u"unknown field %1"_s.arg(Text(name)));
            }
        }
        if (state & rsModified) {
            MarkNulls(packet, row, nulls, number);
        } else {
            if (hasNulls) Fail(number, u"NullFields outside a modified row"_s);
            for (size_t i = 0; i < FFields.size(); ++i) {
                quint8& cell = packet.Column(i).States[row];
                if (cell == TPacketColumn::Empty) cell = TPacketColumn::Null;
            }
        }
        packet.SetRowState(row, state);
    }

private:
    // Texts repeat down a column (company, employee, contract, concept names): equal texts share one
    // string, up to a bound of distinct texts per field.
    bool ReadValue(size_t index, std::string_view text, TPacketColumn& column, size_t row) {
        const TFieldType type = FFields[index].DataType;
        if (type != ftString && type != ftFixedChar && type != ftWideString)
            return ReadPacketValue(type, text, column, row);
        Shared& shared = FTexts[index];
        if (text != shared.LastText) {
            if (const auto found = shared.Texts.find(text); found != shared.Texts.end()) {
                shared.Last = found->second;
            } else {
                shared.Last = QString::fromUtf8(text.data(), qsizetype(text.size()));
                if (shared.Texts.size() < MaxSharedTexts) shared.Texts.emplace(text, shared.Last);
            }
            shared.LastText = text;
        }
        column.Texts[row] = shared.Last;
        column.States[row] = TPacketColumn::Valued;
        return true;
    }

    int Find(const char* name, size_t next) const {
        if (next < FNames.size() && Same(name, FNames[next])) return int(next);
        for (size_t i = 0; i < FNames.size(); ++i)
            if (Same(name, FNames[i])) return int(i);
        return -1;
    }

    static bool Same(const char* name, const std::string& field) { return std::strcmp(name, field.c_str()) == 0; }

    void MarkNulls(TDataPacket& packet, size_t row, std::string_view list, size_t number) const {
        while (!list.empty()) {
            const size_t blank = list.find(' ');
            const std::string_view name = list.substr(0, blank);
            list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
            if (name.empty()) continue;
            const int index = Find(std::string(name).c_str(), 0);
            if (index < 0) Fail(number, u"unknown field %1 in NullFields"_s.arg(Text(name)));
            quint8& cell = packet.Column(size_t(index)).States[row];
            if (cell != TPacketColumn::Empty) Fail(number, u"field %1 is both null and valued"_s.arg(Text(name)));
            cell = TPacketColumn::Null;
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

}  // namespace

TDataPacket ReadDataPacket(const char* Data, size_t Size) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(Data, Size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) Invalid(u"%1 at offset %2"_s.arg(QString::fromLatin1(parsed.description())).arg(parsed.offset));
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "DATAPACKET") != 0) Invalid(u"the root element is not DATAPACKET"_s);
    const pugi::xml_node metadata = root.child("METADATA");
    if (!metadata) Invalid(u"METADATA is missing"_s);
    const pugi::xml_node fields = metadata.child("FIELDS");
    if (!fields) Invalid(u"FIELDS is missing"_s);

    TDataPacket packet(ReadFields(fields));
    for (const pugi::xml_attribute& a : metadata.child("PARAMS").attributes())
        packet.Params.emplace_back(Text(a.name()), Text(a.value()));

    RowReader rows(packet.Fields());
    const pugi::xml_node rowdata = root.child("ROWDATA");
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node node = rowdata.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (std::strcmp(node.name(), "ROW") != 0) Invalid(u"unexpected element %1 in ROWDATA"_s.arg(Text(node.name())));
        nodes.push_back(node);
    }
    packet.AppendEmptyRows(nodes.size());
    for (size_t row = 0; row < nodes.size(); ++row) rows.Read(nodes[row], row, packet);
    return packet;
}

TDataPacket ReadDataPacket(const QByteArray& Xml) { return ReadDataPacket(Xml.constData(), size_t(Xml.size())); }

}  // namespace vcl
