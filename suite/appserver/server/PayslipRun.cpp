#include "suite/appserver/server/PayslipRun.h"

#include "platform/db/DataPacket.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "suite/appserver/server/Providers.h"
#include "suite/appserver/server/ResultPacket.h"

#include <QHash>
#include <QRegularExpression>
#include <map>
#include <set>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

constexpr int LogLineLength = 1024;
const QString ProgressKey = u"P"_s;

Variant NowStamp() { return Variant::FromDate(Now()); }

// A column that may be NULL: NULL counts as 0 or as no text.
double NumberOf(const Variant& Value) { return VarIsNull(Value) ? 0 : Value.AsDouble(); }
qint64 IntegerOf(const Variant& Value) { return VarIsNull(Value) ? 0 : Value.AsInt64(); }
QString TrimmedText(const Variant& Value) { return Trim(VarToStr(Value)); }

// "'N', 'E'": each payroll type a quoted letter.
QStringList PayrollTypes(const QString& Text) {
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
};

TRunParams ReadParams(const TRemoteArray& In) {
    TRunParams p;
    p.EmployeeSql = In.Text(0);
    p.ByMail = In.Boolean(1);
    p.Start = DateOf(In.Date(2));
    p.End = DateOf(In.Date(3));
    if (p.End < p.Start) throw ERemoteCallError(u"Procesar: la fecha final es anterior a la inicial."_s);
    p.Group = In.Boolean(4);
    p.Table = UpperCase(Trim(In.Text(5)));
    if (p.Table != u"NM_PRENO"_s && p.Table != u"NM_ACUMU"_s)
        throw ERemoteCallError(u"Procesar: la tabla de origen debe ser NM_PRENO o NM_ACUMU."_s);
    p.Types = PayrollTypes(In.Text(6));
    p.Bank = In.Integer(7);
    p.FixedInSalary = In.Boolean(8);
    for (int i : {9, 10}) In.Boolean(i);
    for (int i : {11, 12, 13}) In.Text(i);
    for (int i : {14, 15, 16}) In.Integer(i);
    return p;
}

TDataPacket EmployeesLayout() {
    return TDataPacket({{u"COD_EMPR"_s, ftSmallint},   {u"COD_EMPL"_s, ftFloat},       {u"NRO_CONT"_s, ftString, 12},
                        {u"NOM_EMPR"_s, ftString, 60}, {u"NOM_EMPL"_s, ftString, 100}, {u"SED_TRAB"_s, ftString, 60},
                        {u"NOM_AREA"_s, ftString, 60}, {u"NRO_CUEN"_s, ftString, 20},  {u"VAL_SALD"_s, ftFloat}});
}

TDataPacket ConceptsLayout() {
    return TDataPacket({{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},   {u"CONTRATO"_s, ftString, 12},
                        {u"DESCRIPCION"_s, ftString, 80}, {u"CANTIDAD"_s, ftInteger}, {u"DEVENGADO"_s, ftFloat},
                        {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},      {u"TIPOCONCEPTO"_s, ftString, 1}});
}

struct TConceptLine {
    int Code;
    QString Name;
    QString Kind;
    qint64 Quantity = 0;
    double Value = 0;
    double Balance = 0;
};

class TRun {
public:
    TRun(TSqlConnection& Db, const TSessionPolicy& Policy, const TRunParams& Params)
        : FDb(Db), FPolicy(Policy), FSession(Policy.Require()), P(Params) {}

    int Execute(Variant& Out, Variant& Msg) {
        const TSqlResult employees = QueryClientSelect(FDb, P.EmployeeSql, {}, u"Procesar: la consulta de empleados"_s);
        const int company = Column(employees, u"COD_EMPR"_s), employee = Column(employees, u"COD_EMPL"_s),
                  contract = Column(employees, u"NRO_CONT"_s);
        CheckCompanies(employees, company);
        const int first = employees.ColumnIndex(u"NOM_EMPL"_s), last = employees.ColumnIndex(u"APE_EMPL"_s);
        StartProgress(int(employees.Rows.size()));
        int done = 0;
        for (const auto& row : employees.Rows) {
            QString name = first >= 0 ? TrimmedText(row[first]) : QString();
            if (last >= 0) name = Trim(name + u" "_s + TrimmedText(row[last]));
            Employee(int(IntegerOf(row[company])), NumberOf(row[employee]), TrimmedText(row[contract]), name);
            Progress(++done, NumberOf(row[employee]), name);
        }
        Progress(done, 0, u"Proceso terminado"_s);
        Out = VarArrayOf({PacketText(FDatos), PacketText(FConceptos)});
        if (FErrors == 0) return 0;
        Msg = u"Se registraron %1 errores en el proceso."_s.arg(FErrors);
        return 1;
    }

private:
    static int Column(const TSqlResult& R, const QString& Name) {
        const int i = R.ColumnIndex(Name);
        if (i < 0) throw ERemoteCallError(u"Procesar: la consulta de empleados no trae la columna %1."_s.arg(Name));
        return i;
    }

    // Nothing runs when one employee belongs to a company the user has no right to.
    void CheckCompanies(const TSqlResult& Employees, int Column) const {
        std::set<qint64> checked;
        for (const auto& row : Employees.Rows)
            if (checked.insert(IntegerOf(row[Column])).second) FPolicy.CheckCompany(int(IntegerOf(row[Column])));
    }

    TSqlParams ProgressKeys() const {
        return {{u"EMPR"_s, FSession.Company}, {u"SESI"_s, FSession.SessionID}, {u"USUA"_s, FSession.User},
                {u"PROG"_s, FSession.Program}, {u"RESP"_s, ProgressKey}};
    }

    void StartProgress(int Total) {
        FDb.Exec(u"DELETE FROM GN_RGPRO WHERE COD_EMPR = :EMPR AND RMT_IPRO = :SESI AND COD_USUA = :USUA "
                 "AND COD_PROG = :PROG AND RES_RGPR = :RESP"_s,
                 ProgressKeys());
        TSqlParams p = ProgressKeys();
        p.push_back({u"TOTAL"_s, Total});
        p.push_back({u"HORA"_s, NowStamp()});
        FDb.Exec(u"INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, "
                 "RES_RGPR, DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES (:SESI, :EMPR, 0, '', 0, :USUA, :PROG, :RESP, "
                 "'Generando desprendibles de nómina', :HORA, :TOTAL)"_s,
                 p);
    }

    void Progress(int Done, double Employee, const QString& Name) {
        TSqlParams p = ProgressKeys();
        p.push_back({u"DONE"_s, Done});
        p.push_back({u"EMPL"_s, Employee});
        p.push_back({u"NOMB"_s, Name.left(128)});
        p.push_back({u"HORA"_s, NowStamp()});
        FDb.Exec(u"UPDATE GN_RGPRO SET NRO_REGI = :DONE, COD_EMPL = :EMPL, NOM_EMPL = :NOMB, FEC_RGPR = :HORA "
                 "WHERE COD_EMPR = :EMPR AND RMT_IPRO = :SESI AND COD_USUA = :USUA AND COD_PROG = :PROG "
                 "AND RES_RGPR = :RESP"_s,
                 p);
    }

    void Error(double Employee, const QString& Message) {
        LogSessionError(FDb, FSession, QString::number(Employee, 'f', 0), Message);
        ++FErrors;
    }

    QString CodeName(const char* Table, const char* CodeColumn, const char* NameColumn, int Company,
                     const Variant& Code) {
        const QString code = VarToStr(Code);
        if (code.isEmpty()) return {};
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

    std::vector<TConceptLine> Concepts(int Company, double Employee, const QString& Contract) {
        TSqlParams params{{u"EMPR"_s, Company},
                          {u"EMPL"_s, Employee},
                          {u"CONT"_s, Contract},
                          {u"DESDE"_s, Variant::FromDate(P.Start)},
                          {u"HASTA"_s, Variant::FromDate(P.End + 1)}};
        QStringList markers;
        for (int i = 0; i < P.Types.size(); ++i) {
            markers << u":TIPO%1"_s.arg(i);
            params.push_back({u"TIPO%1"_s.arg(i), P.Types[i]});
        }
        // The table name is one of two fixed names, checked before.
        const TSqlResult r = FDb.Query(
            u"SELECT F.COD_CONC, C.NOM_CONC, C.TIP_CONC, F.CAN_CONC, F.VAL_CONC, F.SAL_CONC FROM %1 F "
            "LEFT JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR AND C.COD_CONC = F.COD_CONC "
            "WHERE F.COD_EMPR = :EMPR AND F.COD_EMPL = :EMPL AND F.NRO_CONT = :CONT "
            "AND F.FEC_LIQU >= :DESDE AND F.FEC_LIQU < :HASTA AND F.TIP_NOMI IN (%2) "
            "ORDER BY F.FEC_LIQU, F.TIP_NOMI, F.COD_CONC"_s.arg(P.Table, markers.join(u", "_s)),
            params);
        std::vector<TConceptLine> lines;
        std::map<int, std::size_t> byCode;
        for (const auto& row : r.Rows) {
            const TConceptLine line{int(IntegerOf(row[0])), TrimmedText(row[1]), TrimmedText(row[2]),
                                    IntegerOf(row[3]),      NumberOf(row[4]),    NumberOf(row[5])};
            if (!P.Group) {
                lines.push_back(line);
                continue;
            }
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
        if (P.Group)
            std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.Code < b.Code; });
        return lines;
    }

    void Employee(int Company, double Employee, const QString& Contract, const QString& Name) {
        const TSqlResult c = FDb.Query(
            u"SELECT COD_ENTI, NRO_CUEN, COD_CARE, COD_AREA, SUE_BASI, CON_FIJ1, CON_FIJ2, CON_FIJ3 FROM NM_CONTR "
            "WHERE COD_EMPR = :EMPR AND COD_EMPL = :EMPL AND NRO_CONT = :CONT"_s,
            {{u"EMPR"_s, Company}, {u"EMPL"_s, Employee}, {u"CONT"_s, Contract}});
        if (c.Rows.empty()) {
            Error(Employee, u"El empleado %1 no tiene el contrato %2."_s.arg(Name, Contract));
            return;
        }
        const auto& k = c.Rows[0];
        if (P.Bank != 0 && IntegerOf(k[0]) != P.Bank) return;
        const std::vector<TConceptLine> lines = Concepts(Company, Employee, Contract);
        if (lines.empty()) {
            Error(Employee, u"El empleado %1 (contrato %2) no tiene conceptos en %3 entre el %4 y el %5."_s.arg(
                                Name, Contract, P.Table, FormatDateTime(u"dd/mm/yyyy"_s, P.Start),
                                FormatDateTime(u"dd/mm/yyyy"_s, P.End)));
            return;
        }
        if (P.ByMail)
            Error(Employee, u"El envío de desprendibles por correo electrónico no está configurado en el servidor."_s);
        const double salary = NumberOf(k[4]) + (P.FixedInSalary ? NumberOf(k[5]) + NumberOf(k[6]) + NumberOf(k[7]) : 0);
        FDatos.AppendRow(rsUnmodified,
                         {Variant(short(Company)), Employee, Contract,
                          CodeName("GN_EMPRE", "COD_EMPR", "NOM_EMPR", Company, Company).left(60), Name.left(100),
                          CodeName("NM_CAREL", "COD_CARE", "NOM_CARE", Company, k[2]).left(60),
                          CodeName("NM_AREAS", "COD_AREA", "NOM_AREA", Company, k[3]).left(60),
                          VarIsNull(k[1]) ? Null() : Variant(TrimmedText(k[1])), salary});
        for (const TConceptLine& line : lines) {
            const bool earning = line.Kind == u"I"_s;
            FConceptos.AppendRow(rsUnmodified,
                                 {Variant(short(Company)), Employee, Contract, line.Name.left(80), qint32(line.Quantity),
                                  earning ? line.Value : 0.0, earning ? 0.0 : line.Value, line.Balance,
                                  line.Kind.isEmpty() ? u"D"_s : line.Kind});
        }
    }

    TSqlConnection& FDb;
    const TSessionPolicy& FPolicy;
    const TServerSession& FSession;
    const TRunParams& P;
    TDataPacket FDatos = EmployeesLayout();
    TDataPacket FConceptos = ConceptsLayout();
    QHash<QString, QString> FNames;
    int FErrors = 0;
};

}  // namespace

void LogSessionError(TSqlConnection& Db, const TServerSession& Session, const QString& Code, const QString& Message) {
    const Variant now = NowStamp();
    Db.Exec(u"INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
            "RMT_THRD, TXT_ERRO) VALUES (:USUA, :HORA, 'A', :EMPR, :SESI, :USUA, :PROG, :HORA, 0, :TEXTO)"_s,
            {{u"USUA"_s, Session.User},
             {u"HORA"_s, now},
             {u"EMPR"_s, Session.Company},
             {u"SESI"_s, Session.SessionID},
             {u"PROG"_s, Session.Program},
             {u"TEXTO"_s, (u"<b>"_s + Code + u":</b>  "_s + Message).left(LogLineLength)}});
}

int RunPayslips(TSqlConnection& Db, const TSessionPolicy& Policy, const TRemoteArray& In, Variant& Out, Variant& Msg) {
    Policy.CheckExecute();
    const TRunParams params = ReadParams(In);
    return TRun(Db, Policy, params).Execute(Out, Msg);
}
