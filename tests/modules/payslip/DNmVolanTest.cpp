/*
 * Runs the pay-slip data module against a demo database and compares its results with figures
 * worked out separately, by direct SQL or by hand. The path under test starts with the payment
 * forms and option boxes, from which GenerarSQlDatos writes the employee query; the selection
 * dialog opens it, a server run fills the slips and concepts, and scrolling the slips filters the
 * concepts. BuscarValor, the lookup behind the work-site name, is tested both for what it binds
 * and for what it refuses. The order matters: boxes and payment forms are set before the SQL is
 * generated, and the selection is opened before a run.
 */
#include "PayslipFixture.h"

#include "framework/data/UGnLibre.h"
#include "modules/payslip/UNmVolan.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"

#include <set>
#include <utility>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

using TContrato = std::pair<qint64, QString>;

// Walks the dataset from first to last and leaves its cursor at the end, so a caller that needs a
// current row must move it again. Contract numbers are trimmed because padding would make equal
// contracts differ, and the set drops duplicates and row order.
std::set<TContrato> Contratos(TDataSet& D, const char* Employee, const char* Contract) {
    std::set<TContrato> out;
    for (D.First(); !D.Eof(); D.Next())
        out.insert({D.FieldByName(QString::fromLatin1(Employee))->AsLargeInt(),
                    D.FieldByName(QString::fromLatin1(Contract))->AsString().trimmed()});
    return out;
}

TEST_P(PayslipModule, EmployeeQueryFollowsPaymentFormsAndMailOptions) {
    // Every contract of the company with its payment form and address, filtered here by hand.
    const TSqlResult all = FSql->Query(
        u"SELECT A.COD_EMPL, A.NRO_CONT, A.FOR_PAGO, B.BOX_MAIL FROM NM_CONTR A JOIN BI_EMPLE B ON "
        "B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL WHERE A.COD_EMPR = 1"_s);
    // With neither box ticked the addresses wanted are the same as with "by e-mail", but the SQL
    // differs: the latter has a twelfth line, opening with AND, where the other two cases end at
    // eleven.
    const struct {
        const char* what;
        bool sinCorreo, porCorreo;
        const char* last;
        bool withMail;
    } cases[] = {
        {"neither box", false, false, "    B.BOX_MAIL LIKE '%@%' ", true},
        {"without e-mail", true, false, "    (B.BOX_MAIL NOT LIKE '%@%' OR B.BOX_MAIL IS NULL) ", false},
        {"by e-mail", false, true, "AND   B.BOX_MAIL LIKE '%@%' ", true},
    };
    FDtm->gStTiposDeFormaDePago = u"'G', 'E'"_s;
    for (const auto& c : cases) {
        Box("chkSinCorreo").SetChecked(c.sinCorreo);
        Box("ChckBxListados9").SetChecked(c.porCorreo);
        FDtm->GenerarSQlDatos();
        const QStringList lines = FDtm->QryNmContr->SQL()->ToStringList();
        // Guards the fixed index below: lines[9] is the tenth line, where the payment forms are
        // spliced in as given, quotes included.
        ASSERT_GE(lines.size(), 11) << c.what;
        EXPECT_EQ(lines[9], u"       FOR_PAGO IN ('G', 'E') AND"_s) << c.what;
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.last)) << c.what;
        EXPECT_EQ(lines.size(), c.porCorreo ? 12 : 11) << c.what;
        // Generating the text leaves the query closed; OpenSelection is what opens it.
        EXPECT_FALSE(FDtm->QryNmContr->Active()) << c.what;

        std::set<TContrato> expected;
        for (const auto& row : all.Rows) {
            // VarToStr turns a null address into an empty text, which has no '@'. A contract paid
            // by 'G' with a null address is thus expected in "without e-mail", matching the IS
            // NULL branch of the SQL.
            const QString form = row[2].AsString(), mail = VarToStr(row[3]);
            if ((form == u"G"_s || form == u"E"_s) && mail.contains(u'@') == c.withMail)
                expected.insert({row[0].AsInt64(), row[1].AsString()});
        }
        OpenSelection();
        // Without this, two empty sets would compare equal and prove nothing.
        EXPECT_FALSE(expected.empty()) << c.what;
        EXPECT_EQ(Contratos(*FDtm->QryNmContr, "cod_empl", "nro_cont"), expected) << c.what;
    }
}

TEST_P(PayslipModule, MainFormServesWhenNoFormIsGiven) {
    // The main form's start-up needs the two data modules, as the load creates them.
    const std::unique_ptr<TDtmGnLibre> libre(CreateForm<TDtmGnLibre>(nullptr));
    // The globals merely point at what the local pointers own. They are filled in creation order,
    // since each later object may look for the earlier ones while it starts.
    DtmGnLibre = libre.get();
    const std::unique_ptr<TDtmNmRDesp> dtm(CreateForm<TDtmNmRDesp>(nullptr));
    DtmNmRDesp = dtm.get();
    gStDatoLogin0 = MenuToken(FConnection, gStUsuarioHost);  // the fixture's form took the first one
    std::unique_ptr<TFrmNmRDesp> main(CreateForm<TFrmNmRDesp>(nullptr));
    FrmNmRDesp = main.get();
    qobject_cast<TCheckBox*>(main->FindComponent(u"chkSinCorreo"_s))->SetChecked(true);
    dtm->gStTiposDeFormaDePago = u"'G', 'E', 'D', 'C'"_s;
    dtm->GenerarSQlDatos();
    EXPECT_EQ(dtm->QryNmContr->SQL()->ToStringList().last(), u"    (B.BOX_MAIL NOT LIKE '%@%' OR B.BOX_MAIL IS NULL) "_s);
    // EnlazarForma is not called in this test, so the module must have reached the main form by
    // itself: for the check box that shaped the SQL, and for the connection here.
    EXPECT_EQ(dtm->QryNmContr->RemoteServer(), main->DCOMCnction);
    // The text ends inside its WHERE clause, so one more condition can simply be appended. The
    // query is then opened directly, without the selection dialog.
    dtm->QryNmContr->SQL()->Add(u" AND A.COD_EMPR = 1"_s);
    dtm->QryNmContr->Open();
    EXPECT_GT(dtm->QryNmContr->RecordCount(), 0);
    // Opening the employees computes their work-site names, and the lookup leaves its command in
    // the main form's CdsTemporal.
    EXPECT_TRUE(main->CdsTemporal->CommandText().contains(u"NM_CAREL"_s));
    // Cleared before the local pointers free the objects, so that no later test finds a dangling
    // global.
    FrmNmRDesp = nullptr;
    DtmNmRDesp = nullptr;
    DtmGnLibre = nullptr;
}

TEST_P(PayslipModule, WorkSiteNameComesFromTheCompanysWorkSites) {
    FDtm->gStTiposDeFormaDePago = u"'G', 'E', 'D', 'C'"_s;
    FDtm->GenerarSQlDatos();
    OpenSelection();
    int withSite = 0, withoutSite = 0;
    for (FDtm->QryNmContr->First(); !FDtm->QryNmContr->Eof(); FDtm->QryNmContr->Next()) {
        const Variant code = FDtm->QryNmContr->FieldByName(u"COD_CARE"_s)->Value();
        const Variant name = FDtm->QryNmContr->FieldByName(u"DtfNomCare"_s)->Value();
        // An employee without a work site must get a null name, not an empty text.
        if (VarIsNull(code)) {
            EXPECT_TRUE(VarIsNull(name));
            ++withoutSite;
            continue;
        }
        const TSqlResult r = FSql->Query(u"SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = 1 AND COD_CARE = :C"_s,
                                         {{u"C"_s, code}});
        EXPECT_EQ(VarToStr(name), r.Rows[0][0].AsString()) << code.AsString().toStdString();
        ++withSite;
    }
    // Both counts must be above zero, or one branch of the loop went untested.
    EXPECT_GT(withSite, 0);
    EXPECT_GT(withoutSite, 0);
    // CdsTemporal still holds the last lookup: the code travels as a parameter, while the company
    // is written into the text.
    EXPECT_EQ(FForm->CdsTemporal->CommandText().trimmed().toStdString(),
              "SELECT NOM_CARE FROM NM_CAREL WHERE COD_CARE = :Param1 AND  COD_EMPR = 1");
}

TEST_P(PayslipModule, LookupBindsLiteralsAndKeepsToTheCompany) {
    const TSqlResult emp = FSql->Query(u"SELECT COD_EMPL, NOM_EMPL, FEC_NACI FROM BI_EMPLE WHERE COD_EMPR = 1 "
                                       "ORDER BY COD_EMPL"_s);
    const QString code = FloatToStr(emp.Rows[0][0].AsDouble());
    const QString born = QuotedStr(FormatDateTime(u"dd/mm/yyyy"_s, emp.Rows[0][2].AsDate()));
    // firstParam is what Param1 must hold once the literal is decoded: '002' becomes the text 002
    // without its quotes, a quoted date becomes a date, and LIKE 'PLANTA%' keeps its operator in
    // the SQL and binds PLANTA%. In the last case the doubled quotes shrink to single ones inside
    // one text value, which matches no row.
    const struct {
        const char* what;
        QString campos, tabla;
        QStringList nombres, valores;
        Variant expected;
        Variant firstParam;
    } cases[] = {
        {"quoted code", u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_CARE"_s}, {u"'002'"_s}, u"PLANTA NORTE"_s, u"002"_s},
        {"no such code", u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_CARE"_s}, {u"'ZZZ'"_s}, Null(), u"ZZZ"_s},
        {"quoted date and a number", u"NOM_EMPL"_s, u"BI_EMPLE"_s, {u"FEC_NACI"_s, u"COD_EMPL"_s}, {born, code},
         emp.Rows[0][1], Variant::FromDate(DateOf(emp.Rows[0][2].AsDate()))},
        {"operator expression", u"COD_CARE"_s, u"NM_CAREL"_s, {u"NOM_CARE"_s}, {u"LIKE 'PLANTA%'"_s}, u"002"_s,
         u"PLANTA%"_s},
        {"a quote inside stays a value", u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_CARE"_s}, {u"'x'' OR ''1''=''1'"_s},
         Null(), u"x' OR '1'='1"_s},
    };
    for (const auto& c : cases) {
        const Variant got = FDtm->BuscarValor(c.campos, c.tabla, c.nombres, c.valores);
        EXPECT_EQ(VarToStr(got).trimmed(), VarToStr(c.expected).trimmed()) << c.what;
        // Null and empty text look alike after VarToStr, so nullness is compared separately.
        EXPECT_EQ(VarIsNull(got), VarIsNull(c.expected)) << c.what;
        const TParam* first = FForm->CdsTemporal->Params()->FindParam(u"Param1"_s);
        ASSERT_NE(first, nullptr) << c.what;
        // The type is checked as well as the text, since a date bound as a string could print the
        // same.
        EXPECT_EQ(first->Value().VarType(), c.firstParam.VarType()) << c.what;
        EXPECT_EQ(VarToStr(first->Value()), VarToStr(c.firstParam)) << c.what;
    }

    // The current company unless the names carry one.
    Company(1);
    // The combo index and the company code differ: index 1 selects company 2.
    ASSERT_EQ(Application->Tag(), 2);
    FDtm->BuscarValor(u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_CARE"_s}, {u"'001'"_s});
    EXPECT_TRUE(FForm->CdsTemporal->CommandText().trimmed().endsWith(u" AND  COD_EMPR = 2"_s))
        << FForm->CdsTemporal->CommandText().trimmed().toStdString();
    // COD_EMPR among the names replaces the automatic company condition, so company 1 is searched
    // although 2 is current. Parameters are numbered in the order of the names.
    FDtm->BuscarValor(u"NOM_CARE"_s, u"NM_CAREL"_s, {u"COD_EMPR"_s, u"COD_CARE"_s}, {u"1"_s, u"'001'"_s});
    EXPECT_EQ(FForm->CdsTemporal->CommandText().trimmed().toStdString(),
              "SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = :Param1 AND COD_CARE = :Param2");
}

TEST_P(PayslipModule, LookupRefusesWhatItCannotBind) {
    const struct {
        const char* what;
        QString tabla;
        QStringList nombres, valores;
        const char* message;
    } cases[] = {
        {"lists of two lengths", u"NM_CAREL"_s, {u"COD_CARE"_s}, {},
         "BuscarValor: las listas de columnas y de valores no tienen el mismo número de elementos."},
        {"a table that is no name", u"NM_CAREL; DELETE FROM GN_USUAR"_s, {u"COD_CARE"_s}, {u"'001'"_s},
         "BuscarValor: \"NM_CAREL; DELETE FROM GN_USUAR\" no es un nombre de tabla o columna válido."},
        {"a column that is no name", u"NM_CAREL"_s, {u"1=1 OR COD_CARE"_s}, {u"'001'"_s},
         "BuscarValor: \"1=1 OR COD_CARE\" no es un nombre de tabla o columna válido."},
        {"digits then more", u"NM_CAREL"_s, {u"COD_EMPR"_s}, {u"1 OR 1=1"_s},
         "BuscarValor: el valor \"1 OR 1=1\" de la columna COD_EMPR no es un número."},
    };
    for (const auto& c : cases) {
        try {
            FDtm->BuscarValor(u"NOM_CARE"_s, c.tabla, c.nombres, c.valores);
            // Reached when the call raises nothing, which would otherwise pass silently.
            ADD_FAILURE() << c.what;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message().toStdString(), c.message) << c.what;
        }
    }
}

TEST_P(PayslipModule, RunResultsLoadAndFilterPerEmployeeContractAndCompany) {
    Company(1);  // the company with a second contract ("3A") of one employee
    FDtm->gStTiposDeFormaDePago = u"'G', 'E', 'D', 'C'"_s;
    FDtm->GenerarSQlDatos();
    OpenSelection();
    Run();
    // At least two slips are needed to see the filter change from one to the next.
    ASSERT_GT(FDtm->TblDatos->RecordCount(), 1);
    // Loading puts the concepts on the first slip's.
    EXPECT_TRUE(FDtm->TblConceptos->Filtered());
    // The trailing space closes the number: a filter on employee 123 must not pass for employee
    // 12.
    EXPECT_TRUE(FDtm->TblConceptos->Filter().contains(
        u"EMPLEADO = "_s + FloatToStr(FDtm->TblDatos->FieldByName(u"COD_EMPL"_s)->AsFloat()) + u" "_s));
    // Each slip sees its own concepts and no other.
    std::set<QString> contracts;
    int lines = 0;
    // Moving through the slips fires AfterScroll, which rewrites the concepts' filter for the slip
    // just reached.
    for (FDtm->TblDatos->First(); !FDtm->TblDatos->Eof(); FDtm->TblDatos->Next()) {
        const double employee = FDtm->TblDatos->FieldByName(u"COD_EMPL"_s)->AsFloat();
        const QString contract = FDtm->TblDatos->FieldByName(u"NRO_CONT"_s)->AsString();
        contracts.insert(contract);
        EXPECT_EQ(FDtm->TblConceptos->Filter(), u"EMPRESA = 2 AND EMPLEADO = "_s + FloatToStr(employee) +
                                                    u" AND CONTRATO = "_s + QuotedStr(contract));
        double earned = 0, deducted = 0;
        // There is no First() here: the new filter must itself leave the concepts on their first
        // row, or the sums and the line count fall short.
        for (TDataSet& c = *FDtm->TblConceptos; !c.Eof(); c.Next()) {
            EXPECT_EQ(c.FieldByName(u"EMPLEADO"_s)->AsFloat(), employee);
            EXPECT_EQ(c.FieldByName(u"CONTRATO"_s)->AsString(), contract);
            earned += c.FieldByName(u"DEVENGADO"_s)->AsFloat();
            deducted += c.FieldByName(u"DEDUCIDO"_s)->AsFloat();
            ++lines;
        }
        EXPECT_DOUBLE_EQ(earned, Total(2, employee, contract, true)) << contract.toStdString();
        EXPECT_DOUBLE_EQ(deducted, Total(2, employee, contract, false)) << contract.toStdString();
    }
    EXPECT_TRUE(contracts.count(u"3"_s) && contracts.count(u"3A"_s));
    // With the filter off, the total must equal the lines seen slip by slip, so no concept belongs
    // to a slip that is not there.
    FDtm->TblConceptos->SetFiltered(false);
    EXPECT_EQ(FDtm->TblConceptos->RecordCount(), lines);

    // The filter takes the current company, not the row's.
    Company(0);
    // The move rebuilds the filter with the newly chosen company, while the loaded rows still
    // carry company 2, so nothing matches.
    FDtm->TblDatos->First();
    FDtm->TblConceptos->First();
    EXPECT_TRUE(FDtm->TblConceptos->Eof());
}

TEST_P(PayslipModule, PacketWithoutALayoutFieldLeavesTheResultsAsTheyWere) {
    FDtm->gStTiposDeFormaDePago = u"'G'"_s;
    FDtm->GenerarSQlDatos();
    OpenSelection();
    Run();
    const int employees = FDtm->TblDatos->RecordCount();
    ASSERT_GT(employees, 0);
    const QString concepts = FDtm->TblConceptos->XMLData();
    QString datos = FDtm->TblDatos->XMLData();
    // Renaming the attribute makes a packet that lacks VAL_SALD and is otherwise intact.
    datos.replace(u"attrname=\"VAL_SALD\""_s, u"attrname=\"VAL_OTRO\""_s);
    // The slips go first and the concepts second. Here the second packet has the wrong layout, and
    // in the next call the first one does; either must be refused with both tables left as they
    // were.
    EXPECT_THROW(FDtm->CargarResultados(FDtm->TblDatos->XMLData(), datos), Exception);
    EXPECT_THROW(FDtm->CargarResultados(datos, concepts), Exception);
    EXPECT_EQ(FDtm->TblDatos->RecordCount(), employees);
    EXPECT_EQ(FDtm->TblConceptos->XMLData(), concepts);
}

// Runs the tests above once per engine name, so a difference in SQL or column types between the
// two shows up.
INSTANTIATE_TEST_SUITE_P(Engines, PayslipModule, ::testing::Values("SQLite", "PG"));

}  // namespace
