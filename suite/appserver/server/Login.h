#pragma once
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/RemoteCall.h"
#include "suite/appserver/server/SessionPolicy.h"

#include <QString>

inline constexpr char ServerVersion[] = "1.0.0";
inline constexpr char ServerDate[] = "15/01/2026";
inline constexpr char ServerDateFormat[] = "dd/mm/yyyy";
inline constexpr qint16 ServerThreads = 2;

// Menu sessions last this long unless the caller asks for less.
inline constexpr int MaxMenuSessionMinutes = 480;

// The engine name of the login answer: "PG", or "SQLITE" for the embedded engine.
QString EngineName(vcl::TSqlConnection& Db);

// Checks the login array (8 values, 9 from a worker) against GN_USUAR, the program, the company
// rights and the menu session of element 0, and fills the 16-value answer. Answers 0, or 2 when
// the menu session is unknown, expired, issued for another program or (for a start-up) already
// taken; the worker's nine values need the session a start-up of the same user and program took.
// The session opens only on 0, and not for a blocked user or a user with no company. Raises
// ERemoteCallError for an answer 1 (unknown user, type or program, a company without right).
int ProgramLogin(vcl::TSqlConnection& Db, const TRemoteArray& In, vcl::Variant& Out, TServerSession& Session);

// A menu session for a user who gives the password, for one program, valid for Minutes (at most
// MaxMenuSessionMinutes): its token (element 0 of a login; only its digest is kept) and its id.
struct TMenuSession {
    QString Token;
    qint32 SessionID;
};
TMenuSession StartMenuSession(vcl::TSqlConnection& Db, const QString& User, const QString& Password,
                              const QString& Program, int Minutes);
