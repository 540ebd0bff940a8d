#pragma once
#include "platform/sql/SqlDriver.h"

#include <QString>
#include <QStringList>
#include <optional>

// A statement EjecutarSQL runs: the server's own text and its parameters in order of appearance.
struct TStatementShape {
    QString Sql;
    QStringList Params;
};

// The clean-up statements the module sends (the session's error log, its log and its process
// registry), recognised whatever their spacing and letter case; anything else is not run.
std::optional<TStatementShape> FindStatementShape(const QString& Sql);

// A counter update of the document numbering, rebuilt with its numbers bound as parameters.
struct TCounterUpdate {
    QString Sql;
    vcl::TSqlParams Params;
    qint32 Company;
    bool Guarded = false;  // advances only from the number read: no row changed means it was taken
};

// The counter updates a client sends on the temporary provider (a period counter of gn_perco,
// yearly or monthly, or a running counter of gn_conse) with decimal numbers in their text,
// whatever their spacing and letter case; anything else is not run.
std::optional<TCounterUpdate> FindCounterUpdate(const QString& Sql);

// The query of the sender's mailbox data the notes send (name, mailbox and its password by
// :P_COD_USUA), recognised whatever its spacing and letter case; the server answers it with
// its own statement, for the session's own user only.
bool IsSenderMailboxQuery(const QString& Sql);
inline constexpr char SenderMailboxSql[] =
    "SELECT NOM_USUA, USU_MBOX, PAS_MBOX FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(:P_COD_USUA)";
