/*
 * Checks how a data source passes on what happens in its dataset: changes of field, record and
 * state, the right of a linked control to start editing, and what is left once the dataset or the
 * source is destroyed. The two event tests set their handler before SetDataSet, so attaching an
 * open dataset already counts as the first event.
 */
#include "DataAwareFixtures.h"

#include "platform/db/DBCtrls.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace dbtest;
using namespace Qt::StringLiterals;

TEST(DataSource, DataChangeNamesTheFieldOrNone) {
    auto ds = Notes();
    TDataSource source(nullptr);
    QStringList log;
    source.OnDataChange = [&](TObject*, TField* Field) { log.append(Field ? Field->FieldName() : u"-"_s); };
    source.SetDataSet(ds.get());
    ds->Next();
    ds->Edit();
    ds->FieldByName(u"TEMA"_s)->SetAsString(u"Otro"_s);
    ds->Post();
    // Becoming active, scroll, edit (the record), the field, post (the record again).
    EXPECT_EQ(log, QStringList({u"-"_s, u"-"_s, u"-"_s, u"TEMA"_s, u"-"_s}));
}

TEST(DataSource, StateChangeFollowsTheDataSet) {
    auto ds = Notes();
    TDataSource source(nullptr);
    QList<TDataSetState> states;
    // The state is read from the source inside the handler, so it must already be the new one when
    // the event fires.
    source.OnStateChange = [&](TObject*) { states.append(source.State()); };
    source.SetDataSet(ds.get());
    ds->Edit();
    ds->Cancel();
    // Disabling makes the source report dsInactive although the dataset stays open, and enabling
    // brings back dsBrowse; the pair adds two entries to the log.
    source.SetEnabled(false);
    source.SetEnabled(true);
    ds->Close();
    source.SetDataSet(nullptr);  // already inactive: no change
    EXPECT_EQ(states, QList<TDataSetState>({dsBrowse, dsEdit, dsBrowse, dsInactive, dsBrowse, dsInactive}));
}

TEST(DataSource, AutoEditAndReadOnlyDecideWhetherALinkEdits) {
    const struct {
        bool AutoEdit, LinkReadOnly, DataSetReadOnly;
        bool Edits;
    } cases[] = {
        {true, false, false, true},
        {false, false, false, false},
        {true, true, false, false},
        {true, false, true, false},
    };
    for (const auto& c : cases) {
        // An accepted Edit leaves the dataset in dsEdit, so each case needs a fresh one.
        auto ds = Notes();
        ds->SetReadOnly(c.DataSetReadOnly);
        TDataSource source(nullptr);
        source.SetAutoEdit(c.AutoEdit);
        source.SetDataSet(ds.get());
        TComponent control(nullptr);
        TFieldDataLink link(&control);
        link.SetDataSource(&source);
        link.SetFieldName(u"tema"_s);  // letter case ignored
        link.SetReadOnly(c.LinkReadOnly);
        ASSERT_NE(link.Field(), nullptr);
        EXPECT_EQ(link.Edit(), c.Edits) << c.AutoEdit << c.LinkReadOnly << c.DataSetReadOnly;
        // A refused Edit must also leave the dataset untouched, not just return false.
        EXPECT_EQ(ds->State(), c.Edits ? dsEdit : dsBrowse) << c.AutoEdit << c.LinkReadOnly << c.DataSetReadOnly;
    }
}

TEST(DataSource, ForgetsWhatGoesAway) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* source = new TDataSource(owner.get());
    auto* edit = new TDBEdit(owner.get());
    edit->SetDataSource(source);
    edit->SetDataField(u"TEMA"_s);
    {
        // The dataset dies at the end of this block while the source and the edit live on, so both
        // must drop their pointers to it and to its field.
        auto ds = Notes();
        source->SetDataSet(ds.get());
        EXPECT_EQ(edit->Text(), u"Vacaciones"_s);
    }
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(source->State(), dsInactive);
    EXPECT_EQ(edit->Field(), nullptr);
    EXPECT_EQ(edit->Text(), QString());
    // Deleted ahead of its owner, which must then no longer hold it, or it would be freed twice.
    delete source;
    EXPECT_EQ(edit->DataSource(), nullptr);
}
