/*
 * Follows a program's start through the application server: IniciarSesion checks the password and
 * issues a token for one user and program, and ProgramLogin exchanges it for a session on a
 * connection. A start-up uses the token up, after which only worker logins may present it again.
 * The tests read the answer code, the out array and the message, and ask HasSession whether the
 * connection may work. FSql looks at the tables directly, to prepare rows and to see what was
 * stored.
 */
#include "tests/support/AppServerFixture.h"

#include <QCryptographicHash>

using namespace vcl;
using namespace Qt::StringLiterals;

INSTANTIATE_TEST_SUITE_P(Engines, AppServer, ::testing::Values("SQLite", "PG"));

namespace {

// Whether the connection holds a usable session: a call that needs one answers.
bool HasSession(TDCOMConnection& Connection) {
    // FechaServidor stands for a call that needs a session; its answer is 0 when it is served and
    // another code when the connection has none.
    Variant in = VarArrayOf({u"FechaServidor"_s}), out;
    return Connection.AppServer().Invoke(u"Generic"_s, {in, out}).AsInteger() == 0;
}

}  // namespace

// The codes are 0 for an answered login, 1 for an error with a message and 2 for a start that did
// not come from the menu. The user is given in lower case here and is still found.
TEST_P(AppServer, LoginAnswersWithTheOutArrayLayout) {
    const QString token = MenuToken(FConnection, u"NOMINA"_s);
    Variant out, msg;
    ASSERT_EQ(Login(FConnection, token, u"nomina"_s, u"C"_s, 1, out, msg), 0) << msg.AsString().toStdString();
    // The high bound is 15, so the array holds 16 values, counted from 0.
    ASSERT_EQ(VarArrayHighBound(out), 15);
    EXPECT_EQ(out[0].AsString(), FDatabase->DriverName() == u"PG"_s ? u"PG"_s : u"SQLITE"_s);
    EXPECT_FALSE(out[4].AsBoolean()) << "not blocked";
    EXPECT_TRUE(out[6].AsBoolean()) << "has companies";
    EXPECT_EQ(out[7].AsString(), u"1,2"_s);
    EXPECT_EQ(out[8].AsString(), u"\"VELKOR DEMO S.A.\",\"COMERCIAL ANDINA LTDA.\""_s);
    // Read from the left: company 1, type C, then the flags S, S and seven times N.
    EXPECT_EQ(out[11].AsString(), u"1CSSNNNNNNN"_s) << "company, type letter and the nine flags";
    EXPECT_EQ(VarType(out[12]), varInteger);
    EXPECT_EQ(out[13].AsString(), u"dd/mm/yyyy"_s);
    EXPECT_EQ(VarType(out[14]), varSmallint);

    // The worker logs in again with nine values and the same menu session.
    TDCOMConnection worker(nullptr);
    worker.SetServerGUID(QString::fromLatin1(AppServerClassID));
    Variant workerOut, workerMsg;
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, workerOut, workerMsg, true), 0);
    EXPECT_EQ(workerOut[12].AsInteger(), out[12].AsInteger());

    EXPECT_TRUE(HasSession(worker));

    // The start-up took the token: a second one with it is not a menu launch and gets no session.
    Variant again, againMsg;
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, again, againMsg), 2);
    EXPECT_EQ(again[12].AsInteger(), 0);
    // The worker had a session before this attempt, so a refused login also takes away the one the
    // connection already held.
    EXPECT_FALSE(HasSession(worker));
    EXPECT_EQ(Login(worker, token, u"NOMINA"_s, u"C"_s, 1, again, againMsg, true), 0) << "the worker still may";
    EXPECT_TRUE(HasSession(worker));
}

TEST_P(AppServer, LoginRefusalsAndTheMenuGate) {
    FSql->Exec(u"INSERT INTO GN_SESIO (RMT_SESI, TOK_SESI, COD_USUA, FEC_INIC, FEC_VENC) VALUES (77, 'viejo', 'NOMINA', "
               ":D, :D)"_s,
               {{u"D"_s, Variant::FromDate(EncodeDateTime(2020, 1, 1, 8, 0, 0, 0))}});
    // An empty message goes with answer 2, a text with answer 1. The last two cases have no token
    // either, yet they get 1: user and type are checked before the menu session.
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
        EXPECT_EQ(msg.AsString(), QString::fromUtf8(c.message)) << c.token << " " << c.user;
        if (c.answer == 2) {
            EXPECT_EQ(VarArrayHighBound(out), 15) << "a refused gate still answers in full";
            EXPECT_EQ(out[12].AsInteger(), 0);
        }
        // Checked after each case on the same connection, so no refusal may leave a session behind
        // for the next one.
        EXPECT_FALSE(HasSession(FConnection)) << c.token << " " << c.user;
    }

    // Malformed arrays are answered with code 1 and a message instead of an exception. This one
    // has 2 values where 8 or 9 are expected.
    Variant out, msg, shortArray = VarArrayOf({u""_s, u"NOMINA"_s});
    EXPECT_EQ(Call(u"ProgramLogin"_s, {shortArray, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"ProgramLogin: se esperaba un arreglo de 8 a 9 valores y llegaron 2."_s);
    // The array has a valid length of 8. Values are counted from 0, so value 4 is the company,
    // where a text stands in place of a number.
    Variant notInteger = VarArrayOf({u""_s, u"NOMINA"_s, u""_s, u"C"_s, u"uno"_s, u"VNmVolan"_s, u""_s, u"DCOM"_s});
    EXPECT_EQ(Call(u"ProgramLogin"_s, {notInteger, out, msg}).AsInteger(), 1);
    EXPECT_EQ(msg.AsString(), u"ProgramLogin: el valor 4 del arreglo debe ser un número entero."_s);

    // Menu sessions issued before a block or to a user without companies: the answer tells the
    // gate, and no session opens.
    ASSERT_EQ(Login(FConnection, IssuedToken(u"BLOQUEO"_s), u"BLOQUEO"_s, u"C"_s, 1, out, msg), 0);
    // The answer was 0 although the user is blocked, so a caller has to read out[4] and the text
    // in out[3] and cannot go by the code alone.
    EXPECT_TRUE(out[4].AsBoolean());
    EXPECT_EQ(out[3].AsString(), u"El usuario \"BLOQUEO\" está bloqueado. Verifique Permisos de Usuarios y Empresas."_s);
    EXPECT_FALSE(HasSession(FConnection)) << "a blocked user";
    ASSERT_EQ(Login(FConnection, IssuedToken(u"SINEMPR"_s), u"SINEMPR"_s, u"C"_s, 1, out, msg), 0);
    EXPECT_FALSE(out[6].AsBoolean());
    // Company 1 and type C are still reported, but the nine flags are all N.
    EXPECT_EQ(out[11].AsString(), u"1CNNNNNNNNN"_s);
    EXPECT_FALSE(HasSession(FConnection)) << "a user without companies";

    // A company the user has no right to is refused, and the token stays unused for a right one.
    const QString token = MenuToken(FConnection, u"NOMINA"_s);
    // NOMINA has companies 1 and 2, so 3 is refused with code 1. The login for company 2 below
    // uses the same token, which shows that this refusal did not use it up.
    EXPECT_EQ(Login(FConnection, token, u"NOMINA"_s, u"C"_s, 3, out, msg), 1);
    EXPECT_EQ(msg.AsString(), u"El usuario \"NOMINA\" no tiene permiso para la empresa 3."_s);
    EXPECT_FALSE(HasSession(FConnection));
    EXPECT_EQ(Login(FConnection, token, u"NOMINA"_s, u"C"_s, 2, out, msg), 0);
    EXPECT_TRUE(HasSession(FConnection));
}

TEST_P(AppServer, MenuTokensAreBoundToUserAndProgram) {
    // IniciarSesion refuses a program that is not registered, so the second program needs its row
    // before a token can be issued for it.
    FSql->Exec(u"INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNmOtro', 'Otro programa')"_s);
    Variant out, msg;
    // Issued for another program, or to another user.
    EXPECT_EQ(Login(FConnection, MenuToken(FConnection, u"NOMINA"_s, u"VNmOtro"_s), u"NOMINA"_s, u"C"_s, 1, out, msg), 2);
    EXPECT_EQ(Login(FConnection, MenuToken(FConnection, u"JEFE"_s), u"NOMINA"_s, u"C"_s, 1, out, msg), 2);
    // A worker's login needs a session a start-up already took.
    const QString fresh = MenuToken(FConnection, u"NOMINA"_s);
    // The worker comes too early and gets 2, but the token survives: the start-up in the next step
    // succeeds with it.
    EXPECT_EQ(Login(FConnection, fresh, u"NOMINA"_s, u"C"_s, 1, out, msg, true), 2);
    EXPECT_FALSE(HasSession(FConnection));
    ASSERT_EQ(Login(FConnection, fresh, u"NOMINA"_s, u"C"_s, 1, out, msg), 0);
    TDCOMConnection worker(nullptr);
    worker.SetServerGUID(QString::fromLatin1(AppServerClassID));
    // JEFE presents the token of NOMINA. The login after it shows that this attempt did not harm
    // the session for its real user.
    EXPECT_EQ(Login(worker, fresh, u"JEFE"_s, u"D"_s, 1, out, msg, true), 2) << "another user";
    EXPECT_EQ(Login(worker, fresh, u"NOMINA"_s, u"C"_s, 1, out, msg, true), 0);
}

TEST_P(AppServer, MenuSessionsNeedThePassword) {
    // Packs the arguments into the array that Generic expects, with the operation's name first.
    // Out[0] holds the message when the answer is 1.
    const auto start = [&](const QList<Variant>& Args, Variant& Out) {
        Variant in = VarArrayOf(Args);
        return Call(u"Generic"_s, {in, Out}).AsInteger();
    };
    // A wrong password, an unknown user and an empty password give the same message, so the answer
    // does not tell which users exist. The blocked user is named only after the right password was
    // given.
    const struct {
        QList<Variant> args;
        const char* message;
    } refused[] = {
        {{u"IniciarSesion"_s, u"NOMINA"_s, u"otra clave"_s, u"VNmVolan"_s}, "El usuario o la clave no son correctos."},
        {{u"IniciarSesion"_s, u"NADIE"_s, Password, u"VNmVolan"_s}, "El usuario o la clave no son correctos."},
        {{u"IniciarSesion"_s, u"NOMINA"_s, u""_s, u"VNmVolan"_s}, "El usuario o la clave no son correctos."},
        {{u"IniciarSesion"_s, u"BLOQUEO"_s, Password, u"VNmVolan"_s}, "El usuario \"BLOQUEO\" está bloqueado."},
        {{u"IniciarSesion"_s, u"NOMINA"_s, Password, u"VNmNada"_s}, "El programa \"VNmNada\" no está registrado."},
        {{u"IniciarSesion"_s, u"NOMINA"_s, Password, u"VNmVolan"_s, 0}, "La duración de la sesión debe ser positiva."},
        {{u"IniciarSesion"_s, u"NOMINA"_s},
         "IniciarSesion: se esperaban el usuario, la clave, el programa y, si se quiere, los minutos."},
    };
    for (const auto& r : refused) {
        Variant out;
        EXPECT_EQ(start(r.args, out), 1) << r.message;
        EXPECT_EQ(out[0].AsString(), QString::fromUtf8(r.message));
    }
    // None of the refused attempts may have written a session row.
    EXPECT_EQ(FSql->Query(u"SELECT COUNT(*) FROM GN_SESIO"_s).Rows[0][0].AsInteger(), 0);

    // The longest session whatever the caller asks; only the token's digest is kept.
    Variant out;
    ASSERT_EQ(start({u"IniciarSesion"_s, u"nomina"_s, Password, u"vnmvolan"_s, 2147483647}, out), 0)
        << out[0].AsString().toStdString();
    const QString token = out[1].AsString();
    // On success out[1] is the token and out[2] the number of its row in GN_SESIO.
    EXPECT_EQ(token.size(), 32);
    const TSqlResult row =
        FSql->Query(u"SELECT TOK_SESI, FEC_INIC, FEC_VENC, PRG_SESI, COD_USUA FROM GN_SESIO WHERE RMT_SESI = :ID"_s,
                    {{u"ID"_s, out[2].AsInteger()}});
    ASSERT_EQ(row.Rows.size(), 1u);
    // The table holds the SHA-256 of the token's UTF-8 bytes in lower-case hex, so the token
    // itself cannot be read back from it.
    EXPECT_EQ(row.Rows[0][0].AsString(),
              QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex()));
    // Dates count in days, so the difference times 24 * 60 is in minutes: a third of a day gives
    // 480, eight hours, although 2147483647 was asked for. The tolerance of 0.01 minutes allows
    // for rounding.
    EXPECT_NEAR((row.Rows[0][2].AsDate() - row.Rows[0][1].AsDate()) * 24 * 60, 480, 0.01);
    // Program and user were sent in lower case, but the row keeps them as they are registered.
    EXPECT_EQ(row.Rows[0][3].AsString(), u"VNmVolan"_s);
    EXPECT_EQ(row.Rows[0][4].AsString(), u"NOMINA"_s);

    // A shorter one when asked; the password itself is kept nowhere.
    ASSERT_EQ(start({u"IniciarSesion"_s, u"NOMINA"_s, Password, u"VNmVolan"_s, 30}, out), 0);
    const TSqlResult shorter = FSql->Query(u"SELECT FEC_INIC, FEC_VENC FROM GN_SESIO WHERE RMT_SESI = :ID"_s,
                                           {{u"ID"_s, out[2].AsInteger()}});
    // A request below the limit is taken as it is: 30 minutes are 1/48 of a day.
    EXPECT_NEAR((shorter.Rows[0][1].AsDate() - shorter.Rows[0][0].AsDate()) * 24 * 60, 30, 0.01);
    const QString stored = FSql->Query(u"SELECT CLA_USUA FROM GN_USUAR WHERE COD_USUA = 'NOMINA'"_s).Rows[0][0].AsString();
    // The stored text starts with the scheme that HashPassword writes.
    EXPECT_TRUE(stored.startsWith(u"pbkdf2-sha256$"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(Password));
}
