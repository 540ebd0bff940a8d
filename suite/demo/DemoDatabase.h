#pragma once
#include "platform/sql/SqlDriver.h"

#include <QDate>

struct TDemoOptions {
    int Employees = 40;
    quint64 Seed = 1;
    // The month of the pre-payroll; the accumulated payrolls cover the six months before it.
    // A null date means the current month.
    QDate Month;
    // Empty the suite's tables first; without it a database that holds rows is refused.
    bool Replace = false;
    // The translation service's address, kept in GN_WEBSE; none when empty.
    QString TranslationURL;
    // A local SMTP server for the slips by e-mail; none when the host is empty. Every company
    // then mails through it with STARTTLS and no login.
    QString MailHost;
    int MailPort = 25;
    // The password of every demo user, kept as a salted hash; empty: no user can start a menu session.
    QString Password;
};

struct TDemoSummary {
    int Companies = 0;
    int Employees = 0;
    int Contracts = 0;
    int Figures = 0;  // rows of the pre-payroll and the accumulated payrolls together
};

// Writes a reproducible demo database (the same options give the same rows): three companies
// (the first the default one, their mail settings empty unless asked for), users of the three types with their
// company rights and a blocked user, the module's program, numbered documents, and employees with
// contracts, payment forms, e-mail addresses (some missing), work sites, banks and pay concepts in
// both source tables over several months and payroll types. Creates the schema when it is
// missing; one transaction.
TDemoSummary GenerateDemoDatabase(vcl::TSqlConnection& Connection, const TDemoOptions& Options);
