// The main form as the load creates it, started against the stand-in server over the demo
// database: its controls, the parameter checks, the lock and the employee selection.
#include "framework/data/UGnLibre.h"
#include "modules/payslip/CNmVolan.h"
#include "modules/payslip/DNmVolan.h"
#include "modules/payslip/UMoneda.h"
#include "modules/payslip/UNmMsjInst.h"
#include "modules/payslip/UNmVolan.h"
#include "platform/rtl/Formats.h"
#include "tests/modules/payslip/MainFormFixture.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

using namespace vcl;
using namespace Qt::StringLiterals;
using namespace payslip_test;

namespace {


// Reads the caption through Qt's property system, so one function serves labels, boxes, buttons
// and tabs alike. A component without that property gives an empty string, which fails the
// comparison.
QString Caption(const TComponent* C) { return C->property("Caption").toString(); }

TEST_P(MainForm, ControlsAndStartUpState) {
    // Component names are plain ASCII, but the captions hold accented letters and are therefore
    // read as UTF-8 below. Leading and trailing blanks, as in "Desde ", are part of the expected
    // text.
    const struct { const char* name; const char* caption; } captions[] = {
        {"Label3", "PARAMETROS REPORTE"},
        {"Label1", "Desde "},
        {"Label2", "Hasta"},
        {"RdGrpTablas", "Fuente Datos"},
        {"CBUnoPorHoja", "Uno por Hoja"},
        {"GrpBoxFormaPagoNomina", " Forma de Pago de Nómina "},
        {"ChcBoxConsignacion", "Consignación"},
        {"ChcBoxEfectivo", "Efectivo"},
        {"ChcBoxDesprendible", "Desprendible"},
        {"ChcBoxCheque", "Cheque"},
        {"RdGrpOrden", "Ordenamiento"},
        {"GrpBoxtip_nomi", " Tipos de Nómina "},
        {"ChkBoxnom_norm", "Normal"},
        {"ChkBoxnom_extr", "Extranómina"},
        {"ChkBoxnom_adic", "Adicional"},
        {"ChkBoxnom_cesa", "Cesantías"},
        {"ChkBoxnom_prim", "Primas"},
        {"ChkBoxnom_vaca", "Vacaciones"},
        {"ChkBoxnom_defi", "Definitiva"},
        {"ChkBoxnom_prix", "Primas Extralegales"},
        {"CBIncluirFijos", "Conceptos Fijos parte del Salario"},
        {"ChkAgrupaReg", "Agrupar Conceptos"},
        {"ChckBxListados9", "Desprendibles X Correo Electrónico"},
        {"chkSinCorreo", "Empleados sin Correo Electronico"},
        {"ChckBNoSal", "No Mostrar Salario"},
        {"Label4", "Mensaje Institucional:"},
        {"Label5", "Secuencial Inicial:"},
        {"LblBanco", "Banco/Corporación"},
        {"BbtMoneda", "Cambiar Moneda ...."},
        {"BtnParametros", "Párametros"},
        {"BtnDatos", "Datos"},
        {"btnErrores", "Errores"},
        {"ts1", "Empleados a procesar"},
        {"TbsProgreso", "Estadísticas del proceso"},
        {"LblSubProc", "..."},
        {"Label6", "Último Empleado Liquidado:"},
        {"LblNomEmpl", "Último Empleado"},
        {"Label7", "Tiempo Transcurrido:"},
        {"LblItemActual", "0 de 0"},
        {"btnActualizar", "Actualizar"},
    };
    for (const auto& c : captions) {
        const TComponent* component = F->FindComponent(QString::fromLatin1(c.name));
        ASSERT_NE(component, nullptr) << c.name;
        EXPECT_EQ(Caption(component), QString::fromUtf8(c.caption)) << c.name;
    }
    // Owner and parent differ: the form owns the button and finds it by name, while the panel is
    // where it is shown.
    EXPECT_EQ(F->btnErrores->Owner(), F);
    EXPECT_EQ(F->btnErrores->Parent(), F->PnlOkCancel);

    // Only "Consignación" and "Normal" start checked.
    for (int i = 0; i < F->ComponentCount(); ++i)
        if (const auto* box = qobject_cast<TCheckBox*>(F->Components(i))) {
            // One comparison covers both directions: the two named boxes must be checked and each
            // other check box of the form must not be.
            EXPECT_EQ(box->Checked(), box == F->ChcBoxConsignacion || box == F->ChkBoxnom_norm)
                << box->Name().toStdString();
        }
    EXPECT_EQ(F->RdGrpTablas->Items()->CommaText(), u"Prenomina,Acumulados"_s);
    // No source is chosen at start-up, so "Datos" fails until the clerk picks one.
    EXPECT_EQ(F->RdGrpTablas->ItemIndex(), -1);
    EXPECT_EQ(F->RdGrpTablas->Columns(), 2);
    EXPECT_EQ(F->RdGrpOrden->Items()->CommaText(),
              u"Identificación,Alfabetico,\"Centro de Pago\",\"Centro Costo\",Dependencia,\"Cla. de Nómina\",Cargo,"
              "\"Sede Trabajo\""_s);
    // Counted from zero, item 4 is "Dependencia".
    EXPECT_EQ(F->RdGrpOrden->ItemIndex(), 4);
    EXPECT_EQ(F->RdGrpOrden->Columns(), 2);
    // Hidden, yet still part of the form: VerificarDatos reads the message, the bank and the
    // sequence number from these edits.
    for (const TControl* hidden : QList<const TControl*>{F->Label4, F->EdtMensaje, F->Label5, F->EdtSecuencial,
                                                          F->LblBanco, F->EdtBanco, F->VsCmbCdgBanco, F->BbtMoneda})
        EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
    EXPECT_EQ(F->VsCmbCdgBanco->Style(), csDropDownList);
    EXPECT_EQ(F->VsFecInic->Hint(), u"Fecha"_s);
    EXPECT_EQ(F->VsFecTerm->Hint(), u"Fecha"_s);
    EXPECT_EQ(F->EdtSecuencial->Hint(), u"Número de Secuencia del cheque o Comprobante"_s);
    QStringList columnas;
    // The grid's columns are compared as one joined string, so their order counts as well as their
    // names.
    for (int i = 0; i < F->dbgrd1->Columns()->Count(); ++i) columnas << F->dbgrd1->Column(i)->FieldName();
    EXPECT_EQ(columnas.join(u','), u"nom_empl,cod_empl,ape_empl,nro_cont,cod_tnom,cod_ccos,cod_cenp,cod_gpro,cod_carg,"
                                   "cod_inte,rmt_nive"_s);
    EXPECT_EQ(F->GgePorProc->ForeColor(), clLime);
    EXPECT_EQ(F->GgePorProc->MaxValue(), 0);
    EXPECT_EQ(F->LblItemActual->Alignment(), taRightJustify);

    // The start-up: this month's period, nothing to select or run before "Datos".
    const QDate hoy = QDate::currentDate();
    // The period runs from the first to the last day of the current month: in February 2026, from
    // 01/02/2026 to 28/02/2026.
    EXPECT_EQ(F->EdtFecInic->Text(), hoy.toString(u"01/MM/yyyy"_s));
    EXPECT_EQ(F->EdtFecTerm->Text(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()).toString(u"dd/MM/yyyy"_s));
    // Selection and run wait for a successful "Datos", and "Errores" waits for a run that ended
    // with errors.
    EXPECT_FALSE(F->VSDBQbe1->Enabled());
    EXPECT_FALSE(F->BitBtnAcepta->Enabled());
    EXPECT_FALSE(F->btnErrores->Enabled());
    EXPECT_EQ(F->PgeProceso->ActivePage(), F->ts1);
    EXPECT_FALSE(F->TbsProgreso->TabVisible());
    // The grid, through its data source, and the selection dialog share one dataset, so what the
    // clerk selects is what the grid lists.
    EXPECT_EQ(F->DtsFrm->DataSet(), DtmNmRDesp->QryNmContr);
    EXPECT_EQ(F->dbgrd1->DataSource(), F->DtsFrm);
    EXPECT_EQ(F->VSDBQbe1->DataSet(), DtmNmRDesp->QryNmContr);
    EXPECT_EQ(gStNombProg, u"VNmVolan"_s);
    EXPECT_EQ(DtmGnLibre->gStCodUsua, gStCodiUsua);
    EXPECT_FALSE(gStCodiUsua.isEmpty());
    EXPECT_EQ(DtmGnLibre->gStCodProg, u"VNmVolan"_s);
    EXPECT_EQ(DtmGnLibre->gStTituloRpt, u"Reporte de Errores"_s);
    EXPECT_EQ(DtmGnLibre->gStRptDefinicion, u""_s);
    // The error report takes its company from here; a change of company must update it too.
    EXPECT_EQ(DtmGnLibre->gSmCodigoEmpresa, 1);
    EXPECT_TRUE(DtmNmRDesp->frxDesprendible->OnPreview.Assigned());
    EXPECT_FALSE(F->QryError->Active());
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(MainForm, ChecksFailInTheirOrder) {
    // Takes the text from the conversion itself, so the case below expects whatever message the
    // date library gives.
    const QString conversion = Falla([] { StrToDateTime(u"31/02/2026"_s); });
    // If the conversion did not fail, the text would be empty and the case below would wrongly
    // expect success.
    ASSERT_FALSE(conversion.isEmpty());
    // Some cases break two rules at once, and the expected message shows which is checked first:
    // the ordering before the source, the dates before the payment forms, the payment forms before
    // the payroll types. Start and end may be the same day; a start of 11/03/2026 with an end of
    // 10/03/2026 is refused. An empty message means that "Datos" must succeed.
    const struct {
        const char* what;
        std::function<void(TFrmNmRDesp*)> change;
        QString message;
    } cases[] = {
        {"no ordering and no source",
         [](TFrmNmRDesp* f) { f->RdGrpOrden->SetItemIndex(-1); f->RdGrpTablas->SetItemIndex(-1); },
         u"No Existe Ordenamiento de Datos Seleccionado!!!"_s},
        {"the defaults: no source", [](TFrmNmRDesp* f) { f->RdGrpTablas->SetItemIndex(-1); },
         u"No Existe Fuente de Datos Seleccionada!!!"_s},
        {"no start", [](TFrmNmRDesp* f) { f->EdtFecInic->SetText({}); f->ChcBoxConsignacion->SetChecked(false); },
         u"No existe Rango de Fechas Seleccionado Para el Reporte!!!"_s},
        {"no end", [](TFrmNmRDesp* f) { f->EdtFecTerm->SetText({}); },
         u"No existe Rango de Fechas Seleccionado Para el Reporte!!!"_s},
        {"a start that is no date", [](TFrmNmRDesp* f) { f->EdtFecInic->SetText(u"31/02/2026"_s); }, conversion},
        {"start after end",
         [](TFrmNmRDesp* f) { f->EdtFecInic->SetText(u"11/03/2026"_s); f->EdtFecTerm->SetText(u"10/03/2026"_s); },
         u"Existe Un Error En El Rango de Fechas Seleccionado Para el Reporte!!!"_s},
        {"start equal to end",
         [](TFrmNmRDesp* f) { f->EdtFecInic->SetText(u"10/03/2026"_s); f->EdtFecTerm->SetText(u"10/03/2026"_s); },
         u""_s},
        {"no payment form and no payroll type",
         [](TFrmNmRDesp* f) { f->ChcBoxConsignacion->SetChecked(false); f->ChkBoxnom_norm->SetChecked(false); },
         u"No Existe Selección de Formas de Pago Para Reporte!!!"_s},
        {"no payroll type", [](TFrmNmRDesp* f) { f->ChkBoxnom_norm->SetChecked(false); },
         u"No Existe Tipo de Nómina Seleccionada Para Reporte!!!"_s},
    };
    // The start-up period, valid by construction, is put back before each case.
    const QString inicio = F->EdtFecInic->Text(), fin = F->EdtFecTerm->Text();
    for (const auto& c : cases) {
        // Comes first because a case that passed has locked the parameters. The lines after it
        // restore a valid set, so that just the change under test can fail.
        F->BtnParametros->Click();
        F->RdGrpOrden->SetItemIndex(4);
        F->RdGrpTablas->SetItemIndex(0);
        F->EdtFecInic->SetText(inicio);
        F->EdtFecTerm->SetText(fin);
        F->ChcBoxConsignacion->SetChecked(true);
        F->ChkBoxnom_norm->SetChecked(true);
        // Cleared so that the check after the loop sees what the last case stored, not a leftover
        // from an earlier one.
        DtmNmRDesp->gStTiposDeFormaDePago.clear();
        c.change(F);
        EXPECT_EQ(Datos(), c.message) << c.what;
        // A failed check leaves the parameters open and nothing to select.
        EXPECT_EQ(F->VSDBQbe1->Enabled(), c.message.isEmpty()) << c.what;
        // The source group stands for all the parameters: locked after success, open after a
        // failure.
        EXPECT_EQ(F->RdGrpTablas->Enabled(), !c.message.isEmpty()) << c.what;
    }
    // The payment forms are stored before the payroll types fail.
    EXPECT_EQ(DtmNmRDesp->gStTiposDeFormaDePago, u"'G'"_s);
    // The failures came back through Datos() as text; none may have opened a message window.
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(MainForm, SourceCodeListsAndHiddenValues) {
    // Choosing a source sets the table at once, without "Datos". Item 1 goes first so that item 0
    // is a real change, and the form is left with a source, without which VerificarDatos below
    // would fail.
    F->RdGrpTablas->SetItemIndex(1);
    EXPECT_EQ(DtmNmRDesp->gStTabla, u"NM_ACUMU"_s);
    F->RdGrpTablas->SetItemIndex(0);
    EXPECT_EQ(DtmNmRDesp->gStTabla, u"NM_PRENO"_s);

    // The numbers in the cases are positions in these two lists. The codes come out in an order of
    // their own: position 7 gives 'X', which is written before the 'V' of position 5 and the 'D'
    // of position 6. Listing {6, 5} still gives 'V', 'D'.
    const QList<TCheckBox*> tipos = TiposNomina(), formas = FormasPago();
    const struct {
        QList<int> tipos, formas;
        const char* codigosTipos;
        const char* codigosFormas;
    } cases[] = {
        {{0}, {0}, "'N'", "'G'"},
        {{0, 7}, {1}, "'N', 'X'", "'E'"},
        {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3}, "'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'", "'G', 'E', 'D', 'C'"},
        {{6, 5}, {3, 2}, "'V', 'D'", "'D', 'C'"},
    };
    for (const auto& c : cases) {
        // Each box is set both ways, so nothing stays checked from the case before.
        for (int i = 0; i < tipos.size(); ++i) tipos[i]->SetChecked(c.tipos.contains(i));
        for (int i = 0; i < formas.size(); ++i) formas[i]->SetChecked(c.formas.contains(i));
        // Called directly: it checks and stores the values without locking the form, so the next
        // case can change the boxes straight away.
        F->VerificarDatos();
        EXPECT_EQ(DtmNmRDesp->gStTiposDeNomina, QString::fromLatin1(c.codigosTipos)) << c.codigosTipos;
        EXPECT_EQ(DtmNmRDesp->gStTiposDeFormaDePago, QString::fromLatin1(c.codigosFormas)) << c.codigosFormas;
    }

    // Text that is no number falls back to a default: 0 for the bank, 1 for the sequence. The bank
    // "70000" does not fit a 16-bit integer, whose highest value is 32767, and gives 0 as well,
    // while a negative sequence number is kept.
    const struct { const char* banco; const char* secuencial; qint16 smBanco, smSecuencial; } valores[] = {
        {"", "", 0, 1},
        {"7", "12", 7, 12},
        {"BAN", "x1", 0, 1},
        {"70000", "-3", 0, -3},  // beyond 16 bits: not a bank code
    };
    for (const auto& v : valores) {
        F->EdtBanco->SetText(QString::fromLatin1(v.banco));
        F->EdtSecuencial->SetText(QString::fromLatin1(v.secuencial));
        F->EdtMensaje->SetText(u"Feliz año"_s);
        F->VerificarDatos();
        EXPECT_EQ(DtmNmRDesp->gSmBanco, v.smBanco) << v.banco;
        EXPECT_EQ(DtmNmRDesp->gSmSecuencial, v.smSecuencial) << v.secuencial;
        EXPECT_EQ(DtmNmRDesp->gStMensage, u"Feliz año"_s);
    }
}

TEST_P(MainForm, OrderingClauseOfEachItem) {
    // The position in this array is the item's index in the ordering group. All but the first end
    // with surname and name, so employees within one group are listed alphabetically.
    const char* clauses[] = {
        "ORDER BY A.COD_EMPL, A.NRO_CONT",
        "ORDER BY B.APE_EMPL, B.NOM_EMPL",
        "ORDER BY A.COD_CENP, B.APE_EMPL, B.NOM_EMPL",
        "ORDER BY A.COD_CCOS, B.APE_EMPL, B.NOM_EMPL",
        "ORDER BY A.RMT_NIVE, B.APE_EMPL, B.NOM_EMPL",
        "ORDER BY A.COD_TNOM, B.APE_EMPL, B.NOM_EMPL",
        "ORDER BY A.COD_CARG, B.APE_EMPL, B.NOM_EMPL",  // "Cargo" orders by the position's column
        "ORDER BY A.COD_CARE, B.APE_EMPL, B.NOM_EMPL",
    };
    // The loops below index the array by item, so a ninth item would need its own clause here.
    ASSERT_EQ(F->RdGrpOrden->Items()->Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TFrmNmRDesp::ClausulaOrden(i), QString::fromLatin1(clauses[i])) << F->RdGrpOrden->Items()->Strings(i).toStdString();
    // An index outside the list, such as -1 for no choice, gives an empty clause instead of an
    // error.
    EXPECT_EQ(TFrmNmRDesp::ClausulaOrden(-1), u""_s);
    EXPECT_EQ(TFrmNmRDesp::ClausulaOrden(8), u""_s);

    // Every clause orders the employee query on the server.
    F->RdGrpTablas->SetItemIndex(0);
    ASSERT_EQ(Datos(), u""_s);
    // Kept without any ordering, so that each clause in the loop is added to the same text and not
    // to the clause before it.
    const QString base = DtmNmRDesp->QryNmContr->CommandText() + u"\r\n AND A.COD_EMPR = 1"_s;
    for (int i = 0; i < 8; ++i) {
        // Closed before the text changes, so that Open sends the new one. A column the server does
        // not know would make Open throw, and the clause is then named in the failure.
        DtmNmRDesp->QryNmContr->Close();
        DtmNmRDesp->QryNmContr->SetCommandText(base + u"\r\n"_s + TFrmNmRDesp::ClausulaOrden(i));
        EXPECT_NO_THROW(DtmNmRDesp->QryNmContr->Open()) << clauses[i];
        EXPECT_GT(DtmNmRDesp->QryNmContr->RecordCount(), 0) << clauses[i];
    }
}

TEST_P(MainForm, DatosPreparesTheEmployeeSelectionOfTheCurrentCompany) {
    Mostrar();
    F->cmbEmpresa->SetItemIndex(1);
    // The handler is called by hand after the index is set, as a choice by the clerk would do.
    // Index 1 is company 2.
    F->cmbEmpresa->OnChange(F->cmbEmpresa);
    ASSERT_EQ(Application->Tag(), 2);
    F->RdGrpTablas->SetItemIndex(0);
    // Joins "Consignación", which is checked from the start, so the query must list both codes,
    // 'G' and 'E'.
    F->ChcBoxEfectivo->SetChecked(true);
    Pulsar(F->BtnDatos);
    ASSERT_EQ(Mensajes(), "");
    const QStringList lines = DtmNmRDesp->QryNmContr->SQL()->ToStringList();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[9], u"       FOR_PAGO IN ('G', 'E') AND"_s);
    // Even with no selection the query covers the current company only.
    EXPECT_EQ(lines[10], u"    B.BOX_MAIL LIKE '%@%' AND A.COD_EMPR = 2"_s);
    // "Datos" only writes the query; it is opened by the selection dialog, by the run or, here, by
    // the test.
    EXPECT_FALSE(DtmNmRDesp->QryNmContr->Active());
    EXPECT_TRUE(F->VSDBQbe1->Enabled());
    EXPECT_TRUE(F->BitBtnAcepta->Enabled());

    // The contracts of that company paid by those forms, with an address.
    DtmNmRDesp->QryNmContr->Open();
    // The expected rows come straight from the database through a separately written join, so an
    // error in the form's query cannot hide in the expectation.
    const TSqlResult expected = FSql->Query(
        u"SELECT A.COD_EMPL, A.NRO_CONT FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = A.COD_EMPR AND "
        "B.COD_EMPL = A.COD_EMPL WHERE A.COD_EMPR = 2 AND A.FOR_PAGO IN ('G', 'E') AND B.BOX_MAIL LIKE '%@%'"_s);
    std::set<std::pair<qint64, QString>> want, got;
    for (const auto& row : expected.Rows) want.insert({row[0].AsInt64(), row[1].AsString().trimmed()});
    TDataSet& q = *DtmNmRDesp->QryNmContr;
    for (q.First(); !q.Eof(); q.Next())
        got.insert({q.FieldByName(u"cod_empl"_s)->AsLargeInt(), q.FieldByName(u"nro_cont"_s)->AsString().trimmed()});
    // Two empty sets would be equal, so the demo data must hold at least one such contract.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want);
}

TEST_P(MainForm, SelectionFiltersByColumnNameAndKeepsItsLinesThroughTheOrdering) {
    Mostrar();
    F->RdGrpTablas->SetItemIndex(0);
    Pulsar(F->BtnDatos);
    ASSERT_EQ(Mensajes(), "");
    // A code taken from the data itself, so the condition is sure to match at least one contract
    // of the company before the other filters apply.
    const QString sede = FSql->Query(u"SELECT MIN(COD_CARE) FROM NM_CONTR WHERE COD_EMPR = 1"_s).Rows[0][0].AsString();
    ASSERT_FALSE(sede.isEmpty());
    ASSERT_TRUE(Seleccionar({Escribir(u"Sede de Trabajo"_s, sede), Ordenar(u"Nombres"_s), Boton(&TVQBE::SpdBttnAceptar)}));
    ASSERT_EQ(Mensajes(), "");

    // Each label offers its own column, whatever its place in the select list.
    const QList<std::pair<QString, QString>> columnas = {
        {u"Identificación"_s, u"A.COD_EMPL"_s}, {u"Nombres"_s, u"B.NOM_EMPL"_s},
        {u"Apellidos"_s, u"B.APE_EMPL"_s},      {u"Contrato"_s, u"A.NRO_CONT"_s},
        {u"Codigo Interno"_s, u"B.COD_INTE"_s}, {u"Cargo"_s, u"A.COD_CARG"_s},
        {u"Dependencia"_s, u"A.RMT_NIVE"_s},    {u"Sede de Trabajo"_s, u"A.COD_CARE"_s},
    };
    for (const auto& [etiqueta, columna] : columnas) {
        // Looked up by label, not by position, so a new or moved column in the select list does
        // not disturb the check.
        const auto campo = std::find_if(F->VSDBQbe1->Campos().begin(), F->VSDBQbe1->Campos().end(),
                                        [&](const TArCampos* c) { return c->lStDescCampo == etiqueta; });
        ASSERT_NE(campo, F->VSDBQbe1->Campos().end()) << etiqueta.toStdString();
        EXPECT_EQ((*campo)->lStNombCampo, columna) << etiqueta.toStdString();
    }

    // The form's lines stay; conditions and ordering follow the last one.
    SClientDataSet* q = DtmNmRDesp->QryNmContr;
    QStringList lines = q->SQL()->ToStringList();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[6], u"FROM   NM_CONTR A,BI_EMPLE B "_s);
    // The dialog adds its condition in brackets to the end of the company line. The number of
    // lines therefore stays at 11, and the ordering is the last thing on that line.
    const QString condicion = u"    B.BOX_MAIL LIKE '%@%' AND A.COD_EMPR = 1 and (A.COD_CARE = '%1')"_s.arg(sede);
    EXPECT_EQ(lines[10].toStdString(), (condicion + u" order by B.NOM_EMPL ASC"_s).toStdString());
    // Counts the same contracts directly: company 1, the chosen work site, payment form 'G' and an
    // address with an @.
    const int filas = FSql->Query(u"SELECT COUNT(*) FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = A.COD_EMPR AND "
                                  "B.COD_EMPL = A.COD_EMPL WHERE A.COD_EMPR = 1 AND A.COD_CARE = :S AND "
                                  "A.FOR_PAGO IN ('G') AND B.BOX_MAIL LIKE '%@%'"_s, {{u"S"_s, sede}})
                          .Rows[0][0].AsInteger();
    ASSERT_TRUE(q->Active());
    EXPECT_GT(filas, 0);
    EXPECT_EQ(q->RecordCount(), filas);

    // The run's ordering replaces the dialog's, and only that.
    TFrmNmRDesp::VerOrd(TFrmNmRDesp::ClausulaOrden(1), q);
    // The list read earlier is a copy, so it is read again after the change. The condition must be
    // untouched and just the text from "order by" on replaced.
    lines = q->SQL()->ToStringList();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[10].toStdString(), (condicion + u" ORDER BY B.APE_EMPL, B.NOM_EMPL"_s).toStdString());
    // VerOrd must leave the query open, with the same number of rows: a new order may not add or
    // lose employees.
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), filas);
}

TEST_P(MainForm, DatosEnablesSelectionAndRunOnlyWithTheExecutePermission) {
    const struct { const char* user; const char* perm; bool enabled; } cases[] = {
        {"NOMINA", "1CSSNNNNNNN", true},
        {"AUDITOR", "1ASNNNNNNNN", false},  // auditors never run
    };
    for (const auto& c : cases) {
        // The form is created anew for each user, because the permissions are given with the load.
        Recrear(QString::fromLatin1(c.user), QString::fromLatin1(c.perm));
        Mostrar();
        F->RdGrpTablas->SetItemIndex(0);
        Pulsar(F->BtnDatos);
        // Without the permission "Datos" still locks the parameters, but leaves both the selection
        // and the run disabled.
        EXPECT_EQ(F->VSDBQbe1->Enabled(), c.enabled) << c.user;
        EXPECT_EQ(F->BitBtnAcepta->Enabled(), c.enabled) << c.user;
        EXPECT_FALSE(F->ChckBxListados9->Enabled()) << c.user << ": the parameters are locked all the same";
    }
}

TEST_P(MainForm, HostFilterIsAppliedOnceTheEmployeeQueryExists) {
    const QString centro = FSql->Query(u"SELECT MIN(COD_CCOS) FROM NM_CONTR WHERE COD_EMPR = 1"_s).Rows[0][0].AsString();
    // ExtraerFiltro keeps the part between the quotes and drops the x and y around it. The filter
    // is set before the form is created again, and stays pending because there is no query yet to
    // add it to.
    gStFiltroInicial = ExtraerFiltro(u"x \"AND A.COD_CCOS = %1\" y"_s.arg(centro));
    Recrear(u"NOMINA"_s, u"1CSSNNNNNNN"_s);
    EXPECT_TRUE(gBoFiltroPendiente) << "no employee query before \"Datos\"";
    Mostrar();
    F->RdGrpTablas->SetItemIndex(0);
    Pulsar(F->BtnDatos);
    ASSERT_EQ(Mensajes(), "");
    EXPECT_FALSE(gBoFiltroPendiente);
    SClientDataSet* q = DtmNmRDesp->QryNmContr;
    // The filter follows the company condition on the same line, so it narrows the company's
    // contracts and does not replace that condition.
    EXPECT_EQ(q->SQL()->ToStringList().last(), u" AND A.COD_EMPR = 1 AND A.COD_CCOS = %1"_s.arg(centro));
    // With a host filter the query is already open after "Datos"; without one it stays closed.
    ASSERT_TRUE(q->Active());
    ASSERT_GT(q->RecordCount(), 0);
    for (q->First(); !q->Eof(); q->Next()) EXPECT_EQ(q->FieldByName(u"cod_ccos"_s)->AsString(), centro);

    // Later company changes reach the selection again.
    F->cmbEmpresa->SetItemIndex(1);
    F->cmbEmpresa->OnChange(F->cmbEmpresa);
    EXPECT_TRUE(q->Active());
    // After a change of company the query is open but empty: its text names company 2 and adds
    // 1=0, which no row meets, so the old company's employees do not stay on screen.
    EXPECT_EQ(q->RecordCount(), 0);
    EXPECT_TRUE(q->CommandText().contains(u"AND A.COD_EMPR = 2 And  1=0"_s)) << q->CommandText().toStdString();
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(MainForm, DatosLocksTheParametersUntilParametros) {
    F->RdGrpTablas->SetItemIndex(0);
    ASSERT_EQ(Datos(), u""_s);
    // Parametros() lists the controls that "Datos" locks, Coloreados() those that also turn grey.
    for (const TControl* c : Parametros()) EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    for (const TControl* c : Coloreados()) EXPECT_EQ(c->Color(), TColor(0xE9E9E9)) << c->Name().toStdString();
    // "No Mostrar Salario" is not among the locked parameters and can still be changed after
    // "Datos".
    EXPECT_TRUE(F->ChckBNoSal->Enabled());
    EXPECT_TRUE(F->VSDBQbe1->Enabled());
    EXPECT_TRUE(F->BitBtnAcepta->Enabled());

    // The way back: everything is open and white again, and selection and run are disabled until
    // the next "Datos", so a run cannot use parameters changed after the check.
    F->BtnParametros->Click();
    for (const TControl* c : Parametros()) EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    for (const TControl* c : Coloreados()) EXPECT_EQ(c->Color(), clWindow) << c->Name().toStdString();
    EXPECT_FALSE(F->VSDBQbe1->Enabled());
    EXPECT_FALSE(F->BitBtnAcepta->Enabled());
}

TEST_P(MainForm, MailBoxesStayExclusive) {
    auto* memo = qobject_cast<TMemo*>(FrmNmMsjInst->FindComponent(u"Memo1"_s));
    ASSERT_NE(memo, nullptr);
    // Text left from before, so that the empty memo below proves it was cleared when the dialog
    // came up.
    memo->Lines()->Add(u"Mensaje anterior"_s);
    F->chkSinCorreo->SetChecked(true);

    // Checking the e-mail box shows the message dialog without waiting, and unchecks and disables
    // the box for employees without an address.
    F->ChckBxListados9->SetChecked(true);
    EXPECT_TRUE(FrmNmMsjInst->Visible());
    EXPECT_EQ(memo->Lines()->Count(), 0);
    EXPECT_FALSE(F->chkSinCorreo->Checked());
    EXPECT_FALSE(F->chkSinCorreo->Enabled());

    // Unchecking the e-mail box does more than free the other one: it checks it again.
    F->ChckBxListados9->SetChecked(false);
    EXPECT_TRUE(F->chkSinCorreo->Checked());
    EXPECT_TRUE(F->chkSinCorreo->Enabled());
    F->chkSinCorreo->SetChecked(false);  // by hand: both stay unchecked
    EXPECT_FALSE(F->ChckBxListados9->Checked());
    EXPECT_FALSE(F->chkSinCorreo->Checked());

    // Checking and unchecking the e-mail box leaves the other box checked, so that one is
    // unchecked first to make the last step a real change.
    F->ChckBxListados9->SetChecked(true);
    F->ChckBxListados9->SetChecked(false);
    F->chkSinCorreo->SetChecked(false);
    F->chkSinCorreo->SetChecked(true);  // checking it unchecks the e-mail box
    EXPECT_FALSE(F->ChckBxListados9->Checked());
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(MainForm, DateEditsAndDateButtons) {
    // 2024 is a leap year and 2026 is not, so 29 February is accepted for the first alone. An
    // empty edit is refused on leaving it, too.
    const struct { const char* text; bool valid; } cases[] = {
        {"10/03/2026", true}, {"29/02/2024", true}, {"", false}, {"29/02/2026", false}, {"10-03-2026x", false},
    };
    for (const auto& c : cases) {
        for (TEdit* edit : {F->EdtFecInic, F->EdtFecTerm}) {
            edit->SetText(QString::fromLatin1(c.text));
            // Falla answers the text of the error raised, or an empty string when there is none.
            // On leaving the edit the clerk gets the form's own message, whereas "Datos" passes on
            // the text of the date conversion.
            const QString error = Falla([edit] { edit->OnExit(edit); });
            EXPECT_EQ(error, c.valid ? u""_s : u"Formato de Fecha Invalido!!!"_s) << c.text;
        }
    }

    F->EdtFecInic->SetText(u"01/03/2026"_s);
    F->VsFecInic->SetFecha(u"15/03/2026"_s);
    // The date is given to the button first and its click handler then copies it to the edit, so
    // no calendar window is needed.
    F->VsFecInic->OnClick(F->VsFecInic);
    EXPECT_EQ(F->EdtFecInic->Text(), u"15/03/2026"_s);
    F->VsFecInic->SetFecha(u"Unknown"_s);  // a cancelled pick
    F->VsFecInic->OnClick(F->VsFecInic);
    EXPECT_EQ(F->EdtFecInic->Text(), u"15/03/2026"_s);
    F->VsFecTerm->SetFecha(u"20/03/2026"_s);
    F->VsFecTerm->OnClick(F->VsFecTerm);
    EXPECT_EQ(F->EdtFecTerm->Text(), u"20/03/2026"_s);
}

TEST_P(MainForm, CompanyChangeHidesTheStatistics) {
    // Shown by hand, because the page starts hidden and the check below would otherwise pass
    // without the handler doing anything.
    F->TbsProgreso->SetTabVisible(true);
    F->cmbEmpresa->SetItemIndex(1);
    F->cmbEmpresa->OnChange(F->cmbEmpresa);
    EXPECT_FALSE(F->TbsProgreso->TabVisible());
    EXPECT_EQ(Application->Tag(), 2);
    // The error report's company must follow the form's, or "Errores" would look up the wrong one.
    EXPECT_EQ(DtmGnLibre->gSmCodigoEmpresa, 2);
    EXPECT_EQ(Mensajes(), "");
}

TEST_P(MainForm, SmallHandlers) {
    // "Errores" previews the error report of the session, in the current company; a run has
    // started the client-side log before the button is enabled.
    DtmGnLibre->InicLog();
    // Enabled by hand, standing in for a run that ended with errors.
    F->btnErrores->SetEnabled(true);
    F->btnErrores->Click();
    // Checked as fatal because back() must not be called on an empty list.
    ASSERT_EQ(FDialogs->Calls().size(), 1);
    EXPECT_EQ(FDialogs->Calls().back().Kind, TDialogCall::dkShowModal);
    EXPECT_TRUE(DtmGnLibre->QryGnDloge->Active());
    // The report is limited to this session's log by its identifier, and to the current company by
    // the parameter below.
    EXPECT_EQ(DtmGnLibre->QryGnDloge->Params()->ParamByName(u"PIN_RMT_LOGP"_s)->AsInteger(), gInSessionID);
    EXPECT_EQ(DtmGnLibre->QryGnDloge->Params()->ParamByName(u"PSM_COD_EMPR"_s)->AsInteger(), 1);

    // The currency dialog is modal.
    F->BbtMoneda->Click();
    ASSERT_EQ(FDialogs->Calls().size(), 2);
    EXPECT_EQ(FDialogs->Calls().back().Subject, FrmMoneda);

    // "Actualizar" stays centred on the page control; halves round toward zero.
    F->PgeProceso->SetWidth(641);
    F->btnActualizar->SetWidth(75);
    F->PgeProceso->OnResize(F->PgeProceso);
    EXPECT_EQ(F->btnActualizar->Left(), 320 - 37);
}

TEST_P(MainForm, BankComboFromTheCompanysEntities) {
    SClientDataSet* entidades = DtmNmRDesp->QryNmEntid;
    // The query has no connection of its own until this line, so the test gives it the form's
    // before opening it.
    entidades->SetRemoteServer(F->DCOMCnction);  // nothing in the module opens it
    entidades->Params()->ParamByName(u"P_COD_EMPR"_s)->SetAsSmallInt(1);
    entidades->Open();
    ASSERT_GT(entidades->RecordCount(), 1);
    // The combo starts with "TODAS", code 0, which is no row of the table; the entities follow in
    // the order of the query. Each item reads type, hyphen, name.
    QStringList items{u"TODAS"_s}, codigos{u"0"_s};
    for (entidades->First(); !entidades->Eof(); entidades->Next()) {
        items << entidades->FieldByName(u"TIP_ENTI"_s)->AsString().trimmed() + u"-"_s
                     + entidades->FieldByName(u"NOM_ENTI"_s)->AsString().trimmed();
        codigos << entidades->FieldByName(u"COD_ENTI"_s)->AsString();
    }
    // The loop above left the cursor past the last row.
    entidades->First();
    F->LlenarComboEntidades();
    EXPECT_EQ(F->VsCmbCdgBanco->Items()->ToStringList(), items);
    // Items and codes are parallel lists: the same index must give the entity's text in one and
    // its code in the other.
    EXPECT_EQ(F->VsCmbCdgBanco->Codigos()->ToStringList(), codigos);

    // Choosing an entity moves to its row and writes its code into the bank edit.
    const int ultimo = items.size() - 1;
    F->VsCmbCdgBanco->SetItemIndex(ultimo);
    F->VsCmbCdgBanco->OnChange(F->VsCmbCdgBanco);
    EXPECT_EQ(F->EdtBanco->Text(), codigos[ultimo]);
    EXPECT_EQ(entidades->FieldByName(u"COD_ENTI"_s)->AsString(), codigos[ultimo]);
    // No choice empties the bank edit, which VerificarDatos then stores as bank 0.
    F->VsCmbCdgBanco->SetItemIndex(-1);
    F->VsCmbCdgBanco->OnChange(F->VsCmbCdgBanco);
    EXPECT_EQ(F->EdtBanco->Text(), u""_s);
}

// Runs each test on both engines, so the form's SQL has to work on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, MainForm, ::testing::Values("SQLite", "PG"));

}  // namespace
