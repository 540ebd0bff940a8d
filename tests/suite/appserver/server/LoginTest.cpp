/*
 * Checks what a login answers: a number, an output array and a message. Answer 0 lets the program
 * in, 1 is an error explained in the message, and 2 means the menu gate refused while the array is
 * still filled. The first test follows one menu token through a start-up login, a worker login
 * that joins the same session, and a second start-up that no longer passes. The second test goes
 * through the refusals, malformed arrays and users whose state is reported in the array.
 */
#include "tests/support/AppServerFixture.h"

using namespace vcl;
using namespace Qt::StringLiterals;

// GoogleTest applies this to every TEST_P of the AppServer suite linked into the same program, so
// AppServer tests in other files need no instantiation of their own. A fixture derived from
// AppServer is a different suite and does need one.
INSTANTIATE_TEST_SUITE_P(Engines, AppServer, ::testing::Values("SQLite", "PG"));

TEST_P(AppServer, LoginAnswersWithTheOutArrayLayout) {
    const QString token = MenuToken(FConnection, u"NOMINA"_s);
    Variant out, msg;
    // The user goes in lower case although the token was made for NOMINA, so the match must ignore
    // case. The ASSERT stops the test before a failed login's array is indexed.
    ASSERT_EQ(Login(FConnection, token, u"nomina"_s, u"C"_s, 1, out, msg), 0) << msg.AsString().toStdString();
    // A high bound of 15 means sixteen values, 0 to 15.
    ASSERT_EQ(VarArrayHighBound(out), 15);
    EXPECT_EQ(out[0].AsString(), FDatabase->DriverName() == u"PG"_s ? u"PG"_s : u"SQLITE"_s);
    EXPECT_FALSE(out[4].AsBoolean()) << "not blocked";
    EXPECT_TRUE(out[6].AsBoolean()) << "has companies";
    // The company codes here and the quoted names in out[8] run in the same order: 1 goes with the
    // first name, 2 with the second.
    EXPECT_EQ(out[7].AsString(), u"1,2"_s);
    EXPECT_EQ(out[8].AsString(), u"\"VELKOR DEMO S.A.\",\"COMERCIAL ANDINA LTDA.\""_s);
    EXPECT_EQ(out[11].AsString(), u"1CSSNNNNNNN"_s) << "company, type letter and the nine flags";
    EXPECT_EQ(VarType(out[12]), varInteger);
    EXPECT_EQ(out[13].AsString(), u"dd/mm/yyyy"_s);
    EXPECT_EQ(VarType(out[14]), varSmallint);

    // The worker logs in again with nine values and the same menu session.
    TDCOMConnection worker(nullptr);
    worker.SetServerGUID(QString::fromLatin1(AppServerClassID));
    Variant workerOut, workerMsg;
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, workerOut, workerMsg, true), 0);
    // out[12] carries the session number, so equal values show that the worker joined the form's
    // session instead of opening another.
    EXPECT_EQ(workerOut[12].AsInteger(), out[12].AsInteger());

    // The start-up took the token: a second one with it is not a menu launch.
    Variant again, againMsg;
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, again, againMsg), 2);
    EXPECT_NE(again[12].AsInteger(), out[12].AsInteger());
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, again, againMsg, true), 0) << "the worker still may";
}

TEST_P(AppServer, LoginRefusalsAndTheMenuGate) {
    // Start and expiry share the one bound date in 2020, so the session has run out whatever
    // today's clock says.
    FSql->Exec(u"INSERT INTO GN_SESIO (RMT_SESI, TOK_SESI, COD_USUA, FEC_INIC, FEC_VENC) VALUES (77, 'viejo', 'NOMINA', "
               ":D, :D)"_s,
               {{u"D"_s, Variant::FromDate(EncodeDateTime(2020, 1, 1, 8, 0, 0, 0))}});
    const struct {
        const char* token;
        const char* user;
        const char* type;
        int answer;
        const char* message;
    } cases[] = {
        {"", "NOMINA", "C", 2, ""},       // not started from the menu
        {"viejo", "NOMINA", "C", 2, ""},  // the session expired
        {"otro", "NOMINA", "C", 2, ""},   // unknown session
        {"", "NADIE", "C", 1, "El usuario \"NADIE\" no existe."},
        {"", "NOMINA", "A", 1, "El tipo de usuario \"A\" no corresponde al usuario \"NOMINA\"."},
    };
    for (const auto& c : cases) {
        Variant out, msg;
        EXPECT_EQ(Login(FConnection, QString::fromUtf8(c.token), QString::fromUtf8(c.user), QString::fromUtf8(c.type), 1,
                        out, msg),
                  c.answer)
            << c.token << " " << c.user;
        // With answer 2 the message stays empty; only answer 1 explains itself here.
        EXPECT_EQ(msg.AsString(), QString::fromUtf8(c.message)) << c.token << " " << c.user;
        if (c.answer == 2) {
            EXPECT_EQ(VarArrayHighBound(out), 15) << "a refused gate still answers in full";
        }
    }

    Variant out, msg, shortArray = VarArrayOf({u""_s, u"NOMINA"_s});
    EXPECT_EQ(Call(u"ProgramLogin"_s, {shortArray, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"ProgramLogin: se esperaba un arreglo de 8 a 9 valores y llegaron 2."_s);
    // Positions in the error text count from zero: "uno" is the fifth value and is reported as
    // value 4.
    Variant notInteger = VarArrayOf({u""_s, u"NOMINA"_s, u""_s, u"C"_s, u"uno"_s, u"VNmVolan"_s, u""_s, u"DCOM"_s});
    EXPECT_EQ(Call(u"ProgramLogin"_s, {notInteger, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"ProgramLogin: el valor 4 del arreglo debe ser un número entero."_s);

    // A blocked user logs in, and the answer says so for the gate to show.
    ASSERT_EQ(Login(FConnection, u""_s, u"BLOQUEO"_s, u"C"_s, 1, out, msg), 2);
    EXPECT_TRUE(out[4].AsBoolean());
    EXPECT_EQ(out[3].AsString(), u"El usuario \"BLOQUEO\" está bloqueado. Verifique Permisos de Usuarios y Empresas."_s);
    // A user without companies: no company list, no rights.
    ASSERT_EQ(Login(FConnection, u""_s, u"SINEMPR"_s, u"C"_s, 1, out, msg), 2);
    EXPECT_FALSE(out[6].AsBoolean());
    // Company 1 and type C are still echoed in front, followed by nine N flags.
    EXPECT_EQ(out[11].AsString(), u"1CNNNNNNNNN"_s);
}
