/*
 * Turns a data packet into one UTF-8 XML text in a single forward pass: field metadata, then
 * packet parameters, then one element per row. WriteDataPacket makes a short-lived Writer whose
 * methods append to one shared buffer, and Attribute escapes the packet's values on their way in.
 * The field pass must come first, because it checks the names that the row pass then uses as
 * attribute names unchecked. A failure raises out of Write, and the half-built text goes with the
 * Writer.
 */
#include "platform/db/DataPacketWriter.h"

#include "platform/db/DataPacketText.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// The last test accepts the bytes of multi-byte UTF-8 characters, which have the high bit set, so
// letters outside ASCII pass without being decoded.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80); }

// "A-1" passes while "1A" and "-A" do not. Spaces are refused too, which lets WriteRow join names
// with them.
bool IsName(const QByteArray& name) {
    if (name.isEmpty() || !IsNameStart(name[0])) return false;
    for (char c : name)
        if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    return true;
}

class Writer {
public:
    explicit Writer(const TDataPacket& Packet) : FPacket(Packet) {}

    QByteArray Write() {
        // A guess of 24 bytes per cell that only spares reallocations: 100 rows of 5 fields
        // reserve 12256 bytes, and the buffer still grows past that.
        FOut.reserve(qsizetype(256 + FPacket.RowCount() * FPacket.Fields().size() * 24));
        FOut += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">";
        FOut += "<METADATA><FIELDS>";
        for (const TPacketField& f : FPacket.Fields()) WriteField(f);
        FOut += "</FIELDS>";
        if (!FPacket.Params.empty()) {
            FOut += "<PARAMS";
            for (const auto& [name, value] : FPacket.Params)
                Attribute(CheckedName(name, u"parameter"_s), value.toUtf8(), name);
            FOut += "/>";
        }
        FOut += "</METADATA><ROWDATA>";
        for (size_t i = 0; i < FPacket.RowCount(); ++i) WriteRow(i);
        FOut += "</ROWDATA></DATAPACKET>\n";
        return std::move(FOut);
    }

private:
    void WriteField(const TPacketField& f) {
        const QByteArray name = CheckedName(f.Name, u"field"_s);
        // A row uses these two names for attributes of its own, and XML forbids the same attribute
        // twice in one element.
        if (name == RowStateAttribute || name == NullFieldsAttribute)
            throw EDatabaseError(u"Field name %1 is reserved in data packets"_s.arg(f.Name));
        // Looks only at the fields before this one, so a clash is reported at the second of the
        // pair. "Id" and "ID" clash, although XML would tell them apart.
        for (const TPacketField& other : FPacket.Fields()) {
            if (&other == &f) break;
            if (other.Name.compare(f.Name, Qt::CaseInsensitive) == 0)
                throw EDatabaseError(u"Field %1 appears twice in the data packet"_s.arg(f.Name));
        }
        const TPacketType type = PacketTypeOf(f.DataType);
        FOut += "<FIELD";
        Attribute("attrname", name, f.Name);
        Attribute("fieldtype", QByteArray(type.FieldType.data(), qsizetype(type.FieldType.size())), f.Name);
        switch (f.DataType) {
            case ftString:
            case ftFixedChar: Attribute("WIDTH", QByteArray::number(f.Size), f.Name); break;
            case ftWideString: Attribute("WIDTH", QByteArray::number(f.Size * 2), f.Name); break;
            // Size holds the decimals here, so the width comes from Precision: 10 digits with 2
            // decimals give DECIMALS 2 and WIDTH 10.
            case ftBCD:
                Attribute("DECIMALS", QByteArray::number(f.Size), f.Name);
                Attribute("WIDTH", QByteArray::number(f.Precision), f.Name);
                break;
            case ftMemo:
            case ftWideMemo:
            case ftBlob:
            case ftGraphic:
                if (f.Size > 0) Attribute("WIDTH", QByteArray::number(f.Size), f.Name);
                break;
            default: break;
        }
        if (!type.SubType.empty())
            Attribute("SUBTYPE", QByteArray(type.SubType.data(), qsizetype(type.SubType.size())), f.Name);
        if (f.Required) Attribute("required", "true", f.Name);
        if (f.ReadOnly) Attribute("readonly", "true", f.Name);
        FOut += "/>";
    }

    void WriteRow(size_t row) {
        const int state = FPacket.RowStates()[row];
        QByteArray nulls;
        FOut += "<ROW";
        if (state != rsUnmodified) Attribute(RowStateAttribute, QByteArray::number(state), {});
        for (size_t i = 0; i < FPacket.Fields().size(); ++i) {
            const TPacketField& f = FPacket.Fields()[i];
            const TPacketColumn& column = FPacket.Columns()[i];
            // A cell without a value gets no attribute, which alone cannot tell a null from a cell
            // that was left unset. A modified row therefore also lists its nulls by name, as in "A
            // B".
            if (column.States[row] == TPacketColumn::Null && (state & rsModified))
                nulls += (nulls.isEmpty() ? "" : " ") + f.Name.toUtf8();
            if (column.States[row] != TPacketColumn::Valued) continue;
            QByteArray text;
            // PacketValueText does not know which field it serves, so the error is raised again
            // with the field's name.
            try {
                text = PacketValueText(f.DataType, column, row);
            } catch (const Exception& E) {
                throw EDatabaseError(u"Field %1 cannot be written to a data packet: %2"_s.arg(f.Name, E.Message()));
            }
            Attribute(f.Name.toUtf8(), text, f.Name);
        }
        if (!nulls.isEmpty()) Attribute(NullFieldsAttribute, nulls, {});
        FOut += "/>";
    }

    QByteArray CheckedName(const QString& name, const QString& what) const {
        QByteArray utf8 = name.toUtf8();
        if (!IsName(utf8)) throw EDatabaseError(u"The %1 name \"%2\" cannot travel in a data packet"_s.arg(what, name));
        return utf8;
    }

    // Attribute values are normalised by XML readers, so tabs and line breaks travel as references;
    // other control characters have no XML form at all.
    void Attribute(const QByteArray& name, const QByteArray& value, const QString& owner) {
        FOut += ' ';
        // The name goes in unescaped, so it must be a fixed name or one that has passed
        // CheckedName; owner serves only the error message.
        FOut += name;
        FOut += "=\"";
        for (const char c : value) {
            switch (c) {
                case '&': FOut += "&amp;"; break;
                case '<': FOut += "&lt;"; break;
                case '>': FOut += "&gt;"; break;
                case '"': FOut += "&quot;"; break;
                case '\t': FOut += "&#9;"; break;
                case '\n': FOut += "&#10;"; break;
                case '\r': FOut += "&#13;"; break;
                default:
                    // Without the cast, bytes of multi-byte characters would be negative where
                    // char is signed and be refused as control characters.
                    if (uchar(c) < 0x20)
                        throw EDatabaseError(u"Field %1 holds a control character a data packet cannot carry"_s.arg(owner));
                    FOut += c;
            }
        }
        FOut += '"';
    }

    const TDataPacket& FPacket;
    QByteArray FOut;
};

}  // namespace

QByteArray WriteDataPacket(const TDataPacket& Packet) { return Writer(Packet).Write(); }

}  // namespace vcl
