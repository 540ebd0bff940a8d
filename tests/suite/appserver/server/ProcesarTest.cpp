#include "tests/support/AppServerFixture.h"

#include "platform/com/ComInit.h"
#include "platform/db/DataPacketReader.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The employee query is the caller's to supply. It must be a SELECT and bring columns such as
// COD_EMPL, and its rows decide which contracts are processed.
const QString CompanyOne =
    u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
    "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = 1 ORDER BY A.COD_EMPL, A.NRO_CONT"_s;

// The defaults describe an ordinary run that succeeds: no mail, no grouping, no bank filter. Tests
// change one option at a time with designated initializers, which need this to stay an aggregate
// and the names to be given in declaration order.
struct TRun {
    QString Sql = CompanyOne;
    bool Mail = false;
    bool Group = false;
    QString Table = u"NM_PRENO"_s;
    QString Types = u"'N', 'E'"_s;
    int Bank = 0;
};

// Builds the seventeen values that Procesar expects, in fixed positions; the session is number 15
// counting from zero. The casts set the variant's type, so the bank travels as a smallint and the
// last value as a byte instead of as plain integers.
Variant RunArray(const TRun& R, int Session) {
    return VarArrayOf({R.Sql, R.Mail, Date(QDate(2026, 3, 1)), Date(QDate(2026, 3, 31)), R.Group, R.Table, R.Types,
                       short(R.Bank), false, false, false, u""_s, u""_s, u""_s, 0, Session, (unsigned char)1});
}

// Adds up one column over all rows; a packet without rows gives 0.
double Sum(const TDataPacket& P, const char* Field) {
    double total = 0;
    for (size_t r = 0; r < P.RowCount(); ++r) total += P.Value(r, P.IndexOfField(QLatin1StringView(Field))).AsDouble();
    return total;
}

}  // namespace

class AppServerRun : public AppServer {
protected:
    // Takes the connection as an argument so that the worker thread can run it on its own.
    int Procesar(TDCOMConnection& Connection, const TRun& R, int Session, TDataPacket& Datos, TDataPacket& Conceptos,
                 QString& Message) {
        Variant in = RunArray(R, Session), out, msg;
        const int answer = Connection.AppServer().Invoke(u"Procesar"_s, {in, out, msg}).AsInteger();
        Message = msg.AsString();
        // A run may answer without an array. Both packets then keep what they held before, so
        // after a refusal they still show the previous run.
        if (VarIsArray(out)) {
            Datos = ReadDataPacket(out[0].AsString().toUtf8());
            Conceptos = ReadDataPacket(out[1].AsString().toUtf8());
        }
        return answer;
    }

    // Figures of company 1 in March, payroll types N and E, of earnings (I) or deductions.
    double SourceTotal(bool Earnings) {
        return FSql->Query(u"SELECT COALESCE(SUM(F.VAL_CONC), 0) FROM NM_PRENO F, NM_CONCE C WHERE C.COD_EMPR = F.COD_EMPR "
                           "AND C.COD_CONC = F.COD_CONC AND F.COD_EMPR = 1 AND F.TIP_NOMI IN ('N', 'E') "
                           "AND F.FEC_LIQU >= :D1 AND F.FEC_LIQU < :D2 AND "_s +
                           (Earnings ? u"C.TIP_CONC = 'I'"_s : u"C.TIP_CONC <> 'I'"_s),
                       {{u"D1"_s, Variant::FromDate(EncodeDate(2026, 3, 1))}, {u"D2"_s, Variant::FromDate(EncodeDate(2026, 4, 1))}})
            .Rows[0][0]
            .AsDouble();
    }

    // The query must use the parameter :S and return at least one row, of which the first column
    // is taken.
    int Scalar(const QString& Sql, int Session) {
        return FSql->Query(Sql, {{u"S"_s, Session}}).Rows[0][0].AsInteger();
    }

    // Counts ended contracts too, since the employee query does not leave them out either.
    int ContractsOfCompanyOne() {
        return FSql->Query(u"SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1"_s).Rows[0][0].AsInteger();
    }
};

TEST_P(AppServerRun, TotalsMatchTheSourceTable) {
    const int session = LoginClerk(FConnection);
    TDataPacket datos, conceptos;
    QString message;
    const int answer = Procesar(FConnection, {}, session, datos, conceptos, message);

    const int contracts = ContractsOfCompanyOne();
    // The packet has one row per contract with figures, so the difference is the number of
    // contracts skipped. With 20 contracts and 18 rows, two are missing and the message must speak
    // of 2 errors.
    const int withoutFigures = int(contracts - datos.RowCount());
    // Without a skipped contract the error checks below would have nothing to test, and the first
    // log line would not exist.
    ASSERT_GT(withoutFigures, 0) << "the demo has a contract that ended before the month";
    // The answer is 1 because errors were logged, although both packets are complete for the other
    // contracts.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(message, u"Se registraron %1 errores en el proceso."_s.arg(withoutFigures));
    EXPECT_DOUBLE_EQ(Sum(conceptos, "DEVENGADO"), SourceTotal(true));
    EXPECT_DOUBLE_EQ(Sum(conceptos, "DEDUCIDO"), SourceTotal(false));
    EXPECT_EQ(datos.Fields()[datos.IndexOfField(u"NRO_CONT"_s)].Size, 12);
    EXPECT_EQ(conceptos.Fields()[conceptos.IndexOfField(u"CANTIDAD"_s)].DataType, ftInteger);
    EXPECT_EQ(datos.Value(0, datos.IndexOfField(u"NOM_EMPR"_s)).AsString(), u"VELKOR DEMO S.A."_s);

    // Each contract without figures left one line in the session's error log.
    const TSqlResult lines =
        FSql->Query(u"SELECT TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = :S ORDER BY RMT_ERRO"_s,
                    {{u"S"_s, session}});
    ASSERT_EQ(int(lines.Rows.size()), withoutFigures);
    // Only the fixed parts of the line are compared; what lies between them varies with the
    // contract.
    EXPECT_TRUE(lines.Rows[0][0].AsString().startsWith(u"<b>"_s));
    EXPECT_TRUE(lines.Rows[0][0].AsString().contains(u":</b>  El empleado "_s));
    EXPECT_TRUE(lines.Rows[0][0].AsString().endsWith(u"no tiene conceptos en NM_PRENO entre el 01/03/2026 y el 31/03/2026."_s));

    // The progress row counts every employee, and Progreso reads it.
    EXPECT_EQ(Scalar(u"SELECT NRO_REGI FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = :S"_s, session), contracts);
    // Progreso takes the company and the session. After the run out[0] and out[2] both equal the
    // number of contracts, and out[1] the number that failed.
    Variant in = VarArrayOf({1, session}), out, msg;
    Call(u"Progreso"_s, {in, out, msg});
    EXPECT_EQ(out[2].AsInteger(), contracts);
    EXPECT_EQ(out[0].AsInteger(), contracts);
    EXPECT_EQ(out[1].AsInteger(), withoutFigures);
}

TEST_P(AppServerRun, OptionsShapeTheResult) {
    const int session = LoginClerk(FConnection);
    TDataPacket datos, conceptos, groupedDatos, grouped;
    QString message;
    Procesar(FConnection, {}, session, datos, conceptos, message);
    TRun group;
    group.Group = true;
    Procesar(FConnection, group, session, groupedDatos, grouped, message);
    // Grouping may merge concept rows but never adds any, and the total earned must survive the
    // merging.
    EXPECT_LE(grouped.RowCount(), conceptos.RowCount());
    EXPECT_DOUBLE_EQ(Sum(grouped, "DEVENGADO"), Sum(conceptos, "DEVENGADO"));

    TRun bank;
    bank.Bank = 7;
    Procesar(FConnection, bank, session, datos, conceptos, message);
    // This count has no date condition. It can match the March run only as long as no contract of
    // this bank has all its N and E figures outside March.
    const int paidByBank = FSql->Query(u"SELECT COUNT(*) FROM NM_CONTR C WHERE C.COD_EMPR = 1 AND C.COD_ENTI = 7 AND "
                                       "EXISTS (SELECT 1 FROM NM_PRENO F WHERE F.COD_EMPR = C.COD_EMPR AND "
                                       "F.COD_EMPL = C.COD_EMPL AND F.NRO_CONT = C.NRO_CONT AND F.TIP_NOMI IN ('N', 'E'))"_s)
                               .Rows[0][0]
                               .AsInteger();
    EXPECT_EQ(int(datos.RowCount()), paidByBank);

    // Mail is not configured: one line per slip says so.
    FSql->Exec(u"DELETE FROM GN_DLOGE"_s);
    TRun mail;
    mail.Mail = true;
    // The slips are still produced when mail is missing: datos holds them, and its row count is
    // what the log lines are compared with.
    EXPECT_EQ(Procesar(FConnection, mail, session, datos, conceptos, message), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S AND TXT_ERRO LIKE '%correo electrónico no está "
                     "configurado%'"_s,
                     session),
              int(datos.RowCount()));

    // Each entry spoils one option and leaves the rest at their defaults, so the message can only
    // be about that option.
    const struct {
        TRun run;
        const char* message;
    } bad[] = {
        {{.Table = u"BI_EMPLE"_s}, "Procesar: la tabla de origen debe ser NM_PRENO o NM_ACUMU."},
        {{.Types = u"'N'); DROP TABLE GN_USUAR; --"_s},
         "Procesar: los tipos de nómina deben ser letras entre comillas simples separadas por comas."},
        {{.Sql = u"DELETE FROM NM_CONTR"_s}, "Procesar: la consulta de empleados solo acepta una sentencia SELECT."},
        {{.Sql = u"SELECT COD_EMPR FROM NM_CONTR"_s}, "Procesar: la consulta de empleados no trae la columna COD_EMPL."},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(Procesar(FConnection, b.run, session, datos, conceptos, message), 1) << b.message;
        EXPECT_EQ(message, QString::fromUtf8(b.message));
    }
    Variant shortArray = VarArrayOf({CompanyOne}), out, msg;
    EXPECT_EQ(Call(u"Procesar"_s, {shortArray, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"Procesar: se esperaba un arreglo de 17 valores y llegaron 1."_s);
    // One of the refused queries was a DELETE on this table; its rows must still be there.
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM NM_CONTR"_s).Rows[0][0].AsInteger() > 0, true);
}

TEST_P(AppServerRun, FormAndWorkerConnectionsAtOnce) {
    const int session = LoginClerk(FConnection);
    std::atomic<bool> done{false};
    int answer = -1;
    size_t slips = 0;
    QString failure;
    std::thread worker = StartWorker(
        [&](TDCOMConnection& connection) {
            for (int round = 0; round < 3; ++round) {
                TDataPacket datos, conceptos;
                QString message;
                answer = Procesar(connection, {}, session, datos, conceptos, message);
                slips = datos.RowCount();
            }
        },
        done, failure);
    // Meanwhile the form polls the progress and writes notes on its own connection.
    int polls = 0;
    try {
        TParamList params{{u"PSM_COD_EMPR"_s, ftSmallint, ptInput, short(1)}, {u"PIN_RMT_IPRO"_s, ftInteger, ptInput, session}};
        while (!done || polls == 0) {
            FConnection.GetRecords(u"DtsPGnRgpro"_s, {}, params);
            Variant in = VarArrayOf({1, session}), out, msg;
            Call(u"Progreso"_s, {in, out, msg});
            Variant progID = u"VNmVolan"_s;
            Call(u"ActualizarSalidas"_s, {progID});
            ++polls;
        }
    } catch (const Exception& E) {
        failure = u"form: "_s + E.Message();
    }
    worker.join();
    EXPECT_EQ(failure, u""_s);
    EXPECT_EQ(answer, 1);
    EXPECT_GT(slips, 0u);
    EXPECT_EQ(Scalar(u"SELECT NRO_REGI FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = :S"_s, session),
              ContractsOfCompanyOne());
}

// The run is the session's own: its log and progress rows, the user's companies, the execute right.
TEST_P(AppServerRun, TheRunIsTheSessionsOwn) {
    const int session = LoginClerk(FConnection);
    const int other = session == 1 ? 2 : session - 1;
    TDataPacket datos, conceptos;
    QString message;
    EXPECT_EQ(Procesar(FConnection, {}, other, datos, conceptos, message), 1) << "errors were logged";
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s, other), 0);
    EXPECT_GT(Scalar(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s, session), 0);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, other), 0);

    // Employees of a company the clerk has no right to: nothing runs.
    FSql->Exec(u"DELETE FROM GN_DLOGE"_s);
    FSql->Exec(u"DELETE FROM GN_RGPRO"_s);
    TRun elsewhere;
    elsewhere.Sql = u"SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT FROM NM_CONTR A WHERE A.COD_EMPR IN (1, 3)"_s;
    EXPECT_EQ(Procesar(FConnection, elsewhere, session, datos, conceptos, message), 1);
    EXPECT_EQ(message, u"El usuario \"NOMINA\" no tiene permiso para la empresa 3."_s);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, session), 0);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s, session), 0);

    // An auditor may log in but not run.
    TDCOMConnection auditor(nullptr);
    auditor.SetServerGUID(QString::fromLatin1(AppServerClassID));
    Variant out, msg;
    ASSERT_EQ(Login(auditor, MenuToken(auditor, u"AUDITOR"_s), u"AUDITOR"_s, u"A"_s, 1, out, msg), 0);
    EXPECT_EQ(Procesar(auditor, {}, out[12].AsInteger(), datos, conceptos, message), 1);
    EXPECT_EQ(message, u"El usuario \"AUDITOR\" no tiene permiso para ejecutar procesos en la empresa 1."_s);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s, out[12].AsInteger()), 0);
}

// Contracts of every company, interleaved: each slip keeps its place in the selection and gets
// exactly its own contract's lines.
TEST_P(AppServerRun, SlipsFollowTheSelectionAcrossCompanies) {
    // The head of personnel works in all three companies.
    Variant out, msg;
    ASSERT_EQ(Login(FConnection, MenuToken(FConnection, u"JEFE"_s), u"JEFE"_s, u"D"_s, 1, out, msg), 0);
    const int session = out[12].AsInteger();
    TRun all;
    all.Sql = u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT FROM NM_CONTR A, BI_EMPLE B "
              "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL ORDER BY A.COD_EMPL DESC, A.NRO_CONT"_s;
    TDataPacket datos, conceptos;
    QString message;
    Procesar(FConnection, all, session, datos, conceptos, message);

    const TSqlResult expected = FSql->Query(
        u"SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, COUNT(*), SUM(F.VAL_CONC) FROM NM_CONTR A, NM_PRENO F "
        "WHERE F.COD_EMPR = A.COD_EMPR AND F.COD_EMPL = A.COD_EMPL AND F.NRO_CONT = A.NRO_CONT "
        "AND F.TIP_NOMI IN ('N', 'E') AND F.FEC_LIQU >= :D1 AND F.FEC_LIQU < :D2 "
        "GROUP BY A.COD_EMPR, A.COD_EMPL, A.NRO_CONT ORDER BY A.COD_EMPL DESC, A.NRO_CONT"_s,
        {{u"D1"_s, Variant::FromDate(EncodeDate(2026, 3, 1))}, {u"D2"_s, Variant::FromDate(EncodeDate(2026, 4, 1))}});
    ASSERT_EQ(datos.RowCount(), expected.Rows.size());
    QSet<int> companies;
    for (size_t i = 0; i < datos.RowCount(); ++i) {
        const auto& e = expected.Rows[i];
        const QString contract = e[2].AsString();
        companies.insert(e[0].AsInteger());
        EXPECT_EQ(datos.Value(i, 0).AsInteger(), e[0].AsInteger()) << "slip " << i;
        EXPECT_EQ(datos.Value(i, 1).AsDouble(), e[1].AsDouble()) << "slip " << i;
        EXPECT_EQ(datos.Value(i, 2).AsString(), contract) << "slip " << i;
        int lines = 0;
        double total = 0;
        for (size_t r = 0; r < conceptos.RowCount(); ++r)
            if (conceptos.Value(r, 0).AsInteger() == e[0].AsInteger() && conceptos.Value(r, 1).AsDouble() == e[1].AsDouble()
                && conceptos.Value(r, 2).AsString() == contract) {
                ++lines;
                total += conceptos.Value(r, 5).AsDouble() + conceptos.Value(r, 6).AsDouble();
            }
        EXPECT_EQ(lines, e[3].AsInteger()) << "slip " << i;
        EXPECT_DOUBLE_EQ(total, e[4].AsDouble()) << "slip " << i;
    }
    EXPECT_EQ(companies.size(), 3);
}

// AppServerRun is a suite of its own, so the instantiation of AppServer does not reach it.
INSTANTIATE_TEST_SUITE_P(Engines, AppServerRun, ::testing::Values("SQLite", "PG"));

// A run's rows stay for the form after its worker's connection ends; they go with the form's.
TEST_P(AppServerRun, TheProcessRegistryRowsGoWithTheStartUpsSession) {
    const int session = LoginClerk(FConnection);
    std::atomic<bool> done{false};
    QString failure;
    int answer = -1;
    std::thread worker = StartWorker(
        [&](TDCOMConnection& connection) {
            TDataPacket datos, conceptos;
            QString message;
            answer = Procesar(connection, {}, session, datos, conceptos, message);
        },
        done, failure);
    worker.join();
    ASSERT_EQ(failure, u""_s);
    ASSERT_EQ(answer, 1);
    const QString rows = u"SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"_s;
    EXPECT_GT(Scalar(rows, session), 0) << "the worker's end leaves the rows for the form";
    FConnection.SetConnected(false);  // the client goes without its clean-up
    EXPECT_EQ(Scalar(rows, session), 0);
}
