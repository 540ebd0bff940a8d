#include "platform/db/ClientDataSet.h"

#include "DbFixtures.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;
using dbtest::Column;
using dbtest::ErrorOf;

namespace {

// Records the dataset events and the data events its listeners hear.
class TEventLog : public IDataEventListener {
public:
    // Hooks handlers to the dataset's own events but does not register the log as a listener. A
    // test that reads Data has to call AddDataEventListener itself.
    explicit TEventLog(TDataSet& DataSet) : FDataSet(DataSet) {
        const std::pair<const char*, TEvent<TDataSet*>*> events[] = {
            {"BeforeOpen", &DataSet.BeforeOpen},     {"AfterOpen", &DataSet.AfterOpen},
            {"BeforeClose", &DataSet.BeforeClose},   {"AfterClose", &DataSet.AfterClose},
            {"BeforeInsert", &DataSet.BeforeInsert}, {"AfterInsert", &DataSet.AfterInsert},
            {"BeforeEdit", &DataSet.BeforeEdit},     {"AfterEdit", &DataSet.AfterEdit},
            {"BeforePost", &DataSet.BeforePost},     {"AfterPost", &DataSet.AfterPost},
            {"BeforeCancel", &DataSet.BeforeCancel}, {"AfterCancel", &DataSet.AfterCancel},
            {"BeforeDelete", &DataSet.BeforeDelete}, {"AfterDelete", &DataSet.AfterDelete},
            {"BeforeScroll", &DataSet.BeforeScroll}, {"AfterScroll", &DataSet.AfterScroll},
            {"OnNewRecord", &DataSet.OnNewRecord},
        };
        // Each handler holds its own copy of the event's name, as the loop variable ends with its
        // round.
        for (const auto& [name, event] : events)
            *event = [this, n = QString::fromLatin1(name)](TDataSet*) { Names.append(n); };
    }
    void DataEvent(TDataEvent Event, qintptr) override { Data.append(Event); }
    // Empties the log while reading it, so the next call returns just what fired in between.
    QString Take() { return std::exchange(Names, {}).join(u' '); }

    QStringList Names;
    QList<TDataEvent> Data;

private:
    TDataSet& FDataSet;
};

}  // namespace

TEST(TDataSet, EventsInThePlatformsOrder) {
    auto ds = dbtest::Employees();
    TEventLog log(*ds);
    // The steps share one dataset and each starts where the one before left it, so their order
    // matters. An edit with a changed value is posted when the cursor moves, while an edit without
    // changes is cancelled. A Locate that finds nothing moves nothing and fires nothing.
    const struct { std::function<void()> action; const char* events; } steps[] = {
        {[&] { ds->Close(); }, "BeforeClose AfterClose"},
        {[&] { ds->SetDataPacket(dbtest::Employees()->DataPacket()); }, "BeforeOpen AfterOpen AfterScroll"},
        {[&] { ds->Next(); }, "BeforeScroll AfterScroll"},
        {[&] { ds->Insert(); }, "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
        {[&] { ds->FieldByName(u"ID"_s)->SetAsInteger(9); }, ""},
        {[&] { ds->Post(); }, "BeforePost AfterPost"},
        {[&] { ds->Edit(); }, "BeforeEdit AfterEdit"},
        {[&] { ds->Cancel(); }, "BeforeCancel AfterCancel"},
        {[&] { ds->Delete(); }, "BeforeDelete BeforeScroll AfterDelete AfterScroll"},
        {[&] { ds->Edit(); ds->FieldByName(u"NAME"_s)->SetAsString(u"x"_s); ds->Next(); },
         "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll"},  // moving posts
        {[&] { ds->Edit(); ds->Last(); }, "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll"},
        {[&] { ds->Locate(u"ID"_s, 1); }, "BeforeScroll AfterScroll"},
        {[&] { ds->Locate(u"ID"_s, 99); }, ""},
    };
    log.Take();
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(log.Take(), QString::fromLatin1(s.events)) << s.events;
    }
}

TEST(TDataSet, NewRecordAssignmentsFireOnChange) {
    auto ds = dbtest::Employees();
    QStringList changes;
    ds->FieldByName(u"NAME"_s)->OnChange = [&](TField* f) { changes.append(f->AsString()); };
    ds->OnNewRecord = [](TDataSet* d) { d->FieldByName(u"NAME"_s)->SetAsString(u"nuevo"_s); };
    // Append runs OnNewRecord, and the assignment made there must reach OnChange with the new text
    // already readable from the field.
    ds->Append();
    EXPECT_EQ(changes, QStringList{u"nuevo"_s});
    EXPECT_FALSE(ds->Modified());  // defaults set by OnNewRecord do not count as changes
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST(TDataSet, NavigationBofEofAndRecNo) {
    auto ds = dbtest::Employees();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    QStringList seen;
    // The usual full scan. It ends because Next at the last record sets Eof, and the lower-case
    // name still finds ID.
    for (ds->First(); !ds->Eof(); ds->Next())
        seen.append(ds->FieldByName(u"id"_s)->AsString());
    EXPECT_EQ(seen.join(u','), u"1,2,3,4"_s);
    EXPECT_EQ(ds->RecNo(), 4);  // Next at the last record only sets Eof
    // MoveBy returns the distance really covered: from record 4 it can go back just 3.
    EXPECT_EQ(ds->MoveBy(-10), -3);
    EXPECT_TRUE(ds->Bof());
    ds->SetRecNo(3);
    EXPECT_EQ(ds->FieldByName(u"NAME"_s)->AsString(), u"Carla"_s);
    // The bookmark belongs to the record and not to its position. It leads back to Carla from
    // elsewhere and stops being valid once her record is deleted, although another record then
    // takes the third place.
    const TBookmark mark = ds->GetBookmark();
    ds->First();
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->RecNo(), 3);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_EQ(ErrorOf([&] { ds->GotoBookmark(mark); }), u"Record not found"_s);
    EXPECT_EQ(ds->FieldByName(u"NAME"_s)->AsString(), u"ana maría"_s);  // the next record
}

TEST(TDataSet, EditingRules) {
    auto ds = dbtest::Employees();
    ds->SetName(u"QryEmp"_s);
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName(u"NAME"_s)->SetAsString(u"x"_s); }),
              u"QryEmp: Dataset not in edit or insert mode"_s);
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName(u"NOPE"_s); }), u"QryEmp: Field 'NOPE' not found"_s);
    EXPECT_EQ(ds->FindField(u"salary"_s), ds->FieldByName(u"SALARY"_s));
    ds->FieldByName(u"ID"_s)->SetRequired(true);
    ds->Append();
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), u"Field 'ID' must have a value"_s);
    EXPECT_EQ(ds->State(), dsInsert);  // the record stays to be completed
    ds->FieldByName(u"ID"_s)->OnValidate = [](TField* f) {
        if (f->AsInteger() < 0)
            throw EDatabaseError(u"negative"_s);
    };
    EXPECT_THROW(ds->FieldByName(u"ID"_s)->SetAsInteger(-1), EDatabaseError);
    EXPECT_TRUE(ds->FieldByName(u"ID"_s)->IsNull());  // a rejected value is not kept
    ds->FieldByName(u"ID"_s)->SetAsInteger(5);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 5);
    int posts = 0;
    ds->BeforePost = [&](TDataSet*) { ++posts; };
    ds->Post();  // no edit in progress: nothing happens
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->Close();
    EXPECT_EQ(ErrorOf([&] { ds->First(); }), u"QryEmp: Cannot perform this operation on a closed dataset"_s);
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), u"QryEmp: Cannot perform this operation on a closed dataset"_s);
    EXPECT_TRUE(ds->IsEmpty());
}

TEST(TDataSet, AbortIsSilentAndLeavesTheState) {
    auto ds = dbtest::Employees();
    ds->BeforePost = [](TDataSet*) { Abort(); };
    ds->Edit();
    ds->FieldByName(u"NAME"_s)->SetAsString(u"x"_s);
    // Abort throws EAbort, which Post lets through to its caller. The record stays in edit with
    // its changes, so a later Cancel is what brings Ana back.
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName(u"NAME"_s)->AsString(), u"Ana"_s);
}

TEST(TDataSet, Locate) {
    // An id of -1 means no match. Without options the comparison is exact, so ANA misses Ana. With
    // loPartialKey alone, ana passes over Ana and finds ana maría, record 4.
    const struct { const char* fields; QList<Variant> keys; TLocateOptions options; int id; } cases[] = {
        {"ID", {3}, {}, 3},
        {"NAME", {u"ANA"_s}, {}, -1},
        {"name", {u"ANA"_s}, loCaseInsensitive, 1},
        {"NAME", {u"ana"_s}, loPartialKey, 4},
        {"NAME", {u"AN"_s}, loCaseInsensitive | loPartialKey, 1},
        {"NAME", {u"ANA MARÍA"_s}, loCaseInsensitive, 4},
        {"ID;NAME", {2, u"bruno"_s}, {}, 2},
        {"ID;NAME", {2, u"Ana"_s}, {}, -1},
        {"SALARY", {Null()}, {}, 3},
        {"SALARY", {u"200"_s}, {}, 2},  // the key takes the field's kind
    };
    auto ds = dbtest::Employees();
    for (const auto& c : cases) {
        // Each case starts on the last record, ID 4, which is where a failed Locate must leave the
        // cursor. Some cases also find record 4, so the result is checked apart from the position.
        ds->Last();
        // A single key is passed as it is and several as a variant array, with one element for
        // each field name between the semicolons.
        const Variant keys = c.keys.size() == 1 ? c.keys.first() : VarArrayOf(c.keys);
        const bool found = ds->Locate(QString::fromLatin1(c.fields), keys, c.options);
        EXPECT_EQ(found, c.id > 0) << c.fields;
        EXPECT_EQ(ds->FieldByName(u"ID"_s)->AsInteger(), found ? c.id : 4) << c.fields;
    }
    // Only the filtered records count.
    ds->SetFilter(u"ID > 1"_s);
    // The filter hides Ana, so a search that would stop at ID 1 now goes on to 4.
    ds->SetFiltered(true);
    EXPECT_TRUE(ds->Locate(u"NAME"_s, u"ana"_s, loCaseInsensitive | loPartialKey));
    EXPECT_EQ(ds->FieldByName(u"ID"_s)->AsInteger(), 4);
    EXPECT_FALSE(ds->Locate(u"ID"_s, 1));
    // A key that cannot be converted to the field's kind raises instead of counting as not found.
    EXPECT_EQ(ErrorOf([&] { ds->Locate(u"ID"_s, u"abc"_s); }), u"'abc' is not a valid integer value for field 'ID'"_s);
    // Lookup respects the filter too: record 1 is hidden, so the result is Null. With several
    // result fields it returns an array in the order they are named.
    EXPECT_TRUE(VarIsNull(ds->Lookup(u"ID"_s, 1, u"NAME"_s)));
    const Variant both = ds->Lookup(u"ID"_s, 2, u"NAME;SALARY"_s);
    EXPECT_EQ(both[0].AsString(), u"bruno"_s);
    EXPECT_EQ(both[1].AsDouble(), 200.0);
}

TEST(TDataSet, DisableControlsHoldsDataEvents) {
    auto ds = dbtest::Employees();
    TEventLog log(*ds);
    ds->AddDataEventListener(&log);
    // The calls nest: two DisableControls need two EnableControls, and the first of those still
    // delivers nothing.
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    ds->FieldByName(u"NAME"_s)->SetAsString(u"z"_s);
    ds->Post();
    ds->EnableControls();
    EXPECT_TRUE(log.Data.isEmpty());
    ds->EnableControls();
    // The move, the edit and the post are all reported as a single deDataSetChange.
    EXPECT_EQ(log.Data, QList<TDataEvent>{deDataSetChange});
    log.Data.clear();
    ds->Edit();
    ds->FieldByName(u"NAME"_s)->SetAsString(u"y"_s);
    EXPECT_EQ(log.Data, (QList<TDataEvent>{deCheckBrowseMode, deUpdateState, deRecordChange, deFieldChange}));
    // As the later local, the log is destroyed before the dataset, so it has to leave the listener
    // list first.
    ds->RemoveDataEventListener(&log);
}

TEST(TDataSet, CalculatedAndLookupFields) {
    auto names = dbtest::Employees();
    TComponent owner(nullptr);
    auto* cds = new TClientDataSet(&owner);
    const auto addField = [&](TField* f, const QString& name, TFieldKind kind) {
        f->SetFieldName(name);
        f->SetFieldKind(kind);
        f->SetDataSet(cds);
        return f;
    };
    addField(new TIntegerField(&owner), u"EMP"_s, fkData);
    addField(new TStringField(&owner), u"TWICE"_s, fkCalculated);
    // EMPNAME takes the value of EMP, searches ID in the employees and shows the NAME found there.
    // So 2 gives bruno, while 7 matches nobody and reads as null.
    TField* lookup = addField(new TStringField(&owner), u"EMPNAME"_s, fkLookup);
    lookup->SetLookupDataSet(names.get());
    lookup->SetKeyFields(u"EMP"_s);
    lookup->SetLookupKeyFields(u"ID"_s);
    lookup->SetLookupResultField(u"NAME"_s);
    int calcs = 0;
    // Inside this handler a calculated field accepts a value although the dataset is not in edit
    // state. The same assignment from outside raises, as checked below.
    cds->OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        d->FieldByName(u"TWICE"_s)->SetAsString(QString::number(d->FieldByName(u"EMP"_s)->AsInteger() * 2));
    };
    cds->CreateDataSet();
    cds->AppendRecord({2});
    cds->AppendRecord({7});
    cds->First();
    EXPECT_EQ(cds->FieldByName(u"TWICE"_s)->AsString(), u"4"_s);
    EXPECT_EQ(cds->FieldByName(u"EMPNAME"_s)->AsString(), u"bruno"_s);
    cds->Next();
    EXPECT_TRUE(cds->FieldByName(u"EMPNAME"_s)->IsNull());
    EXPECT_EQ(Column(*cds, u"TWICE"_s), u"4,14"_s);  // grids read other records without moving
    // More than two runs for two records means the handler may be called again for a record it has
    // already computed, so it must not count on a single call.
    EXPECT_GT(calcs, 2);
    EXPECT_EQ(ErrorOf([&] { cds->FieldByName(u"TWICE"_s)->SetAsString(u"1"_s); }),
              u"Dataset not in edit or insert mode"_s);
    names.reset();  // the lookup forgets a dataset that goes
    EXPECT_EQ(lookup->LookupDataSet(), nullptr);
}
