/*
 * Calls the application server's remote methods by name and checks what they answer, what they
 * refuse and which rows they touch. The methods called through Call mostly answer 0 for done and 1
 * for refused, with the results or the reason coming back in the variants passed after the input;
 * the AS_ methods raise EOleException instead. Except for the checks made before a login, a test
 * first runs LoginClerk, whose session number and company then decide what the calls may reach.
 * FSql goes to the database directly, to put rows in place beforehand and to count them
 * afterwards, so a refusal is proved by the data and not by the message alone.
 */
#include "platform/rtl/SysUtils.h"
#include "tests/support/AppServerFixture.h"

using namespace vcl;
using namespace Qt::StringLiterals;

TEST_P(AppServer, MethodsNeedTheLogin) {
    // Two ways of refusing are checked: Progreso answers 1 and puts the reason in msg, while
    // AS_GetRecords has no such answer and raises.
    Variant in = VarArrayOf({1}), out, msg;
    EXPECT_EQ(Call(u"Progreso"_s, {in, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"No se ha iniciado sesión en el servidor de aplicaciones."_s);
    Variant provider = u"DtsPTemporal"_s, text = u"SELECT 1"_s, params;
    EXPECT_THROW(Call(u"AS_GetRecords"_s, {provider, text, params}), EOleException);
}

TEST_P(AppServer, SessionMethods) {
    LoginClerk(FConnection);
    Variant kind = u"NET"_s, computer = u""_s;
    EXPECT_EQ(Call(u"Set_Appserver"_s, {kind, computer}).AsInteger(), 0);

    // The clerk may switch to company 2 but not to 3. The later tests rest on this same missing
    // right.
    Variant company2 = VarArrayOf({2}), company3 = VarArrayOf({3}), program = u"VNmVolan"_s;
    EXPECT_EQ(Call(u"AsignaEmpresa"_s, {company2}).AsInteger(), 0);
    EXPECT_EQ(Call(u"AsignaEmpresa"_s, {company3}).AsInteger(), 1) << "the clerk has no rights for company 3";
    EXPECT_EQ(Call(u"ActualizarSalidas"_s, {program}).AsInteger(), 0);

    const Variant now = Call(u"BuscarFechaServidor"_s);
    ASSERT_EQ(VarType(now), varDate);
    // Dates count in days, so 1.0 / 24 / 60 is one minute: the most the server's clock may differ
    // from the test's.
    EXPECT_NEAR(now.AsDate(), Now(), 1.0 / 24 / 60);

    const struct {
        QList<Variant> in;
        int answer;
        // The first element is the message, empty on success, and the values follow it. A refused
        // call has the message alone.
        QList<Variant> out;
    } generic[] = {
        {{u"NombreEmpresa"_s, 2}, 0, {u""_s, u"COMERCIAL ANDINA LTDA."_s}},
        {{u"Inventada"_s}, 1, {u"Función remota desconocida: Inventada"_s}},
        {{u"Eco"_s, 10, u"diez"_s}, 0, {u""_s, 10}},
    };
    for (const auto& g : generic) {
        Variant in = VarArrayOf(g.in), out;
        EXPECT_EQ(Call(u"Generic"_s, {in, out}).AsInteger(), g.answer) << g.in[0].AsString().toStdString();
        EXPECT_EQ(out[0].AsString(), g.out[0].AsString());
        // Reading out[1] is left to the rows that expect a value; the unknown function's row lists
        // just its message.
        if (g.out.size() > 1) {
            EXPECT_EQ(out[1].AsString(), g.out[1].AsString());
        }
    }

    const struct {
        // Codes run from the country downwards, and the answer holds a name for each level given.
        // The 0 that ends {1, 5, 0} stands for no level: two names are expected from three codes.
        QList<Variant> in;
        int answer;
        const char* names;
    } places[] = {
        {{1, 11, 1}, 0, "COLOMBIA|BOGOTA D.C.|BOGOTA"},
        {{1, 11, 1, 1}, 0, "COLOMBIA|BOGOTA D.C.|BOGOTA|CHAPINERO"},
        {{1, 5, 0}, 0, "COLOMBIA|ANTIOQUIA"},
        {{1, 99}, 1, ""},
    };
    for (const auto& p : places) {
        Variant in = VarArrayOf(p.in), out, msg;
        ASSERT_EQ(Call(u"DiviPol"_s, {in, out, msg}).AsInteger(), p.answer) << p.names;
        // A refused place has no names to compare, so out is not read.
        if (p.answer != 0) continue;
        QStringList names;
        // VarArrayHighBound gives the last index, not the count, hence the <=. Joining the names
        // also checks how many came: an extra empty one after ANTIOQUIA would leave a trailing bar
        // and fail.
        for (int i = 0; i <= VarArrayHighBound(out); ++i) names << out[i].AsString();
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(p.names));
    }
}

TEST_P(AppServer, CleanUpStatementsOnly) {
    const int session = LoginClerk(FConnection);
    auto logRows = [&](int Session) {
        return FSql->Query(u"SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :S"_s, {{u"S"_s, Session}}).Rows[0][0].AsInteger();
    };
    // The two rows are alike but for the session number, so the counts below show whether the
    // statement's session condition was kept.
    for (int s : {session, session + 1})
        FSql->Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
                   "RMT_THRD, TXT_ERRO) VALUES ('NOMINA', :D, 'A', 1, :S, 'NOMINA', 'VNmVolan', :D, 0, 'x')"_s,
                   {{u"D"_s, Variant::FromDate(EncodeDateTime(2026, 3, 2, 9, 0, 0, 0))}, {u"S"_s, s}});

    // The module's statement as it sends it, blanks and all.
    Variant in = VarArrayOf({u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
                             "AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
                             "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
                             short(1), session, u"NOMINA"_s, u"VNMVOLAN"_s}),
            out, msg;
    // The program is sent as VNMVOLAN while the row holds VNmVolan; the row goes because the
    // statement compares both sides in upper case.
    ASSERT_EQ(Call(u"EjecutarSQL"_s, {in, out, msg}).AsInteger(), 0) << msg.AsString().toStdString();
    EXPECT_EQ(logRows(session), 0);
    EXPECT_EQ(logRows(session + 1), 1) << "another session's rows stay";

    const struct {
        const char* sql;
        const char* user;
        // The message tells the two refusals apart: the first row fails on the statement's text,
        // the other two have an accepted kind of text but values that are not the session's own.
        const char* message;
    } refused[] = {
        {"DELETE FROM GN_NOTAS", "NOMINA", "EjecutarSQL: la sentencia no es una de las que acepta el servidor."},
        {" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND        "
         "(UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ",
         "JEFE", "EjecutarSQL: el usuario, el programa o la sesión no corresponden a la sesión."},
        {" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
         "AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
         "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         "NOMINA", "EjecutarSQL: el usuario, el programa o la sesión no corresponden a la sesión."},
    };
    for (const auto& r : refused) {
        // All three rows send session + 1. With NOMINA as user the session number is therefore the
        // one thing wrong in the last row, while the JEFE row names a foreign user too.
        Variant bad = VarArrayOf({QString::fromUtf8(r.sql), short(1), session + 1, QString::fromUtf8(r.user),
                                  u"VNmVolan"_s});
        EXPECT_EQ(Call(u"EjecutarSQL"_s, {bad, out, msg}).AsInteger(), 1) << r.sql;
        EXPECT_EQ(msg.AsString(), QString::fromUtf8(r.message));
    }
    // The last refused statement matches this row in company, user, program and session, so it
    // would be gone had the statement run.
    EXPECT_EQ(logRows(session + 1), 1);
}

TEST_P(AppServer, CounterUpdatesOnly) {
    Variant provider = u"DtsPTemporal"_s, params;
    // The lambda holds provider by reference: assigning another name to it further down changes
    // where the later calls go.
    auto execute = [&](const QString& Sql) {
        Variant text = Sql;
        Call(u"AS_Execute"_s, {provider, text, params});
    };
    // The sum spans all companies and periods of a counter, so a step in a wrong row shows as
    // well. An update that hit two rows would raise it by 2.
    auto counter = [&](const char* Table, int Counter) {
        return FSql->Query(u"SELECT SUM(NUM_CONS) FROM "_s + QLatin1StringView(Table) + u" WHERE COD_CONS = :C"_s,
                           {{u"C"_s, Counter}})
            .Rows[0][0]
            .AsInteger();
    };
    EXPECT_THROW(execute(u"update gn_conse set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 3"_s),
                 EOleException)
        << "not logged in";
    LoginClerk(FConnection);
    const int monthly = counter("GN_PERCO", 2), running = counter("GN_CONSE", 3);
    const struct {
        const char* sql;
        // The two accepted texts differ in case and blanks, which must not matter. The refused
        // ones each change the meaning: a step of 2, a missing guard, a condition that is true for
        // all rows, a second statement.
        bool runs;
    } cases[] = {
        {" update gn_perco  set    num_cons = num_cons + 1  where  cod_empr = 1 and         cod_cons = 2 and "
         "        ano_peri = 2026 and         num_cons <= max_cons and         mes_peri = 3",
         true},
        {"UPDATE GN_CONSE SET NUM_CONS=NUM_CONS+1 WHERE COD_EMPR=1 AND COD_CONS=3", true},
        {"update gn_conse set num_cons = num_cons + 2 where cod_empr = 1 and cod_cons = 3", false},
        {"update gn_perco set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 2 and ano_peri = 2026 and "
         "mes_peri = 3",  // without the maximum's guard
         false},
        {"update gn_conse set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 3 or 1 = 1", false},
        {"update gn_conse set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 3; drop table gn_perco",
         false},
    };
    for (const auto& c : cases) {
        if (c.runs) {
            EXPECT_NO_THROW(execute(QString::fromUtf8(c.sql))) << c.sql;
        } else {
            EXPECT_THROW(execute(QString::fromUtf8(c.sql)), EOleException) << c.sql;
        }
    }
    // Checked after all the cases, so exactly one step per table also proves that none of the
    // refused updates ran. The query itself would fail if GN_PERCO had been dropped.
    EXPECT_EQ(counter("GN_PERCO", 2), monthly + 1);
    EXPECT_EQ(counter("GN_CONSE", 3), running + 1);
    // The same kind of update passed through DtsPTemporal above; here the provider's name is the
    // reason for the refusal, and the counter stays where it was.
    provider = u"DtsPNmContr"_s;
    EXPECT_THROW(execute(u"update gn_conse set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 3"_s),
                 EOleException);
    EXPECT_EQ(counter("GN_CONSE", 3), running + 1);
}

// Whatever company or session a caller names, it reads only its own session's rows, in companies
// the user has a right to.
TEST_P(AppServer, CompanyAndSessionComeFromTheSession) {
    const int session = LoginClerk(FConnection);
    // A session number that differs from the own one and stays positive: 1 gives 2, and 5 gives 4.
    const int other = session == 1 ? 2 : session - 1;
    const Variant when = Variant::FromDate(EncodeDateTime(2026, 3, 2, 9, 0, 0, 0));
    const struct {
        int company;
        int session;
        // One row the caller may see, one of another user's session in the same company, and one
        // of the own session in a company without the right. Each of the last two breaks a single
        // condition.
        const char* user;
    } rows[] = {{1, session, "NOMINA"}, {1, other, "JEFE"}, {3, session, "NOMINA"}};
    for (const auto& r : rows) {
        // One parameter list serves both inserts, so the log and the progress table get matching
        // rows.
        const TSqlParams p{{u"E"_s, r.company}, {u"S"_s, r.session}, {u"U"_s, QString::fromLatin1(r.user)}, {u"D"_s, when}};
        FSql->Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
                   "FEC_PROC, RMT_THRD, TXT_ERRO) VALUES (:U, :D, 'A', :E, :S, :U, 'VNmVolan', :D, 0, 'linea')"_s, p);
        FSql->Exec(u"INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, RES_RGPR, "
                   "DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES (:S, :E, 0, '', 3, :U, 'VNmVolan', 'P', 'x', :D, 8)"_s, p);
    }
    // Makes the foreign progress row recognizable: its 7 against the 3 of the session's own row
    // tells which one Progreso read.
    FSql->Exec(u"UPDATE GN_RGPRO SET NRO_REGI = 7 WHERE COD_USUA = 'JEFE'"_s);

    // The providers of the error log and of the progress, asked for the other session.
    for (const char* provider : {"DtsPGnDloge", "DtsPGnRgpro"}) {
        const QString name = QString::fromLatin1(provider);
        // Holds the session parameter under both names, so the same list serves the log's and the
        // progress's provider. It is built anew for each, since the company in it is changed at
        // the end of the pass.
        TParamList params{{u"PSM_COD_EMPR"_s, ftSmallint, ptInput, short(1)},
                          {u"PIN_RMT_LOGP"_s, ftInteger, ptInput, other},
                          {u"PIN_RMT_IPRO"_s, ftInteger, ptInput, other},
                          {u"PST_COD_USUA"_s, ftString, ptInput, u"JEFE"_s}};
        const TDataPacket own = FConnection.GetRecords(name, {}, params);
        // The request names the other session and JEFE, yet the one row that comes back is the
        // clerk's: the values sent are replaced, not refused.
        ASSERT_EQ(own.RowCount(), 1u) << provider;
        EXPECT_EQ(Trim(own.Value(0, own.IndexOfField(u"COD_USUA"_s)).AsString()), u"NOMINA"_s) << provider;
        // A company without the right is refused, unlike a foreign session. Through GetRecords the
        // error arrives as EDatabaseError.
        params[0].Value = short(3);
        EXPECT_THROW(FConnection.GetRecords(name, {}, params), EDatabaseError) << provider << ": no right to company 3";
    }

    Variant in = VarArrayOf({1, other}), out, msg;
    ASSERT_EQ(Call(u"Progreso"_s, {in, out, msg}).AsInteger(), 0) << msg.AsString().toStdString();
    EXPECT_EQ(out[2].AsInteger(), 3) << "the session's own progress";
    EXPECT_EQ(out[1].AsInteger(), 1) << "the session's own error lines";
    in = VarArrayOf({3, session});
    // The session is the caller's own this time and has a row in company 3, so the company alone
    // causes the refusal.
    EXPECT_EQ(Call(u"Progreso"_s, {in, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"El usuario \"NOMINA\" no tiene permiso para la empresa 3."_s);

    in = VarArrayOf({u"NombreEmpresa"_s, 3});
    EXPECT_EQ(Call(u"Generic"_s, {in, out}).AsInteger(), 1);
    EXPECT_EQ(out[0].AsString(), u"El usuario \"NOMINA\" no tiene permiso para la empresa 3."_s);
    in = VarArrayOf({u"NombreEmpresa"_s});
    // Without a company number NombreEmpresa falls back to the session's company.
    ASSERT_EQ(Call(u"Generic"_s, {in, out}).AsInteger(), 0);
    EXPECT_EQ(out[1].AsString(), u"VELKOR DEMO S.A."_s) << "the session's company";

    // The company data set without a company is the session's company alone.
    TParamList none;
    const TDataPacket companies = FConnection.GetRecords(u"DtsGnEmpre"_s, {}, none);
    ASSERT_EQ(companies.RowCount(), 1u);
    EXPECT_EQ(companies.Value(0, companies.IndexOfField(u"COD_EMPR"_s)).AsInteger(), 1);
    TParamList third{{u"PSM_COD_EMPR"_s, ftSmallint, ptInput, short(3)}};
    EXPECT_THROW(FConnection.GetRecords(u"DtsGnEmpre"_s, {}, third), EDatabaseError);
}

TEST_P(AppServer, GenericTakesAnyNumberOfArguments) {
    LoginClerk(FConnection);
    QList<Variant> args{u"Eco"_s};
    for (int i = 1; i <= 7; ++i) args.append(i * 10);
    Variant in = VarArrayOf(args), out;
    ASSERT_EQ(Call(u"Generic"_s, {in, out}).AsInteger(), 0) << out[0].AsString().toStdString();
    // The message takes index 0 and the seven values follow, so the last index is 7 and out[i]
    // lines up with args[i], for instance out[3] with 30.
    ASSERT_EQ(VarArrayHighBound(out), 7);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(out[i].AsInteger(), i * 10);
}
