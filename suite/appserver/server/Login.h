#pragma once
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/RemoteCall.h"

#include <QString>

// The session one server object keeps for its connection.
struct TServerSession {
    QString Kind = QStringLiteral("DCOM");
    QString Computer;
    bool LoggedIn = false;
    QString User;
    QString UserType;
    QString Program;
    QString ClientIP;
    int Company = 0;
    qint32 SessionID = 0;
};

inline constexpr char ServerVersion[] = "1.0.0";
inline constexpr char ServerDate[] = "15/01/2026";
inline constexpr char ServerDateFormat[] = "dd/mm/yyyy";
inline constexpr qint16 ServerThreads = 2;

// The engine name of the login answer: "PG", or "SQLITE" for the embedded engine.
QString EngineName(vcl::TSqlConnection& Db);

// Checks the login array (8 values, 9 from a worker) against GN_USUAR, the program and the
// company rights, fills the 16-value answer and opens the session. Answers 0, or 2 when the
// menu session of element 0 is unknown, expired or already taken by a start-up (the answer is
// complete all the same, with a session of its own). Raises ERemoteCallError for an answer 1.
int ProgramLogin(vcl::TSqlConnection& Db, const TRemoteArray& In, vcl::Variant& Out, TServerSession& Session);

// A menu session for a user, valid for Minutes: its token (element 0 of a login) and its id.
struct TMenuSession {
    QString Token;
    qint32 SessionID;
};
TMenuSession StartMenuSession(vcl::TSqlConnection& Db, const QString& User, int Minutes);

// The company rights of the session's user; raises when the user has none for Company.
void CheckCompanyRight(vcl::TSqlConnection& Db, const TServerSession& Session, int Company);
