/*
 * Decides what a logged-in user may do, from the session and from rows read at the moment of the
 * call. Company rights and process rights both rest on the user's row in GN_UEMPR, while changes
 * to notes rest on the writer stored with the note. A check that passes just returns; a refusal is
 * an ERemoteCallError. The checks begin with Require, so without a login they raise before any
 * query runs.
 */
#include "suite/appserver/server/SessionPolicy.h"

#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/RemoteCall.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// No row means no right to the company. PER_USUA holds the flags that CheckExecute reads;
// HasCompanyRight only looks at whether the row exists.
TSqlResult RightRow(TSqlConnection& Db, const QString& User, int Company) {
    return Db.Query(u"SELECT PER_USUA FROM GN_UEMPR WHERE UPPER(COD_USUA) = UPPER(:USUA) AND COD_EMPR = :EMPR"_s,
                    {{u"USUA"_s, User}, {u"EMPR"_s, Company}});
}

// Null, Empty and blank text all become an empty string, so callers that must tell "not in the
// change" from "set to Null" test the variant itself.
QString TextOf(const Variant& Value) { return VarIsNull(Value) || VarIsEmpty(Value) ? QString() : Trim(VarToStr(Value)); }

// The note's type and writer; raises when there is no such note.
struct TNoteOwner {
    bool Private;
    QString Writer;
    QString Recipient;
};

TNoteOwner NoteOwner(TSqlConnection& Db, const Variant& Form, const Variant& Number) {
    const TSqlResult r = Db.Query(u"SELECT TIP_ALER, USU_NOTA, USU_ALTE FROM GN_NOTAS WHERE FOR_NOTA = :F AND RMT_NOTA = :R"_s,
                                  {{u"F"_s, Form}, {u"R"_s, Number}});
    if (r.Rows.empty()) throw ERemoteCallError(u"La nota %1 de la forma %2 no existe."_s.arg(TextOf(Number), TextOf(Form)));
    return {TextOf(r.Rows[0][0]) == u"U"_s, TextOf(r.Rows[0][1]), TextOf(r.Rows[0][2])};
}

}  // namespace

bool HasCompanyRight(TSqlConnection& Db, const QString& User, int Company) {
    return !RightRow(Db, User, Company).Rows.empty();
}

const TServerSession& TSessionPolicy::Require() const {
    if (!FSession.LoggedIn) throw ERemoteCallError(u"No se ha iniciado sesión en el servidor de aplicaciones."_s);
    return FSession;
}

// A missing value gives the session's company without a new query. A named one must convert to an
// integer and then pass CheckCompany, even if it equals the session's.
qint32 TSessionPolicy::Company(const Variant& Requested) const {
    Require();
    if (VarIsNull(Requested) || VarIsEmpty(Requested)) return FSession.Company;
    qint32 company = 0;
    try {
        company = Requested.AsInteger();
    } catch (const Exception&) {
        throw ERemoteCallError(u"El código de empresa \"%1\" no es válido."_s.arg(VarToStr(Requested)));
    }
    CheckCompany(company);
    return company;
}

void TSessionPolicy::CheckCompany(int Company) const {
    Require();
    if (!HasCompanyRight(FDb, FSession.User, Company))
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para la empresa %2."_s.arg(FSession.User).arg(Company));
}

void TSessionPolicy::CheckExecute() const {
    Require();
    const TSqlResult r = RightRow(FDb, FSession.User, FSession.Company);
    // Flags are trimmed before they are indexed. For type C, "NS" allows the run, while "SN" and
    // the one-letter "S" do not; the size test keeps the index in range.
    const QString flags = r.Rows.empty() ? QString() : Trim(VarToStr(r.Rows[0][0]));
    // Type D always runs processes, type A never, type C by its second flag.
    const bool allowed = SameText(FSession.UserType, u"D"_s) ||
                         (SameText(FSession.UserType, u"C"_s) && flags.size() > 1 && flags[1] == u'S');
    // The row is needed for type D too: without a right to the company no user type helps.
    if (r.Rows.empty() || !allowed)
        throw ERemoteCallError(u"El usuario \"%1\" no tiene permiso para ejecutar procesos en la empresa %2."_s
                                   .arg(FSession.User)
                                   .arg(FSession.Company));
}

// Returning means the change may be written. GN_NOTAS has its own branch; the rows of the other
// tables are judged by the note they belong to.
void TSessionPolicy::CheckNoteChange(const QString& Table, TChange Change, const TFieldReader& Original,
                                     const TFieldReader& Changed) const {
    const QString user = Require().User;
    const auto writer = [&](const TNoteOwner& Note) { return SameText(Note.Writer, user); };
    // The note a row belongs to: its new key on an insert, its original key otherwise.
    const TFieldReader& key = Change == TChange::Insert ? Changed : Original;
    if (SameText(Table, u"GN_NOTAS"_s)) {
        if (Change == TChange::Insert) {
            // A new note has no stored writer yet, so only the name in the row can be compared,
            // and a blank one passes.
            const QString named = TextOf(Changed("USU_NOTA"));
            if (!named.isEmpty() && !SameText(named, user))
                throw ERemoteCallError(u"Una nota nueva se escribe a nombre del usuario \"%1\"."_s.arg(user));
            return;
        }
        // The writer and type come from the stored note, so values in the delta cannot decide who
        // owns it.
        const TNoteOwner note = NoteOwner(FDb, key("FOR_NOTA"), key("RMT_NOTA"));
        if (writer(note)) {
            const QString named = TextOf(Changed("USU_NOTA"));
            if (!named.isEmpty() && !SameText(named, user))
                throw ERemoteCallError(u"El autor de una nota no cambia."_s);
            return;
        }
        // The second test stops another user from turning a shared note into a private one, type
        // U.
        if (note.Private || TextOf(Changed("TIP_ALER")) == u"U"_s)
            throw ERemoteCallError(u"La nota es privada de su autor, \"%1\"."_s.arg(note.Writer));
        if (Change == TChange::Delete) return;
        const QString named = TextOf(Changed("USU_NOTA"));
        if (!named.isEmpty() && !SameText(named, note.Writer)) throw ERemoteCallError(u"El autor de una nota no cambia."_s);
        const QString recipient = TextOf(Changed("USU_ALTE"));
        // The Empty test comes first because Empty means unchanged while Null clears the field.
        // With ANA stored, Null reads as an empty text, differs from ANA and is refused.
        if (!VarIsEmpty(Changed("USU_ALTE")) && !SameText(recipient, note.Recipient))
            throw ERemoteCallError(u"Solo el autor de la nota, \"%1\", cambia el destinatario de la alerta."_s.arg(note.Writer));
        return;
    }
    // Files and linked employees: the note's, checked at the original key and at a new one.
    QList<TNoteOwner> notes{NoteOwner(FDb, key("FOR_NOTA"), key("RMT_NOTA"))};
    // A row moved to another note needs the right to both, the one it leaves and the one it joins.
    // If the original key is (5, 10) and only RMT_NOTA changes to 12, the second note checked is
    // (5, 12).
    if (Change == TChange::Update && (!VarIsEmpty(Changed("FOR_NOTA")) || !VarIsEmpty(Changed("RMT_NOTA")))) {
        const auto moved = [&](const char* Field) { return VarIsEmpty(Changed(Field)) ? Original(Field) : Changed(Field); };
        notes.append(NoteOwner(FDb, moved("FOR_NOTA"), moved("RMT_NOTA")));
    }
    for (const TNoteOwner& note : notes) {
        if (writer(note)) continue;
        // Files are stricter than the other linked rows: being shared opens a note's linked
        // employees to other users, but not its files.
        if (SameText(Table, u"GN_NFILE"_s))
            throw ERemoteCallError(u"Solo el autor de la nota, \"%1\", cambia sus archivos."_s.arg(note.Writer));
        if (note.Private) throw ERemoteCallError(u"La nota es privada de su autor, \"%1\"."_s.arg(note.Writer));
    }
}
