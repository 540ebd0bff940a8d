/*
 * Checks an in-memory dataset that logs its own changes: what the log and the delta derived from
 * it contain, how changes are undone, merged or cancelled, and how contents travel through files,
 * XML text and raw data. Most tests change a small fixture table and compare a column or the delta
 * as one line of text. Others load packets, good and bad, and check that a refused packet leaves
 * the dataset untouched. The last one builds a dataset from a form resource.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketReader.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/ResourceReader.h"

#include "DbFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;
using dbtest::Column;
using dbtest::ErrorOf;

namespace {

// The delta's rows as "state:ID=value" texts, Empty values left out.
QString DeltaText(const TDataPacket& Delta) {
    // The leading number is the row state: 1 is a record before its change, 8 the changed values
    // that follow it, 4 an insert and 2 a delete. Null is printed as a word, because a field
    // changed to null must differ from an untouched, Empty one. "1:2|bruno|200 8:null" thus reads
    // as record 2 with one field cleared.
    QStringList rows;
    for (size_t r = 0; r < Delta.RowCount(); ++r) {
        QStringList values;
        for (size_t i = 0; i < Delta.Fields().size(); ++i) {
            const Variant v = Delta.Value(r, i);
            if (!VarIsEmpty(v))
                values.append(VarIsNull(v) ? u"null"_s : VarToStr(v));
        }
        rows.append(QString::number(Delta.RowStates()[r]) + u':' + values.join(u'|'));
    }
    return rows.join(u' ');
}

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on after
// a failed Locate. On success the cursor stays on the edited record.
void SetName(TDataSet& ds, int Id, const QString& Name) {
    ASSERT_TRUE(ds.Locate(u"ID"_s, Id));
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->SetAsString(Name);
    ds.Post();
}

}  // namespace

TEST(TClientDataSet, ChangeLogAndDelta) {
    auto ds = dbtest::Employees();
    SetName(*ds, 1, u"Ana B"_s);
    SetName(*ds, 1, u"Ana C"_s);  // two entries, one change of the record
    ds->AppendRecord({5, u"Eva"_s, Null()});
    ds->Locate(u"ID"_s, 3);
    ds->Delete();
    ds->AppendRecord({6, u"Gone"_s});
    ds->Delete();  // an insert deleted again sends nothing
    ds->Locate(u"ID"_s, 2);
    ds->Edit();
    ds->FieldByName(u"SALARY"_s)->Clear();
    ds->Post();
    // Log entries are counted, not records: two edits of record 1, insert 5, delete 3, insert 6,
    // delete 6 and the edit of record 2 make 7.
    EXPECT_EQ(ds->ChangeCount(), 7);
    // Both edits of record 1 collapse into one pair running from the original "Ana" to the final
    // "Ana C", and record 6 leaves no trace.
    EXPECT_EQ(DeltaText(ds->Delta()),
              u"1:1|Ana|100,5 8:Ana C 4:5|Eva|null 2:3|Carla|null 1:2|bruno|200 8:null"_s);
    EXPECT_EQ(ds->Delta().Param(u"DATASET_DELTA"_s), u"1"_s);
    ds->Locate(u"ID"_s, 1);
    EXPECT_EQ(ds->UpdateStatus(), usModified);

    // Undo walks back one entry at a time.
    EXPECT_TRUE(ds->UndoLastChange(true));
    EXPECT_EQ(ds->FieldByName(u"ID"_s)->AsInteger(), 2);
    EXPECT_EQ(ds->FieldByName(u"SALARY"_s)->AsFloat(), 200.0);
    EXPECT_TRUE(ds->UndoLastChange(false));  // the deleted insert is back
    EXPECT_EQ(Column(*ds, u"ID"_s), u"1,2,4,5,6"_s);
    ds->Locate(u"ID"_s, 1);
    // Removes both entries of record 1 at once. Two undos had taken the count from 7 to 5, so 3
    // remain: insert 5, delete 3 and insert 6.
    ds->RevertRecord();
    EXPECT_EQ(ds->FieldByName(u"NAME"_s)->AsString(), u"Ana"_s);
    EXPECT_EQ(ds->UpdateStatus(), usUnmodified);
    EXPECT_EQ(ds->ChangeCount(), 3);
    ds->CancelUpdates();
    EXPECT_EQ(Column(*ds, u"ID"_s), u"1,2,3,4"_s);  // the deleted record returns to its place
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_FALSE(ds->UndoLastChange(true));

    SetName(*ds, 4, u"Ana M"_s);
    // The current values become the new baseline: the log is emptied but the edit stays, unlike
    // CancelUpdates, which restores the old values.
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(ds->Delta().RowCount(), 0u);
    EXPECT_EQ(ds->FieldByName(u"NAME"_s)->AsString(), u"Ana M"_s);
    ds->SetLogChanges(false);
    SetName(*ds, 4, u"Quiet"_s);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST(TClientDataSet, PacketRoundTripsEveryKind) {
    const std::vector<TPacketField> fields = {
        {u"SMALL"_s, ftSmallint}, {u"INT"_s, ftInteger, 0, 0, true}, {u"WORD"_s, ftWord}, {u"LARGE"_s, ftLargeint},
        {u"FLOAT"_s, ftFloat}, {u"MONEY"_s, ftCurrency}, {u"BCD"_s, ftBCD, 2, 18}, {u"STR"_s, ftString, 25},
        {u"WIDE"_s, ftWideString, 40}, {u"FIXED"_s, ftFixedChar, 3}, {u"MEMO"_s, ftMemo}, {u"WMEMO"_s, ftWideMemo},
        {u"BLOB"_s, ftBlob}, {u"PIC"_s, ftGraphic}, {u"DATE"_s, ftDate}, {u"TIME"_s, ftTime},
        {u"DT"_s, ftDateTime}, {u"TS"_s, ftTimeStamp}, {u"BOOL"_s, ftBoolean}};
    // Values that are easily damaged on the way: the largest 16-bit word, an integer beyond 32
    // bits, markup characters and quotes that XML must escape, a trailing space, a CR LF pair, a
    // zero byte in binary data, and day zero of the date scale with only a time part.
    const std::vector<Variant> full = {
        short(-3), 7, 65535, qint64(1) << 60, 0.1, Currency::FromScaled(12345678), Currency::FromScaled(-50),
        u"Año <&> \"x\""_s, u"Ñandú 日本"_s, u"AB "_s, u"memo\r\nlínea"_s, u"wide ✓"_s,
        Variant::FromString(QString::fromLatin1(QByteArray("\0\x01\xff", 3)), varString),
        Variant::FromString(u"GIF"_s, varString), Variant::FromDate(EncodeDate(2026, 3, 5)),
        Variant::FromDate(EncodeTime(7, 9, 1, 250)), Variant::FromDate(EncodeDate(1899, 12, 30) + 0.5),
        Variant::FromDate(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 6)), false};
    std::vector<Variant> nulls(fields.size(), Null());
    // INT, the one column defined with the trailing true, gets a value; the other 18 stay null.
    nulls[1] = 0;
    QTemporaryDir dir;
    // The second pass has no rows, to show that the field definitions alone survive the trip. It
    // overwrites the file of the first pass.
    for (const auto& rows : {std::vector<std::vector<Variant>>{full, nulls}, std::vector<std::vector<Variant>>{}}) {
        auto ds = dbtest::MakeDataSet(fields, rows);
        const QString file = dir.filePath(u"kinds.xml"_s);
        ds->SaveToFile(file);
        TClientDataSet back(nullptr);
        back.LoadFromFile(file);
        const TDataPacket a = ds->DataPacket(), b = back.DataPacket();
        EXPECT_EQ(a.Fields(), b.Fields());  // an empty dataset keeps its full metadata
        // Fatal on purpose: the loops below index the reloaded packet by the original row count.
        ASSERT_EQ(b.RowCount(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < fields.size(); ++c) {
                // Type and value are checked separately, so a column that comes back as another
                // kind fails even if the two values compare equal.
                EXPECT_EQ(b.Value(r, c).VarType(), rows[r][c].VarType()) << fields[c].Name.toStdString();
                EXPECT_TRUE(b.Value(r, c) == rows[r][c]) << fields[c].Name.toStdString() << " row " << r;
            }
        EXPECT_TRUE(a == b);
        TClientDataSet viaXml(nullptr);
        viaXml.SetXMLData(ds->XMLData());
        EXPECT_EQ(viaXml.XMLData(), ds->XMLData());
        TClientDataSet viaData(nullptr);
        viaData.SetData(ds->Data());
        EXPECT_EQ(viaData.RecordCount(), int(rows.size()));
    }
}

TEST(TClientDataSet, PendingChangesSurviveSaveAndLoad) {
    auto ds = dbtest::Employees();
    SetName(*ds, 2, u"Bruno"_s);
    ds->Locate(u"ID"_s, 3);
    ds->Delete();
    ds->AppendRecord({7, u"Nuevo"_s, 1.0});
    TClientDataSet back(nullptr);
    // The text carries the change log along with the current rows; otherwise the reloaded dataset
    // would have no delta and nothing to cancel.
    back.SetXMLData(ds->XMLData());
    EXPECT_EQ(Column(back, u"NAME"_s), Column(*ds, u"NAME"_s));
    // The same changes; deletions come last once reloaded.
    QStringList a = DeltaText(back.Delta()).split(u' '), b = DeltaText(ds->Delta()).split(u' ');
    // Sorting compares the rows regardless of order. Splitting at spaces works because no value in
    // this delta contains one.
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
    // Cancelling in the copy brings back the old name, the deleted record and the original count,
    // so the log loaded was complete.
    back.CancelUpdates();
    EXPECT_EQ(Column(back, u"NAME"_s), u"Ana,bruno,ana maría,Carla"_s);
}

// Data and XMLData read the bytes straight into records; they must load what the packet reader reads.
TEST(TClientDataSet, BytesLoadAsTheirPacket) {
    const char* head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                       "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"PAY\" fieldtype=\"r8\"/>"
                       "</FIELDS></METADATA><ROWDATA>";
    const char* rows[] = {
        "<ROW PAY=\"2.5\" ID=\"1\" NAME=\"Ana\"/>",         // attributes out of field order
        "<ROW NAME=\"Bruno\"/><ROW/>",                       // absent attributes are Null
        "<ROW RowState=\"1\" ID=\"3\" NAME=\"Carla\" PAY=\"1\"/><ROW RowState=\"8\" NullFields=\"PAY\" NAME=\"Carla M\"/>",
        "<ROW RowState=\"4\" ID=\"4\"/><ROW RowState=\"2\" ID=\"5\" NAME=\"Dora\"/><ROW ID=\"6\"/>",
    };
    for (const char* r : rows) {
        const QByteArray xml = QByteArray(head) + r + "</ROWDATA></DATAPACKET>";
        // The same bytes take two routes: straight into one dataset, and through ReadDataPacket
        // into the other. Comparing XML, delta and change count covers contents, row states and
        // the log; no fixed result is expected here, only agreement between the two.
        TClientDataSet bytes(nullptr), packet(nullptr);
        bytes.SetXMLData(QString::fromUtf8(xml));
        packet.SetDataPacket(ReadDataPacket(xml));
        EXPECT_EQ(bytes.XMLData(), packet.XMLData()) << r;
        EXPECT_EQ(DeltaText(bytes.Delta()), DeltaText(packet.Delta())) << r;
        EXPECT_EQ(bytes.ChangeCount(), packet.ChangeCount()) << r;
    }
}

TEST(TClientDataSet, BadPacketsLeaveTheDatasetAsItWas) {
    auto ds = dbtest::Employees();
    ds->SetName(u"TblDatos"_s);
    // Moves off the first record, so that a cursor reset by a failed load would show in the RecNo
    // check.
    ds->Next();
    const QString before = ds->XMLData();
    const struct { const char* xml; const char* message; } cases[] = {
        {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>", "Invalid data packet: "},
        {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW RowState=\"1\" ID=\"1\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: the original row 1 is not followed by its modified row"},
    };
    for (const auto& c : cases) {
        // Only the start of the message is compared, as the first case continues with the parser's
        // own detail.
        EXPECT_TRUE(ErrorOf<EDatabaseError>([&] { ds->SetXMLData(QString::fromUtf8(c.xml)); })
                        .startsWith(QString::fromUtf8(c.message)))
            << c.xml;
        EXPECT_EQ(ds->XMLData(), before);
        EXPECT_EQ(ds->RecNo(), 2);
    }
}

TEST(TClientDataSet, PersistentFieldsMustFitThePacket) {
    TComponent owner(nullptr);
    auto* ds = new TClientDataSet(&owner);
    ds->SetName(u"TblConceptos"_s);
    auto* empresa = new TSmallintField(&owner);
    empresa->SetFieldName(u"EMPRESA"_s);
    empresa->SetDataSet(ds);
    auto* desc = new TStringField(&owner);
    desc->SetFieldName(u"DESCRIPCION"_s);
    desc->SetSize(80);
    desc->SetDataSet(ds);
    // Each persistent field yields a definition, including its size: 80 reaches the second one.
    ds->CreateDataSet();  // field definitions from the persistent fields
    EXPECT_EQ(ds->FieldDefs()->Count(), 2);
    EXPECT_EQ(ds->FieldDefs()->Items(1)->Size(), 80);
    // Gives the dataset contents that the two refused packets below could destroy.
    ds->AppendRecord({short(1), u"Sueldo"_s});
    const auto packetWith = [](std::vector<TPacketField> fields) { return TDataPacket(std::move(fields)); };
    EXPECT_EQ(ErrorOf([&] { ds->SetDataPacket(packetWith({{u"EMPRESA"_s, ftSmallint}})); }),
              u"TblConceptos: Field 'DESCRIPCION' not found"_s);
    EXPECT_EQ(ErrorOf([&] { ds->SetDataPacket(packetWith({{u"EMPRESA"_s, ftFloat}, {u"DESCRIPCION"_s, ftString, 80}})); }),
              u"TblConceptos: Type mismatch for field 'EMPRESA', expecting: SmallInt actual: Float"_s);
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(Column(*ds, u"DESCRIPCION"_s), u"Sueldo"_s);  // the old contents stay
    // Accepted although the names differ in case and order, and the text column is wide and longer
    // than the field's 80.
    ds->SetDataPacket(packetWith({{u"descripcion"_s, ftWideString, 100}, {u"EMPRESA"_s, ftSmallint}, {u"EXTRA"_s, ftInteger}}));
    EXPECT_EQ(ds->FieldCount(), 2);  // extra columns have no field
    EXPECT_TRUE(ds->IsEmpty());
    ds->EmptyDataSet();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->Close();
    EXPECT_EQ(ErrorOf([&] { ds->Open(); }), u"TblConceptos: Missing data provider or data packet"_s);
}

TEST(TClientDataSet, ReadFromAFormResource) {
    const QString resource = uR"(object Holder: TComponent
  object Tbl: TClientDataSet
    Active = True
    Filter = 'COD > 1'
    Filtered = True
    object TblCOD: TSmallintField
      FieldName = 'COD'
    end
    object TblNOM: TStringField
      DisplayLabel = 'Nombre'
      FieldName = 'NOM'
      Size = 30
    end
  end
end
)"_s;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"holder.vfm"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(resource.toUtf8());
    // Closing flushes the text to disk before it is read back by path.
    f.close();
    TComponent holder(nullptr);
    // Active comes before the nested fields in the resource, yet the dataset must end up open with
    // both fields bound. The holder owns the fields as well as the dataset, so each is found by
    // its name there.
    ReadComponentResource(&holder, path);
    auto* tbl = qobject_cast<TClientDataSet*>(holder.FindComponent(u"Tbl"_s));
    ASSERT_NE(tbl, nullptr);
    EXPECT_TRUE(tbl->Active());  // an in-memory dataset opens empty
    EXPECT_EQ(tbl->FieldByName(u"NOM"_s)->DisplayLabel(), u"Nombre"_s);
    EXPECT_EQ(tbl->FieldByName(u"NOM"_s)->Size(), 30);
    EXPECT_EQ(tbl->FieldByName(u"COD"_s), holder.FindComponent(u"TblCOD"_s));
    // Accepted but hidden: COD 1 fails the filter "COD > 1", so only "dos" is listed.
    tbl->AppendRecord({short(1), u"uno"_s});
    tbl->AppendRecord({short(2), u"dos"_s});
    EXPECT_EQ(Column(*tbl, u"NOM"_s), u"dos"_s);
}
