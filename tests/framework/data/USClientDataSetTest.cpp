/*
 * Runs SClientDataSet against an application server and checks when its edits reach the GN_NOTAS
 * table and what happens when the server refuses one. The fixture logs in, opens the notes of one
 * form and keeps a spy dataset that records its ApplyUpdates calls. Tests compare three views of
 * an edit: the recorded calls, the dataset's pending ChangeCount and the rows counted directly in
 * the database. Refused inserts are provoked by storing the same note number behind the dataset's
 * back.
 */
#include "framework/data/USClientDataSet.h"

#include "framework/data/USDCOMConnection.h"
#include "platform/db/ReconcileErrorForm.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/AppServerFixture.h"

#include <stdexcept>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Records every ApplyUpdates the dataset makes.
class SpyClientDataSet : public SClientDataSet {
public:
    using SClientDataSet::SClientDataSet;
    // Records the call and then forwards it, so the changes really go to the server.
    int ApplyUpdates(int MaxErrors) override {
        Calls.push_back(MaxErrors);
        return SClientDataSet::ApplyUpdates(MaxErrors);
    }
    // One entry per call, in order. Tests clear it just before the step they measure, so that
    // earlier posts don't count.
    std::vector<int> Calls;
};

// The notes of one form through "DtsPGnNotas", on a logged-in SDCOMConnection.
class NotesDataSet : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        // A skip inside the base SetUp returns from that function only; without this check the
        // code below would go on without a usable server.
        if (IsSkipped())
            return;
        Connection.SetName(u"DCOMVolan"_s);
        Connection.SetServerName(QString::fromLatin1(AppServerProgID));
        LoginClerk(Connection);
        // Owner frees the dataset, so the raw pointer is never deleted here.
        Notes = new SpyClientDataSet(&Owner);
        Notes->SetName(u"QryGnNotas"_s);
        Notes->SetRemoteServer(&Connection);
        Notes->SetProviderName(u"DtsPGnNotas"_s);
        Notes->SetCommandText(u"SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :FOR_NOTA ORDER BY RMT_NOTA"_s);
        // Has to be set before Open, because the query selects the notes of this form alone.
        Notes->Params()->ParamByName(u"FOR_NOTA"_s)->SetAsString(u"FrmNmRDesp"_s);
        Notes->Open();
    }

    // FOR_NOTA matches the query's parameter, so the new row belongs to the open set. Post comes
    // last and is the step that may apply the change, so a refused insert surfaces from there.
    void AppendNote(int Number) {
        Notes->Append();
        Notes->FieldByName(u"FOR_NOTA"_s)->SetAsString(u"FrmNmRDesp"_s);
        Notes->FieldByName(u"RMT_NOTA"_s)->SetAsInteger(Number);
        Notes->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Revisar"_s);
        Notes->Post();
    }

    // A note the dataset has not seen, so that appending the same number is refused.
    void StoreNoteBehindItsBack(int Number) {
        FSql->Exec(u"INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA) VALUES ('FrmNmRDesp', :N, 'Otra')"_s,
                   {{u"N"_s, Number}});
    }

    // Counts in the database rather than in the dataset, which tells an applied note from one that
    // is merely pending.
    qint64 StoredNotes() {
        return FSql->Query(u"SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = 'FrmNmRDesp'"_s).Rows[0][0].AsInt64();
    }

    TComponent Owner{nullptr};
    SDCOMConnection Connection{nullptr};
    SpyClientDataSet* Notes = nullptr;
};

TEST_P(NotesDataSet, AppliesOncePerPostAndDelete) {
    // An expected {-1} means exactly one call, with no limit on errors. With LogChanges off an
    // edit leaves no entry in the change log, so even with auto-apply on there is nothing to send
    // and the note never reaches the table.
    const struct {
        const char* name;
        bool autoApply;
        bool logChanges;
        std::vector<int> calls;
        qint64 stored;
    } cases[] = {
        {"auto-apply", true, true, {-1}, 1},
        {"auto-apply off", false, true, {}, 0},
        {"no pending change", true, false, {}, 0},
    };
    for (const auto& c : cases) {
        FSql->Exec(u"DELETE FROM GN_NOTAS"_s);
        // Reopening makes the dataset drop the rows and the pending change of the previous case.
        Notes->Close();
        Notes->Open();
        Notes->Calls.clear();
        Notes->SetAutoApply(c.autoApply);
        Notes->SetLogChanges(c.logChanges);
        AppendNote(1);
        EXPECT_EQ(Notes->Calls, c.calls) << c.name;
        EXPECT_EQ(StoredNotes(), c.stored) << c.name;
        // Only the case with auto-apply off and logging on leaves a change waiting.
        EXPECT_EQ(Notes->ChangeCount(), c.autoApply || !c.logChanges ? 0 : 1) << c.name;
    }

    FSql->Exec(u"DELETE FROM GN_NOTAS"_s);
    Notes->Close();
    Notes->Open();
    Notes->SetAutoApply(true);
    // The last case above turned logging off; without it the appends and the delete below would
    // not be applied.
    Notes->SetLogChanges(true);
    AppendNote(1);
    AppendNote(2);
    Notes->Calls.clear();
    // Moves to note 1, so the delete removes that one and note 2 becomes current, as the last
    // check expects.
    Notes->First();
    Notes->Delete();
    EXPECT_EQ(Notes->Calls, std::vector<int>{-1});
    EXPECT_EQ(StoredNotes(), 1);
    EXPECT_EQ(Notes->ChangeCount(), 0);
    EXPECT_EQ(Notes->FieldByName(u"RMT_NOTA"_s)->AsInteger(), 2);
}

// Posting with no edit in progress still applies what is pending.
TEST_P(NotesDataSet, PostInBrowseStateAppliesPendingChanges) {
    FSql->Exec(u"DELETE FROM GN_NOTAS"_s);
    Notes->Close();
    Notes->Open();
    Notes->SetAutoApply(false);
    AppendNote(1);
    ASSERT_EQ(Notes->ChangeCount(), 1);
    // Turned on only after the append, so the change is still pending when Post is called.
    Notes->SetAutoApply(true);
    Notes->Calls.clear();
    // Confirms that no edit is open, so the recorded call can only come from the pending change.
    ASSERT_EQ(Notes->State(), dsBrowse);
    Notes->Post();
    EXPECT_EQ(Notes->Calls, std::vector<int>{-1});
    EXPECT_EQ(Notes->ChangeCount(), 0);
    EXPECT_EQ(StoredNotes(), 1);
}

TEST_P(NotesDataSet, ApplyErrorNamesTheDataSetAndKeepsTheChange) {
    QString serverMessage;
    // Keeps the server's own message before handing over to VelkorReconcileError, so that the
    // final text can be compared without fixing any engine's wording.
    Notes->OnReconcileError = [&](TCustomClientDataSet* D, EReconcileError* E, TUpdateKind K, TReconcileAction& A) {
        serverMessage = E->Message();
        Notes->VelkorReconcileError(D, E, K, A);
    };
    // Takes number 1 first, so the append below collides with it. AutoApply is not set here: the
    // test relies on its initial value being on.
    StoreNoteBehindItsBack(1);
    try {
        AppendNote(1);
        FAIL() << "a refused insert passed";
    } catch (const Exception& E) {
        EXPECT_EQ(E.ClassName(), u"Exception"_s);
        ASSERT_FALSE(serverMessage.isEmpty());
        EXPECT_EQ(E.Message(), u"QryGnNotas: "_s + serverMessage);
    }
    // The refused insert stays in the change log and could be applied again.
    EXPECT_EQ(Notes->ChangeCount(), 1);

    // Other exception objects pass through as they are.
    Notes->OnReconcileError = [](TCustomClientDataSet*, EReconcileError*, TUpdateKind, TReconcileAction&) {
        throw std::runtime_error("handler");
    };
    // Editing the unapplied note logs a second change before the apply throws, hence the count of
    // 2.
    Notes->Edit();
    Notes->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Otra vez"_s);
    EXPECT_THROW(Notes->Post(), std::runtime_error);
    EXPECT_EQ(Notes->ChangeCount(), 2);
}

// The dialog's modified value of a field, found by name in its grid.
QString ModifiedValue(const TReconcileErrorForm& Form, const QString& Field) {
    // Row 0 holds the headings; column 0 has the field name and column 1 the modified value.
    for (int row = 1; row < Form.FieldValues()->RowCount(); ++row)
        if (Form.FieldValues()->Cells(0, row).compare(Field, Qt::CaseInsensitive) == 0)
            return Form.FieldValues()->Cells(1, row);
    // A marker instead of an empty string, so a missing row can't pass for an empty value.
    return u"(no row)"_s;
}

TEST_P(NotesDataSet, DefaultHandlerAsksInTheUpdateErrorDialog) {
    // The chosen action counts only when the dialog ends with mrOk: in the last row raSkip is
    // selected, but mrCancel turns the result into raAbort. Cancelling the change empties the log
    // and returns to browse, while the other two leave the record in edit with its change kept.
    const struct {
        const char* name;
        int button;
        TReconcileAction chosen;
        TReconcileAction action;
        TDataSetState state;
        qint64 changes;
    } cases[] = {
        {"cancel the change", mrOk, raCancel, raCancel, dsBrowse, 0},
        {"correct it", mrOk, raCorrect, raCorrect, dsEdit, 1},
        {"dialog cancelled", mrCancel, raSkip, raAbort, dsEdit, 1},
    };
    StoreNoteBehindItsBack(1);
    for (const auto& c : cases) {
        // Answers the dialog in place of a user, and lives for one case, so no answer carries over
        // to the next.
        TScriptedDialogsScope dialogs;
        QStringList shown;
        dialogs->Answer([&](const TDialogCall& Call) {
            auto* form = qobject_cast<TReconcileErrorForm*>(Call.Subject);
            EXPECT_NE(form, nullptr);
            // EXPECT_NE does not stop the lambda, so a wrong form has to leave here before it is
            // dereferenced.
            if (!form)
                return int(mrCancel);
            shown << Call.Caption << form->UpdateType()->Caption() << form->Actions()->Items()->Text()
                  << (form->ErrorMessage()->Text().trimmed().isEmpty() ? u"no message"_s : u"message"_s) << ModifiedValue(*form, u"RMT_NOTA"_s);
            // The enum value doubles as the list index, which holds while the dialog offers all
            // actions in enum order: raCorrect is 3, the fourth entry.
            form->Actions()->SetItemIndex(c.chosen);
            return c.button;
        });
        // Starts at a value no case expects, so a handler that never ran is noticed.
        TReconcileAction action = raSkip;
        Notes->OnReconcileError = [&](TCustomClientDataSet* D, EReconcileError* E, TUpdateKind K, TReconcileAction& A) {
            Notes->OrvoReconcileError(D, E, K, A);
            action = A;
        };
        // Drops the insert a previous case left pending, which would otherwise add to this case's
        // dialog and count.
        Notes->CancelUpdates();
        AppendNote(1);
        // The exact text also proves that the dialog opened once, since a second one would append
        // its own five parts. The error wording depends on the engine, so only its presence is
        // checked.
        EXPECT_EQ(shown.join(u'|').toStdString(),
                  "Update Error|Inserted|Skip\r\nAbort\r\nMerge\r\nCorrect\r\nCancel\r\nRefresh\r\n|message|1")
            << c.name;
        EXPECT_EQ(action, c.action) << c.name;
        EXPECT_EQ(Notes->State(), c.state) << c.name;
        // Leaves the edit state that correcting or aborting opened; the logged insert survives
        // this, so those cases still count 1.
        Notes->Cancel();
        EXPECT_EQ(Notes->ChangeCount(), c.changes) << c.name;
    }
}

// Every NotesDataSet test runs once per engine, so its expectations must hold on both.
INSTANTIATE_TEST_SUITE_P(Engines, NotesDataSet, ::testing::Values("SQLite", "PG"));

}  // namespace
