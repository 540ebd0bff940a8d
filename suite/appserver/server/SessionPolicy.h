#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <functional>

// The session one server object keeps for its connection.
struct TServerSession {
    QString Kind = QStringLiteral("DCOM");
    QString Computer;
    bool LoggedIn = false;  // only after a successful login
    QString User;
    QString UserType;
    QString Program;
    QString ClientIP;
    int Company = 0;
    qint32 SessionID = 0;
    bool Worker = false;  // the nine-value login of a run's worker, inside the start-up's session
};

// Whether the user may work in the company (a row of GN_UEMPR).
bool HasCompanyRight(vcl::TSqlConnection& Db, const QString& User, int Company);

// What the session of a server object may do. Every method and provider asks here: the
// company, session, user and program that reach a statement come from the session, and a
// company the caller names is taken only when the user has a right to it.
class TSessionPolicy {
public:
    explicit TSessionPolicy(vcl::TSqlConnection& Db) : FDb(Db) {}

    TServerSession& Session() { return FSession; }
    // The session after a successful login; raises without one.
    const TServerSession& Require() const;
    // The company the caller names (Null or Empty: the session's), once the right is checked.
    qint32 Company(const vcl::Variant& Requested) const;
    void CheckCompany(int Company) const;
    // Raises unless the user may run processes in the session's company.
    void CheckExecute() const;

    // One change of a delta to the notes' tables (GN_NOTAS, GN_CONOT, GN_NFILE), before it is
    // written: a private note only by its writer, whose code no change replaces; a note's files
    // and the recipient of its alert only by its writer. The readers give a field's original and
    // new value (Empty: not in the change, or unchanged).
    enum class TChange { Insert, Update, Delete };
    using TFieldReader = std::function<vcl::Variant(const char* Field)>;
    void CheckNoteChange(const QString& Table, TChange Change, const TFieldReader& Original,
                         const TFieldReader& Changed) const;

private:
    vcl::TSqlConnection& FDb;
    TServerSession FSession;
};
