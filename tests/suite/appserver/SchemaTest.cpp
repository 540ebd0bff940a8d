/*
 * Runs CreateSchema on the engines under test and compares the database with the definitions in
 * SuiteTables. The first fixture builds the schema before each test, which then looks at column
 * types, keys, numbering or whole statements through the connection C. The second fixture leaves
 * the schema out, because its test has several threads create it at the same moment and drops it
 * again after each round.
 */
#include "suite/appserver/Schema.h"

#include "platform/rtl/Exceptions.h"
#include "tests/support/EngineTest.h"

#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

class SchemaTest : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        // A skip in the base SetUp only leaves that function, so control still comes back here.
        // Without the check the schema would be created for a test that is not going to run.
        if (!IsSkipped()) CreateSchema(*C);
    }
};

// Maps the kind a column is declared with to the type a query reports for it. Several kinds fall
// together: an Identity column reads back as a plain Integer, and Memo as Text.
TSqlFieldType Expected(TColumnKind Kind) {
    switch (Kind) {
        case TColumnKind::SmallInt: return TSqlFieldType::SmallInt;
        case TColumnKind::Integer:
        case TColumnKind::Identity: return TSqlFieldType::Integer;
        case TColumnKind::Float: return TSqlFieldType::Float;
        case TColumnKind::Text:
        case TColumnKind::Memo: return TSqlFieldType::Text;
        case TColumnKind::DateTime: return TSqlFieldType::DateTime;
        case TColumnKind::Blob: return TSqlFieldType::Blob;
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point at a kind added later.
    return TSqlFieldType::Unknown;
}

TEST_P(SchemaTest, EveryTableHasItsColumnsWithTheirTypes) {
    CreateSchema(*C);  // a second time changes nothing
    for (const TTableDef& table : SuiteTables()) {
        const QString name = QString::fromLatin1(table.Name);
        // The condition is false for any row, so the result carries the column descriptions and no
        // data.
        const TSqlResult r = C->Query(u"SELECT * FROM "_s + name + u" WHERE 1 = 0"_s);
        // This has to be an ASSERT: the loop below indexes the definitions by the result's columns
        // and would run past their end if the table had more columns than its definition.
        ASSERT_EQ(r.Columns.size(), table.Columns.size()) << table.Name;
        for (std::size_t i = 0; i < r.Columns.size(); ++i) {
            const TColumnDef& def = table.Columns[i];
            // PostgreSQL folds unquoted names to lower case, so the name is raised to upper case
            // before it is compared with the definition.
            EXPECT_EQ(r.Columns[i].Name.toUpper(), QString::fromLatin1(def.Name)) << table.Name;
            EXPECT_EQ(r.Columns[i].DataType, Expected(def.Kind)) << table.Name << "." << def.Name;
            EXPECT_EQ(r.Columns[i].Size, def.Size) << table.Name << "." << def.Name;
        }
    }
}

TEST_P(SchemaTest, KeysRefuseDuplicatesAndTextIsUnpadded) {
    const QString insert = u"INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA) VALUES (:F, :R, :T)"_s;
    C->Exec(insert, {{u"F"_s, u"FrmNmVolan"_s}, {u"R"_s, 1}, {u"T"_s, u"Tema"_s}});
    // Same form and number as the row above but another subject: the key alone must cause the
    // refusal.
    EXPECT_THROW(C->Exec(insert, {{u"F"_s, u"FrmNmVolan"_s}, {u"R"_s, 1}, {u"T"_s, u"Otro"_s}}), EDatabaseError);
    // The key ('F', 2) is new, so what is refused here is the missing TEM_NOTA, which has to be
    // given a value.
    EXPECT_THROW(C->Exec(u"INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA) VALUES ('F', 2)"_s), EDatabaseError);
    // The comparison is exact: a column that padded its text with blanks would return a longer
    // string and fail.
    EXPECT_EQ(C->Query(u"SELECT FOR_NOTA FROM GN_NOTAS WHERE FOR_NOTA = 'FrmNmVolan'"_s).Rows[0][0],
              Variant(u"FrmNmVolan"_s));
}

TEST_P(SchemaTest, ErrorLogNumbersItsRows) {
    // RMT_ERRO is left out of the column list, so the database has to supply it. The parameter :H
    // appears twice and is bound once, which also needs both places to receive the value.
    const QString insert =
        u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
        u"RMT_THRD, TXT_ERRO) VALUES ('U', :H, 'A', 1, 7, 'U', 'VNmVolan', :H, 0, :T)"_s;
    const Variant now = Variant::FromDate(EncodeDateTime(2026, 3, 5, 8, 0, 0, 0));
    C->Exec(insert, {{u"H"_s, now}, {u"T"_s, u"uno"_s}});
    C->Exec(insert, {{u"H"_s, now}, {u"T"_s, u"dos"_s}});
    const TSqlResult r = C->Query(u"SELECT RMT_ERRO, TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO"_s);
    ASSERT_EQ(r.Rows.size(), 2u);
    // Only the order of the numbers is checked, not their values: the later insert must get the
    // higher one, whatever number the engine starts from.
    EXPECT_LT(r.Rows[0][0].AsInteger(), r.Rows[1][0].AsInteger());
    EXPECT_EQ(r.Rows[1][1], Variant(u"dos"_s));
}

// Statements the module and the framework send as they stand run on the schema of both engines
// (unknown or ambiguous columns would fail here).
TEST_P(SchemaTest, TheSuiteStatementsRunOnTheSchema) {
    // The texts keep their line breaks, spacing and mixed case. Some depend on details of the
    // schema: FOR_PAGO has no table prefix in a join, so it may exist in only one of the two
    // tables, and the insert into GN_CORMT names no columns, so its three values follow the
    // table's column order.
    const struct {
        const char* sql;
        TSqlParams params;
    } statements[] = {
        {"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT, \r\n"
         "       A.IND_ACTI, A.COD_TNOM, A.COD_CCOS, A.COD_CENP, A.COD_GPRO, \r\n"
         "       A.SUE_BASI, A.CON_FIJ1, A.CON_FIJ2, A.CON_FIJ3, B.COD_INTE, \r\n"
         "       A.COD_CARG, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, \r\n"
         "       A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.ACT_ESTA, \r\n"
         "       A.ACT_USUA, A.ACT_HORA, A.COD_CARE\r\n"
         "FROM   NM_CONTR A,BI_EMPLE B \r\n"
         "WHERE  A.COD_EMPR = B.COD_EMPR AND\r\n"
         "       A.COD_EMPL = B.COD_EMPL AND\r\n"
         "       FOR_PAGO IN ('G', 'E') AND\r\n"
         "    (B.BOX_MAIL NOT LIKE '%@%' OR B.BOX_MAIL IS NULL) \r\n"
         " AND A.COD_EMPR = 1 ORDER BY A.RMT_NIVE, B.APE_EMPL, B.NOM_EMPL\r\n",
         {}},
        {" SELECT   A.COD_EMPR,A.COD_EMPL,A.NOM_EMPL,A.APE_EMPL,IND_ACTI\r\n FROM BI_EMPLE A, NM_CONTR B\r\n"
         " WHERE A.COD_EMPR = B.COD_EMPR\r\n   AND A.COD_EMPL = B.COD_EMPL\r\n   AND A.COD_EMPL = :P_COD_EMPL\r\n",
         {{u"P_COD_EMPL"_s, 1.0}}},
        {"SELECT COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM   NM_ENTID WHERE  COD_EMPR = :P_COD_EMPR AND"
         "       (TIP_ENTI = 'COR'  OR TIP_ENTI = 'BAN') AND        COD_SUCU  =  0",
         {{u"P_COD_EMPR"_s, 1}}},
        {"SELECT NOM_CARE FROM NM_CAREL WHERE COD_CARE = '001' AND  COD_EMPR = 1", {}},
        {" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND"
         "        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ",
         {{u"PSM_COD_EMPR"_s, 1}, {u"PIN_RMT_IPRO"_s, 7}, {u"PST_COD_USUA"_s, u"U"_s}, {u"PST_COD_PROG"_s, u"P"_s}}},
        {" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
         "    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
         "    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         {{u"PSM_COD_EMPR"_s, 1}, {u"PIN_RMT_LOGP"_s, 7}, {u"PST_COD_USUA"_s, u"U"_s}, {u"PST_COD_PROG"_s, u"P"_s}}},
        {" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) ",
         {{u"P_COD_EMPR"_s, 1}, {u"P_NOM_TABL"_s, u"gn_dlogf"_s}, {u"P_RMT_MAXI"_s, 42}}},
        {"SELECT SER_CORR,PUE_RTOC,USA_ESSL,\r\nUSA_EXCH,USA_ETLS,USA_GMAI,VER_TLSS\r\nFROM GN_EMPRE\r\n"
         "WHERE EMP_DEFA = 'S'",
         {}},
        {" SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_MARCV  WHERE ((EMP_VARI = :EMPVARI) OR (EMP_VARI = 0)) AND"
         "        ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0)) AND ((COD_VARI = 'X'))",
         {{u"EMPVARI"_s, 1}, {u"PAIVARI"_s, 1}}},
        {"SELECT WES_URLU\r\nFROM GN_WEBSE\r\nWHERE UPPER(TIP_SERV) = :PST_TIP_SERV", {{u"PST_TIP_SERV"_s, u"EML"_s}}},
        {" SELECT MAX(RMT_NOTA) AS RMT_NOTA FROM GN_NOTAS  WHERE (FOR_NOTA = :P_FOR_NOTA or FOR_NOTA like :P_FOR_NOTA) ",
         {{u"P_FOR_NOTA"_s, u"FRMNMVOLAN"_s}}},
        {" SELECT ACT_USUA, ACT_HORA, ACT_ESTA, \r\n FOR_NOTA, RMT_NOTA, RUT_FILE, \r\n DES_FILE \r\n FROM GN_NFILE \r\n"
         " WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n   AND RMT_NOTA = :PIN_RMT_NOTA ",
         {{u"PST_FOR_NOTA"_s, u"F"_s}, {u"PIN_RMT_NOTA"_s, 1}}},
        {" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) ",
         {{u"P_COD_USUA"_s, u"u"_s}}},
        {"select * from gn_uempr where cod_usua  = :P_COD_USUA", {{u"P_COD_USUA"_s, u"u"_s}}},
        {"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0", {}},
        {"SELECT COD_PROG FROM GN_PROGR WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)", {{u"PSTCODPROG"_s, u"x"_s}}},
    };
    // Only acceptance by the engine counts, so results are ignored. A failure prints its statement
    // and the loop goes on to the next.
    for (const auto& s : statements) EXPECT_NO_THROW(C->Exec(QString::fromUtf8(s.sql), s.params)) << s.sql;
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, VelkorEngines(), EngineName());

// Application servers that start at once each create the schema on a connection of their own.
class SchemaRace : public TEngineTest {};

// Each round lets four threads run CreateSchema against one database, then checks that none failed
// and removes what was created, so that the next round races on an empty database again.
TEST_P(SchemaRace, ServersStartingAtOnceCreateTheSchemaOnce) {
    constexpr int Servers = 4;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<TSqlConnection>> connections;
        // The connections are opened before the threads start, so the threads have nothing to do
        // but create the schema and are more likely to overlap.
        for (int i = 0; i < Servers; ++i) connections.push_back(FDb->Connect());
        // Sized in advance with one slot per thread: the vector does not move while the threads
        // run and no two of them write the same element, so no lock is needed.
        std::vector<QString> errors(Servers);
        std::vector<std::thread> servers;
        for (int i = 0; i < Servers; ++i)
            servers.emplace_back([&, i] {
                try {
                    CreateSchema(*connections[size_t(i)]);
                } catch (const Exception& E) {
                    // An exception that leaves a thread's function ends the whole process, so the
                    // message is kept and checked after the join.
                    errors[size_t(i)] = E.Message();
                }
            });
        for (std::thread& t : servers) t.join();
        for (int i = 0; i < Servers; ++i) EXPECT_EQ(errors[size_t(i)], QString()) << "round " << round << ", server " << i;
        EXPECT_EQ(C->Query(u"SELECT COUNT(*) FROM GN_NOTAS"_s).Rows[0][0].AsInteger(), 0) << round;
        // There is no IF EXISTS, so a table that the race failed to create makes the drop itself
        // fail.
        for (const TTableDef& table : SuiteTables()) C->Exec(u"DROP TABLE "_s + QLatin1StringView(table.Name));
        // Dropping the tables does not remove this function on PostgreSQL, so it has to go
        // separately before the next round.
        if (IsPg()) C->Exec(u"DROP FUNCTION upper(smallint)"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaRace, VelkorEngines(), EngineName());

}  // namespace
