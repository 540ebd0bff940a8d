// velkor-demo-db: writes the reproducible demo database to a SQLite file or a PostgreSQL database.
#include "platform/rtl/Exceptions.h"
#include "suite/demo/DemoDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A libpq connection string ("host=... dbname=...") or URI names PostgreSQL; anything else is a file.
QString DriverFor(const QString& Database) {
    // An '=' anywhere settles it, so "host=db dbname=demo" goes to PostgreSQL and
    // "out/demo.sqlite" to SQLite; a SQLite path given here must therefore hold no '='.
    const bool pg = Database.contains(u'=') || Database.startsWith(u"postgres://"_s) ||
                    Database.startsWith(u"postgresql://"_s);
    return pg ? u"PG"_s : u"SQLite"_s;
}

// Answers the exit status as well, so main can report and end in one statement.
int Fail(const QString& Message) {
    std::fprintf(stderr, "velkor-demo-db: %s\n", qPrintable(Message));
    return 1;
}

}  // namespace

// Every option is checked before the database is opened, so a mistyped one ends with status 1 and
// leaves the database untouched.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes the demo database of the suite."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"database"_s, u"SQLite file path, or a PostgreSQL connection string"_s);
    const QCommandLineOption employees(u"employees"_s, u"Number of employees (default 40)."_s, u"N"_s, u"40"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the generator (default 1)."_s, u"S"_s, u"1"_s);
    const QCommandLineOption month(u"month"_s, u"Month of the pre-payroll, yyyy-MM (default: this month)."_s,
                                   u"yyyy-MM"_s);
    const QCommandLineOption replace(u"replace"_s, u"Empty the suite's tables first."_s);
    const QCommandLineOption translation(u"translation-url"_s, u"Address of the translation service (default: none)."_s,
                                         u"URL"_s);
    const QCommandLineOption mail(u"mail-server"_s,
                                  u"A local SMTP server with STARTTLS for the slips by e-mail (default: none)."_s,
                                  u"HOST:PORT"_s);
    const QCommandLineOption password(u"password-stdin"_s,
                                      u"Read the demo users' password from the first line of standard input "
                                      "(without it no user can start a menu session)."_s);
    parser.addOptions({employees, seed, month, replace, translation, mail, password});
    // Ends the process by itself on --help or an unknown option; the code below runs only after a
    // successful parse.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) return Fail(u"give exactly one database (see --help)"_s);
    TDemoOptions options;
    bool ok = false;
    // The default "40" passes through the same conversion as a typed value. A word or a number too
    // large for int clears ok; 0 employees is allowed.
    options.Employees = parser.value(employees).toInt(&ok);
    if (!ok || options.Employees < 0) return Fail(u"--employees takes a whole number of 0 or more"_s);
    options.Seed = parser.value(seed).toULongLong(&ok);
    if (!ok) return Fail(u"--seed takes a whole number of 0 or more"_s);
    if (parser.isSet(month)) {
        // The first day is added to get a full date: "2026-03" becomes 2026-03-01, while "2026-13"
        // gives an invalid date and is refused. Without the option Month stays null, which the
        // generator takes as the current month.
        options.Month = QDate::fromString(parser.value(month) + u"-01"_s, u"yyyy-MM-dd"_s);
        if (!options.Month.isValid()) return Fail(u"--month takes a month as yyyy-MM, such as 2026-03"_s);
    }
    options.Replace = parser.isSet(replace);
    options.TranslationURL = parser.value(translation);
    if (parser.isSet(mail)) {
        const QString server = parser.value(mail);
        const qsizetype colon = server.lastIndexOf(u':');
        options.MailHost = server.left(colon);
        options.MailPort = server.mid(colon + 1).toInt(&ok);
        if (colon <= 0 || !ok || options.MailPort < 1 || options.MailPort > 65535)
            return Fail(u"--mail-server takes a host and a port, such as 127.0.0.1:2525"_s);
    }
    if (parser.isSet(password)) {
        // Standard input keeps the password out of the process list. End of input gives an empty
        // string too, and that is refused because an empty password would leave the demo users
        // unable to start a session, against what the option asks for.
        options.Password = QTextStream(stdin).readLine();
        if (options.Password.isEmpty()) return Fail(u"--password-stdin read no password"_s);
    }
    try {
        const QString driver = DriverFor(args[0]);
        const auto connection = vcl::TSqlConnection::Open(driver, args[0]);
        const TDemoSummary s = GenerateDemoDatabase(*connection, options);
        std::printf("velkor-demo-db: %d companies, %d employees, %d contracts, %d payroll figures (%s)\n", s.Companies,
                    s.Employees, s.Contracts, s.Figures, qPrintable(driver));
    } catch (const vcl::Exception& E) {
        // Failures to open or to fill the database arrive here as vcl exceptions and end with
        // status 1, the message on standard error.
        return Fail(E.Message());
    }
    return 0;
}
