/*
 * Builds the payslips of a selection of employees and returns them as two packets, one of
 * employees and one of concept lines. RunPayslips checks the right to execute and reads the
 * parameters, then TRun runs the client's SELECT, loads contracts and concepts by batches and adds
 * rows employee by employee. Employees without data become lines of the session's error log. A
 * progress row in GN_RGPRO is rewritten as the run advances and later counts the mails, if slips
 * are mailed. Errors and progress are held in memory and written together by Flush.
 */
#include "suite/appserver/server/PayslipRun.h"

#include "platform/db/DataPacket.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/PayslipMail.h"
#include "suite/appserver/server/Providers.h"
#include "suite/appserver/server/ResultPacket.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

using namespace vcl;
using namespace Qt::StringLiterals;

// Null counts as zero, so sums and comparisons need no test of their own.
double NumberOf(const Variant& Value) { return VarIsNull(Value) ? 0 : Value.AsDouble(); }
QString TrimmedText(const Variant& Value) { return Trim(VarToStr(Value)); }

namespace {

// The limit covers the whole line, the bold code in front included.
constexpr int LogLineLength = 1024;
const QString ProgressKey = u"P"_s;

Variant NowStamp() { return Variant::FromDate(Now()); }

qint64 IntegerOf(const Variant& Value) { return VarIsNull(Value) ? 0 : Value.AsInt64(); }

// "'N', 'E'": each payroll type a quoted letter.
QStringList PayrollTypes(const QString& Text) {
    // The whole text must match before letters are picked out, so stray text is refused and not
    // skipped. "'n', 'E'" gives N and E. An empty text fails too, which keeps the IN list built
    // from the result from being empty.
    static const QRegularExpression list(u"^\\s*'[A-Za-z]'\\s*(,\\s*'[A-Za-z]'\\s*)*$"_s);
    if (!list.match(Text).hasMatch())
        throw ERemoteCallError(u"Procesar: los tipos de nómina deben ser letras entre comillas simples separadas por comas."_s);
    QStringList types;
    static const QRegularExpression letter(u"'([A-Za-z])'"_s);
    for (auto m = letter.globalMatch(Text); m.hasNext();) types << m.next().captured(1).toUpper();
    return types;
}

struct TRunParams {
    QString EmployeeSql;
    bool ByMail;
    TDateTime Start;
    TDateTime End;
    bool Group;
    QString Table;
    QStringList Types;
    int Bank;
    bool FixedInSalary;
    TPayslipMailParams Mail;
};

// Reads the call's array by position and raises on the first value that does not fit, before the
// run has touched the database.
TRunParams ReadParams(const TRemoteArray& In) {
    TRunParams p;
    p.EmployeeSql = In.Text(0);
    p.ByMail = In.Boolean(1);
    // The time of day is dropped, so the period is made of whole days; LoadBatch adds one day to
    // the end to take in the last one.
    p.Start = DateOf(In.Date(2));
    p.End = DateOf(In.Date(3));
    if (p.End < p.Start) throw ERemoteCallError(u"Procesar: la fecha final es anterior a la inicial."_s);
    p.Group = In.Boolean(4);
    p.Table = UpperCase(Trim(In.Text(5)));
    // The table name is put into the SQL text, where a bound parameter cannot stand. Nothing but
    // these two exact names may get past this point.
    if (p.Table != u"NM_PRENO"_s && p.Table != u"NM_ACUMU"_s)
        throw ERemoteCallError(u"Procesar: la tabla de origen debe ser NM_PRENO o NM_ACUMU."_s);
    p.Types = PayrollTypes(In.Text(6));
    p.Bank = In.Integer(7);
    p.FixedInSalary = In.Boolean(8);
    p.Mail.NoSalary = In.Boolean(9);
    In.Boolean(10);
    p.Mail.Body = In.Text(11);
    p.Mail.Subject = In.Text(12);
    p.Mail.Greeting = In.Text(13);
    p.Mail.Format = In.Integer(14);
    // The format matters to the mailing alone, so another value is accepted when no mail is asked
    // for.
    if (p.ByMail && p.Mail.Format != 0 && p.Mail.Format != 1)
        throw ERemoteCallError(u"Procesar: el formato del correo debe ser 0 (HTML) o 1 (PDF)."_s);
    p.Mail.Start = p.Start;
    p.Mail.End = p.End;
    for (int i : {15, 16}) In.Integer(i);
    return p;
}

// The order of the fields is the order of the values in Employee's AppendRow, and the widths 60
// and 100 are repeated in its left() calls. Change them together. The mailing finds the fields by
// name.
TDataPacket EmployeesLayout() {
    return TDataPacket({{u"COD_EMPR"_s, ftSmallint},   {u"COD_EMPL"_s, ftFloat},       {u"NRO_CONT"_s, ftString, 12},
                        {u"NOM_EMPR"_s, ftString, 60}, {u"NOM_EMPL"_s, ftString, 100}, {u"SED_TRAB"_s, ftString, 60},
                        {u"NOM_AREA"_s, ftString, 60}, {u"NRO_CUEN"_s, ftString, 20},  {u"VAL_SALD"_s, ftFloat}});
}

// EMPRESA, EMPLEADO and CONTRATO hold the same values as COD_EMPR, COD_EMPL and NRO_CONT of the
// employees packet; the mailing joins lines to slips on them.
TDataPacket ConceptsLayout() {
    return TDataPacket({{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},   {u"CONTRATO"_s, ftString, 12},
                        {u"DESCRIPCION"_s, ftString, 80}, {u"CANTIDAD"_s, ftInteger}, {u"DEVENGADO"_s, ftFloat},
                        {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},      {u"TIPOCONCEPTO"_s, ftString, 1}});
}

// The stamp comes from the caller because run errors are written later than they occur, and the
// line should carry the time of the error.
void InsertLogLine(TSqlConnection& Db, const TServerSession& Session, const QString& Code, const QString& Message,
                   const Variant& Stamp) {
    Db.Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
            "RMT_THRD, TXT_ERRO) VALUES (:USUA, :HORA, 'A', :EMPR, :SESI, :USUA, :PROG, :HORA, 0, :TEXTO)"_s,
            {{u"USUA"_s, Session.User},
             {u"HORA"_s, Stamp},
             {u"EMPR"_s, Session.Company},
             {u"SESI"_s, Session.SessionID},
             {u"PROG"_s, Session.Program},
             {u"TEXTO"_s, (u"<b>"_s + Code + u":</b>  "_s + Message).left(LogLineLength)}});
}

// Kind is the concept's type: "I" for an earning, something else or empty for a deduction.
struct TConceptLine {
    int Code;
    QString Name;
    QString Kind;
    qint64 Quantity = 0;
    double Value = 0;
    double Balance = 0;
};

// One employee's contract as the slip needs it.
struct TContract {
    // These stay Variants so that a null code or account can still be told from an empty or zero
    // one.
    Variant Bank;
    Variant Account;
    Variant Site;
    Variant Area;
    double Salary = 0;
    double Fixed[3] = {};
};

// A contract's key: the employee code and the contract number as the tables hold them.
struct TContractKey {
    // Compared exactly, which works because codes on both sides come from NumberOf with no
    // arithmetic in between.
    double Employee;
    QString Contract;
    friend bool operator==(const TContractKey&, const TContractKey&) = default;
};
// QHash finds this by argument-dependent lookup. It has to hash the same fields that the
// comparison uses.
size_t qHash(const TContractKey& Key, size_t Seed = 0) { return qHashMulti(Seed, Key.Employee, Key.Contract); }

// The selection is read in batches of consecutive rows of one company: one query for their
// contracts and one ordered query for their concepts.
constexpr int BatchSize = 500;
// The progress row and the pending log lines are written together at most this often.
constexpr int ProgressIntervalMs = 250;
const QString RunDescription = QStringLiteral("Generando desprendibles de nómina");

struct TSelected {
    int Company;
    double Employee;
    QString Contract;
    QString Name;
};

// One object per run. The batch maps are refilled by LoadBatch, while the packets, the name cache,
// the progress and the error count last through the run.
class TRun {
public:
    TRun(TSqlConnection& Db, const TSessionPolicy& Policy, const TRunParams& Params)
        : FDb(Db), FPolicy(Policy), FSession(Policy.Require()), P(Params) {}

    // Companies are checked before the first write, so a refused run leaves no progress row. Out
    // is filled even when errors were logged: the answer is then 1, with their number in Msg, and
    // the slips that worked are still there. An empty selection ends normally with two empty
    // packets.
    int Execute(Variant& Out, Variant& Msg) {
        const std::vector<TSelected> selection = Selection();
        CheckCompanies(selection);
        StartProgress(int(selection.size()));
        try {
            for (std::size_t first = 0; first < selection.size();) {
                const std::size_t last = BatchEnd(selection, first);
                LoadBatch(selection, first, last);
                for (std::size_t i = first; i < last; ++i) {
                    const TSelected& s = selection[i];
                    Employee(s.Company, s.Employee, s.Contract, s.Name);
                    Progress(int(i + 1), s.Employee, s.Name);
                }
                first = last;
            }
        } catch (...) {
            // Errors already found are written before the exception goes on. The mailing stays
            // outside this block because MailSlips starts by flushing them.
            FlushErrors();
            throw;
        }
        // Runs once both packets are complete, since the mailing joins them as a whole.
        if (P.ByMail) MailSlips();
        FProgress = {int(selection.size()), int(selection.size()), RunDescription, 0, u"Proceso terminado"_s};
        // Written whatever the interval says, so the last state reaches the table.
        Flush();
        Out = VarArrayOf({PacketText(FDatos), PacketText(FConceptos)});
        if (FErrors == 0) return 0;
        Msg = u"Se registraron %1 errores en el proceso."_s.arg(FErrors);
        return 1;
    }

private:
    // Filled with brace lists in this order, so a new field changes what those lists mean.
    struct TProgress {
        int Done = 0;
        int Total = 0;
        QString Description;
        double Employee = 0;
        QString Name;
    };
    struct TLogLine {
        double Employee;
        QString Message;
        Variant Stamp;
    };

    static int Column(const TSqlResult& R, const QString& Name) {
        const int i = R.ColumnIndex(Name);
        // The key columns are required. The two name columns are looked up without this check and
        // may be missing.
        if (i < 0) throw ERemoteCallError(u"Procesar: la consulta de empleados no trae la columna %1."_s.arg(Name));
        return i;
    }

    // Nothing runs when one employee belongs to a company the user has no right to.
    void CheckCompanies(const std::vector<TSelected>& Selection) const {
        // The set lets each company reach the policy once, however many employees it has.
        std::set<int> checked;
        for (const TSelected& s : Selection)
            if (checked.insert(s.Company).second) FPolicy.CheckCompany(s.Company);
    }

    std::vector<TSelected> Selection() const {
        // The text of the statement comes from the client, so it goes through QueryClientSelect
        // and not straight to the connection.
        const TSqlResult employees = QueryClientSelect(FDb, P.EmployeeSql, {}, u"Procesar: la consulta de empleados"_s);
        const int company = Column(employees, u"COD_EMPR"_s), employee = Column(employees, u"COD_EMPL"_s),
                  contract = Column(employees, u"NRO_CONT"_s);
        const int first = employees.ColumnIndex(u"NOM_EMPL"_s), last = employees.ColumnIndex(u"APE_EMPL"_s);
        std::vector<TSelected> selection;
        selection.reserve(employees.Rows.size());
        for (const auto& row : employees.Rows) {
            // Either half of the name may be absent; the outer Trim removes the joining space
            // then.
            QString name = first >= 0 ? TrimmedText(row[first]) : QString();
            if (last >= 0) name = Trim(name + u" "_s + TrimmedText(row[last]));
            selection.push_back(
                {int(IntegerOf(row[company])), NumberOf(row[employee]), TrimmedText(row[contract]), name});
        }
        return selection;
    }

    // Takes at least one row, which keeps Execute's loop moving. 1200 rows of company 1 followed
    // by 10 of company 2 give batches of 500, 500, 200 and 10. A selection that mixes companies is
    // cut into more batches, with the same result.
    static std::size_t BatchEnd(const std::vector<TSelected>& Selection, std::size_t First) {
        std::size_t last = First + 1;
        while (last < Selection.size() && last - First < BatchSize && Selection[last].Company == Selection[First].Company)
            ++last;
        return last;
    }

    // The five values that identify the run's progress row. The delete, the insert and the update
    // share them, so they address the same row.
    TSqlParams ProgressKeys() const {
        return {{u"EMPR"_s, FSession.Company}, {u"SESI"_s, FSession.SessionID}, {u"USUA"_s, FSession.User},
                {u"PROG"_s, FSession.Program}, {u"RESP"_s, ProgressKey}};
    }

    void StartProgress(int Total) {
        // A session may run more than once and leaves its row behind; the old one goes first, so
        // later updates find a single row.
        FDb.Exec(u"DELETE FROM GN_RGPRO WHERE COD_EMPR = :EMPR AND RMT_IPRO = :SESI AND COD_USUA = :USUA "
                 "AND COD_PROG = :PROG AND RES_RGPR = :RESP"_s,
                 ProgressKeys());
        TSqlParams p = ProgressKeys();
        p.push_back({u"TOTAL"_s, Total});
        p.push_back({u"DESC"_s, RunDescription});
        p.push_back({u"HORA"_s, NowStamp()});
        FDb.Exec(u"INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, "
                 "RES_RGPR, DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES (:SESI, :EMPR, 0, '', 0, :USUA, :PROG, :RESP, "
                 ":DESC, :HORA, :TOTAL)"_s,
                 p);
        FProgress = {0, Total, RunDescription, 0, {}};
        // Started here because Progress asks for the elapsed time, which QElapsedTimer does not
        // define before a start.
        FSinceWrite.start();
    }

    // Each write is a commit the disk must keep: the row moves at most every interval.
    void Progress(int Done, double Employee, const QString& Name) {
        FProgress.Done = Done;
        FProgress.Employee = Employee;
        FProgress.Name = Name;
        // A skipped write loses nothing: FProgress keeps the latest state and the next write
        // carries it.
        if (FSinceWrite.elapsed() >= ProgressIntervalMs) Flush();
    }

    // The pending log lines and the progress row in one transaction, so the error count the
    // clerk sees never runs ahead of the progress.
    void Flush() {
        // Inside a caller's transaction the writes join it, and the commit or rollback is left to
        // that caller.
        const bool own = !FDb.InTransaction();
        if (own) FDb.StartTransaction();
        try {
            WriteErrors();
            WriteProgress();
            if (own) FDb.Commit();
        } catch (...) {
            if (own && FDb.InTransaction()) FDb.Rollback();
            throw;
        }
        FSinceWrite.restart();
    }

    // After a failure: the lines already counted are kept.
    void FlushErrors() noexcept {
        // A second failure is swallowed so that the exception Execute is about to rethrow reaches
        // the caller. One escaping from a noexcept function would end the process.
        try {
            WriteErrors();
        } catch (...) {
        }
    }

    void WriteErrors() {
        for (const TLogLine& line : FPending)
            InsertLogLine(FDb, FSession, QString::number(line.Employee, 'f', 0), line.Message, line.Stamp);
        // Emptied after writing, or the next flush would insert the same lines again.
        FPending.clear();
    }

    // Updates alone, so StartProgress must have inserted the row before.
    void WriteProgress() {
        TSqlParams p = ProgressKeys();
        p.push_back({u"DONE"_s, FProgress.Done});
        p.push_back({u"TOTAL"_s, FProgress.Total});
        p.push_back({u"DESC"_s, FProgress.Description});
        p.push_back({u"EMPL"_s, FProgress.Employee});
        p.push_back({u"NOMB"_s, FProgress.Name.left(128)});
        p.push_back({u"HORA"_s, NowStamp()});
        FDb.Exec(u"UPDATE GN_RGPRO SET NRO_REGI = :DONE, NUM_RGPR = :TOTAL, DES_RGPR = :DESC, COD_EMPL = :EMPL, "
                 "NOM_EMPL = :NOMB, FEC_RGPR = :HORA WHERE COD_EMPR = :EMPR AND RMT_IPRO = :SESI AND COD_USUA = :USUA "
                 "AND COD_PROG = :PROG AND RES_RGPR = :RESP"_s,
                 p);
    }

    // The mailing counts its slips on the run's progress row (at most every interval, and its
    // first and last); the row then counts the employees again.
    void MailSlips() {
        // The mailing writes its log lines straight to the table, so the employees' pending errors
        // go in before them.
        Flush();
        const TMailProgress progress = [&](int Mailed, int Slips, double Employee, const QString& Name) {
            FProgress = {Mailed, Slips, u"Enviando desprendibles por correo electrónico"_s, Employee, Name};
            if (Mailed == 1 || Mailed == Slips || FSinceWrite.elapsed() >= ProgressIntervalMs) Flush();
        };
        // These errors are already in the log. They join the count but not FPending, which would
        // write them twice.
        FErrors += MailPayslips(FDb, FSession, P.Mail, FDatos, FConceptos, progress);
    }

    // The line waits in memory until the next flush but takes its time now.
    void Error(double Employee, const QString& Message) {
        FPending.push_back({Employee, Message, NowStamp()});
        ++FErrors;
    }

    // Looks a name up once per run for each code. Table and column names are literals of this
    // class placed in the SQL text; company and code are bound values. A code that is not found is
    // cached as an empty name, so it is not asked again.
    QString CodeName(const char* Table, const char* CodeColumn, const char* NameColumn, int Company,
                     const Variant& Code) {
        const QString code = VarToStr(Code);
        // A null code has no name, and needs no query.
        if (code.isEmpty()) return {};
        // Table, company and code together, as in "NM_AREAS3|12": the same code can mean something
        // else in another table or company.
        const QString key = QLatin1StringView(Table) + QString::number(Company) + u"|"_s + code;
        const auto cached = FNames.constFind(key);
        if (cached != FNames.cend()) return *cached;
        const TSqlResult r = FDb.Query(u"SELECT %1 FROM %2 WHERE COD_EMPR = :EMPR AND %3 = :CODE"_s.arg(
                                           QLatin1StringView(NameColumn), QLatin1StringView(Table),
                                           QLatin1StringView(CodeColumn)),
                                       {{u"EMPR"_s, Company}, {u"CODE"_s, Code}});
        const QString name = r.Rows.empty() ? QString() : TrimmedText(r.Rows[0][0]);
        FNames.insert(key, name);
        return name;
    }

    // "F.COD_EMPL IN (:E0, ...)" over the batch's distinct employees, their values in Params. The
    // range around the list lets the planner read the key's index instead of the whole table.
    static QString EmployeeList(const std::vector<TSelected>& Selection, std::size_t First, std::size_t Last,
                                TSqlParams& Params) {
        // Employees 7, 3, 7 give the markers :E0 and :E1 with the values 7 and 3, and the range 3
        // to 7. Params is added to, so what the caller put there stays.
        QStringList markers;
        QSet<double> seen;
        double low = Selection[First].Employee, high = low;
        for (std::size_t i = First; i < Last; ++i) {
            const double employee = Selection[i].Employee;
            // An employee with several contracts appears on several rows but needs one marker.
            if (seen.contains(employee)) continue;
            seen.insert(employee);
            low = std::min(low, employee);
            high = std::max(high, employee);
            markers << u":E%1"_s.arg(markers.size());
            // Parameters are named without the colon that the SQL text shows, hence mid(1).
            Params.push_back({markers.back().mid(1), employee});
        }
        Params.push_back({u"ELO"_s, low});
        Params.push_back({u"EHI"_s, high});
        return u"F.COD_EMPL >= :ELO AND F.COD_EMPL <= :EHI AND F.COD_EMPL IN ("_s + markers.join(u", "_s) + u")"_s;
    }

    // Replaces the previous batch, which bounds the memory a long selection needs. One company
    // value serves both queries because BatchEnd does not mix companies.
    void LoadBatch(const std::vector<TSelected>& Selection, std::size_t First, std::size_t Last) {
        FContracts.clear();
        FLines.clear();
        TSqlParams params{{u"EMPR"_s, Selection[First].Company}};
        const QString employees = EmployeeList(Selection, First, Last, params);
        const TSqlResult contracts = FDb.Query(
            u"SELECT F.COD_EMPL, F.NRO_CONT, F.COD_ENTI, F.NRO_CUEN, F.COD_CARE, F.COD_AREA, F.SUE_BASI, F.CON_FIJ1, "
            "F.CON_FIJ2, F.CON_FIJ3 FROM NM_CONTR F WHERE F.COD_EMPR = :EMPR AND "_s +
                employees,
            params);
        for (const auto& k : contracts.Rows)
            FContracts.insert({NumberOf(k[0]), VarToStr(k[1])},
                              {k[2], k[3], k[4], k[5], NumberOf(k[6]), {NumberOf(k[7]), NumberOf(k[8]), NumberOf(k[9])}});

        // The same list goes on to the second query, which repeats the employee condition and so
        // needs the same values.
        params.push_back({u"DESDE"_s, Variant::FromDate(P.Start)});
        // The limit is the day after the end, itself left out: for a period ending on the 15th, a
        // row stamped the 15th at 18:30 is in and one of the 16th at 00:00 is out.
        params.push_back({u"HASTA"_s, Variant::FromDate(P.End + 1)});
        QStringList types;
        for (int i = 0; i < P.Types.size(); ++i) {
            // One marker per type, :TIPO0, :TIPO1 and so on, each with its bound value.
            types << u":TIPO%1"_s.arg(i);
            params.push_back({u"TIPO%1"_s.arg(i), P.Types[i]});
        }
        // The table name is one of two fixed names, checked before.
        const TSqlResult r = FDb.Query(
            u"SELECT F.COD_EMPL, F.NRO_CONT, F.COD_CONC, C.NOM_CONC, C.TIP_CONC, F.CAN_CONC, F.VAL_CONC, F.SAL_CONC "
            "FROM %1 F LEFT JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND C.COD_CONC = F.COD_CONC "
            "WHERE F.COD_EMPR = :EMPR AND %2 AND F.FEC_LIQU >= :DESDE AND F.FEC_LIQU < :HASTA AND F.TIP_NOMI IN (%3) "
            "ORDER BY F.COD_EMPL, F.NRO_CONT, F.FEC_LIQU, F.TIP_NOMI, F.COD_CONC"_s.arg(P.Table, employees,
                                                                                       types.join(u", "_s)),
            params);
        // Lines are appended in the query's order, by date within a contract, and Concepts depends
        // on that for the latest balance. The LEFT JOIN keeps lines whose concept is not
        // registered; their name and type come out empty.
        for (const auto& row : r.Rows)
            FLines[{NumberOf(row[0]), VarToStr(row[1])}].push_back({int(IntegerOf(row[2])), TrimmedText(row[3]),
                                                                    TrimmedText(row[4]), IntegerOf(row[5]),
                                                                    NumberOf(row[6]), NumberOf(row[7])});
    }

    // The contract's lines in the period, or one line per concept summed when grouping.
    std::vector<TConceptLine> Concepts(double Employee, const QString& Contract) const {
        const auto found = FLines.constFind({Employee, Contract});
        // Nothing read for this contract: the caller logs it as an error.
        if (found == FLines.cend()) return {};
        if (!P.Group) return *found;
        std::vector<TConceptLine> lines;
        // Maps a concept code to its place in lines. An index stays good when the vector grows,
        // where a pointer would not.
        std::map<int, std::size_t> byCode;
        for (const TConceptLine& line : *found) {
            // The first line of a concept is copied whole and later ones are added to it. Two
            // lines of concept 10 with values 100 and 100 and balances 900 and 800 become one with
            // value 200 and balance 800.
            const auto [it, added] = byCode.try_emplace(line.Code, lines.size());
            if (added) {
                lines.push_back(line);
                continue;
            }
            TConceptLine& sum = lines[it->second];
            sum.Quantity += line.Quantity;
            sum.Value += line.Value;
            sum.Balance = line.Balance;  // a balance is a state: the latest one counts
        }
        // The lines stand in the order their concepts first appeared, which follows the dates; a
        // grouped slip lists them by code.
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.Code < b.Code; });
        return lines;
    }

    // Adds one row to FDatos and its lines to FConceptos, or nothing to either. The tests come
    // first, so no employee row is left without concepts.
    void Employee(int Company, double Employee, const QString& Contract, const QString& Name) {
        const auto contract = FContracts.constFind({Employee, Contract});
        if (contract == FContracts.cend()) {
            Error(Employee, u"El empleado %1 no tiene el contrato %2."_s.arg(Name, Contract));
            return;
        }
        const TContract& k = *contract;
        // Zero asks for no filter. A contract paid through another bank, or through none, is left
        // out on purpose and is not an error.
        if (P.Bank != 0 && IntegerOf(k.Bank) != P.Bank) return;
        const std::vector<TConceptLine> lines = Concepts(Employee, Contract);
        if (lines.empty()) {
            Error(Employee, u"El empleado %1 (contrato %2) no tiene conceptos en %3 entre el %4 y el %5."_s.arg(
                                Name, Contract, P.Table, FormatDateTime(u"dd/mm/yyyy"_s, P.Start),
                                FormatDateTime(u"dd/mm/yyyy"_s, P.End)));
            return;
        }
        // With the option on, a base of 1000 and fixed amounts of 50, 20 and 0 show a salary of
        // 1070; without it, 1000.
        const double salary = k.Salary + (P.FixedInSalary ? k.Fixed[0] + k.Fixed[1] + k.Fixed[2] : 0);
        // The values follow EmployeesLayout by position, and texts are cut to its widths. For the
        // company's name the company is its own code, so it is passed twice. A null account stays
        // null.
        FDatos.AppendRow(rsUnmodified,
                         {Variant(short(Company)), Employee, Contract,
                          CodeName("GN_EMPRE", "COD_EMPR", "NOM_EMPR", Company, Company).left(60), Name.left(100),
                          CodeName("NM_CAREL", "COD_CARE", "NOM_CARE", Company, k.Site).left(60),
                          CodeName("NM_AREAS", "COD_AREA", "NOM_AREA", Company, k.Area).left(60),
                          VarIsNull(k.Account) ? Null() : Variant(TrimmedText(k.Account)), salary});
        for (const TConceptLine& line : lines) {
            // The amount goes into one of the two columns and zero into the other, so the sum of
            // each column is a total of the slip. An empty type is stored as "D", which agrees
            // with its amount standing among the deductions.
            const bool earning = line.Kind == u"I"_s;
            FConceptos.AppendRow(rsUnmodified,
                                 {Variant(short(Company)), Employee, Contract, line.Name.left(80), qint32(line.Quantity),
                                  earning ? line.Value : 0.0, earning ? 0.0 : line.Value, line.Balance,
                                  line.Kind.isEmpty() ? u"D"_s : line.Kind});
        }
    }

    // References to what RunPayslips and its caller own, valid because the object lives within
    // that one call.
    TSqlConnection& FDb;
    const TSessionPolicy& FPolicy;
    const TServerSession& FSession;
    const TRunParams& P;
    TDataPacket FDatos = EmployeesLayout();
    TDataPacket FConceptos = ConceptsLayout();
    // Kept for the whole run, unlike the two maps after it, because companies, sites and areas
    // repeat across batches.
    QHash<QString, QString> FNames;
    QHash<TContractKey, TContract> FContracts;  // of the batch
    QHash<TContractKey, std::vector<TConceptLine>> FLines;  // of the batch, in the slip's order
    TProgress FProgress;
    QElapsedTimer FSinceWrite;
    // Errors counted in FErrors but not yet in the table.
    std::vector<TLogLine> FPending;
    int FErrors = 0;
};

}  // namespace

// For callers outside the run's buffer: the line is written at once, stamped with the present
// time.
void LogSessionError(TSqlConnection& Db, const TServerSession& Session, const QString& Code, const QString& Message) {
    InsertLogLine(Db, Session, Code, Message, NowStamp());
}

// The right to execute is checked before the parameters are read. params is a named local because
// TRun keeps a reference to it.
int RunPayslips(TSqlConnection& Db, const TSessionPolicy& Policy, const TRemoteArray& In, Variant& Out, Variant& Msg) {
    Policy.CheckExecute();
    const TRunParams params = ReadParams(In);
    return TRun(Db, Policy, params).Execute(Out, Msg);
}
