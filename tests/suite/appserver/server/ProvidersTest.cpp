#include "platform/rtl/SysUtils.h"
#include "tests/support/AppServerFixture.h"

#include <map>
#include <sys/resource.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString NotesSql = u"SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :FOR_NOTA ORDER BY RMT_NOTA"_s;

// Gives the note queries their only parameter. The value matches the form that AddNote writes, so
// the tests see their own notes.
TParamList FormParam() { return {{u"FOR_NOTA"_s, ftString, ptInput, u"FrmNmRDesp"_s}}; }

// Copies the fields but no rows. The DATASET_DELTA parameter marks the packet as a set of changes
// instead of a query result.
TDataPacket DeltaOf(const TDataPacket& Layout) {
    TDataPacket delta(Layout.Fields());
    delta.SetParam(u"DATASET_DELTA"_s, u"1"_s);
    return delta;
}

// Copies every field of a row, which is what an original or deleted row must carry so that the
// server can find it by its old key.
std::vector<Variant> RowOf(const TDataPacket& P, size_t Row) {
    std::vector<Variant> values;
    for (size_t f = 0; f < P.Fields().size(); ++f) values.push_back(P.Value(Row, f));
    return values;
}

void AddNote(TDataPacket& Delta, int Number, const QString& Topic) {
    // Columns that are not set below go in as null, so the row always has as many values as the
    // packet has fields.
    std::vector<Variant> row(Delta.Fields().size(), Null());
    const auto set = [&](const char* f, const Variant& v) { row[Delta.IndexOfField(QLatin1StringView(f))] = v; };
    set("FOR_NOTA", u"FrmNmRDesp"_s);
    set("RMT_NOTA", Number);
    set("TEM_NOTA", Topic);
    set("TIP_ALER", u"U"_s);
    set("USU_NOTA", u"NOMINA"_s);
    set("FEC_NOTA", Variant::FromDate(EncodeDateTime(2026, 3, 5, 10, 30, 0, 0)));
    set("LIT_NOTA", u"Revisar el desprendible de marzo"_s);
    Delta.AppendRow(rsInserted, row);
}

// The topics in row order, which follows RMT_NOTA because the query sorts by it.
QStringList Topics(const TDataPacket& P) {
    QStringList topics;
    for (size_t r = 0; r < P.RowCount(); ++r) topics << P.Value(r, P.IndexOfField(u"TEM_NOTA"_s)).AsString();
    return topics;
}

}  // namespace

TEST_P(AppServer, NotesRoundTripThroughTheProvider) {
    LoginClerk(FConnection);
    TParamList params = FormParam();
    const TDataPacket empty = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    ASSERT_EQ(empty.RowCount(), 0u);
    const int topic = empty.IndexOfField(u"TEM_NOTA"_s), when = empty.IndexOfField(u"FEC_NOTA"_s);
    // The delta is built from this empty packet, so without field definitions nothing could be
    // inserted.
    ASSERT_GE(topic, 0) << "an empty result carries every field";
    EXPECT_EQ(empty.Fields()[topic].DataType, ftString);
    EXPECT_EQ(empty.Fields()[topic].Size, 50);
    EXPECT_EQ(empty.Fields()[when].DataType, ftDateTime);
    EXPECT_EQ(empty.Fields()[empty.IndexOfField(u"LIT_NOTA"_s)].DataType, ftMemo);

    TDataPacket insert = DeltaOf(empty);
    AddNote(insert, 1, u"Primera"_s);
    AddNote(insert, 2, u"Segunda"_s);
    // A limit of -1 means that any number of errors is tolerated: failing rows are reported and
    // the others stay.
    TApplyUpdatesResult result = FConnection.ApplyUpdates(u"DtsPGnNotas"_s, insert, -1);
    EXPECT_EQ(result.ErrorCount, 0) << (result.Errors.empty() ? "" : result.Errors[0].Message.toStdString());

    TDataPacket stored = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    EXPECT_EQ(Topics(stored), (QStringList{u"Primera"_s, u"Segunda"_s}));
    EXPECT_EQ(stored.Value(0, when).AsDate(), EncodeDateTime(2026, 3, 5, 10, 30, 0, 0));

    // A modification finds the row by its original key; a deletion likewise; a duplicate fails alone.
    TDataPacket change = DeltaOf(stored);
    // An unassigned value means the field was not changed, while Null() below really stores a
    // null. Only the topic and the text differ after this update.
    std::vector<Variant> modified(stored.Fields().size());
    modified[topic] = u"Primera corregida"_s;
    modified[stored.IndexOfField(u"LIT_NOTA"_s)] = Null();
    // A modification takes two rows, the original directly followed by the modified one.
    change.AppendRow(rsOriginal, RowOf(stored, 0));
    change.AppendRow(rsModified, modified);
    AddNote(change, 1, u"Repetida"_s);
    change.AppendRow(rsDeleted, RowOf(stored, 1));
    result = FConnection.ApplyUpdates(u"DtsPGnNotas"_s, change, -1);
    ASSERT_EQ(result.ErrorCount, 1);
    // The index counts delta rows, both halves of the pair included: original 0, modified 1,
    // repeated insert 2, deletion 3.
    EXPECT_EQ(result.Errors[0].RowIndex, 2);
    EXPECT_FALSE(result.Errors[0].Message.isEmpty());

    stored = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    // The deletion behind the failed insert was still carried out, so one note remains.
    EXPECT_EQ(Topics(stored), (QStringList{u"Primera corregida"_s}));
    EXPECT_TRUE(VarIsNull(stored.Value(0, stored.IndexOfField(u"LIT_NOTA"_s))));

    // With no errors allowed the whole delta is undone.
    TDataPacket strict = DeltaOf(stored);
    // Number 5 is free and would be stored by itself; the duplicate after it is what makes the
    // server take it back.
    AddNote(strict, 5, u"Quinta"_s);
    AddNote(strict, 1, u"Repetida"_s);
    EXPECT_EQ(FConnection.ApplyUpdates(u"DtsPGnNotas"_s, strict, 0).ErrorCount, 1);
    EXPECT_EQ(Topics(FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params)), (QStringList{u"Primera corregida"_s}));
}

TEST_P(AppServer, CommandTextProvidersRunOneSelect) {
    LoginClerk(FConnection);
    TParamList none;
    const struct {
        const char* sql;
        const char* message;
    } refused[] = {
        {"SELECT COD_EMPR FROM GN_EMPRE; DELETE FROM GN_NOTAS", "El proveedor DtsPTemporal acepta una sola sentencia."},
        {"DELETE FROM GN_NOTAS", "El proveedor DtsPTemporal solo acepta una sentencia SELECT."},
        {"UPDATE GN_USUAR SET IND_BLOQ = 'N'", "El proveedor DtsPTemporal solo acepta una sentencia SELECT."},
        {"  ", "El proveedor DtsPTemporal no recibió la sentencia a ejecutar."},
    };
    // A statement that gets through throws nothing, so ADD_FAILURE reports it; without that line
    // the test would pass in silence.
    for (const auto& r : refused) {
        try {
            FConnection.GetRecords(u"DtsPTemporal"_s, QString::fromUtf8(r.sql), none);
            ADD_FAILURE() << "accepted: " << r.sql;
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(r.message)) << r.sql;
        }
    }
    // The refused UPDATE would have cleared the one blocked user, so a count of 1 shows that it
    // never ran.
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_USUAR WHERE IND_BLOQ = 'S'"_s).Rows[0][0].AsInteger(), 1);
    EXPECT_THROW(FConnection.GetRecords(u"DtsPInventado"_s, u"SELECT 1"_s, none), EDatabaseError);

    // Parameters are bound, never pasted.
    TParamList company{{u"P_COD_EMPR"_s, ftSmallint, ptInput, short(2)}};
    const TDataPacket banks = FConnection.GetRecords(
        u"DtsPNmEntid"_s,
        u"SELECT COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID WHERE COD_EMPR = :P_COD_EMPR AND "
        "(TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN') AND COD_SUCU = 0"_s,
        company);
    EXPECT_EQ(banks.RowCount(), 4u);
    // Checks the rows as well as their number, since a parameter that was ignored would bring in
    // other companies.
    for (size_t r = 0; r < banks.RowCount(); ++r) EXPECT_EQ(banks.Value(r, 0).AsInteger(), 2);

    // The employee query's text columns travel as strings of their width.
    const TDataPacket employees = FConnection.GetRecords(
        u"DtsPNmContr"_s,
        u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, A.NRO_CONT, A.ACT_HORA FROM NM_CONTR A, BI_EMPLE B "
        "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1"_s,
        none);
    ASSERT_GT(employees.RowCount(), 0u);
    // The types are checked in the packet, not in the values, because the client lays out its
    // fields from them. The size is the column's width, not the length of the longest name.
    const TPacketField& name = employees.Fields()[employees.IndexOfField(u"NOM_EMPL"_s)];
    EXPECT_EQ(name.DataType, ftString);
    EXPECT_EQ(name.Size, 25);
    EXPECT_EQ(employees.Fields()[employees.IndexOfField(u"COD_EMPR"_s)].DataType, ftSmallint);
    EXPECT_EQ(employees.Fields()[employees.IndexOfField(u"COD_EMPL"_s)].DataType, ftFloat);
}

TEST_P(AppServer, OwnProvidersTakeTheirParameters) {
    LoginClerk(FConnection);
    EXPECT_TRUE(FConnection.GetProviderNames().contains(u"DtsPGnRgpro"_s));
    TParamList params = FConnection.GetParams(u"DtsGnEmpre"_s);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].Name, u"PSM_COD_EMPR"_s);
    params[0].Value = short(2);
    const TDataPacket company = FConnection.GetRecords(u"DtsGnEmpre"_s, {}, params);
    ASSERT_EQ(company.RowCount(), 1u);
    EXPECT_EQ(company.Value(0, company.IndexOfField(u"NOM_EMPR"_s)).AsString(), u"COMERCIAL ANDINA LTDA."_s);

    TParamList none;
    const TDataPacket errors = FConnection.GetRecords(u"DtsPError"_s, {}, none);
    EXPECT_EQ(errors.RowCount(), 0u);
    EXPECT_EQ(errors.Fields()[errors.IndexOfField(u"TEX_EROR"_s)].DataType, ftMemo);
    EXPECT_THROW(FConnection.ApplyUpdates(u"DtsGnEmpre"_s, DeltaOf(company), -1), EDatabaseError);
}

// Deltas to the notes: a private note is its writer's alone; a general one others may edit, but
// its writer, its files and its alert's recipient stay the writer's to change.
TEST_P(AppServer, NotesBelongToTheirWriter) {
    const struct {
        int number;
        const char* type;
        const char* writer;
    } notes[] = {{1, "U", "JEFE"}, {2, "G", "JEFE"}, {3, "U", "NOMINA"}};
    for (const auto& n : notes)
        FSql->Exec(u"INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, TIP_ALER, USU_NOTA, USU_ALTE, ACT_USUA) "
                   "VALUES ('FrmNmRDesp', :N, 'Tema', :T, :W, :W, :W)"_s,
                   {{u"N"_s, n.number}, {u"T"_s, QString::fromLatin1(n.type)}, {u"W"_s, QString::fromLatin1(n.writer)}});
    LoginClerk(FConnection);
    TParamList params = FormParam();
    const TDataPacket stored = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    ASSERT_EQ(stored.RowCount(), 3u);
    TParamList none;
    const TDataPacket files = FConnection.GetRecords(u"DtsPGnNfile"_s, u"SELECT * FROM GN_NFILE WHERE 1 = 0"_s, none);
    const TDataPacket linked = FConnection.GetRecords(u"DtsPGnConot"_s, u"SELECT * FROM GN_CONOT WHERE 1 = 0"_s, none);

    // One change to note Row of the stored packet: the fields given, the others unchanged.
    const auto edit = [&](size_t Row, const std::map<QString, Variant>& Fields) {
        TDataPacket delta = DeltaOf(stored);
        std::vector<Variant> modified(stored.Fields().size());
        for (const auto& [f, v] : Fields) modified[stored.IndexOfField(f)] = v;
        delta.AppendRow(rsOriginal, RowOf(stored, Row));
        delta.AppendRow(rsModified, modified);
        return delta;
    };
    const auto remove = [&](size_t Row) {
        TDataPacket delta = DeltaOf(stored);
        delta.AppendRow(rsDeleted, RowOf(stored, Row));
        return delta;
    };
    const auto attach = [&](const TDataPacket& Layout, int Note, const std::map<QString, Variant>& Fields) {
        TDataPacket delta = DeltaOf(Layout);
        std::vector<Variant> row(Layout.Fields().size(), Null());
        row[Layout.IndexOfField(u"FOR_NOTA"_s)] = u"FrmNmRDesp"_s;
        row[Layout.IndexOfField(u"RMT_NOTA"_s)] = Note;
        for (const auto& [f, v] : Fields) row[Layout.IndexOfField(f)] = v;
        delta.AppendRow(rsInserted, row);
        return delta;
    };
    TDataPacket foreignNew = DeltaOf(stored);
    AddNote(foreignNew, 4, u"Ajena"_s);
    foreignNew.SetValue(0, foreignNew.IndexOfField(u"USU_NOTA"_s), u"JEFE"_s);

    const QString privateOfJefe = u"La nota es privada de su autor, \"JEFE\"."_s;
    const struct {
        const char* what;
        const char* provider;
        TDataPacket delta;
        QString error;  // empty: applied
    } cases[] = {
        {"edit another's private note", "DtsPGnNotas", edit(0, {{u"TEM_NOTA"_s, u"Leída"_s}}), privateOfJefe},
        {"delete another's private note", "DtsPGnNotas", remove(0), privateOfJefe},
        {"make another's general note private", "DtsPGnNotas", edit(1, {{u"TIP_ALER"_s, u"U"_s}}), privateOfJefe},
        {"take over a general note", "DtsPGnNotas", edit(1, {{u"USU_NOTA"_s, u"NOMINA"_s}}),
         u"El autor de una nota no cambia."_s},
        {"redirect a general note's alert", "DtsPGnNotas", edit(1, {{u"USU_ALTE"_s, u"NOMINA"_s}}),
         u"Solo el autor de la nota, \"JEFE\", cambia el destinatario de la alerta."_s},
        {"write a new note in another's name", "DtsPGnNotas", foreignNew,
         u"Una nota nueva se escribe a nombre del usuario \"NOMINA\"."_s},
        {"attach a file to a general note", "DtsPGnNfile",
         attach(files, 2, {{u"RUT_FILE"_s, u"/home/jefe/privado.pdf"_s}}),
         u"Solo el autor de la nota, \"JEFE\", cambia sus archivos."_s},
        {"link an employee to another's private note", "DtsPGnConot", attach(linked, 1, {{u"COD_EMPL"_s, 1001.0}}),
         privateOfJefe},
        {"edit a general note", "DtsPGnNotas", edit(1, {{u"TEM_NOTA"_s, u"Revisada"_s}, {u"ACT_USUA"_s, u"JEFE"_s}}), {}},
        {"link an employee to a general note", "DtsPGnConot", attach(linked, 2, {{u"COD_EMPL"_s, 1001.0}}), {}},
        {"edit one's own private note", "DtsPGnNotas", edit(2, {{u"TEM_NOTA"_s, u"Mía"_s}}), {}},
    };
    for (const auto& c : cases) {
        const TApplyUpdatesResult r = FConnection.ApplyUpdates(QString::fromLatin1(c.provider), c.delta, -1);
        if (c.error.isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << c.what << ": " << (r.Errors.empty() ? "" : r.Errors[0].Message.toStdString());
        } else {
            ASSERT_EQ(r.ErrorCount, 1) << c.what;
            EXPECT_EQ(r.Errors[0].Message, c.error) << c.what;
        }
    }
    const TSqlResult after = FSql->Query(
        u"SELECT RMT_NOTA, TEM_NOTA, TIP_ALER, USU_NOTA, USU_ALTE, ACT_USUA FROM GN_NOTAS ORDER BY RMT_NOTA"_s);
    ASSERT_EQ(after.Rows.size(), 3u) << "no note was added or deleted";
    const auto row = [&](int i) {
        QStringList values;
        for (const Variant& v : after.Rows[i]) values << Trim(VarToStr(v));
        return values.join(u'|');
    };
    EXPECT_EQ(row(0), u"1|Tema|U|JEFE|JEFE|JEFE"_s);
    EXPECT_EQ(row(1), u"2|Revisada|G|JEFE|JEFE|NOMINA"_s) << "the editor is the session's user, the writer stays";
    EXPECT_EQ(row(2), u"3|Mía|U|NOMINA|NOMINA|NOMINA"_s);
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_NFILE"_s).Rows[0][0].AsInteger(), 0);
    EXPECT_EQ(FSql->Query(u"SELECT RMT_NOTA, ACT_USUA FROM GN_CONOT"_s).Rows.size(), 1u);
}

// Client statements never read secrets, nor anything beyond the suite's tables; the notes' query
// of the sender's mailbox is answered for the session's own user only.
TEST_P(AppServer, ClientStatementsKeepSecretsAndTheirSandbox) {
    FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = 'buzon-secreto'"_s);
    LoginClerk(FConnection);
    TParamList none;
    QStringList refused = {u"SELECT TOK_SESI FROM GN_SESIO"_s, u"SELECT * FROM GN_USUAR"_s,
                           u"SELECT CLA_USUA FROM GN_USUAR WHERE COD_USUA = 'JEFE'"_s,
                           u"SELECT PAS_MBOX FROM GN_USUAR WHERE COD_USUA = 'JEFE'"_s,
                           u"SELECT COD_USUA FROM GN_USUAR WHERE PAS_MBOX LIKE 'b%'"_s};
    refused << (FDatabase->DriverName() == u"PG"_s ? u"SELECT pg_read_file('PG_VERSION')"_s
                                                    : u"SELECT sql FROM sqlite_master"_s);
    for (const QString& sql : refused)
        EXPECT_THROW(FConnection.GetRecords(u"DtsPTemporal"_s, sql, none), EDatabaseError) << sql.toStdString();
    EXPECT_EQ(FConnection.GetRecords(u"DtsPTemporal"_s, u"SELECT COD_USUA, NOM_USUA FROM GN_USUAR"_s, none).RowCount(), 5u);

    const QString mailbox = u" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) "_s;
    TParamList own{{u"P_COD_USUA"_s, ftString, ptInput, u"nomina"_s}};
    const TDataPacket sender = FConnection.GetRecords(u"DtsPTemporal"_s, mailbox, own);
    ASSERT_EQ(sender.RowCount(), 1u);
    EXPECT_EQ(sender.Value(0, sender.IndexOfField(u"PAS_MBOX"_s)).AsString(), u"buzon-secreto"_s);
    TParamList other{{u"P_COD_USUA"_s, ftString, ptInput, u"JEFE"_s}};
    try {
        FConnection.GetRecords(u"DtsPTemporal"_s, mailbox, other);
        ADD_FAILURE() << "another user's mailbox was answered";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), u"Los datos del buzón de correo se entregan solo al usuario de la sesión."_s);
    }
}

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// A client answer near the byte cap costs a few times its size, not a variant per byte; an endless
// one stops at the row cap as its rows arrive. The session serves the next statement either way.
TEST_P(AppServer, ClientAnswersStayWithinTheirCaps) {
    LoginClerk(FConnection);
    TParamList none;
    QByteArray logo(4 * 1024 * 1024 - 256, Qt::Uninitialized);
    for (qsizetype i = 0; i < logo.size(); ++i) logo[i] = static_cast<char>(i * 31 + i / 251);
    FSql->Exec(u"UPDATE GN_EMPRE SET BMP_REPO = :B WHERE COD_EMPR = 1"_s, {{u"B"_s, BlobValue(logo)}});
    const long before = PeakKiB();
    const TDataPacket answer =
        FConnection.GetRecords(u"DtsPTemporal"_s, u"SELECT BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = 1"_s, none);
    const long grown = PeakKiB() - before;
    ASSERT_EQ(answer.RowCount(), 1u);
    EXPECT_TRUE(BlobBytes(answer.Value(0, 0)) == logo) << "the logo comes back byte for byte";
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed memory in quarantine
    EXPECT_LT(grown, 64 * 1024) << "KiB for a 4 MiB answer";
#endif

    const QString endless = FDatabase->DriverName() == u"PG"_s
                                ? u"SELECT E.COD_EMPL, generate_series(1, 1000000000) FROM BI_EMPLE E"_s
                                : u"WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R) SELECT N FROM R"_s;
    try {
        FConnection.GetRecords(u"DtsPTemporal"_s, endless, none);
        ADD_FAILURE() << "an endless answer came back";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message().toStdString(), "The answer exceeds the limit of 100000 rows");
    }
    EXPECT_EQ(FConnection.GetRecords(u"DtsPTemporal"_s, u"SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"_s, none).RowCount(), 1u);
}

TEST_P(AppServer, PostgresRefusesASuperuserUnlessTold) {
    if (FDatabase->DriverName() != u"PG"_s) GTEST_SKIP() << "PostgreSQL only";
    const ScopedEnv superuser("VELKOR_APPSERVER_DATABASE", FDatabase->SuperuserDatabase().toUtf8());
    TDCOMConnection refused(nullptr);
    refused.SetServerName(QString::fromLatin1(AppServerProgID));
    EXPECT_ANY_THROW(refused.SetConnected(true));
    EXPECT_FALSE(refused.Connected());
    const ScopedEnv told("VELKOR_APPSERVER_ALLOW_SUPERUSER", "1");
    TDCOMConnection allowed(nullptr);
    allowed.SetServerName(QString::fromLatin1(AppServerProgID));
    EXPECT_NO_THROW(allowed.SetConnected(true));
    EXPECT_TRUE(allowed.Connected());
}
