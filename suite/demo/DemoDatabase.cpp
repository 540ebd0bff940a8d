/*
 * Fills a database with invented companies, users, employees, contracts and payroll figures.
 * GenerateDemoDatabase creates the schema and then, in one transaction, empties or refuses a
 * filled database and lets TDemoWriter write the rows. The writer goes from the general tables to
 * the detailed ones; Employee leaves its contracts in FContracts, from which Figures later derives
 * the payrolls. The random choices come from one seeded generator, so the same seed, month and
 * number of employees repeat them, and adding, removing or moving a draw changes those after it.
 */
#include "suite/demo/DemoDatabase.h"

#include "platform/rtl/Exceptions.h"
#include "suite/appserver/Passwords.h"
#include "suite/appserver/Schema.h"

#include "platform/rtl/DateUtils.h"

#include <QStringList>
#include <cmath>
#include <random>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Used for the stored SMMLV variable, for the salary of second contracts and, doubled, as the
// salary limit for the transport aid, so these move together.
constexpr double MinimumWage = 1300000;
constexpr double TransportAid = 162000;
// Months of history before the demo month. Figures walks them, and Employee uses the number to
// place hiring dates before the oldest one.
constexpr int AccumulatedMonths = 6;

// Concept codes of the demo; the names and kinds are in the concept table.
enum TConcept {
    // Codes 1 to 7 are the earnings, kind "I" in the table below, and those from 101 the
    // deductions, kind "D".
    Salary = 1,
    Transport = 2,
    Overtime = 3,
    Bonus = 4,
    ServicePremium = 5,
    Holidays = 6,
    ExtraPremium = 7,
    Health = 101,
    Pension = 102,
    Loan = 103,
    Fund = 104,
    Withholding = 105,
};

struct TConceptDef {
    int Code;
    const char* Name;
    const char* Kind;
};

// Written once for each company by CodeLists. A code added to the enum needs a row here too, or
// its figures refer to a concept without a name.
const TConceptDef Concepts[] = {
    {Salary, "SUELDO BASICO", "I"},           {Transport, "AUXILIO DE TRANSPORTE", "I"},
    {Overtime, "HORAS EXTRAS DIURNAS", "I"},  {Bonus, "BONIFICACION", "I"},
    {ServicePremium, "PRIMA DE SERVICIOS", "I"}, {Holidays, "VACACIONES DISFRUTADAS", "I"},
    {ExtraPremium, "PRIMA EXTRALEGAL", "I"},  {Health, "APORTE SALUD", "D"},
    {Pension, "APORTE PENSION", "D"},         {Loan, "PRESTAMO EMPRESA", "D"},
    {Fund, "FONDO DE EMPLEADOS", "D"},        {Withholding, "RETENCION EN LA FUENTE", "D"},
};

// Names are drawn by index over the array's size, so adding, removing or reordering entries
// changes the people a given seed produces.
const char* const FirstNames[] = {"Ana María", "Carlos", "Luisa", "Jorge", "Marta", "Andrés", "Paola",   "Julián",
                                  "Diana",     "Felipe", "Sofía", "Mateo", "Elena", "Óscar",  "Natalia", "Iván"};
const char* const Surnames[] = {"Gómez",  "Rodríguez", "López",  "Martínez", "Pérez", "Castaño", "Ramírez",
                                "Suárez", "Moreno",    "Ospina", "Vargas",   "Núñez", "Herrera", "Zapata"};
// The amounts fall on both sides of the limits used further down: the first three, up to 2600000,
// receive the transport aid, the last two, above 4000000, have tax withheld, and only 7200000
// passes the 6000000 that makes the salary type "IN".
const double Salaries[] = {1300000, 1650000, 2100000, 2800000, 3500000, 4800000, 7200000};

struct TCompany {
    int Code;
    const char* Initials;
    const char* Name;
    double Nit;
};
// The codes 1 to 3 are repeated in CompanyOf, in the users' company lists and in the variables, so
// a change here must be made there too. Numbering works on the first entry.
const TCompany Companies[] = {
    {1, "VDEMO", "VELKOR DEMO S.A.", 900123456},
    {2, "CANDI", "COMERCIAL ANDINA LTDA.", 800987654},
    {3, "SCARI", "SERVICIOS DEL CARIBE S.A.S.", 901555777},
};

// Plain ASCII for mail addresses: accents dropped, blanks removed, lower case.
QString MailPart(const QString& Text) {
    // Form D splits an accented letter into its base letter and a combining mark; the mark is not
    // a letter and is dropped along with blanks. "Ana María" becomes "anamaria" and "Núñez"
    // becomes "nunez".
    QString out;
    for (const QChar c : Text.normalized(QString::NormalizationForm_D))
        if (c.isLetter() && c.unicode() < 128) out += c.toLower();
    return out;
}

// An invalid date is stored as null, which is how a contract without a retirement date reaches the
// database.
Variant Day(const QDate& Date) {
    return Date.isValid() ? Variant::FromDate(EncodeDate(Date.year(), Date.month(), Date.day())) : Null();
}

// What Figures needs to know of a contract after its row is written. Salary and Fixed1 are monthly
// amounts even for a fortnightly class; Normal takes the share of the period.
struct TContract {
    int Company;
    double Employee;
    QString Number;
    double Salary;
    // Zero when there is none; otherwise it is paid in each normal payroll under the Bonus
    // concept.
    double Fixed1;
    int PayrollClass;  // 1 monthly, 2 fortnightly
    QDate Hired;
    QDate Retired;  // null while active
    bool Loan;
};

// Holds references to the connection and the options, so both must outlive it. Write is meant for
// one run on empty tables, since its codes and counters start from the same values each time.
class TDemoWriter {
public:
    TDemoWriter(TSqlConnection& Connection, const TDemoOptions& Options)
        : C(Connection), O(Options), R(Options.Seed) {
        // Without a valid month the current one is used, so such a run depends on the day it is
        // made. The date is moved to the first of the month, which lets addMonths step back
        // without shortening the day.
        const QDate month = Options.Month.isValid() ? Options.Month : QDate::currentDate();
        FMonth = QDate(month.year(), month.month(), 1);
        FStamp = Variant::FromDate(EncodeDateTime(FMonth.year(), FMonth.month(), 1, 8, 0, 0, 0));
    }

    // Companies and lists come before the rows that use their codes. The steps before Employee
    // draw no random numbers, and Figures starts only when all the contracts are written, so
    // another number of employees also changes the draws of the figures.
    TDemoSummary Write() {
        CompaniesAndProgram();
        Numbering();
        Places();
        Users();
        for (const TCompany& company : Companies) CodeLists(company.Code);
        for (int k = 0; k < O.Employees; ++k) Employee(k);
        for (const TContract& contract : FContracts) Figures(contract);
        return FSummary;
    }

private:
    // Gives 0 to Count - 1; Count must be above zero. The standard fixes the sequence of
    // mt19937_64 but not that of its distributions, so the plain remainder keeps a seed's data
    // equal across standard libraries.
    int Pick(int Count) { return static_cast<int>(R() % static_cast<quint64>(Count)); }
    // True about once in OneIn calls. It uses up one draw whatever the answer.
    bool Chance(int OneIn) { return Pick(OneIn) == 0; }

    // Builds the statement from the parameters' names: COD_PAIS and NOM_PAIS give "(COD_PAIS,
    // NOM_PAIS) VALUES (:COD_PAIS, :NOM_PAIS)". Table must be a name listed in SuiteTables(),
    // because its definition decides whether audit columns are added.
    void Insert(const char* Table, TSqlParams Values) {
        const auto& tables = SuiteTables();
        const auto table = std::find_if(tables.begin(), tables.end(), [&](const TTableDef& t) {
            return qstrcmp(t.Name, Table) == 0;
        });
        // ACT_USUA stands for the whole audit set: a table that has it must have ACT_HORA and
        // ACT_ESTA as well. Callers therefore leave the three out of their values.
        const bool audited = std::any_of(table->Columns.begin(), table->Columns.end(), [](const TColumnDef& c) {
            return qstrcmp(c.Name, "ACT_USUA") == 0;
        });
        if (audited) {
            Values.push_back({u"ACT_USUA"_s, u"DEMO"_s});
            Values.push_back({u"ACT_HORA"_s, FStamp});
            Values.push_back({u"ACT_ESTA"_s, u"A"_s});
        }
        QStringList names, markers;
        for (const TSqlParam& p : Values) {
            names << p.Name;
            markers << u":"_s + p.Name;
        }
        C.Exec(u"INSERT INTO "_s + QLatin1StringView(Table) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s +
                   markers.join(u", "_s) + u")"_s,
               Values);
    }

    void CompaniesAndProgram() {
        for (const TCompany& c : Companies) {
            // Mail server columns stay null unless asked for: the demo sends no mail by default.
            TSqlParams row{{u"COD_EMPR"_s, c.Code},
                           {u"INI_EMPR"_s, QString::fromUtf8(c.Initials)},
                           {u"NOM_EMPR"_s, QString::fromUtf8(c.Name)},
                           {u"NIT_EMPR"_s, c.Nit},
                           {u"PAI_EMPR"_s, 1},
                           {u"COD_LANG"_s, 1},
                           {u"EMP_DEFA"_s, c.Code == 1 ? u"S"_s : u"N"_s}};
            // The mail columns are added together, so a company has either the full mail set-up or
            // none of it.
            if (!O.MailHost.isEmpty())
                row.insert(row.end(), {{u"SER_CORR"_s, O.MailHost},
                                       {u"PUE_RTOC"_s, O.MailPort},
                                       {u"USA_ETLS"_s, u"S"_s},
                                       {u"USA_GMAI"_s, u"S"_s},
                                       {u"VER_TLSS"_s, 2}});
            Insert("GN_EMPRE", std::move(row));
            ++FSummary.Companies;
        }
        if (!O.TranslationURL.isEmpty())
            Insert("GN_WEBSE", {{u"COD_WEBS"_s, 1}, {u"TIP_SERV"_s, u"EML"_s}, {u"WES_URLU"_s, O.TranslationURL},
                                {u"DES_WEBS"_s, u"Servicio de traducción"_s}});
        Insert("GN_PROGR", {{u"COD_PROG"_s, u"VNmVolan"_s}, {u"NOM_PROG"_s, u"Reporte Desprendibles Nómina"_s}});
        Insert("GN_DMARC", {{u"COD_PROG"_s, u"VNmVolan"_s}, {u"COD_VARI"_s, u"SMMLV"_s}});
        Insert("GN_DMARC", {{u"COD_PROG"_s, u"VNmVolan"_s}, {u"COD_VARI"_s, u"AUXTRANS"_s}});
        // Values are stored as text. The 'f' format with no decimals writes "1300000", where the
        // default format of QString::number would write "1.3e+06".
        Insert("GN_MARCV", {{u"EMP_VARI"_s, 0}, {u"PAI_VARI"_s, 1}, {u"COD_VARI"_s, u"SMMLV"_s},
                            {u"DES_VARI"_s, u"Salario mínimo mensual legal vigente"_s},
                            {u"VAL_VARI"_s, QString::number(MinimumWage, 'f', 0)}});
        // Company or country 0: every one; the second company has a transport aid of its own too.
        Insert("GN_MARCV", {{u"EMP_VARI"_s, 0}, {u"PAI_VARI"_s, 0}, {u"COD_VARI"_s, u"AUXTRANS"_s},
                            {u"DES_VARI"_s, u"Auxilio de transporte mensual"_s},
                            {u"VAL_VARI"_s, QString::number(TransportAid, 'f', 0)}});
        // The row of company 2 holds 162000 + 38000 = 200000.
        Insert("GN_MARCV", {{u"EMP_VARI"_s, 2}, {u"PAI_VARI"_s, 1}, {u"COD_VARI"_s, u"AUXTRANS"_s},
                            {u"DES_VARI"_s, u"Auxilio de transporte pactado en convención"_s},
                            {u"VAL_VARI"_s, QString::number(TransportAid + 38000, 'f', 0)}});
    }

    // Documents of the first company: 1 yearly, 2 monthly (this month's counter, last month's at
    // its maximum, the month before beyond it), 3 a running counter, 4 numbered by hand.
    void Numbering() {
        const int company = Companies[0].Code;
        const struct {
            int Document;
            const char* Name;
            const char* Line;
            int Counter;
            // "A" is a yearly counter, "M" a monthly one and "P" a running one; a null marks the
            // document numbered by hand, which gets no counter row.
            const char* Period;
        } documents[] = {
            {1, "Comprobante de egreso", "S", 1, "A"},
            {2, "Nota de contabilidad", "S", 2, "M"},
            {3, "Recibo de caja", "S", 3, "P"},
            {4, "Acta de revisión", "N", 0, nullptr},
        };
        // Counter 0 becomes a null COD_CONS. In GN_CONSE only the running counter 3 starts with a
        // number, 125; the yearly and monthly ones keep 0 there and their numbers in GN_PERCO.
        for (const auto& d : documents) {
            Insert("GN_DOCUM", {{u"COD_EMPR"_s, company},
                                {u"COD_DOCU"_s, d.Document},
                                {u"DES_DOCU"_s, QString::fromUtf8(d.Name)},
                                {u"CON_LINE"_s, QString::fromLatin1(d.Line)},
                                {u"COD_CONS"_s, d.Counter ? Variant(d.Counter) : Null()}});
            if (d.Period)
                Insert("GN_CONSE", {{u"COD_EMPR"_s, company},
                                    {u"COD_CONS"_s, d.Counter},
                                    {u"DES_CONS"_s, QString::fromUtf8(d.Name)},
                                    {u"PER_CONS"_s, QString::fromLatin1(d.Period)},
                                    {u"NUM_CONS"_s, d.Counter == 3 ? 125 : 0}});
        }
        // Writes one period of a counter. A yearly counter has month 0, so its key is the year
        // alone.
        auto period = [&](int Counter, const QDate& Month, bool Monthly, int Number, int Maximum) {
            Insert("GN_PERCO", {{u"COD_EMPR"_s, company},
                                {u"COD_CONS"_s, Counter},
                                {u"ANO_PERI"_s, Month.year()},
                                {u"MES_PERI"_s, Monthly ? Month.month() : 0},
                                {u"NUM_CONS"_s, Number},
                                {u"MAX_CONS"_s, Maximum}});
        };
        period(1, FMonth, false, 41, 9999);
        period(2, FMonth, true, 7, 500);
        // The year is taken from the shifted date, so for a January demo month this row belongs to
        // December of the year before.
        period(2, FMonth.addMonths(-1), true, 500, 500);
        period(2, FMonth.addMonths(-2), true, 501, 500);
    }

    void Places() {
        Insert("GN_PAISE", {{u"COD_PAIS"_s, 1}, {u"NOM_PAIS"_s, u"COLOMBIA"_s}, {u"ABR_PAIS"_s, u"COL"_s},
                            {u"IND_PAIS"_s, 57}, {u"COD_MONE"_s, 1}});
        // Codes left at 0 tell the level of a row: (11, 0, 0) is a department, (11, 1, 0) a
        // municipality and (11, 1, 1) a locality. The server's DiviPol looks the names up in this
        // form.
        const struct {
            int Dpto, Mpio, Loca;
            const char* Name;
        } places[] = {{11, 0, 0, "BOGOTA D.C."},  {11, 1, 0, "BOGOTA"},    {11, 1, 1, "CHAPINERO"},
                      {5, 0, 0, "ANTIOQUIA"},     {5, 1, 0, "MEDELLIN"},   {5, 88, 0, "BELLO"},
                      {76, 0, 0, "VALLE DEL CAUCA"}, {76, 1, 0, "CALI"}};
        for (const auto& p : places)
            Insert("GN_DIVIP", {{u"COD_PAIS"_s, 1}, {u"COD_DPTO"_s, p.Dpto}, {u"COD_MPIO"_s, p.Mpio},
                                {u"COD_LOCA"_s, p.Loca}, {u"NOM_MPIO"_s, QString::fromUtf8(p.Name)}});
    }

    void Users() {
        // The rows cover the cases a login can meet: several companies, a blocked user, a user
        // without companies and users without a mailbox. Each entry in Companies becomes a
        // GN_UEMPR row with the same Rights text, so an empty list writes none.
        const struct {
            const char* Code;
            const char* Name;
            const char* Type;
            bool Blocked;
            const char* Mailbox;
            QList<int> Companies;
            const char* Rights;
        } users[] = {
            {"NOMINA", "Laura Pérez (Nómina)", "C", false, "nomina@example.com", {1, 2}, "SSNNNNNNN"},
            {"JEFE", "Andrés Ospina (Jefe de Personal)", "D", false, "jefe@example.com", {1, 2, 3}, "SSSNNNNNN"},
            {"AUDITOR", "Marta Suárez (Auditoría)", "A", false, nullptr, {1, 2}, "SNNNNNNNN"},
            {"BLOQUEO", "Usuario Bloqueado", "C", true, nullptr, {1}, "SSNNNNNNN"},
            {"SINEMPR", "Usuario Sin Empresas", "C", false, nullptr, {}, ""},
        };
        // One hash for all: the demo users share the demo password.
        const Variant password = O.Password.isEmpty() ? Null() : Variant(HashPassword(O.Password));
        // An empty demo password leaves CLA_USUA null for each user.
        for (const auto& u : users) {
            Insert("GN_USUAR", {{u"COD_USUA"_s, QString::fromUtf8(u.Code)},
                                {u"CLA_USUA"_s, password},
                                {u"NOM_USUA"_s, QString::fromUtf8(u.Name)},
                                {u"TIP_USUA"_s, QString::fromUtf8(u.Type)},
                                {u"IND_BLOQ"_s, u.Blocked ? u"S"_s : u"N"_s},
                                {u"USU_MBOX"_s, u.Mailbox ? Variant(QString::fromUtf8(u.Mailbox)) : Null()},
                                {u"COD_LANG"_s, 1}});
            for (int company : u.Companies)
                Insert("GN_UEMPR", {{u"COD_USUA"_s, QString::fromUtf8(u.Code)},
                                    {u"COD_EMPR"_s, company},
                                    {u"PER_USUA"_s, QString::fromUtf8(u.Rights)}});
        }
    }

    // The code is a Variant so that text codes such as "001", whose leading zeros matter, and
    // numeric ones such as 10 go through the same insert.
    void CodeList(const char* Table, int Company, const char* CodeColumn, const char* NameColumn,
                  const std::vector<std::pair<Variant, const char*>>& Rows) {
        for (const auto& [code, name] : Rows)
            Insert(Table, {{u"COD_EMPR"_s, Company},
                           {QString::fromLatin1(CodeColumn), code},
                           {QString::fromLatin1(NameColumn), QString::fromUtf8(name)}});
    }

    // Each company gets the same lists. Contract draws its sites, positions, cost centres,
    // dependencies, areas and banks from its own copies of these codes, so a code removed here
    // must be removed there as well.
    void CodeLists(int Company) {
        CodeList("NM_CAREL", Company, "COD_CARE", "NOM_CARE",
                 {{u"001"_s, "SEDE PRINCIPAL"}, {u"002"_s, "PLANTA NORTE"}, {u"003"_s, "OFICINA CENTRO"}});
        CodeList("NM_CARGO", Company, "COD_CARG", "NOM_CARG",
                 {{u"AUXNOM"_s, "AUXILIAR DE NOMINA"}, {u"ANALIS"_s, "ANALISTA"}, {u"OPERAR"_s, "OPERARIO"},
                  {u"VENDED"_s, "VENDEDOR"}, {u"CONTAD"_s, "CONTADOR"}, {u"GERENT"_s, "GERENTE"}});
        CodeList("NM_CCOST", Company, "COD_CCOS", "NOM_CCOS",
                 {{10, "ADMINISTRACION"}, {20, "PRODUCCION"}, {30, "VENTAS"}});
        CodeList("NM_CENPA", Company, "COD_CENP", "NOM_CENP", {{1, "BOGOTA"}, {2, "MEDELLIN"}});
        CodeList("NM_DEPEN", Company, "RMT_NIVE", "NOM_NIVE",
                 {{100, "GERENCIA"}, {110, "RECURSOS HUMANOS"}, {120, "FINANZAS"}, {200, "OPERACIONES"}});
        CodeList("NM_AREAS", Company, "COD_AREA", "NOM_AREA", {{1, "ADMINISTRATIVA"}, {2, "OPERATIVA"}, {3, "COMERCIAL"}});
        const struct {
            int Code;
            const char* Name;
            const char* Kind;
        } entities[] = {{7, "BANCO ANDINO DEMO", "BAN"}, {13, "BANCO COSTA DEMO", "BAN"},
                        {51, "BANCO CAFETERO DEMO", "BAN"}, {60, "CORPORACION AHORRO DEMO", "COR"}};
        for (const auto& e : entities)
            Insert("NM_ENTID", {{u"COD_EMPR"_s, Company}, {u"COD_ENTI"_s, e.Code}, {u"COD_SUCU"_s, 0},
                                {u"NOM_ENTI"_s, QString::fromUtf8(e.Name)}, {u"TIP_ENTI"_s, QString::fromUtf8(e.Kind)}});
        for (const TConceptDef& c : Concepts)
            Insert("NM_CONCE", {{u"COD_EMPR"_s, Company}, {u"COD_CONC"_s, c.Code},
                                {u"NOM_CONC"_s, QString::fromUtf8(c.Name)}, {u"TIP_CONC"_s, QString::fromUtf8(c.Kind)}});
    }

    // By k modulo 4: remainders 0 and 1 go to company 1, 2 to company 2 and 3 to company 3, so
    // company 1 holds about half of the employees.
    static int CompanyOf(int k) { return k % 4 < 2 ? 1 : k % 4 == 2 ? 2 : 3; }

    // Writes one employee with one or two contracts. The special cases hang on remainders of k and
    // not on draws, so they appear at the same positions whatever the seed.
    void Employee(int k) {
        const int company = CompanyOf(k);
        // Steps of 1000 with at most 996 added keep the codes distinct: employee 0 lies between
        // 10000000 and 10000996, employee 1 starts at 10001000.
        const double code = 10000000.0 + k * 1000 + Pick(997);
        const QString first = QString::fromUtf8(FirstNames[Pick(std::size(FirstNames))]);
        const QString surname = QString::fromUtf8(Surnames[Pick(std::size(Surnames))]);
        const QString last = surname + u" "_s + QString::fromUtf8(Surnames[Pick(std::size(Surnames))]);
        const int born = 1965 + Pick(35);
        const int bornMonth = 1 + Pick(12);
        // Days stop at 28 so that the date is valid in any month, February included.
        const QDate birth(born, bornMonth, 1 + Pick(28));
        // Every tenth employee has no address, every tenth an empty one.
        Variant mail = MailPart(first) + u"."_s + MailPart(surname) + QString::number(k) + u"@example.com"_s;
        // In the other addresses the k before the @ keeps two people of the same name apart.
        if (k % 10 == 3) mail = Null();
        if (k % 10 == 7) mail = u""_s;
        // COD_INTE is k + 1 padded to five digits, so k = 0 gives E00001.
        Insert("BI_EMPLE", {{u"COD_EMPR"_s, company},
                            {u"COD_EMPL"_s, code},
                            {u"NOM_EMPL"_s, first},
                            {u"APE_EMPL"_s, last},
                            {u"COD_INTE"_s, u"E%1"_s.arg(k + 1, 5, 10, QChar(u'0'))},
                            {u"TIP_DOCU"_s, u"CC"_s},
                            {u"SEX_EMPL"_s, Chance(2) ? u"F"_s : u"M"_s},
                            {u"NAC_IONA"_s, u"COL"_s},
                            {u"FEC_NACI"_s, Day(birth)},
                            {u"EST_CIVI"_s, Chance(2) ? u"S"_s : u"C"_s},
                            {u"BOX_MAIL"_s, mail}});
        ++FSummary.Employees;

        // A braced list is evaluated from left to right, so these draws keep a fixed order. The
        // latest hiring date is 30 * 7 = 210 days before the demo month, earlier than the six
        // accumulated months, which span at most 184 days.
        TContract contract{company, code, QString::number(k + 1), Salaries[Pick(std::size(Salaries))],
                           Chance(3) ? 150000.0 : 0.0, Chance(3) ? 2 : 1,
                           FMonth.addDays(-30 * (AccumulatedMonths + 1) - Pick(2000)), QDate(), k % 6 == 1};
        // For a June demo month this is 31 March: the March payroll is still paid and the later
        // ones are not.
        if (k % 12 == 5) contract.Retired = FMonth.addMonths(-2).addDays(-1);  // left two months ago
        // Such a contract is stored as active but gets no figures, because each payroll date lies
        // before its hiring.
        if (k % 13 == 6) contract.Hired = FMonth.addMonths(1);                 // starts next month
        Contract(contract, k);
        // Some employees hold a second contract, numbered after the first ("12A").
        if (k % 9 == 2) {
            // FContracts already holds a copy of the first contract, so changing this one does not
            // alter it. The retirement is cleared too: with k = 29, contract 30 has ended while
            // 30A is active.
            contract.Number += u"A"_s;
            contract.Salary = MinimumWage;
            contract.Fixed1 = 0;
            contract.Retired = QDate();
            contract.Loan = false;
            Contract(contract, k);
        }
    }

    // Writes the contract's row and keeps a copy for Figures. A second contract comes with the
    // same k and so has the same payment form as the first.
    void Contract(const TContract& c, int k) {
        // Every ten contracts hold each payment form at least once.
        const char* const forms[] = {"G", "G", "E", "G", "G", "D", "G", "E", "G", "C"};
        const QString form = QString::fromLatin1(forms[k % std::size(forms)]);
        const int entities[] = {7, 13, 51, 60};
        const QString sites[] = {u"001"_s, u"002"_s, u"003"_s};
        const QString positions[] = {u"AUXNOM"_s, u"ANALIS"_s, u"OPERAR"_s, u"VENDED"_s, u"CONTAD"_s, u"GERENT"_s};
        const int dependencies[] = {100, 110, 120, 200};
        // The dependency fills three columns: COD_NIV3 and RMT_NIVE hold it whole, and COD_NIV2
        // its integer division by 100, so 110 gives 1 and 200 gives 2.
        const int dependency = dependencies[Pick(std::size(dependencies))];
        QString account;
        // Eleven digits are drawn for each contract, but the account and the bank are stored only
        // for payment form "G"; the other forms leave both null.
        for (int i = 0; i < 11; ++i) account += QChar(u'0' + Pick(10));
        Insert("NM_CONTR", {{u"COD_EMPR"_s, c.Company},
                            {u"COD_EMPL"_s, c.Employee},
                            {u"NRO_CONT"_s, c.Number},
                            {u"IND_ACTI"_s, c.Retired.isValid() ? u"I"_s : u"A"_s},
                            {u"COD_TNOM"_s, c.PayrollClass},
                            {u"COD_CCOS"_s, 10 * (1 + Pick(3))},
                            {u"COD_CENP"_s, 1 + Pick(2)},
                            {u"COD_GPRO"_s, 1},
                            {u"SUE_BASI"_s, c.Salary},
                            {u"CON_FIJ1"_s, c.Fixed1},
                            {u"CON_FIJ2"_s, 0.0},
                            {u"CON_FIJ3"_s, 0.0},
                            {u"COD_CARG"_s, positions[Pick(std::size(positions))]},
                            {u"COD_NIV1"_s, 1},
                            {u"COD_NIV2"_s, dependency / 100},
                            {u"COD_NIV3"_s, dependency},
                            {u"COD_NIV4"_s, 0},
                            {u"COD_NIV5"_s, 0},
                            {u"COD_NIV6"_s, 0},
                            {u"COD_NIV7"_s, 0},
                            {u"RMT_NIVE"_s, dependency},
                            // every eleventh contract has no work site
                            {u"COD_CARE"_s, k % 11 == 4 ? Null() : Variant(sites[Pick(std::size(sites))])},
                            {u"COD_AREA"_s, 1 + Pick(3)},
                            {u"TIP_CONT"_s, Chance(3) ? u"TF"_s : u"TI"_s},
                            {u"TIP_SALA"_s, c.Salary > 6000000 ? u"IN"_s : u"OR"_s},
                            {u"FOR_PAGO"_s, form},
                            {u"COD_ARBO"_s, 1},
                            {u"IDE_ARBO"_s, u"ARB01"_s},
                            {u"FEC_INGR"_s, Day(c.Hired)},
                            {u"FEC_RETI"_s, Day(c.Retired)},
                            {u"COD_ENTI"_s, form == u"G"_s ? Variant(entities[Pick(3)]) : Null()},
                            {u"NRO_CUEN"_s, form == u"G"_s ? Variant(account) : Null()}});
        // Figures reads this list after all the employees are written.
        FContracts.push_back(c);
        ++FSummary.Contracts;
    }

    // Writes one concept of one payroll to NM_PRENO or NM_ACUMU, which share these columns.
    // Amounts are rounded to whole units here, so callers pass them unrounded.
    void Figure(const char* Table, const TContract& c, const QString& Type, const QDate& Date, int Concept, int Quantity,
                double Value, double Balance = 0) {
        Insert(Table, {{u"COD_EMPR"_s, c.Company},
                       {u"COD_EMPL"_s, c.Employee},
                       {u"NRO_CONT"_s, c.Number},
                       {u"TIP_NOMI"_s, Type},
                       {u"FEC_LIQU"_s, Day(Date)},
                       {u"COD_CONC"_s, Concept},
                       {u"CAN_CONC"_s, Quantity},
                       {u"VAL_CONC"_s, std::round(Value)},
                       {u"SAL_CONC"_s, std::round(Balance)}});
        ++FSummary.Figures;
    }

    // One normal payroll: salary, transport aid, overtime and the deductions of the period.
    void Normal(const char* Table, const TContract& c, const QDate& Date, double Share, int MonthIndex) {
        // Share is 1 for a full month and 0.5 for a fortnight. This sum is the base of health,
        // pension and fund, without transport aid or overtime: 2100000 plus 150000 fixed gives
        // 1125000 for a fortnight, and 4 percent of it is 45000.
        const double salary = c.Salary * Share + c.Fixed1 * Share;
        Figure(Table, c, u"N"_s, Date, Salary, static_cast<int>(30 * Share), c.Salary * Share);
        if (c.Fixed1 > 0) Figure(Table, c, u"N"_s, Date, Bonus, 0, c.Fixed1 * Share);
        // The limit is compared with the full monthly salary, not with the period's share; a
        // fortnight then pays 81000.
        if (c.Salary <= 2 * MinimumWage) Figure(Table, c, u"N"_s, Date, Transport, 0, TransportAid * Share);
        if (Chance(3)) {
            const int hours = 1 + Pick(12);
            // An hour is worth a 240th of the monthly salary, paid at 1.25 times: 7 hours on
            // 1300000 come to 47395.83, stored as 47396.
            Figure(Table, c, u"N"_s, Date, Overtime, hours, c.Salary / 240 * 1.25 * hours);
        }
        Figure(Table, c, u"N"_s, Date, Health, 0, salary * 0.04);
        Figure(Table, c, u"N"_s, Date, Pension, 0, salary * 0.04);
        // A loan of 2.4 million paid back at 150 thousand a month.
        const double owed = 2400000 - 150000.0 * MonthIndex;
        // MonthIndex counts from the oldest month: at 0 the balance after payment is 2250000, and
        // in the demo month, at 6, it is 1350000. The test on owed would end the loan at index 16
        // if the history were made that long.
        if (c.Loan && owed > 0) Figure(Table, c, u"N"_s, Date, Loan, 0, 150000 * Share, owed - 150000);
        if (Chance(4)) Figure(Table, c, u"N"_s, Date, Fund, 0, salary * 0.02);
        // Five percent of the part above 4000000: a salary of 4800000 has 40000 withheld in a full
        // month.
        if (c.Salary > 4000000) Figure(Table, c, u"N"_s, Date, Withholding, 0, (c.Salary - 4000000) * 0.05 * Share);
    }

    // Both ends count: the hiring day and the retirement day are worked, and a null retirement
    // date means no end.
    bool Working(const TContract& c, const QDate& Date) const {
        return c.Hired <= Date && (!c.Retired.isValid() || Date <= c.Retired);
    }

    // Payrolls of the months before the demo month go to the accumulated table, the month's own to
    // the pre-payroll.
    void Figures(const TContract& c) {
        for (int index = 0; index <= AccumulatedMonths; ++index) {
            // Index 0 is the oldest month and index 6 the demo month itself.
            const QDate first = FMonth.addMonths(index - AccumulatedMonths);
            const QDate last = first.addDays(first.daysInMonth() - 1);
            const char* table = index == AccumulatedMonths ? "NM_PRENO" : "NM_ACUMU";
            if (c.PayrollClass == 2) {
                // The 15th and the last day are tested one by one, so a contract that begins or
                // ends between them gets only the fortnight it worked.
                for (const QDate& d : {first.addDays(14), last})
                    if (Working(c, d)) Normal(table, c, d, 0.5, index);
            } else if (Working(c, last)) {
                // A monthly contract is paid if it is in force on the last day. Retirement dates
                // set by Employee are month ends, so the month of leaving is still paid in full.
                Normal(table, c, last, 1, index);
            }
            const QDate twentieth = first.addDays(19);
            // The extra payments of the month depend on the 20th, even the holidays dated the
            // 10th, and a contract not in force that day draws no random numbers for them.
            if (!Working(c, twentieth)) continue;
            // About one month in five brings a bonus of 50000 to 300000 in steps of 50000.
            if (Chance(5)) Figure(table, c, u"E"_s, twentieth, Bonus, 0, 50000.0 * (1 + Pick(6)));
            // Seven months in a row include June or December whatever the demo month, so a
            // contract in force throughout has at least one service premium of half a salary.
            if (first.month() == 6 || first.month() == 12)
                Figure(table, c, u"P"_s, twentieth, ServicePremium, 15, c.Salary / 2);
            if (first.month() == 12 && c.Company == 1)
                Figure(table, c, u"X"_s, twentieth, ExtraPremium, 0, c.Salary * 0.3);
            if (Chance(15)) Figure(table, c, u"V"_s, first.addDays(9), Holidays, 15, c.Salary / 2);
        }
    }

    TSqlConnection& C;
    const TDemoOptions& O;
    // The single source of randomness; a second generator or a reseed would break the repeatable
    // order of draws.
    std::mt19937_64 R;
    QDate FMonth;
    // Audit time of the written rows: eight in the morning on the first of the demo month, not the
    // clock's time, so repeated runs agree.
    Variant FStamp;
    std::vector<TContract> FContracts;
    TDemoSummary FSummary;
};

// Goes through the tables from last to first, so rows of later tables are deleted before those of
// earlier ones they may refer to. Without Replace it changes nothing and throws at the first table
// that has a row.
void EmptyOrRefuse(TSqlConnection& Connection, bool Replace) {
    for (auto table = SuiteTables().rbegin(); table != SuiteTables().rend(); ++table) {
        const QString name = QLatin1StringView(table->Name);
        if (Replace)
            Connection.Exec(u"DELETE FROM "_s + name);
        else if (!Connection.Query(u"SELECT 1 FROM "_s + name + u" LIMIT 1"_s).Rows.empty())
            throw EDatabaseError(u"The database already holds data (table "_s + name +
                                 u"); use the replace option to empty it first"_s);
    }
}

}  // namespace

TDemoSummary GenerateDemoDatabase(TSqlConnection& Connection, const TDemoOptions& Options) {
    // Checked before the database is touched. Zero is accepted and gives companies, users and
    // lists without employees.
    if (Options.Employees < 0) throw EDatabaseError(u"The number of employees cannot be negative"_s);
    // Runs before the transaction starts, so the rollback below is not what undoes the schema if
    // the run is refused.
    CreateSchema(Connection);
    Connection.StartTransaction();
    try {
        // Inside the transaction on purpose of the rollback: if writing fails after a replace, the
        // deleted rows come back.
        EmptyOrRefuse(Connection, Options.Replace);
        const TDemoSummary summary = TDemoWriter(Connection, Options).Write();
        Connection.Commit();
        return summary;
    } catch (...) {
        // A failed Commit ends here too. The bare throw passes the original exception on, so the
        // caller learns why the run failed and gets no summary.
        Connection.Rollback();
        throw;
    }
}
