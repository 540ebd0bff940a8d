#pragma once
#include "platform/sql/SqlDriver.h"
#include "suite/appserver/server/Login.h"
#include "suite/appserver/server/RemoteCall.h"
#include "suite/appserver/server/SessionPolicy.h"

// The pay-slip run of Procesar over its 17-value array: the employee query of element 0, the
// period (2, 3), the source table (5), the payroll types (6), the bank (7), the fixed-concepts (8)
// and grouping (4) options; with element 1 it mails the slips (PayslipMail.h) as elements 9 and 11
// to 14 ask. It keeps the session's progress row in GN_RGPRO, logs the employees it cannot process
// or mail to GN_DLOGE, and answers the employees' and the concepts' packets in Out.
// Answers 0, or 1 with a count in Msg when errors were logged. The run is the session's own
// (element 15 is not read) and needs the execute permission; employees of a company the user
// has no right to refuse the whole run.
int RunPayslips(vcl::TSqlConnection& Db, const TSessionPolicy& Policy, const TRemoteArray& In, vcl::Variant& Out,
                vcl::Variant& Msg);

// The session's log line as the error report shows it: "<b>" + code + ":</b>  " + message.
void LogSessionError(vcl::TSqlConnection& Db, const TServerSession& Session, const QString& Code,
                     const QString& Message);

// A column that may be NULL: NULL counts as 0 or as no text.
double NumberOf(const vcl::Variant& Value);
QString TrimmedText(const vcl::Variant& Value);
