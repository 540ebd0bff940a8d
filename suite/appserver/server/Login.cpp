/*
 * Opens the sessions that remote programs work under and checks users, programs and company rights
 * against the database. StartMenuSession stores a session row with a token; a later ProgramLogin
 * that brings this token takes over the row, and otherwise inserts one of its own, so the two
 * functions meet only in GN_SESIO. ProgramLogin also fills the caller's TServerSession.
 * CheckCompanyRight reads the user from there, so it needs a login before it.
 */
#include "suite/appserver/server/Login.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Eight hours, for a login that brings no usable menu session.
constexpr int FallbackSessionMinutes = 480;

// Callers read the columns by position: 0 the code as stored, 2 the user type, 3 the blocked mark.
// The match ignores case, so the stored code may be spelled differently from User.
TSqlResult UserRow(TSqlConnection& Db, const QString& User) {
    return Db.Query(u"SELECT COD_USUA, NOM_USUA, TIP_USUA, IND_BLOQ FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(:USUA)"_s,
                    {{u"USUA"_s, Trim(User)}});
}

// Writes a new session row under a random id and returns its token and id. Minutes is turned into
// a fraction of a day for the expiry: 480 / 1440 adds a third of a day to the current time.
TMenuSession InsertSession(TSqlConnection& Db, const QString& User, int Minutes) {
    const Variant now = Variant::FromDate(Now());  // wall clock, as the tables keep it
    for (;;) {
        // The token is a GUID stripped to its 32 hexadecimal digits. The upper bound is exclusive,
        // so ids run from 1 to 2147483646 and 0 is never drawn.
        const TMenuSession s{QString(GUIDToString(CreateGUID())).remove(u'{').remove(u'}').remove(u'-'),
                             qint32(QRandomGenerator::global()->bounded(1, 2147483647))};
        try {
            Db.Exec(u"INSERT INTO GN_SESIO (RMT_SESI, TOK_SESI, COD_USUA, FEC_INIC, FEC_VENC, ACT_USUA, ACT_HORA, ACT_ESTA) "
                    "VALUES (:ID, :TOK, :USUA, :INIC, :VENC, :USUA, :INIC, 'A')"_s,
                    {{u"ID"_s, s.SessionID}, {u"TOK"_s, s.Token}, {u"USUA"_s, User}, {u"INIC"_s, now},
                     {u"VENC"_s, Variant::FromDate(now.AsDate() + Minutes / (24.0 * 60))}});
            return s;
        } catch (const EDatabaseError&) {
            // Looking the id up tells a clash from other failures. Repeating after every error
            // would loop forever on a lasting one, such as a missing table.
            if (!Db.Query(u"SELECT RMT_SESI FROM GN_SESIO WHERE RMT_SESI = :ID"_s, {{u"ID"_s, s.SessionID}}).Rows.empty())
                continue;  // the id was taken: draw another
            throw;
        }
    }
}

// The session of a menu token, when it is there and not expired. A start-up (eight values) takes
// the token for its program and finds it no more; the worker of that program (nine values) logs
// in with it all the same.
std::optional<qint32> MenuSession(TSqlConnection& Db, const QString& Token, const QString& User,
                                  const QString& Program, bool Worker) {
    // Without a token there is nothing to look up, and the login goes on with a session of its
    // own.
    if (Trim(Token).isEmpty()) return std::nullopt;
    const TSqlResult r = Db.Query(
        u"SELECT RMT_SESI, FEC_VENC, PRG_SESI FROM GN_SESIO WHERE TOK_SESI = :TOK AND UPPER(COD_USUA) = UPPER(:USUA)"_s,
        {{u"TOK"_s, Trim(Token)}, {u"USUA"_s, Trim(User)}});
    if (r.Rows.empty()) return std::nullopt;
    const Variant& expires = r.Rows[0][1];
    // A NULL expiry means that the session does not expire.
    if (!VarIsNull(expires) && expires.AsDate() < Now()) return std::nullopt;
    const qint32 id = r.Rows[0][0].AsInteger();
    const QString taker = Trim(VarToStr(r.Rows[0][2]));
    // A worker gets the session only after its own program has taken it, and changes nothing in
    // the row. With the row taken by program A, a worker of A gets the id and a worker of B gets
    // none.
    if (Worker) return SameText(taker, Program) ? std::optional(id) : std::nullopt;
    // A second start-up is refused even for the same program.
    if (!taker.isEmpty()) return std::nullopt;
    Db.Exec(u"UPDATE GN_SESIO SET PRG_SESI = :PROG WHERE RMT_SESI = :ID"_s, {{u"PROG"_s, Program}, {u"ID"_s, id}});
    return id;
}

QString DatabaseName(TSqlConnection& Db) {
    if (Db.DriverName() == u"PG"_s) return Db.Query(u"SELECT current_database()"_s).Rows[0][0].AsString();
    return u"VELKOR"_s;
}

QString ServerName(TSqlConnection& Db) {
    if (Db.DriverName() == u"PG"_s) {
        // PostgreSQL answers NULL here for a connection over a Unix socket; the machine's host
        // name then stands in.
        const QString host = VarToStr(Db.Query(u"SELECT CAST(inet_server_addr() AS VARCHAR(64))"_s).Rows[0][0]);
        if (!host.isEmpty()) return host;
    }
    return QSysInfo::machineHostName();
}

}  // namespace

QString EngineName(TSqlConnection& Db) { return Db.DriverName() == u"PG"_s ? u"PG"_s : u"SQLITE"_s; }

// The checks that raise for an unknown user, a wrong type or an unknown program come before a
// session row is touched. Session is filled last, so a login that raises leaves it as it was.
int ProgramLogin(TSqlConnection& Db, const TRemoteArray& In, Variant& Out, TServerSession& Session) {
    const QString token = In.IsBlank(0) ? QString() : In.Text(0);
    const QString user = Trim(In.Text(1));
    const QString type = Trim(In.Text(3));
    const qint32 company = In.Integer(4);
    const QString program = Trim(In.Text(5));

    const TSqlResult userRow = UserRow(Db, user);
    if (userRow.Rows.empty()) throw ERemoteCallError(u"El usuario \"%1\" no existe."_s.arg(user));
    const QString userType = Trim(VarToStr(userRow.Rows[0][2]));
    const bool blocked = Trim(VarToStr(userRow.Rows[0][3])) == u"S"_s;
    // A blank type skips this check.
    if (!type.isEmpty() && !SameText(type, userType))
        throw ERemoteCallError(u"El tipo de usuario \"%1\" no corresponde al usuario \"%2\"."_s.arg(type, user));
    const TSqlResult programRow =
        Db.Query(u"SELECT COD_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(:PROG)"_s, {{u"PROG"_s, program}});
    if (programRow.Rows.empty()) throw ERemoteCallError(u"El programa \"%1\" no está registrado."_s.arg(program));

    const TSqlResult rights = Db.Query(
        u"SELECT U.COD_EMPR, E.NOM_EMPR, U.PER_USUA FROM GN_UEMPR U, GN_EMPRE E "
        "WHERE E.COD_EMPR = U.COD_EMPR AND UPPER(U.COD_USUA) = UPPER(:USUA) ORDER BY U.COD_EMPR"_s,
        {{u"USUA"_s, user}});
    // Both lists grow in the same loop, so a company's code and name share one index in elements 7
    // and 8.
    TStringList codes, names;
    QString flags = u"NNNNNNNNN"_s;  // no rights for a company the user may not enter
    for (const auto& row : rights.Rows) {
        codes.Add(QString::number(row[0].AsInteger()));
        names.Add(Trim(VarToStr(row[1])));
        // Short rights are filled up with N to nine letters: SSN becomes SSNNNNNNN. With company 3
        // and user type U, element 11 then reads 3USSNNNNNNN.
        if (row[0].AsInteger() == company) flags = Trim(VarToStr(row[2])).leftJustified(9, u'N');
    }

    // The program code as the table spells it, which is also what gets stored as the session's
    // taker.
    const QString takenBy = Trim(programRow.Rows[0][0].AsString());
    // Nine values mark a worker, which may share a session already taken; any other count is
    // treated as a start-up.
    const std::optional<qint32> menu = MenuSession(Db, token, user, takenBy, In.Count() == 9);
    const qint32 sessionID = menu ? *menu : InsertSession(Db, user, FallbackSessionMinutes).SessionID;

    // The client reads these values by position, so their order and number must stay as they are.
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
        sessionID,                                                             // [12]
        QString::fromLatin1(ServerDateFormat),                                 // [13]
        ServerThreads,                                                         // [14]
        false,                                                                 // [15]
    });
    Session.LoggedIn = true;
    Session.User = Trim(userRow.Rows[0][0].AsString());
    Session.UserType = userType;
    Session.Program = takenBy;
    Session.ClientIP = In.Text(6);
    Session.Company = company;
    Session.SessionID = sessionID;
    return menu ? 0 : 2;
}

TMenuSession StartMenuSession(TSqlConnection& Db, const QString& User, int Minutes) {
    const TSqlResult row = UserRow(Db, User);
    if (row.Rows.empty()) throw ERemoteCallError(u"El usuario \"%1\" no existe."_s.arg(Trim(User)));
    if (Minutes <= 0) throw ERemoteCallError(u"La duración de la sesión debe ser positiva."_s);
    // The stored spelling of the user code goes into the session, not the caller's.
    return InsertSession(Db, Trim(row.Rows[0][0].AsString()), Minutes);
}

void CheckCompanyRight(TSqlConnection& Db, const TServerSession& Session, int Company) {
    // No row for this pair of user and company means no right; the rights letters themselves are
    // not looked at here.
    const TSqlResult r = Db.Query(
        u"SELECT COD_EMPR FROM GN_UEMPR WHERE UPPER(COD_USUA) = UPPER(:USUA) AND COD_EMPR = :EMPR"_s,
        {{u"USUA"_s, Session.User}, {u"EMPR"_s, Company}});
    if (r.Rows.empty())
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para la empresa %2."_s.arg(Session.User).arg(Company));
}
