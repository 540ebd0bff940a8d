/*
 * Checks how the data module re-runs parameterised queries, changes their ordering and looks up
 * place names. The fixture gives each test a data module, a direct connection and a query on the
 * demo database, and counts openings through AfterOpen to tell a reopened dataset from one kept
 * open. The engine tests run once per engine, and those that go through the server log in first. A
 * separate test on SQLite covers how a value and a declared type decide the type of a parameter.
 */
#include "framework/data/UGnLibre.h"

#include "tests/support/AppServerFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Departments of a country with a name other than the one given, in code order.
const QString Departamentos = u"SELECT COD_DPTO, NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :PAIS AND COD_MPIO = 0 "
                              "AND NOM_MPIO <> :NOMBRE ORDER BY COD_DPTO"_s;

// The demo database on each engine: the re-query runs on a direct query and on a client dataset
// through the stand-in server, the lookups through the server.
class Consultas : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before FDatabase is used.
        if (IsSkipped())
            return;
        FDtm.reset(CreateForm<TDtmGnLibre>(nullptr));
        FDb = std::make_unique<SDatabase>(nullptr);
        FDb->SetDriverName(FDatabase->DriverName());
        FDb->Params()->Add(u"Database="_s + FDatabase->Database());
        FQuery = std::make_unique<SQuery>(nullptr);
        FQuery->SetName(u"QryDeptos"_s);
        FQuery->SetConnection(FDb.get());
        FQuery->SQL()->SetText(Departamentos);
        FQuery->AfterOpen = [this](TDataSet*) { ++FAperturas; };
    }

    void TearDown() override {
        // The query refers to FDb, so it goes before the connection does.
        FQuery.reset();
        FDtm.reset();
        FDb.reset();
    }

    std::unique_ptr<TDtmGnLibre> FDtm;
    std::unique_ptr<SDatabase> FDb;
    std::unique_ptr<SQuery> FQuery;
    int FAperturas = 0;
};

TEST_P(Consultas, ReQueriesOnlyWhenAValueChanges) {
    // The steps build on each other and opens is a running total. The Null step reopens, 1 to 2,
    // but leaves NOMBRE at its earlier text. An empty list also reopens, which makes it a plain
    // refresh with the current parameters.
    const struct { const char* name; QList<Variant> values; bool force; int opens; const char* nombre; } steps[] = {
        {"closed: opens", {1, u"BOGOTA D.C."_s}, false, 1, "BOGOTA D.C."},
        {"same values: kept open", {1, u"BOGOTA D.C."_s}, false, 1, "BOGOTA D.C."},
        {"a Null counts as a change and keeps the parameter", {1, Null()}, false, 2, "BOGOTA D.C."},
        {"no values: always", {}, false, 3, "BOGOTA D.C."},
        {"forced", {1, u"BOGOTA D.C."_s}, true, 4, "BOGOTA D.C."},
        {"another text", {1, u"ANTIOQUIA"_s}, false, 5, "ANTIOQUIA"},
    };
    for (const auto& s : steps) {
        // Moving off the first row makes the RecNo check meaningful: even when the dataset is kept
        // open, the call has to return to row 1.
        if (FQuery->Active())
            FQuery->Next();
        FDtm->ReConsultar(FQuery.get(), s.values, s.force);
        EXPECT_EQ(FAperturas, s.opens) << s.name;
        EXPECT_EQ(FQuery->RecNo(), 1) << s.name;
        EXPECT_EQ(FQuery->ParamByName(u"NOMBRE"_s)->AsString(), QString::fromUtf8(s.nombre)) << s.name;
    }
    // The last step excluded ANTIOQUIA, which has code 5, so the order by code now starts at 11.
    EXPECT_EQ(FQuery->FieldByName(u"COD_DPTO"_s)->AsInteger(), 11);  // the first of the rest
}

TEST_P(Consultas, UnassignedInputParameterStopsTheCall) {
    // The query has two parameters and gets one value. The message counts parameters from 1, and
    // the call stops before the dataset is opened.
    EXPECT_EQ(ErrorText([&] { FDtm->ReConsultar(FQuery.get(), {1}); }),
              u"Exception: No se ha asignado el parámetro 2 de la consulta QryDeptos"_s);
    EXPECT_FALSE(FQuery->Active());
    // A value too many is an error as well, with a third value for two parameters. Just the class
    // name before the colon is compared, so the wording is left open.
    EXPECT_EQ(ErrorText([&] { FDtm->ReConsultar(FQuery.get(), {1, u"X"_s, 3}); }).section(u':', 0, 0),
              u"EListError"_s);
}

// A value that cannot be compared with its parameter raises, and the dataset stays as it was.
TEST_P(Consultas, ValueThatDoesNotCompareRaisesAndLeavesTheDataSet) {
    FDtm->ReConsultar(FQuery.get(), {1, u"BOGOTA D.C."_s});
    FQuery->Next();
    const int registro = FQuery->RecNo();
    ASSERT_GT(registro, 1);
    // PAIS holds the integer 1 and cannot be compared with the text "uno". The comparison comes
    // before any change, so the row position, the number of openings and the old parameter value
    // all survive.
    const QString error = ErrorText([&] { FDtm->ReConsultar(FQuery.get(), {u"uno"_s, u"BOGOTA D.C."_s}); });
    EXPECT_TRUE(error.startsWith(u"EVariantError: "_s)) << error.toStdString();
    EXPECT_TRUE(FQuery->Active());
    EXPECT_EQ(FAperturas, 1);
    EXPECT_EQ(FQuery->RecNo(), registro);
    EXPECT_EQ(FQuery->ParamByName(u"PAIS"_s)->AsInteger(), 1);
}

TEST_P(Consultas, VerOrdenReplacesTheOrderingAndReopens) {
    // The dash is meant to match no department name, so no row is filtered out and there are
    // several to put in order.
    FDtm->ReConsultar(FQuery.get(), {1, u"-"_s});
    FDtm->VerOrden(FQuery.get(), u"COD_DPTO DESC"_s);
    // The statement was one line. The old ORDER BY is cut from it and the new one is added as a
    // second line, which the next call can replace in turn.
    EXPECT_EQ(FQuery->SQL()->Count(), 2);
    EXPECT_EQ(FQuery->SQL()->Strings(1), u" ORDER BY COD_DPTO DESC"_s);
    ASSERT_TRUE(FQuery->Active());
    ASSERT_GT(FQuery->RecordCount(), 1) << "the parameters keep their values";
    const int last = FQuery->FieldByName(u"COD_DPTO"_s)->AsInteger();
    FQuery->Last();
    // After a descending sort the first row has the larger code, so the last one must be smaller.
    EXPECT_GT(last, FQuery->FieldByName(u"COD_DPTO"_s)->AsInteger());
    FDtm->VerOrden(FQuery.get(), u"  "_s);  // a blank filter only drops the ordering
    EXPECT_EQ(FQuery->SQL()->Count(), 1);
    EXPECT_FALSE(FQuery->SQL()->Text().toUpper().contains(u"ORDER BY"_s));
    EXPECT_TRUE(FQuery->Active());
}

TEST_P(Consultas, ClientDataSetThroughTheServer) {
    LoginClerk(FConnection);
    SClientDataSet cds(nullptr);
    cds.SetName(u"CdsDeptos"_s);
    cds.SetRemoteServer(&FConnection);
    cds.SetProviderName(u"DtsPTemporal"_s);
    cds.SetCommandText(Departamentos);
    int aperturas = 0;
    cds.AfterOpen = [&](TDataSet*) { ++aperturas; };
    FDtm->ReConsultar(&cds, {1, u"ANTIOQUIA"_s});
    // Leaves the first row so that the second call, which has the same values and does not reopen,
    // must show that it goes back to row 1.
    cds.Last();
    FDtm->ReConsultar(&cds, {1, u"ANTIOQUIA"_s});
    EXPECT_EQ(aperturas, 1);
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.FieldByName(u"COD_DPTO"_s)->AsInteger(), 11);
}

TEST_P(Consultas, LocationNames) {
    LoginClerk(FConnection);
    // A locality that is Null or 0 means none was given and yields an empty name, while an unknown
    // one such as 4 yields NO EXISTE. When an upper level is not found, the levels below it are
    // reported as missing too.
    const struct { const char* name; Variant pais, dpto, mpio, loca; const char* expected; } cases[] = {
        {"all four", 1, 11, 1, 1, "COLOMBIA|BOGOTA D.C.|BOGOTA|CHAPINERO"},
        {"null locality", 1, 5, 88, Null(), "COLOMBIA|ANTIOQUIA|BELLO|"},
        {"locality 0", 1, 5, 88, 0, "COLOMBIA|ANTIOQUIA|BELLO|"},
        {"unknown locality", 1, 5, 88, 4, "COLOMBIA|ANTIOQUIA|BELLO|NO EXISTE"},
        {"unknown country", 9, 5, 1, Null(), "NO EXISTE|NO EXISTE|NO EXISTE|"},
        {"department 0 is filtered out", 1, 0, 0, Null(), "COLOMBIA|NO EXISTE|NO EXISTE|"},
    };
    for (const auto& c : cases) {
        // The locality starts with a text so that the empty results prove the call clears it,
        // rather than leaving it untouched.
        QString pais, dpto, mpio, loca = u"antes"_s;
        FDtm->LocalQuerys(&FConnection, c.pais, c.dpto, c.mpio, c.loca, pais, dpto, mpio, loca);
        EXPECT_EQ(QStringList({pais, dpto, mpio, loca}).join(u'|'), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_P(Consultas, DiviPolFillsTheFieldsFromTheServersAnswer) {
    LoginClerk(FConnection);
    TClientDataSet destino(nullptr);
    for (const QString& campo : {u"PAIS"_s, u"DPTO"_s, u"MPIO"_s})
        destino.FieldDefs()->Add(campo, ftString, 40);
    destino.CreateDataSet();
    // The dataset has no row in insert or edit state yet, so the field cannot be written. The test
    // requires an error but does not fix its text.
    EXPECT_FALSE(ErrorText([&] { FDtm->DiviPol(&FConnection, &destino, {1}, {u"PAIS"_s}); }).isEmpty());
    destino.Append();
    // Names and fields pair up by position: country, department and municipality go to PAIS, DPTO
    // and MPIO.
    FDtm->DiviPol(&FConnection, &destino, {1, 5, 88}, {u"PAIS"_s, u"DPTO"_s, u"MPIO"_s});
    EXPECT_EQ(destino.FieldByName(u"PAIS"_s)->AsString(), u"COLOMBIA"_s);
    EXPECT_EQ(destino.FieldByName(u"DPTO"_s)->AsString(), u"ANTIOQUIA"_s);
    EXPECT_EQ(destino.FieldByName(u"MPIO"_s)->AsString(), u"BELLO"_s);
    // A Null goes as 0: here it ends the levels the server looks up.
    FDtm->DiviPol(&FConnection, &destino, {1, Null()}, {u"PAIS"_s});
    EXPECT_EQ(destino.FieldByName(u"PAIS"_s)->AsString(), u"COLOMBIA"_s);
    EXPECT_EQ(ErrorText([&] { FDtm->DiviPol(&FConnection, &destino, {7}, {u"PAIS"_s}); }),
              u"Exception: No existe el país 7."_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, Consultas, VelkorEngines(), EngineName());

// By the parameter's declared type first, else by the value's type.
TEST(ReConsultar, AssignsByDeclaredTypeThenByValue) {
    // A single engine is enough here, since the checks look at the parameter on the client side
    // after the call.
    TTestDatabase db(u"SQLite"_s);
    SDatabase conexion(nullptr);
    conexion.SetDriverName(u"SQLite"_s);
    conexion.Params()->Add(u"Database="_s + db.Database());
    TDtmGnLibre* dtm = CreateForm<TDtmGnLibre>(nullptr);
    std::unique_ptr<TDtmGnLibre> owner(dtm);
    // A declared type wins over the type of the value: the text "12" becomes a small integer and
    // the number 5 a string. Without one the value decides, and a byte widens to ftInteger while
    // qint16 stays ftSmallint. The expected texts use a decimal comma and day-first dates.
    const struct { const char* name; TFieldType declared; Variant value; TFieldType expected; const char* text; } cases[] = {
        {"declared string", ftString, 5, ftString, "5"},
        {"declared small integer", ftSmallint, u"12"_s, ftSmallint, "12"},
        {"declared float", ftFloat, 2, ftFloat, "2"},
        {"small integer value", ftUnknown, qint16(3), ftSmallint, "3"},
        {"byte value", ftUnknown, quint8(4), ftInteger, "4"},
        {"double value", ftUnknown, 2.5, ftFloat, "2,5"},
        {"date value", ftUnknown, Variant::FromDate(EncodeDate(2026, 3, 5)), ftDateTime, "05/03/2026"},
        {"text value", ftUnknown, u"abc"_s, ftString, "abc"},
        {"Boolean value", ftUnknown, true, ftBoolean, "True"},
    };
    for (const auto& c : cases) {
        SQuery q(nullptr);
        q.SetConnection(&conexion);
        q.SQL()->SetText(u"SELECT 1 AS UNO WHERE :A IS NOT NULL"_s);
        // For ftUnknown the parameter is left as the query created it, which is the case where the
        // type of the value counts.
        if (c.declared != ftUnknown)
            q.ParamByName(u"A"_s)->SetDataType(c.declared);
        dtm->ReConsultar(&q, {c.value});
        EXPECT_EQ(q.ParamByName(u"A"_s)->DataType(), c.expected) << c.name;
        EXPECT_EQ(q.ParamByName(u"A"_s)->AsString(), QString::fromUtf8(c.text)) << c.name;
    }
}

}  // namespace
