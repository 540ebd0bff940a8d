/*
 * Creates the pay-slip data module without creating a form and checks what its resource set up
 * against a written-out table of layouts. A helper describes a dataset as lines (class, provider,
 * SQL, parameters, filter, fields), and those lines are compared in full and in order, so a
 * renamed, retyped, added or moved field fails the test. The event links, the open state of the
 * two result tables and the data source's target are then checked straight on the module's
 * members.
 */
#include "modules/payslip/DNmVolan.h"

#include "platform/vcl/Application.h"
#include "tests/support/DataModuleLayout.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

using layout::Lines;

// The datasets of the pay-slip data module, as its resource leaves them.
TEST(DNmVolanResource, DataSetsFieldsAndParameters) {
    // No owner is passed, so the pointer held here is what frees the module when the test ends.
    std::unique_ptr<TDtmNmRDesp> dtm(CreateForm<TDtmNmRDesp>(nullptr));
    struct {
        const char* name;
        QStringList layout;
    } cases[] = {
        {"QryNmContr",
         Lines({"class SClientDataSet", "provider DtsPNmContr", "field cod_empr int16",
                "field cod_empl float \"Identificación\"", "field nom_empl text 25 \"Nombres\"",
                "field ape_empl text 25 \"Apellidos\"", "field nro_cont text 12 \"Contrato\"",
                "field ind_acti text 1 \"Indicador Actividad\"", "field cod_tnom int16 \"Clase de Nómina\"",
                "field cod_ccos int16 \"Centro de Costo\"", "field cod_cenp int16 \"Centro de Pago\"",
                "field cod_gpro int16 \"Grupo Prototipos\"", "field sue_basi float \"Sueldo Basico\"",
                "field con_fij1 float \"Concepto Fijo 1\"", "field con_fij2 float \"Concepto Fijo 2\"",
                "field con_fij3 float \"Concepto Fijo 3\"", "field cod_inte text 6 \"Codigo Interno\"",
                "field cod_carg text 6 \"Cargo\"", "field cod_niv1 int32 \"Nivel 1\"", "field cod_niv2 int32 \"Nivel 2\"",
                "field cod_niv3 int32 \"Nivel 3\"", "field cod_niv4 int32 \"Nivel 4\"", "field cod_niv5 int32 \"Nivel 5\"",
                "field cod_niv6 int32 \"Nivel 6\"", "field cod_niv7 int32 \"Nivel 7\"",
                "field rmt_nive int32 \"Dependencia\"", "field COD_CARE text 6 \"Sede de Trabajo\"",
                "field act_esta text 1 \"Estado\"", "field act_usua text 8 \"Usuario\"",
                "field act_hora datetime \"Hora\"", "field DtfNomCare text 200 \"Nom. Cede de Trabajo\" calculated"})},
        {"QryNmEntid",
         Lines({"class SClientDataSet", "provider DtsPNmEntid", "sql SELECT COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI ",
                "sql FROM   NM_ENTID ", "sql WHERE  COD_EMPR = :P_COD_EMPR AND",
                "sql        (TIP_ENTI = 'COR'  OR TIP_ENTI = 'BAN') AND ", "sql        COD_SUCU  =  0",
                "param P_COD_EMPR int16 input", "field COD_EMPR int16 required", "field COD_ENTI int16 required",
                "field NOM_ENTI text 100", "field TIP_ENTI fixed 3 required"})},
        {"TblDatos",
         Lines({"class TClientDataSet", "field COD_EMPR int16", "field COD_EMPL float", "field NRO_CONT text 12",
                "field NOM_EMPR text 60", "field NOM_EMPL text 100", "field SED_TRAB text 60",
                "field NOM_AREA text 60", "field NRO_CUEN text 20", "field VAL_SALD float"})},
        {"TblConceptos",
         Lines({"class TClientDataSet", "field EMPRESA int16", "field EMPLEADO float", "field CONTRATO text 12",
                "field DESCRIPCION text 80", "field CANTIDAD int32", "field DEVENGADO float", "field DEDUCIDO float",
                "field SALDO float", "field TIPOCONCEPTO text 1"})},
    };
    // Opening the employees, empty, filtered the concepts on no employee.
    cases[3].layout.insert(1, u"filter EMPRESA = %1 AND EMPLEADO = 0 AND CONTRATO = '' (on)"_s.arg(Application->Tag()));
    for (const auto& c : cases) {
        // The cast gives null both for a missing component and for one that is no dataset; the
        // assertion then stops the test before Describe uses the pointer.
        auto* d = qobject_cast<TDataSet*>(dtm->FindComponent(QString::fromLatin1(c.name)));
        ASSERT_NE(d, nullptr) << c.name;
        // Joining the lines into one string makes a failure print both layouts whole.
        EXPECT_EQ(layout::Describe(d).join(u'\n').toStdString(), c.layout.join(u'\n').toStdString()) << c.name;
    }
    // The first handler matters for DtfNomCare, the calculated field in the layout above; the
    // second for the concepts following the current slip.
    EXPECT_EQ(dtm->QryNmContr->OnCalcFields.MethodName(), "QryNmContrCalcFields");
    EXPECT_EQ(dtm->TblDatos->AfterScroll.MethodName(), "TblDatosAfterScroll");
    // Nothing in the test opens these two tables, so creating the module must have left them open.
    EXPECT_TRUE(dtm->TblDatos->Active());
    EXPECT_TRUE(dtm->TblConceptos->Active());
    EXPECT_EQ(dtm->DtsNmContr->DataSet(), dtm->QryNmContr);
}

}  // namespace
