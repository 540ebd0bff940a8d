/*
 * Pins down the XML data packet format from both sides: the text each field kind writes, the text
 * it accepts or refuses, the metadata, the row states of a delta and the exact error messages.
 * Many packets are built in memory, written with WriteDataPacket and read back with
 * ReadDataPacket, while others start from literal XML. TextOf and ValueOf handle a single value
 * through a one-field packet, and ErrorOf turns an EDatabaseError into its message so that tables
 * of cases can compare it.
 */
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketText.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

// Readable failure messages for texts and variants.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace vcl {
// Lives in namespace vcl because GoogleTest finds PrintTo by argument-dependent lookup, in the
// namespace of the type. The variant's type is printed too, since two values that look alike may
// differ in it.
inline void PrintTo(const Variant& v, std::ostream* os) {
    *os << VarTypeAsText(v.VarType()).toStdString() << " " << VarToStr(v).toStdString();
}
}  // namespace vcl

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// A TDateTime counts days, so the milliseconds of a day become a fraction: 43200000 gives 0.5,
// which is noon.
TDateTime Ms(qint64 ms) { return double(ms) / 86400000.0; }

// The message of the EDatabaseError the call raises; empty when it raises none.
template <class F>
QString ErrorOf(F call) {
    // Exceptions of other types are not caught here and fail the calling test.
    try {
        call();
    } catch (const EDatabaseError& E) {
        return E.Message();
    }
    return {};
}

// The ROWDATA part of a packet, where the row encodings show.
QByteArray RowData(const QByteArray& xml) {
    // The 9 is the length of the opening tag. Both tags must be present in this form, and the
    // writer does emit the pair even for a packet without rows.
    const qsizetype from = xml.indexOf("<ROWDATA>"), to = xml.indexOf("</ROWDATA>");
    return xml.mid(from + 9, to - from - 9);
}

// Every kind once, with the attributes its metadata carries.
std::vector<TPacketField> AllKinds() {
    // After name and type come the size (the decimals for ftBCD), the precision, and the required
    // and read-only flags. The order of the fields matters, because the extreme values in the
    // round-trip test pair with them by position.
    return {
        {u"SMALL"_s, ftSmallint},  {u"INT"_s, ftInteger, 0, 0, true},
        {u"LARGE"_s, ftLargeint},  {u"WORD"_s, ftWord},
        {u"FLOAT"_s, ftFloat},     {u"MONEY"_s, ftCurrency},
        {u"BCD"_s, ftBCD, 2, 18},  {u"STR"_s, ftString, 25},
        {u"FIXED"_s, ftFixedChar, 3, 0, false, true},
        {u"WIDE"_s, ftWideString, 40},
        {u"MEMO"_s, ftMemo},       {u"WMEMO"_s, ftWideMemo},
        {u"BLOB"_s, ftBlob, 10},   {u"PIC"_s, ftGraphic},
        {u"DATE"_s, ftDate},       {u"TIME"_s, ftTime},
        {u"DT"_s, ftDateTime},     {u"TS"_s, ftTimeStamp},
        {u"BOOL"_s, ftBoolean},
    };
}

// The packet text of a value set into a field of the kind.
QByteArray TextOf(TFieldType type, const Variant& value) {
    // The value passes through a typed column before it becomes text, so a case may hand the
    // string 12 to a smallint field and still expect plain digits.
    TDataPacket p({{u"F"_s, type}});
    p.AppendRow(rsUnmodified, {value});
    return PacketValueText(type, p.Columns()[0], 0);
}

// The value a packet text of the kind reads as; Unassigned when it does not read.
Variant ValueOf(TFieldType type, std::string_view text) {
    // ReadPacketValue stores into an existing slot of the column, so an empty row is added before
    // the text is read. A false result becomes Unassigned, which stays distinct from an empty
    // string that was read correctly.
    TDataPacket p({{u"F"_s, type}});
    p.AppendEmptyRows(1);
    if (!ReadPacketValue(type, text, p.Column(0), 0)) return Unassigned();
    return p.Value(0, 0);
}

// Latin-1 maps each byte to the character with the same code, so the text holds one character per
// byte and no value from 0 to 255 is lost.
Variant Blob(const QByteArray& bytes) { return Variant::FromString(QString::fromLatin1(bytes), varString); }

QByteArray AllBytes() {
    QByteArray b;
    // The counter is an int because an 8-bit one would wrap before it reached 256 and the loop
    // would not end.
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
}

}  // namespace

TEST(DataPacket, FieldTypeTextsBothWays) {
    const struct { TFieldType type; const char* fieldtype; const char* subtype; } cases[] = {
        {ftSmallint, "i2", ""},        {ftInteger, "i4", ""},           {ftLargeint, "i8", ""},
        {ftWord, "ui2", ""},           {ftFloat, "r8", ""},             {ftCurrency, "r8", "Money"},
        {ftBCD, "fixed", ""},          {ftString, "string", ""},        {ftFixedChar, "string", "FixedChar"},
        {ftWideString, "string.uni", ""}, {ftMemo, "bin.hex", "Text"},  {ftWideMemo, "bin.hex", "WideText"},
        {ftBlob, "bin.hex", "Binary"}, {ftGraphic, "bin.hex", "Graphics"}, {ftDate, "date", ""},
        {ftTime, "time", ""},          {ftDateTime, "dateTime", ""},    {ftTimeStamp, "SQLdateTime", ""},
        {ftBoolean, "boolean", ""},
    };
    // Each case is checked in both directions. Kinds that share a fieldtype, such as ftFloat and
    // ftCurrency with r8, must therefore be told apart by the subtype alone.
    for (const auto& c : cases) {
        EXPECT_EQ(PacketTypeOf(c.type).FieldType, c.fieldtype) << c.type;
        EXPECT_EQ(PacketTypeOf(c.type).SubType, c.subtype) << c.type;
        EXPECT_EQ(FieldTypeOf(c.fieldtype, c.subtype), c.type) << c.fieldtype << " " << c.subtype;
    }
    // A subtype we do not model falls back to the plain kind of its fieldtype.
    EXPECT_EQ(FieldTypeOf("i4", "Autoinc"), ftInteger);
    EXPECT_EQ(FieldTypeOf("bin.hex", ""), ftBlob);
    // The two directions treat the unknown differently: reading an unmodelled fieldtype answers
    // ftUnknown, while asking for the packet type of ftUnknown raises.
    EXPECT_EQ(FieldTypeOf("nested", ""), ftUnknown);
    EXPECT_EQ(ErrorOf([] { PacketTypeOf(ftUnknown); }), u"Field type 0 cannot travel in a data packet"_s);
}

TEST(DataPacket, EveryKindRoundTripsWithNulls) {
    TDataPacket packet(AllKinds());
    packet.Params = {{u"LCID"_s, u"3082"_s}, {u"MD_SEMANTICS"_s, u"3"_s}};
    // One value per field of AllKinds, in the same order. The largeint is written as a subtraction
    // because its magnitude does not fit a positive 64-bit literal. FromScaled counts
    // ten-thousandths, so 1234500 is 123.45, and Ms(25745123) is 07:09:05.123.
    const std::vector<Variant> extremes = {
        Variant(qint16(-32768)),
        Variant(qint32(2147483647)),
        Variant(qint64(-9223372036854775807LL - 1)),
        Variant(qint32(65535)),
        Variant(0.1),
        Variant(Currency::FromScaled(-12345678901234567LL)),
        Variant(Currency::FromScaled(1234500)),
        Variant(u"Año \"ñ\" <&> 'x'\ttab\r\nline"_s),
        Variant(u"G  "_s),
        Variant(u"Identificación 中文 😀"_s),
        Variant(u"memo\r\nñ"_s),
        Variant(u"wide 😀"_s),
        Blob(AllBytes()),
        Blob(QByteArray()),
        Variant::FromDate(2958465.0),  // 9999-12-31
        Variant::FromDate(Ms(25745123)),
        Variant::FromDate(-1.25),  // 1899-12-29 06:00: the fraction counts away from zero
        Variant::FromDate(45000 + Ms(86399999)),
        Variant(false),
    };
    packet.AppendRow(rsUnmodified, extremes);
    // The second row is null throughout. As the last one written, it must end ROWDATA as a bare
    // ROW element, without even a RowState.
    packet.AppendRow(rsUnmodified, std::vector<Variant>(extremes.size(), Null()));

    const QByteArray xml = WriteDataPacket(packet);
    const TDataPacket back = ReadDataPacket(xml);
    EXPECT_EQ(back.Fields(), packet.Fields());
    EXPECT_EQ(back.Params, packet.Params);
    ASSERT_EQ(back.RowCount(), 2u);
    for (size_t i = 0; i < extremes.size(); ++i) {
        EXPECT_EQ(back.Value(0, i), extremes[i]) << packet.Fields()[i].Name.toStdString() << "\n" << xml.constData();
        // Equality crosses numeric types; the reader's types are part of the contract.
        EXPECT_EQ(back.Value(0, i).VarType(), extremes[i].VarType()) << packet.Fields()[i].Name.toStdString();
        EXPECT_TRUE(VarIsNull(back.Value(1, i))) << packet.Fields()[i].Name.toStdString();
    }
    EXPECT_TRUE(RowData(xml).endsWith("<ROW/>")) << "nulls are absent attributes";
}

// Dates count days from 1899-12-30, so 45000 is 2023-03-15. Milliseconds follow the seconds as
// three digits with no separator, which turns 07:09:05.123 into 07:09:05123. Memos and blobs are
// base64 of their bytes: ñ is C3 B1 in UTF-8 for a memo, giving w7E=, and F1 00 in little-endian
// UTF-16 for a wide memo, giving 8QA=.
TEST(DataPacket, ValueTextsOfThePublicFormat) {
    // The process decimal separator is a comma (Spanish settings); packets always use a point.
    const struct { TFieldType type; Variant value; const char* text; } cases[] = {
        {ftFloat, Variant(1234.5), "1234.5"},
        {ftFloat, Variant(-0.001), "-0.001"},
        {ftFloat, Variant(qint32(7)), "7"},
        {ftCurrency, Variant(Currency::FromScaled(-10)), "-0.001"},
        {ftBCD, Variant(Currency::FromScaled(1234500)), "123.45"},
        {ftSmallint, Variant(u"12"_s), "12"},
        {ftBoolean, Variant(true), "TRUE"},
        {ftDate, Variant::FromDate(45000), "20230315"},
        {ftDate, Variant::FromDate(0), "18991230"},
        {ftTime, Variant::FromDate(Ms(25745123)), "07:09:05123"},
        {ftDateTime, Variant::FromDate(45000.5), "20230315T12:00:00000"},
        {ftTimeStamp, Variant::FromDate(45000 + 86399999.6 / 86400000), "20230316T00:00:00000"},  // rounds into the next day
        {ftMemo, Variant(u"ñ"_s), "w7E="},
        {ftWideMemo, Variant(u"ñ"_s), "8QA="},
        {ftBlob, Blob(QByteArray("\x00\xff", 2)), "AP8="},
        {ftGraphic, VarArrayOf({Variant(0), Variant(255)}), "AP8="},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(c.type, c.value), QByteArray(c.text)) << c.text;
}

// Reading accepts more forms than writing produces: exponents, a missing leading zero, booleans in
// another letter case and times without milliseconds. Currency scales by 10000 and then rounds, so
// 0.00005 is half a unit and becomes 1, and 1.5E3 becomes 15000000.
TEST(DataPacket, ValueTextsAccepted) {
    const struct { TFieldType type; const char* text; Variant value; } cases[] = {
        {ftFloat, "1E+20", Variant(1e20)},
        {ftFloat, "-2.5e-3", Variant(-0.0025)},
        {ftCurrency, "0.00005", Variant(Currency::FromScaled(1))},  // half away from zero at the fifth decimal
        {ftCurrency, "-0.00005", Variant(Currency::FromScaled(-1))},
        {ftCurrency, "1.5E3", Variant(Currency::FromScaled(15000000))},
        {ftBCD, ".5", Variant(Currency::FromScaled(5000))},
        {ftBoolean, "true", Variant(true)},
        {ftBoolean, "False", Variant(false)},
        {ftTime, "23:59:59", Variant::FromDate(Ms(86399000))},
        {ftDateTime, "20000229T01:02:03", Variant::FromDate(36585 + Ms(3723000))},
        {ftWord, "65535", Variant(qint32(65535))},
        {ftString, "", Variant(QString())},
        {ftMemo, "", Variant(QString())},
    };
    for (const auto& c : cases) {
        const Variant v = ValueOf(c.type, c.text);
        EXPECT_EQ(v, c.value) << c.text;
        // The type is checked apart from the value. For example, 65535 in a ftWord field has to
        // come back as a 32-bit integer, because it does not fit a signed 16-bit one.
        EXPECT_EQ(v.VarType(), c.value.VarType()) << c.text;
    }
}

// The refusals cover range, syntax and calendar. 922337203685477.5808 scales to
// 9223372036854775808, one past the largest signed 64-bit integer. 20230230 would be 30 February,
// 00000101 has the year 0, and 8Q== decodes to a single byte.
TEST(DataPacket, ValueTextsRejected) {
    const struct { TFieldType type; const char* text; } cases[] = {
        {ftSmallint, "32768"}, {ftSmallint, ""},     {ftInteger, "12x"},     {ftInteger, "+1"},
        {ftWord, "-1"},        {ftLargeint, "9223372036854775808"},         {ftFloat, "1,5"},
        {ftFloat, "nan"},      {ftFloat, "inf"},     {ftCurrency, "922337203685477.5808"},
        {ftCurrency, "1.2.3"}, {ftCurrency, "-"},    {ftBoolean, "1"},       {ftDate, "20230230"},
        {ftDate, "2023-03-15"}, {ftDate, "00000101"}, {ftTime, "24:00:00"},   {ftTime, "12:00"},
        {ftTime, "12:00:00.123"}, {ftDateTime, "20230315 12:00:00"},        {ftMemo, "w7E*"},
        {ftBlob, "not base64!"}, {ftWideMemo, "8Q=="},  // an odd byte count is no UTF-16
    };
    // VarIsEmpty is true for Unassigned, the mark ValueOf gives a refusal, and false for an empty
    // string, so a text wrongly read as empty would still fail here.
    for (const auto& c : cases) EXPECT_TRUE(VarIsEmpty(ValueOf(c.type, c.text))) << c.text;
}

TEST(DataPacket, EmptyPacketKeepsFullMetadata) {
    // The concepts layout of the pay-slip run.
    const TDataPacket packet({{u"EMPRESA"_s, ftSmallint, 0, 0, true}, {u"EMPLEADO"_s, ftFloat},
                              {u"CONTRATO"_s, ftString, 12},          {u"DESCRIPCION"_s, ftString, 80},
                              {u"CANTIDAD"_s, ftInteger},             {u"DEVENGADO"_s, ftFloat},
                              {u"DEDUCIDO"_s, ftFloat},               {u"SALDO"_s, ftFloat},
                              {u"TIPOCONCEPTO"_s, ftString, 1}});
    const QByteArray xml = WriteDataPacket(packet);
    // The comparison is byte for byte, so the order of attributes and the final line break count.
    // Attributes at their defaults are left out: there is no WIDTH for a size of 0, and required
    // appears just on the field that sets it.
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"EMPRESA\" fieldtype=\"i2\" required=\"true\"/>"
              "<FIELD attrname=\"EMPLEADO\" fieldtype=\"r8\"/>"
              "<FIELD attrname=\"CONTRATO\" fieldtype=\"string\" WIDTH=\"12\"/>"
              "<FIELD attrname=\"DESCRIPCION\" fieldtype=\"string\" WIDTH=\"80\"/>"
              "<FIELD attrname=\"CANTIDAD\" fieldtype=\"i4\"/>"
              "<FIELD attrname=\"DEVENGADO\" fieldtype=\"r8\"/>"
              "<FIELD attrname=\"DEDUCIDO\" fieldtype=\"r8\"/>"
              "<FIELD attrname=\"SALDO\" fieldtype=\"r8\"/>"
              "<FIELD attrname=\"TIPOCONCEPTO\" fieldtype=\"string\" WIDTH=\"1\"/>"
              "</FIELDS></METADATA><ROWDATA></ROWDATA></DATAPACKET>\n");
    const TDataPacket back = ReadDataPacket(xml);
    EXPECT_EQ(back.Fields(), packet.Fields());
    EXPECT_EQ(back.RowCount(), 0u);

    // The metadata attributes of the other kinds, as a server writes them.
    const TDataPacket other = ReadDataPacket(QByteArray(
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"W\" fieldtype=\"string.uni\" WIDTH=\"200\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"19\" readonly=\"true\"/>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"/>"
        "</FIELDS><PARAMS LCID=\"3082\"/></METADATA></DATAPACKET>"));
    // The WIDTH of string.uni counts bytes, two per UTF-16 unit, so 200 becomes a size of 100. For
    // a fixed field DECIMALS becomes the size and WIDTH the precision. This packet also shows that
    // the reader needs neither an XML declaration nor a ROWDATA element.
    const std::vector<TPacketField> expected = {{u"W"_s, ftWideString, 100},
                                                {u"B"_s, ftBCD, 4, 19, false, true},
                                                {u"TEX_EROR"_s, ftMemo, 1}};
    EXPECT_EQ(other.Fields(), expected);
    EXPECT_EQ(other.Param(u"LCID"_s), u"3082"_s);
    // Field names are found without regard to case.
    EXPECT_EQ(other.IndexOfField(u"tex_eror"_s), 2);
}

TEST(DataPacket, NonAsciiNamesAndTextsInUtf8AndUtf16) {
    const QString text = u"Año ñandú Identificación"_s;
    TDataPacket packet({{u"AÑO"_s, ftString, 40}});
    packet.AppendRow(rsUnmodified, {Variant(text)});
    const QByteArray xml = WriteDataPacket(packet);
    // Names and texts go out as plain UTF-8 characters, not as numeric character references.
    EXPECT_TRUE(xml.contains(u"<ROW AÑO=\"Año ñandú Identificación\"/>"_s.toUtf8())) << xml.constData();

    QByteArray utf16("\xff\xfe", 2);  // byte order mark, little endian
    // The declared encoding has to change together with the bytes, or the declaration would
    // contradict the byte order mark.
    const QString asText = QString::fromUtf8(xml).replace(u"UTF-8"_s, u"UTF-16"_s);
    // utf16() gives the units in the byte order of the host, so they agree with the FF FE mark on
    // a little-endian machine. The size is doubled because append counts bytes and each unit takes
    // two.
    utf16.append(reinterpret_cast<const char*>(asText.utf16()), asText.size() * 2);
    for (const QByteArray& input : {xml, utf16}) {
        const TDataPacket back = ReadDataPacket(input);
        ASSERT_EQ(back.RowCount(), 1u);
        EXPECT_EQ(back.Fields()[0].Name, u"AÑO"_s);
        EXPECT_EQ(back.Value(0, 0), Variant(text));
    }
}

TEST(DataPacket, DeltaEncoding) {
    TDataPacket delta({{u"ID"_s, ftInteger}, {u"NAME"_s, ftString, 10}, {u"AGE"_s, ftInteger}});
    // The parameter travels in PARAMS, and the packet read back must still report itself as a
    // delta.
    delta.SetParam(u"DATASET_DELTA"_s, u"1"_s);
    delta.AppendRow(rsInserted, {Variant(2), Variant(u"JOHN"_s), Null()});
    // An update takes two rows: the original with the old values, then the modified one with what
    // changed, here AGE from 10 to 20.
    delta.AppendRow(rsOriginal, {Variant(1), Variant(u"PETER"_s), Variant(10)});
    delta.AppendRow(rsModified, {Variant(), Null(), Variant(20)});  // NAME blanked, ID unchanged
    delta.AppendRow(rsDeleted, {Variant(3), Variant(u"ANA"_s), Variant(30)});
    const QByteArray xml = WriteDataPacket(delta);
    // RowState is 4 for inserted, 1 for original, 8 for modified and 2 for deleted. Null and
    // Unassigned both leave the attribute out, so a modified row names its nulls in NullFields:
    // NAME is listed there, while ID appears nowhere and so counts as unchanged. The inserted row
    // needs no such list for its null AGE.
    EXPECT_EQ(RowData(xml),
              "<ROW RowState=\"4\" ID=\"2\" NAME=\"JOHN\"/>"
              "<ROW RowState=\"1\" ID=\"1\" NAME=\"PETER\" AGE=\"10\"/>"
              "<ROW RowState=\"8\" AGE=\"20\" NullFields=\"NAME\"/>"
              "<ROW RowState=\"2\" ID=\"3\" NAME=\"ANA\" AGE=\"30\"/>");
    EXPECT_TRUE(xml.contains("<PARAMS DATASET_DELTA=\"1\"/>"));

    const TDataPacket back = ReadDataPacket(xml);
    EXPECT_TRUE(back.IsDelta());
    EXPECT_EQ(back.RowStates(), delta.RowStates());
    EXPECT_TRUE(back == delta);
    EXPECT_TRUE(VarIsNull(back.Value(0, 2))) << "an inserted row's absent field is Null";
    EXPECT_TRUE(VarIsEmpty(back.Value(2, 0))) << "a modified row's absent field is unchanged";
}

TEST(DataPacket, MalformedPacketsNameTheFault) {
    // The head ends inside ROWDATA after one valid row. The element a case adds is therefore the
    // second, and the messages count rows from 1.
    const char* head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                       "<FIELD attrname=\"EMPRESA\" fieldtype=\"i2\"/><FIELD attrname=\"FECHA\" fieldtype=\"date\"/>"
                       "</FIELDS></METADATA><ROWDATA><ROW EMPRESA=\"1\"/>";
    // Each text has one fault, and the message must say where it is. Names clash without regard to
    // case, so X and x collide and the message gives the second spelling. 40000 is beyond the
    // smallint maximum of 32767, and 20230230 has the right shape but is no date.
    const struct { std::string xml; const char* message; } cases[] = {
        {"", "Invalid data packet: No document element found at offset 0"},
        {"<DATAPACKET><METADATA>", "Invalid data packet: Start-end tags mismatch at offset 21"},
        {"<ROWDATA/>", "Invalid data packet: the root element is not DATAPACKET"},
        {"<DATAPACKET/>", "Invalid data packet: METADATA is missing"},
        {"<DATAPACKET><METADATA/></DATAPACKET>", "Invalid data packet: FIELDS is missing"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "Invalid data packet: a field has no attrname"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         "Invalid data packet: field X has an unsupported fieldtype \"nested\""},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"string\" WIDTH=\"-3\"/></FIELDS></METADATA>"
         "</DATAPACKET>",
         "Invalid data packet: field X has an invalid WIDTH \"-3\""},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/><FIELD attrname=\"x\" fieldtype=\"i4\"/>"
         "</FIELDS></METADATA></DATAPACKET>",
         "Invalid data packet: field x appears twice"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"RowState\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "Invalid data packet: field name RowState is reserved"},
        {std::string(head) + "<ROW EMPRESA=\"40000\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: invalid value \"40000\" for field EMPRESA"},
        {std::string(head) + "<ROW FECHA=\"20230230\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: invalid value \"20230230\" for field FECHA"},
        {std::string(head) + "<ROW EMPLEADO=\"1\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: unknown field EMPLEADO"},
        {std::string(head) + "<ROW EMPRESA=\"1\" EMPRESA=\"2\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: field EMPRESA appears twice"},
        {std::string(head) + "<ROW RowState=\"x\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: invalid RowState \"x\""},
        {std::string(head) + "<ROW NullFields=\"EMPRESA\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: NullFields outside a modified row"},
        {std::string(head) + "<ROW RowState=\"8\" NullFields=\"NADA\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: unknown field NADA in NullFields"},
        {std::string(head) + "<ROW RowState=\"8\" EMPRESA=\"1\" NullFields=\"EMPRESA\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: row 2: field EMPRESA is both null and valued"},
        {std::string(head) + "<FILA/></ROWDATA></DATAPACKET>",
         "Invalid data packet: unexpected element FILA in ROWDATA"},
    };
    // The text is passed as pointer and length, so the first case is a packet of zero bytes, which
    // must raise like the others.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { ReadDataPacket(c.xml.data(), c.xml.size()); }), QString::fromUtf8(c.message)) << c.xml;
}

TEST(DataPacket, UnwritablePacketsNameTheField) {
    // The cases about a field's name or type carry a Null value, so that the value itself cannot
    // be what fails.
    const struct { TPacketField field; Variant value; const char* message; } cases[] = {
        {{u"TXT"_s, ftString, 10}, Variant(u"a\x01"_s), "Field TXT holds a control character a data packet cannot carry"},
        {{u"NOM EMPL"_s, ftString, 10}, Null(), "The field name \"NOM EMPL\" cannot travel in a data packet"},
        {{u"NullFields"_s, ftString, 10}, Null(), "Field name NullFields is reserved in data packets"},
        {{u"S"_s, ftSmallint}, Variant(40000), "Invalid value for field S: Value 40000 is out of range"},
        {{u"B"_s, ftBlob}, Variant(u"ñ😀"_s), "Invalid value for field B: Blob text holds a character beyond one byte"},
        {{u"F"_s, ftFloat}, Variant(std::numeric_limits<double>::infinity()),
         "Field F cannot be written to a data packet: Invalid floating point value inf"},
        {{u"U"_s, ftUnknown}, Null(), "Field type 0 cannot travel in a data packet"},
    };
    for (const auto& c : cases) {
        // The lambda spans the whole path, so an error counts whichever step raises it: building
        // the packet, adding the row or writing it.
        const QString error = ErrorOf([&] {
            TDataPacket p({c.field});
            p.AppendRow(rsUnmodified, {c.value});
            WriteDataPacket(p);
        });
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.message;
    }

    // Building a packet whose field names differ just in case is allowed. The clash comes out in
    // WriteDataPacket further down.
    TDataPacket packet({{u"A"_s, ftInteger}, {u"a"_s, ftInteger}});
    EXPECT_EQ(ErrorOf([&] { packet.AppendRow(rsUnmodified, {Variant(1)}); }),
              u"A data packet row of 1 values for 2 fields"_s);
    EXPECT_EQ(packet.RowCount(), 0u);
    // The value 1 suits field A, so storing the row value by value would leave its column one
    // entry ahead when the second value fails. Both the row count and the Numbers of column 0 must
    // therefore be 0 afterwards.
    EXPECT_EQ(ErrorOf([&] { packet.AppendRow(rsUnmodified, {Variant(1), Variant(u"x"_s)}); }),
              u"Invalid value for field a: Could not convert variant of type (UnicodeString) into type (Int64)"_s)
        << "a failed row leaves the packet as it was";
    EXPECT_EQ(packet.RowCount(), 0u);
    EXPECT_EQ(packet.Columns()[0].Numbers.size(), 0u);
    // No row was ever added, so the check of the names does not depend on the packet holding data.
    EXPECT_EQ(ErrorOf([&] { WriteDataPacket(packet); }), u"Field a appears twice in the data packet"_s);
    TDataPacket params({{u"A"_s, ftInteger}});
    // Parameters are written as XML attributes, and an XML name cannot start with a digit.
    params.SetParam(u"1X"_s, u"v"_s);
    EXPECT_EQ(ErrorOf([&] { WriteDataPacket(params); }), u"The parameter name \"1X\" cannot travel in a data packet"_s);
}
