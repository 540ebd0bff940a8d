/*
 * Prepares one database per object: a file path for drivers other than PG, else a new schema and
 * two roles on a PostgreSQL server found through the environment or a state folder. The
 * constructor's administrative connection stays open for the destructor's clean-up, while Connect
 * opens separate connections from the stored text.
 */
#include "tests/support/TestDatabase.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QRandomGenerator>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the whole file, not one line; an unreadable file and a blank one both give an empty
// string.
QString ReadLine(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The server's connection string, or empty with the reason in Reason.
QString ServerConnInfo(QString& Reason) {
    const QString fromEnvironment = qEnvironmentVariable("VELKOR_PG_CONNINFO");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString state = QStringLiteral(VELKOR_PG_STATE);
    const QString conninfo = ReadLine(state + u"/conninfo"_s);
    if (!conninfo.isEmpty()) return conninfo;
    Reason = ReadLine(state + u"/skipped"_s);
    // SkipReason promises that empty means usable, so a blank reason is replaced here.
    if (Reason.isEmpty())
        Reason = u"PostgreSQL tests skipped: no test server was started (run them through ctest, which starts "
                 u"one, or set VELKOR_PG_CONNINFO)"_s;
    return {};
}

}  // namespace

TTestDatabase::TTestDatabase(const QString& DriverName) : FDriverName(DriverName) {
    if (DriverName != u"PG"_s) {
        FDatabase = FFolder.filePath(u"test.db"_s);
        return;
    }
    const QString server = ServerConnInfo(FSkipReason);
    // FAdmin stays null, which tells the destructor there is nothing to drop.
    if (server.isEmpty()) return;
    FAdmin = vcl::TSqlConnection::Open(u"PG"_s, server);
    // Process id and random number, as in t4711_90210, keep tests sharing the server apart.
    FSchema = u"t%1_%2"_s.arg(getpid()).arg(QRandomGenerator::global()->generate());
    FClientRole = FSchema + u"_cli"_s;
    FAdmin->Exec(u"CREATE ROLE "_s + FSchema + u"_srv LOGIN"_s);
    FAdmin->Exec(u"CREATE ROLE "_s + FClientRole + u" NOLOGIN"_s);
    FAdmin->Exec(u"GRANT "_s + FClientRole + u" TO "_s + FSchema + u"_srv"_s);
    FAdmin->Exec(u"CREATE SCHEMA "_s + FSchema + u" AUTHORIZATION "_s + FSchema + u"_srv"_s);
    FSuperuser = server + u" options='-c search_path="_s + FSchema + u"'"_s;
    // libpq takes the last user= of the text
    FDatabase = server + u" user="_s + FSchema + u"_srv options='-c search_path="_s + FSchema + u"'"_s;
}

TTestDatabase::~TTestDatabase() {
    try {
        if (!FAdmin) return;
        // Goes first because PostgreSQL refuses to drop a role that still owns objects.
        FAdmin->Exec(u"DROP SCHEMA "_s + FSchema + u" CASCADE"_s);
        FAdmin->Exec(u"DROP ROLE "_s + FClientRole);
        FAdmin->Exec(u"DROP ROLE "_s + FSchema + u"_srv"_s);
    } catch (const vcl::EDatabaseError&) {
        // what is left behind goes with the throwaway server
    }
}

std::unique_ptr<vcl::TSqlConnection> TTestDatabase::Connect() const {
    return vcl::TSqlConnection::Open(FDriverName, FDatabase);
}
