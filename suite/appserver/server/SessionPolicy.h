#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>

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

private:
    vcl::TSqlConnection& FDb;
    TServerSession FSession;
};
