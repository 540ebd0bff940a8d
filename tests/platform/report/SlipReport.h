/*
 * Feeds a slip report from sample data and handles its print events. ReadSlipHostText creates the
 * host and its components from a template, sets the period and calls Fill, which loads two
 * datasets and remembers which concept rows belong to which employee. While printing, the master
 * band handler narrows the concepts to the current employee and clears the totals, the detail
 * handler adds each concept to them, and the footer handler publishes them as report variables.
 * The totals are therefore right only when the handlers run in that order for each employee.
 */
#pragma once
// A slip-like report from a template resource: the owner's handlers fill the earned, deducted
// and balance columns, keep the totals and move the footer under room for 18 lines.
#include "MemDataset.h"
#include "SampleSlip.h"

#include "platform/report/ReportEngine.h"

// The report calls back into this object by handler name, so the handlers must stay Q_INVOKABLE
// and keep the names the template uses. The components they work on belong to the host and are
// looked up by name on each use.
class TSlipHost : public vcl::TComponent {
    Q_OBJECT
public:
    explicit TSlipHost(vcl::TComponent* AOwner = nullptr) : vcl::TComponent(AOwner) {}

    // Read at the moment the report asks for a variable, so these can still be changed after the
    // host is built and before the report is run.
    bool NoSalary = false;
    bool OnePerSheet = false;
    QString Period;

    // Both lookups give null when the name is absent or has another class. The handlers and Fill
    // use the result directly, so the template must declare these components.
    vcl::TfrxReport* Report() const { return qobject_cast<vcl::TfrxReport*>(FindComponent(QStringLiteral("frxDesprendible"))); }
    TMemDataset* Data(const QString& Name) const { return qobject_cast<TMemDataset*>(FindComponent(Name)); }

    // Other names leave Value untouched.
    Q_INVOKABLE void frxDesprendibleGetValue(const QString& VarName, vcl::Variant& Value) {
        if (VarName == QStringLiteral("gStFecha"))
            Value = Period;
        else if (VarName == QStringLiteral("gBoNoSal"))
            Value = NoSalary;
        else if (VarName == QStringLiteral("gBoPorHoja"))
            Value = OnePerSheet;
    }
    Q_INVOKABLE void Page1OnBeforePrint(QObject*) {
        Report()->Find<vcl::TfrxMasterData>(QStringLiteral("MasterData1"))
            ->SetStartNewPage(Report()->Variable(QStringLiteral("gBoPorHoja")).AsBoolean());
    }
    // Starts an employee: picks the concept rows, zeroes the line count and the totals, and shows
    // or blanks the salary.
    Q_INVOKABLE void MasterData1OnBeforePrint(QObject*) {
        // The scroll of the employees' dataset filters the concepts to the employee.
        const auto range = FRanges.value(Report()->FieldValue(QStringLiteral("TblDatos"), QStringLiteral("COD_EMPL")).AsInteger());
        // The pair holds the first row and the one after the last, as stored by Fill. An unknown
        // code gives the default pair 0, 0.
        Data(QStringLiteral("TblConceptos"))->SetRange(range.first, range.second);
        gInContador = 0;
        gExDevengado = gExDeducido = gExPagoEmpl = 0;
        const bool noSalary = Report()->Variable(QStringLiteral("gBoNoSal")).AsBoolean();
        // The handler sets both texts each time, so switching the option back brings the salary
        // back. The bracketed text is an expression for the report to evaluate, not the value
        // itself.
        Memo(QStringLiteral("Memo18"))->SetText(noSalary ? QString() : QStringLiteral("Salario"));
        Memo(QStringLiteral("Memo19"))->SetText(noSalary ? QString() : QStringLiteral("[TblDatos.\"VAL_SALD\"]"));
    }
    Q_INVOKABLE void DetailData1OnBeforePrint(QObject*) {
        ++gInContador;
        // The same three memos serve each concept line, so without this an earning would leave its
        // expression showing on the deduction that follows.
        for (const char* name : {"Memo5", "Memo6", "Memo17"})
            Memo(QString::fromLatin1(name))->SetText({});
        vcl::TfrxReport* r = Report();
        // Type "I" goes to the earned column and any other type to the deducted one; Fill writes
        // just "I" and "D".
        if (r->Calc(QStringLiteral("<TblConceptos.\"TIPOCONCEPTO\">")) == QStringLiteral("I")) {
            Memo(QStringLiteral("Memo5"))->SetText(QStringLiteral("[TblConceptos.\"DEVENGADO\"]"));
            gExDevengado += r->Calc(QStringLiteral("<TblConceptos.\"DEVENGADO\">")).AsDouble();
        } else {
            Memo(QStringLiteral("Memo6"))->SetText(QStringLiteral("[TblConceptos.\"DEDUCIDO\"]"));
            gExDeducido += r->Calc(QStringLiteral("<TblConceptos.\"DEDUCIDO\">")).AsDouble();
        }
        // A zero balance leaves the column blank instead of printing 0.
        if (r->Calc(QStringLiteral("<TblConceptos.\"SALDO\">")).AsDouble() != 0)
            Memo(QStringLiteral("Memo17"))->SetText(QStringLiteral("[TblConceptos.\"SALDO\"]"));
    }
    Q_INVOKABLE void GroupFooter1OnBeforePrint(QObject*) {
        vcl::TfrxEngine& engine = Report()->Engine();
        // 272.16 is 18 lines of 15.12. After 6 lines the footer moves down 272.16 - 90.72 =
        // 181.44; after 20 lines the difference is -30.24 and qMax turns it into 0.
        engine.SetCurY(engine.CurY() + qMax(0.0, 272.16 - gInContador * 15.12));  // no move up beyond 18 lines
        gExPagoEmpl = gExDevengado - gExDeducido;
        // The totals live in this object, so they are copied to the report's variables before the
        // footer prints.
        Report()->SetVariable(QStringLiteral("gExDevengado"), gExDevengado);
        Report()->SetVariable(QStringLiteral("gExDeducido"), gExDeducido);
        Report()->SetVariable(QStringLiteral("gExPagoEmpl"), gExPagoEmpl);
    }

    // Fills the datasets with Count sample employees of Lines concepts each.
    void Fill(int Count, int Lines) {
        QList<TMemDataset::TRow> employees, concepts;
        for (int i = 0; i < Count; ++i) {
            const sample::SlipEmployee e = sample::SampleEmployee(i, Lines);
            const int id = e.Id.toInt();
            employees << TMemDataset::TRow{e.Company, e.Name, id, e.Site, e.Area, e.Account, e.Salary};
            // Taken before the concepts are appended, so size() is the employee's first row: with
            // 6 lines each, the pairs are 0, 6 and then 6, 12. Ids must be distinct, as a repeated
            // one replaces the earlier pair.
            FRanges.insert(id, {int(concepts.size()), int(concepts.size() + e.Concepts.size())});
            for (const sample::SlipConcept& c : e.Concepts)
                concepts << TMemDataset::TRow{id, 1, c.Description, c.Quantity, c.Earning ? QStringLiteral("I") : QStringLiteral("D"),
                                              c.Earning ? c.Amount : 0.0, c.Earning ? 0.0 : c.Amount, c.Balance};
        }
        // The names must stand in the same order as the values of the rows built above; the same
        // holds for the concepts below.
        Data(QStringLiteral("TblDatos"))->SetData({QStringLiteral("NOM_EMPR"), QStringLiteral("NOM_EMPL"), QStringLiteral("COD_EMPL"),
                                                   QStringLiteral("SED_TRAB"), QStringLiteral("NOM_AREA"), QStringLiteral("NRO_CUEN"),
                                                   QStringLiteral("VAL_SALD")}, employees);
        Data(QStringLiteral("TblConceptos"))->SetData({QStringLiteral("COD_EMPL"), QStringLiteral("EMPRESA"), QStringLiteral("DESCRIPCION"),
                                                       QStringLiteral("CANTIDAD"), QStringLiteral("TIPOCONCEPTO"), QStringLiteral("DEVENGADO"),
                                                       QStringLiteral("DEDUCIDO"), QStringLiteral("SALDO")}, concepts);
    }

private:
    vcl::TfrxMemoView* Memo(const QString& Name) const { return Report()->Find<vcl::TfrxMemoView>(Name); }

    QHash<int, QPair<int, int>> FRanges;  // each employee's concept rows
    int gInContador = 0;
    double gExDevengado = 0, gExDeducido = 0, gExPagoEmpl = 0;
};

inline QString SlipTemplateText(const QString& SourceDir) {
    return vcl::LoadResourceText(SourceDir + QStringLiteral("/tests/platform/report/SlipReport.vfm"));
}

// The slip host read from a template resource text, with Count employees of Lines concepts.
inline std::unique_ptr<TSlipHost> ReadSlipHostText(const QString& Text, int Count, int Lines = 6) {
    // Registered before the read, which has to create the components from the class names in the
    // text.
    vcl::RegisterClass<TMemDataset>();
    vcl::RegisterClass<TSlipHost>();
    auto host = std::make_unique<TSlipHost>();
    vcl::TResourceReader().ReadRoot(host.get(), {{QStringLiteral("SlipReport"), vcl::ParseFormResource(Text, QStringLiteral("SlipReport"))}});
    // Day serials 46082 and 46112 are 2026-03-01 and 2026-03-31.
    host->Period = QStringLiteral("De %1 al %2").arg(vcl::FormatDate(vcl::SlipDateFormat, 46082.0),
                                                     vcl::FormatDate(vcl::SlipDateFormat, 46112.0));
    // Must follow ReadRoot, because Fill looks up the datasets that the resource creates.
    host->Fill(Count, Lines);
    return host;
}

// The slip host read from its template resource.
inline std::unique_ptr<TSlipHost> ReadSlipHost(const QString& SourceDir, int Count, int Lines = 6) {
    return ReadSlipHostText(SlipTemplateText(SourceDir), Count, Lines);
}
