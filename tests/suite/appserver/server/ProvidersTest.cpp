#include "AppServerFixture.h"

#include <QDateTime>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString NotesSql = u"SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :FOR_NOTA ORDER BY RMT_NOTA"_s;

TParamList FormParam() { return {{u"FOR_NOTA"_s, ftString, ptInput, u"FrmNmRDesp"_s}}; }

TDataPacket DeltaOf(const TDataPacket& Layout) {
    TDataPacket delta;
    delta.Fields = Layout.Fields;
    delta.SetParam(u"DATASET_DELTA"_s, u"1"_s);
    return delta;
}

TPacketRow Note(const TDataPacket& Layout, int Number, const QString& Topic) {
    TPacketRow row{rsInserted, std::vector<Variant>(Layout.Fields.size(), Null())};
    const auto set = [&](const char* f, const Variant& v) { row.Values[Layout.IndexOfField(QLatin1StringView(f))] = v; };
    set("FOR_NOTA", u"FrmNmRDesp"_s);
    set("RMT_NOTA", Number);
    set("TEM_NOTA", Topic);
    set("TIP_ALER", u"U"_s);
    set("USU_NOTA", u"NOMINA"_s);
    set("FEC_NOTA", Variant::FromDate(EncodeDateTime(2026, 3, 5, 10, 30, 0, 0)));
    set("LIT_NOTA", u"Revisar el desprendible de marzo"_s);
    return row;
}

QStringList Topics(const TDataPacket& P) {
    QStringList topics;
    for (const TPacketRow& r : P.Rows) topics << r.Values[P.IndexOfField(u"TEM_NOTA"_s)].AsString();
    return topics;
}

}  // namespace

TEST_P(AppServer, NotesRoundTripThroughTheProvider) {
    LoginClerk(FConnection);
    TParamList params = FormParam();
    const TDataPacket empty = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    ASSERT_TRUE(empty.Rows.empty());
    const int topic = empty.IndexOfField(u"TEM_NOTA"_s), when = empty.IndexOfField(u"FEC_NOTA"_s);
    ASSERT_GE(topic, 0) << "an empty result carries every field";
    EXPECT_EQ(empty.Fields[topic].DataType, ftString);
    EXPECT_EQ(empty.Fields[topic].Size, 50);
    EXPECT_EQ(empty.Fields[when].DataType, ftDateTime);
    EXPECT_EQ(empty.Fields[empty.IndexOfField(u"LIT_NOTA"_s)].DataType, ftMemo);

    TDataPacket insert = DeltaOf(empty);
    insert.Rows = {Note(empty, 1, u"Primera"_s), Note(empty, 2, u"Segunda"_s)};
    TApplyUpdatesResult result = FConnection.ApplyUpdates(u"DtsPGnNotas"_s, insert, -1);
    EXPECT_EQ(result.ErrorCount, 0) << (result.Errors.empty() ? "" : result.Errors[0].Message.toStdString());

    TDataPacket stored = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    EXPECT_EQ(Topics(stored), (QStringList{u"Primera"_s, u"Segunda"_s}));
    EXPECT_EQ(stored.Rows[0].Values[when].AsDate(), EncodeDateTime(2026, 3, 5, 10, 30, 0, 0));

    // A modification finds the row by its original key; a deletion likewise; a duplicate fails alone.
    TDataPacket change = DeltaOf(stored);
    TPacketRow modified{rsModified, std::vector<Variant>(stored.Fields.size())};
    modified.Values[topic] = u"Primera corregida"_s;
    modified.Values[stored.IndexOfField(u"LIT_NOTA"_s)] = Null();
    TPacketRow original = stored.Rows[0];
    original.RowState = rsOriginal;
    TPacketRow deleted = stored.Rows[1];
    deleted.RowState = rsDeleted;
    change.Rows = {original, modified, Note(stored, 1, u"Repetida"_s), deleted};
    result = FConnection.ApplyUpdates(u"DtsPGnNotas"_s, change, -1);
    ASSERT_EQ(result.ErrorCount, 1);
    EXPECT_EQ(result.Errors[0].RowIndex, 2);
    EXPECT_FALSE(result.Errors[0].Message.isEmpty());

    stored = FConnection.GetRecords(u"DtsPGnNotas"_s, NotesSql, params);
    EXPECT_EQ(Topics(stored), (QStringList{u"Primera corregida"_s}));
    EXPECT_TRUE(VarIsNull(stored.Rows[0].Values[stored.IndexOfField(u"LIT_NOTA"_s)]));

    // With no errors allowed the whole delta is undone.
    TDataPacket strict = DeltaOf(stored);
    strict.Rows = {Note(stored, 5, u"Quinta"_s), Note(stored, 1, u"Repetida"_s)};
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
    for (const auto& r : refused) {
        try {
            FConnection.GetRecords(u"DtsPTemporal"_s, QString::fromUtf8(r.sql), none);
            ADD_FAILURE() << "accepted: " << r.sql;
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(r.message)) << r.sql;
        }
    }
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_USUAR WHERE IND_BLOQ = 'S'"_s).Rows[0][0].toInt(), 1);
    EXPECT_THROW(FConnection.GetRecords(u"DtsPInventado"_s, u"SELECT 1"_s, none), EDatabaseError);

    // Parameters are bound, never pasted.
    TParamList company{{u"P_COD_EMPR"_s, ftSmallint, ptInput, short(2)}};
    const TDataPacket banks = FConnection.GetRecords(
        u"DtsPNmEntid"_s,
        u"SELECT COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID WHERE COD_EMPR = :P_COD_EMPR AND "
        "(TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN') AND COD_SUCU = 0"_s,
        company);
    EXPECT_EQ(banks.Rows.size(), 4u);
    for (const TPacketRow& r : banks.Rows) EXPECT_EQ(r.Values[0].AsInteger(), 2);

    // The employee query's text columns travel as strings of their width.
    const TDataPacket employees = FConnection.GetRecords(
        u"DtsPNmContr"_s,
        u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, A.NRO_CONT, A.ACT_HORA FROM NM_CONTR A, BI_EMPLE B "
        "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1"_s,
        none);
    ASSERT_FALSE(employees.Rows.empty());
    const TPacketField& name = employees.Fields[employees.IndexOfField(u"NOM_EMPL"_s)];
    EXPECT_EQ(name.DataType, ftString);
    EXPECT_EQ(name.Size, 25);
    EXPECT_EQ(employees.Fields[employees.IndexOfField(u"COD_EMPR"_s)].DataType, ftSmallint);
    EXPECT_EQ(employees.Fields[employees.IndexOfField(u"COD_EMPL"_s)].DataType, ftFloat);
}

TEST_P(AppServer, OwnProvidersTakeTheirParameters) {
    LoginClerk(FConnection);
    EXPECT_TRUE(FConnection.GetProviderNames().contains(u"DtsPGnRgpro"_s));
    TParamList params = FConnection.GetParams(u"DtsGnEmpre"_s);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].Name, u"PSM_COD_EMPR"_s);
    params[0].Value = short(3);
    const TDataPacket company = FConnection.GetRecords(u"DtsGnEmpre"_s, {}, params);
    ASSERT_EQ(company.Rows.size(), 1u);
    EXPECT_EQ(company.Rows[0].Values[company.IndexOfField(u"NOM_EMPR"_s)].AsString(), u"SERVICIOS DEL CARIBE S.A.S."_s);

    TParamList none;
    const TDataPacket errors = FConnection.GetRecords(u"DtsPError"_s, {}, none);
    EXPECT_TRUE(errors.Rows.empty());
    EXPECT_EQ(errors.Fields[errors.IndexOfField(u"TEX_EROR"_s)].DataType, ftMemo);
    EXPECT_THROW(FConnection.ApplyUpdates(u"DtsGnEmpre"_s, DeltaOf(company), -1), EDatabaseError);
}
