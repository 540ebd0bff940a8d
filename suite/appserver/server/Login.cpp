/*
 * Logs users in over two steps that meet in a GN_SESIO row. StartMenuSession checks a password and
 * inserts the row with the digest of a fresh token, marked unused ('N') and given an expiry; the
 * plain token goes back to the caller. A program then sends that token in its login array, and
 * ProgramLogin checks user, type, program and company before it looks the row up by digest. A
 * start-up turns the row to 'S' and a worker's login needs it that way, so the start-up has to
 * come first.
 */
#include "suite/appserver/server/Login.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/Passwords.h"

#include <QRandomGenerator>
#include <QSysInfo>

#include <optional>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Callers read these columns by position: 0 code, 1 name, 2 type, 3 blocked flag, 4 the value
// CheckPassword compares. Keep that order when adding a column. The code matches in either case,
// so callers take the stored spelling from column 0.
TSqlResult UserRow(TSqlConnection& Db, const QString& User) {
    return Db.Query(u"SELECT COD_USUA, NOM_USUA, TIP_USUA, IND_BLOQ, CLA_USUA FROM GN_USUAR "
                    "WHERE UPPER(COD_USUA) = UPPER(:USUA)"_s,
                    {{u"USUA"_s, Trim(User)}});
}

// The program's code as GN_PROGR spells it; raises when it is not registered.
QString ProgramCode(TSqlConnection& Db, const QString& Program) {
    const TSqlResult r =
        Db.Query(u"SELECT COD_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(:PROG)"_s, {{u"PROG"_s, Trim(Program)}});
    if (r.Rows.empty()) throw ERemoteCallError(u"El programa \"%1\" no está registrado."_s.arg(Trim(Program)));
    return Trim(r.Rows[0][0].AsString());
}

// Keeps the digest of a random token and returns the token itself, which the table cannot give
// back later. Dates are day counts, so minutes become a fraction of a day: 480 minutes add 480 /
// 1440 = 0.333.
TMenuSession InsertSession(TSqlConnection& Db, const QString& User, const QString& Program, int Minutes) {
    const Variant now = Variant::FromDate(Now());  // wall clock, as the tables keep it
    for (;;) {
        // bounded leaves its upper limit out, so ids run from 1 to 2147483646. Zero stays free for
        // the login answer, where element 12 at 0 means that no session was opened.
        const TMenuSession s{RandomSecret(), qint32(QRandomGenerator::system()->bounded(1, 2147483647))};
        try {
            Db.Exec(u"INSERT INTO GN_SESIO (RMT_SESI, TOK_SESI, COD_USUA, FEC_INIC, FEC_VENC, PRG_SESI, USO_SESI, "
                    "ACT_USUA, ACT_HORA, ACT_ESTA) VALUES (:ID, :TOK, :USUA, :INIC, :VENC, :PROG, 'N', :USUA, :INIC, 'A')"_s,
                    {{u"ID"_s, s.SessionID}, {u"TOK"_s, SecretDigest(s.Token)}, {u"USUA"_s, User}, {u"INIC"_s, now},
                     {u"VENC"_s, Variant::FromDate(now.AsDate() + Minutes / (24.0 * 60))}, {u"PROG"_s, Program}});
            return s;
        } catch (const EDatabaseError&) {
            // The exception does not tell a taken id from other failures, so the table is asked.
            // An error with another cause has to leave the loop, or a lasting one such as a
            // violated constraint would be retried for ever.
            if (!Db.Query(u"SELECT RMT_SESI FROM GN_SESIO WHERE RMT_SESI = :ID"_s, {{u"ID"_s, s.SessionID}}).Rows.empty())
                continue;  // the id was taken: draw another
            throw;
        }
    }
}

// The session of a menu token issued to the user for the program, when it is there and not
// expired. A start-up (eight values) takes it; the worker (nine values) needs it taken.
std::optional<qint32> MenuSession(TSqlConnection& Db, const QString& Token, const QString& User,
                                  const QString& Program, bool Worker) {
    if (Trim(Token).isEmpty()) return std::nullopt;
    const TSqlResult r = Db.Query(
        u"SELECT RMT_SESI, FEC_VENC, USO_SESI FROM GN_SESIO WHERE TOK_SESI = :TOK AND UPPER(COD_USUA) = UPPER(:USUA) "
        "AND UPPER(PRG_SESI) = UPPER(:PROG)"_s,
        {{u"TOK"_s, SecretDigest(Trim(Token))}, {u"USUA"_s, User}, {u"PROG"_s, Program}});
    if (r.Rows.empty()) return std::nullopt;
    const Variant& expires = r.Rows[0][1];
    // A row without an expiry counts as expired.
    if (VarIsNull(expires) || expires.AsDate() < Now()) return std::nullopt;
    const qint32 id = r.Rows[0][0].AsInteger();
    // A null or unexpected flag reads as not taken, and still opens nothing: a worker is turned
    // away here, and a start-up's UPDATE finds no 'N' to change.
    const bool taken = Trim(VarToStr(r.Rows[0][2])) == u"S"_s;
    // A worker leaves the row as it is, so several workers can join the same taken session until
    // it expires.
    if (Worker) return taken ? std::optional(id) : std::nullopt;
    if (taken) return std::nullopt;
    // Taken once: of two start-ups racing for the token only one changes the row.
    if (Db.Exec(u"UPDATE GN_SESIO SET USO_SESI = 'S' WHERE RMT_SESI = :ID AND USO_SESI = 'N'"_s, {{u"ID"_s, id}}) != 1)
        return std::nullopt;
    return id;
}

QString DatabaseName(TSqlConnection& Db) {
    if (Db.DriverName() == u"PG"_s) return Db.Query(u"SELECT current_database()"_s).Rows[0][0].AsString();
    return u"VELKOR"_s;
}

// PostgreSQL reports a null server address for a connection over a Unix-domain socket. The
// machine's own name then stands in, as it does for the embedded engine.
QString ServerName(TSqlConnection& Db) {
    if (Db.DriverName() == u"PG"_s) {
        const QString host = VarToStr(Db.Query(u"SELECT CAST(inet_server_addr() AS VARCHAR(64))"_s).Rows[0][0]);
        if (!host.isEmpty()) return host;
    }
    return QSysInfo::machineHostName();
}

}  // namespace

QString EngineName(TSqlConnection& Db) { return Db.DriverName() == u"PG"_s ? u"PG"_s : u"SQLITE"_s; }

// The checks that raise come first and the token is redeemed after them, because taking it cannot
// be undone: a login refused for a wrong type, program or company leaves a start-up token unused.
int ProgramLogin(TSqlConnection& Db, const TRemoteArray& In, Variant& Out, TServerSession& Session) {
    // Cleared before the first check that can raise, so a failed login on a Session that was
    // already open does not leave it open.
    Session.LoggedIn = false;
    const QString token = In.IsBlank(0) ? QString() : In.Text(0);
    const QString user = Trim(In.Text(1));
    const QString type = Trim(In.Text(3));
    const qint32 company = In.Integer(4);

    const TSqlResult userRow = UserRow(Db, user);
    if (userRow.Rows.empty()) throw ERemoteCallError(u"El usuario \"%1\" no existe."_s.arg(user));
    const QString userCode = Trim(userRow.Rows[0][0].AsString());
    const QString userType = Trim(VarToStr(userRow.Rows[0][2]));
    // Being blocked does not raise. The answer reports it in elements 3 and 4, and granted keeps
    // the session shut.
    const bool blocked = Trim(VarToStr(userRow.Rows[0][3])) == u"S"_s;
    // A blank type skips this check; a given one may differ from the stored type in case.
    if (!type.isEmpty() && !SameText(type, userType))
        throw ERemoteCallError(u"El tipo de usuario \"%1\" no corresponde al usuario \"%2\"."_s.arg(type, user));
    const QString program = ProgramCode(Db, In.Text(5));

    const TSqlResult rights = Db.Query(
        u"SELECT U.COD_EMPR, E.NOM_EMPR, U.PER_USUA FROM GN_UEMPR U, GN_EMPRE E "
        "WHERE E.COD_EMPR = U.COD_EMPR AND UPPER(U.COD_USUA) = UPPER(:USUA) ORDER BY U.COD_EMPR"_s,
        {{u"USUA"_s, user}});
    TStringList codes, names;
    QString flags;
    for (const auto& row : rights.Rows) {
        codes.Add(QString::number(row[0].AsInteger()));
        names.Add(Trim(VarToStr(row[1])));
        // Padded to nine letters with N for a right not given: "SS" becomes "SSNNNNNNN". The
        // padding also makes flags non-empty for a matching company whose rights are null, and the
        // test after the loop takes empty flags to mean that no company matched.
        if (row[0].AsInteger() == company) flags = Trim(VarToStr(row[2])).leftJustified(9, u'N');
    }
    if (!rights.Rows.empty() && flags.isEmpty())
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para la empresa %2."_s.arg(user).arg(company));
    if (flags.isEmpty()) flags = u"NNNNNNNNN"_s;  // no company at all: no rights

    const std::optional<qint32> menu = MenuSession(Db, token, userCode, program, In.Count() == 9);
    const bool granted = menu && !blocked && !rights.Rows.empty();

    Out = VarArrayOf({
        EngineName(Db),                                                        // [0]
        DatabaseName(Db),                                                      // [1]
        ServerName(Db),                                                        // [2]
        blocked ? u"El usuario \"%1\" está bloqueado. Verifique Permisos de Usuarios y Empresas."_s.arg(user)
                : QString(),                                                   // [3]
        blocked,                                                               // [4]
        false,                                                                 // [5]
        !rights.Rows.empty(),                                                  // [6]
        codes.CommaText(),                                                     // [7]
        names.CommaText(),                                                     // [8]
        QString::fromLatin1(ServerVersion),                                    // [9]
        QString::fromLatin1(ServerDate),                                       // [10]
        QString::number(company) + userType + flags,                           // [11]
        granted ? *menu : 0,                                                   // [12]
        QString::fromLatin1(ServerDateFormat),                                 // [13]
        ServerThreads,                                                         // [14]
        false,                                                                 // [15]
    });
    if (granted) {
        Session.LoggedIn = true;
        Session.User = userCode;
        Session.UserType = userType;
        Session.Program = program;
        Session.ClientIP = In.Text(6);
        Session.Company = company;
        Session.SessionID = *menu;
        Session.Worker = In.Count() == 9;
    }
    // The result follows the menu session alone: a blocked user with a good token gets 0, yet
    // element 12 is 0 and Session stays closed.
    return menu ? 0 : 2;
}

TMenuSession StartMenuSession(TSqlConnection& Db, const QString& User, const QString& Password,
                              const QString& Program, int Minutes) {
    const TSqlResult row = UserRow(Db, User);
    // One answer for an unknown user and a wrong password.
    if (row.Rows.empty() || !CheckPassword(Password, VarToStr(row.Rows[0][4])))
        throw ERemoteCallError(u"El usuario o la clave no son correctos."_s);
    // Tested after the password, so the block is told just to someone who knows it.
    if (Trim(VarToStr(row.Rows[0][3])) == u"S"_s)
        throw ERemoteCallError(u"El usuario \"%1\" está bloqueado."_s.arg(Trim(row.Rows[0][0].AsString())));
    if (Minutes <= 0) throw ERemoteCallError(u"La duración de la sesión debe ser positiva."_s);
    // The code is stored as GN_USUAR spells it, not as it was typed. A request for 600 minutes is
    // cut to 480.
    return InsertSession(Db, Trim(row.Rows[0][0].AsString()), ProgramCode(Db, Program),
                         std::min(Minutes, MaxMenuSessionMinutes));
}
