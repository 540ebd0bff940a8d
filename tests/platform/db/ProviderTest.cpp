/*
 * Runs a whole round trip between a client dataset and a server table. The client reads its
 * records through a local connection and a provider, changes its own copy, and sends the changes
 * with ApplyUpdates; the provider applies them to the table and reports what it could not apply.
 * The tests then compare both sides and the count of pending changes, for conflicts, server
 * errors, parameters and lost connections.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetProvider.h"
#include "platform/db/LocalConnection.h"

#include "DbFixtures.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;
using dbtest::Column;
using dbtest::ErrorOf;

namespace {

// A server table behind a provider and a local connection, and a client dataset reading it.
struct TRemote {
    // Declared first, so it exists before the objects created with it as their owner; it also
    // deletes them, which is why the other members are plain pointers.
    TComponent Owner{nullptr};
    // The smart pointer lets go of the table because Owner will delete it; keeping both would free
    // it twice.
    TClientDataSet* Table = dbtest::Employees(&Owner).release();
    TDataSetProvider* Provider = new TDataSetProvider(&Owner);
    TLocalConnection* Connection = new TLocalConnection(&Owner);
    TClientDataSet* Client = new TClientDataSet(&Owner);

    TRemote() {
        Provider->SetName(u"DtsPEmp"_s);
        Provider->SetDataSet(Table);
        Provider->SetKeyFields(u"ID"_s);
        Client->SetName(u"QryEmp"_s);
        Client->SetRemoteServer(Connection);
        // The client knows the provider only by this name, which must match the one set above.
        // Server and name are both needed before Open.
        Client->SetProviderName(u"DtsPEmp"_s);
        Client->Open();
    }

    // Someone else changes a record on the server.
    void ServerSets(int Id, const QString& Name) {
        // Called after the client has read its records, this leaves the client with outdated old
        // values, which is how the tests provoke a conflict.
        Table->Locate(u"ID"_s, Id);
        Table->Edit();
        Table->FieldByName(u"NAME"_s)->SetAsString(Name);
        Table->Post();
    }
    void ClientSets(int Id, const QString& Name) {
        // A failed ASSERT leaves only this method, not the test that called it.
        ASSERT_TRUE(Client->Locate(u"ID"_s, Id));
        Client->Edit();
        Client->FieldByName(u"NAME"_s)->SetAsString(Name);
        Client->Post();
    }
};

}  // namespace

TEST(TDataSetProvider, ChangesTravelToTheServer) {
    TRemote r;
    // The test never opens the connection itself; opening the client did.
    EXPECT_TRUE(r.Connection->Connected());
    EXPECT_EQ(Column(*r.Client, u"NAME"_s), u"Ana,bruno,Carla,ana maría"_s);
    r.ClientSets(2, u"Bruno"_s);
    r.Client->AppendRecord({9, u"Nueva"_s, Null()});
    r.Client->Locate(u"ID"_s, 3);
    r.Client->Delete();
    r.Client->Locate(u"ID"_s, 1);
    r.Client->Edit();
    r.Client->FieldByName(u"SALARY"_s)->Clear();
    r.Client->Post();
    // -1 sets no limit on errors, and the result is the number of changes that failed.
    EXPECT_EQ(r.Client->ApplyUpdates(-1), 0);
    EXPECT_EQ(r.Client->ChangeCount(), 0);
    EXPECT_EQ(Column(*r.Table, u"NAME"_s), u"Ana,Bruno,ana maría,Nueva"_s);
    // The first and last entries are empty: employee 1 had the salary cleared and the new employee
    // 9 never had one.
    EXPECT_EQ(Column(*r.Table, u"SALARY"_s), u",200,50,"_s);
    EXPECT_EQ(r.Client->ApplyUpdates(-1), 0);  // nothing left to send
    // Only a refresh shows the server's order; ID 3 is gone and 9 comes last.
    r.Client->Refresh();
    EXPECT_EQ(Column(*r.Client, u"ID"_s), u"1,2,4,9"_s);
    EXPECT_EQ(r.Connection->GetProviderNames(), QStringList{u"DtsPEmp"_s});
}

TEST(TDataSetProvider, ReconcileActions) {
    // For each action: the name the client shows afterwards, the changes still pending, and the
    // name on the server after a second ApplyUpdates.
    const struct { TReconcileAction action; const char* clientName; qint64 pending; const char* serverAfterRetry; } cases[] = {
        {raSkip, "Mine", 1, "Theirs"},      // stays pending and keeps failing
        {raCorrect, "Mine", 1, "Theirs"},
        {raCancel, "bruno", 0, "Theirs"},   // back to what was read
        {raRefresh, "Theirs", 0, "Theirs"},  // the server's record
        {raMerge, "Mine", 1, "Mine"},       // applies over the server's record next time
    };
    for (const auto& c : cases) {
        TRemote r;
        // The client read "bruno", so its change to record 2 no longer finds the record as it was.
        // Record 4 has no such conflict and must go through whatever the action.
        r.ServerSets(2, u"Theirs"_s);
        r.ClientSets(2, u"Mine"_s);
        r.ClientSets(4, u"Fine"_s);
        int calls = 0;
        // All three versions of the record are at hand here: "bruno" as read, "Mine" as changed
        // and "Theirs" as it is now on the server.
        r.Client->OnReconcileError = [&](TCustomClientDataSet* ds, EReconcileError* E, TUpdateKind kind, TReconcileAction& action) {
            ++calls;
            EXPECT_EQ(ds, r.Client);
            EXPECT_EQ(E->Message(), u"Record not found or changed by another user"_s);
            EXPECT_EQ(kind, ukModify);
            EXPECT_EQ(E->OldValues()[1].AsString(), u"bruno"_s);
            EXPECT_EQ(E->NewValues()[1].AsString(), u"Mine"_s);
            EXPECT_EQ(E->CurValues()[1].AsString(), u"Theirs"_s);
            EXPECT_EQ(ds->FieldByName(u"ID"_s)->AsInteger(), 2);  // on the failed record
            action = c.action;
        };
        EXPECT_EQ(r.Client->ApplyUpdates(-1), 1) << int(c.action);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(r.Client->ChangeCount(), c.pending) << int(c.action);  // the good change went through
        r.Client->Locate(u"ID"_s, 2);
        EXPECT_EQ(r.Client->FieldByName(u"NAME"_s)->AsString(), QString::fromLatin1(c.clientName)) << int(c.action);
        // The second attempt runs without a handler and shows what the action left behind. After
        // raSkip the change still expects "bruno" and fails again; after raMerge it expects
        // "Theirs", so "Mine" is written.
        r.Client->OnReconcileError = nullptr;
        r.Client->ApplyUpdates(-1);
        EXPECT_EQ(Column(*r.Table, u"NAME"_s), u"Ana,%1,Carla,Fine"_s.arg(QString::fromLatin1(c.serverAfterRetry)))
            << int(c.action);
    }
}

TEST(TDataSetProvider, ServerErrorsAndMaxErrors) {
    TRemote r;
    // Runs on the server side for each change before it is applied; raising here rejects that one
    // change, and the message travels to the client.
    r.Provider->BeforeUpdateRecord = [](TObject*, TDataSet*, TCustomClientDataSet* delta, TUpdateKind, bool&) {
        if (delta->FieldByName(u"NAME"_s)->AsString().startsWith(u"Bad"_s))
            throw EDatabaseError(u"ORA-00001: unique constraint violated"_s);
    };
    r.ClientSets(1, u"Good"_s);
    r.ClientSets(2, u"Bad 1"_s);
    r.ClientSets(3, u"Bad 2"_s);
    QStringList messages;
    r.Client->OnReconcileError = [&](TCustomClientDataSet*, EReconcileError* E, TUpdateKind, TReconcileAction& action) {
        messages.append(E->Message());
        action = raAbort;
    };
    // Past MaxErrors the server keeps nothing and the client keeps everything.
    EXPECT_EQ(r.Client->ApplyUpdates(0), 1);
    // "Good" was sent ahead of "Bad 1", yet it is not in the table: going past the limit undoes
    // what had been applied.
    EXPECT_EQ(Column(*r.Table, u"NAME"_s), u"Ana,bruno,Carla,ana maría"_s);
    EXPECT_EQ(r.Client->ChangeCount(), 3);
    EXPECT_EQ(messages, QStringList{u"ORA-00001: unique constraint violated"_s});
    // Without a limit the good change goes and raAbort stops at the first error.
    messages.clear();
    // Both bad changes fail on the server, so the result is 2, but raAbort ends the reporting
    // after the first and the handler runs once.
    EXPECT_EQ(r.Client->ApplyUpdates(-1), 2);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Column(*r.Table, u"NAME"_s), u"Good,bruno,Carla,ana maría"_s);
    // Three changes less the good one; the aborted errors keep theirs pending.
    EXPECT_EQ(r.Client->ChangeCount(), 2);
    // A handler that raises turns the error into the caller's; the changes stay pending.
    r.Client->OnReconcileError = [](TCustomClientDataSet*, EReconcileError* E, TUpdateKind, TReconcileAction&) {
        throw EDatabaseError(E->Message());
    };
    EXPECT_EQ(ErrorOf([&] { r.Client->ApplyUpdates(-1); }), u"ORA-00001: unique constraint violated"_s);
    EXPECT_EQ(r.Client->ChangeCount(), 2);
}

TEST(TDataSetProvider, ParamsExecuteAndConnection) {
    TRemote r;
    // Three markers but two parameters, as :ID and :id are the same name.
    r.Table->SetCommandText(u"select * from emp where id = :ID and name = :NAME or id = :id"_s);
    r.Client->FetchParams();
    ASSERT_EQ(r.Client->Params()->Count(), 2);
    EXPECT_EQ(r.Client->Params()->Items(1)->Name(), u"NAME"_s);
    QString executed;
    // The list comes by reference, so what the handler writes into it is what the client gets
    // back.
    r.Provider->OnExecute = [&](TDataSetProvider*, const QString& text, TParamList& params) {
        executed = text + u" "_s + params[0].Value.AsString();
        // The parameter is marked as carrying output before its new value is set.
        params[0].ParamType = ptInputOutput;
        params[0].Value = 42;
    };
    r.Client->SetCommandText(u"update x set a = :A"_s);
    r.Client->Params()->ParamByName(u"A"_s)->SetAsInteger(1);
    r.Client->Execute();
    // The provider receives the text with its marker still in place, and the value separately.
    EXPECT_EQ(executed, u"update x set a = :A 1"_s);
    EXPECT_EQ(r.Client->Params()->ParamByName(u"A"_s)->AsInteger(), 42);  // output values come back

    QStringList events;
    // The connection is already open at this point, so the log starts with its closing.
    r.Connection->BeforeDisconnect = [&](TObject*) { events.append(u"BeforeDisconnect"_s); };
    r.Connection->AfterConnect = [&](TObject*) { events.append(u"AfterConnect"_s); };
    r.Connection->Close();
    r.Client->Close();
    r.Client->SetProviderName(u"DtsPNope"_s);
    // The connection is opened before the provider is looked up, which is why AfterConnect is
    // logged although Open fails.
    EXPECT_EQ(ErrorOf([&] { r.Client->Open(); }), u"Provider 'DtsPNope' not found"_s);
    EXPECT_EQ(events, (QStringList{u"BeforeDisconnect"_s, u"AfterConnect"_s}));  // opening connects
    // The client must clear its pointer when the connection is destroyed; the next Open then
    // reports the missing server under the client's own name.
    delete r.Connection;
    EXPECT_EQ(r.Client->RemoteServer(), nullptr);
    EXPECT_EQ(ErrorOf([&] { r.Client->Open(); }), u"QryEmp: Remote server is not assigned"_s);
}
