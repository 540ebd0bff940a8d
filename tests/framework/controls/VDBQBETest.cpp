/*
 * Drives a query-by-example button with scripted dialog answers and checks the SQL it leaves on
 * its dataset. The QbeButton tests run once per engine: Preparar opens a client dataset and sets
 * up the button, Pulsar queues an answer and clicks, and the test then compares the command text
 * and whether the dataset is open. The QbeButtonFields tests need no application server; they use
 * local datasets to check which fields are offered, and what happens to a dataset with no command
 * text or of another class. The moc include at the end is required because TReceptor declares
 * Q_OBJECT in this source file.
 */
#include "framework/controls/VDBQBE.h"

#include "framework/data/USClientDataSet.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/sql/ADQuery.h"
#include "platform/vcl/Grids.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The pay-slip form's employee query: two tables with aliases and a WHERE of its own.
const QString Empleados =
    u"SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL APELLIDO, A.NRO_CONT, A.ACT_ESTA\r\n"
    "FROM   NM_CONTR A,BI_EMPLE B\r\nWHERE  A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL"_s;

// A button bound to a client dataset on the stand-in server, the dialog answered by a script.
class QbeButton : public AppServer {
protected:
    // A skip raised in the base SetUp only returns from that function, so it is tested again here
    // before anything uses the connection.
    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        LoginClerk(FConnection);
        FCds = std::make_unique<SClientDataSet>(nullptr);
        FCds->SetRemoteServer(&FConnection);
        FCds->SetProviderName(u"DtsPTemporal"_s);
        FBoton = std::make_unique<TVSDBQbe>(nullptr);
        FBoton->SetDataSet(FCds.get());
        FBoton->SetPermiteFiltro(false);
    }

    // The button goes first because it is bound to the dataset. After a skipped SetUp both
    // pointers are empty and reset does nothing.
    void TearDown() override {
        FBoton.reset();
        FCds.reset();
    }

    // Binds the button to the open dataset on Sql, for the company Empresa.
    void Preparar(const QString& Sql, int Tag, const QString& Empresa) {
        // The table of cases calls this again while the dataset is still open from the previous
        // press, so it is closed before its text is replaced.
        FCds->Close();
        FCds->SetCommandText(Sql);
        FCds->Open();
        // Tag 0 says the base text has no WHERE, so the button opens one; tag 1 says it has one,
        // so conditions are added with AND.
        FBoton->SetTag(Tag);
        // False means the user is not an auditor, which keeps audit columns such as ACT_ESTA out
        // of the offered fields.
        FBoton->Inicializar(false);
        FBoton->FCodEmpr = Empresa;
    }

    // The command text carries a line ending of its own; trimming it lets the expected strings be
    // written without one.
    std::string Texto() const { return Trim(FCds->CommandText()).toStdString(); }

    // Looks the field up in column 3, skipping row 0, and ignores case because engines differ in
    // the case of column names. Answers -1 when the field is not offered.
    static int Fila(TVQBE* D, const QString& Nombre) {
        for (int r = 1; r < D->StringGrid1->RowCount(); ++r)
            if (D->StringGrid1->Cells(3, r).compare(Nombre, Qt::CaseInsensitive) == 0) return r;
        return -1;
    }

    // Presses the button; Editar plays the clerk in the dialog and answers its modal result.
    void Pulsar(const std::function<int(TVQBE*)>& Editar) {
        // The answer must be queued before the click, since the dialog opens and closes inside
        // Click. That is also why Editar can be captured by reference.
        FDialogs->Answer([&](const TDialogCall& Call) { return Editar(qobject_cast<TVQBE*>(Call.Subject)); });
        FBoton->Click();
    }

    // Types Expresion in the grid row of the field Nombre and accepts.
    static int Aceptar(TVQBE* D, const QString& Nombre, const QString& Expresion) {
        // ASSERT_GT cannot be used in a function that returns a value, so a missing field is
        // reported here without stopping the test.
        EXPECT_GT(Fila(D, Nombre), 0) << Nombre.toStdString();
        D->StringGrid1->SetCells(1, Fila(D, Nombre), Expresion);
        D->SpdBttnAceptarClick(nullptr);
        // The script itself answers mrNone; the acceptance comes from the button handler called
        // just above.
        return int(mrNone);
    }

    // Renders each offered field as name:type, for example B.NOM_EMPL:S, so that a whole list can
    // be compared at once, order included.
    QStringList Ofrecidos() const {
        QStringList campos;
        for (const TArCampos* c : FBoton->Campos()) campos << c->lStNombCampo + u":"_s + c->lStTipoCampo;
        return campos;
    }

    // Declared first so that it is destroyed last, after the button and the dataset.
    TScriptedDialogsScope FDialogs;
    std::unique_ptr<SClientDataSet> FCds;
    std::unique_ptr<TVSDBQbe> FBoton;
};

}  // namespace

TEST_P(QbeButton, JoinedQueryOffersItsSelectItemsAndAppliesTheAnswerUnderTheCompany) {
    Preparar(Empleados, 1, u"1"_s);
    // Vquery puts its argument after the company condition. As 1=0 is never true, the dataset
    // opens with its columns but no rows.
    FBoton->Vquery(u" And  1=0"_s);
    // The base SQL keeps its lines; the company and the dialog's text follow its last one.
    const std::string base =
        "SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL APELLIDO, A.NRO_CONT, A.ACT_ESTA\r\n"
        "FROM   NM_CONTR A,BI_EMPLE B\r\nWHERE  A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL"
        " AND A.COD_EMPR = 1";
    EXPECT_EQ(Texto(), base + " And  1=0");
    ASSERT_TRUE(FCds->Active());
    EXPECT_EQ(FCds->RecordCount(), 0);

    Pulsar([](TVQBE* d) { return Aceptar(d, u"B.NOM_EMPL"_s, u"%A%"_s); });
    // Company and audit fields are not offered; an aliased column keeps its alias.
    EXPECT_EQ(Ofrecidos(),
              QStringList({u"A.COD_EMPL:I"_s, u"B.NOM_EMPL:S"_s, u"APELLIDO:S"_s, u"A.NRO_CONT:S"_s}));
    // The earlier And 1=0 is gone: each query is rebuilt from the base SQL, not from the last
    // text. A pattern typed for a string field becomes a LIKE with both sides in upper case.
    EXPECT_EQ(Texto(), base + " and (UPPER(B.NOM_EMPL) like UPPER('%A%'))");
    ASSERT_TRUE(FCds->Active());
    // Stops here on an empty result, because the loop below would then pass without checking a
    // single row.
    ASSERT_GT(FCds->RecordCount(), 0);
    for (FCds->First(); !FCds->Eof(); FCds->Next())
        EXPECT_TRUE(FCds->FieldByName(u"NOM_EMPL"_s)->AsString().contains(u'A', Qt::CaseInsensitive));

    // A cancelled dialog keeps the dataset; the typed expression comes back on the next press.
    const QString antes = FCds->CommandText();
    const int filas = FCds->RecordCount();
    QString vuelta;
    Pulsar([&](TVQBE* d) {
        vuelta = d->StringGrid1->Cells(1, Fila(d, u"B.NOM_EMPL"_s));
        d->SpdBttnCancelarClick(nullptr);
        return int(mrCancel);
    });
    EXPECT_EQ(vuelta, u"%A%"_s);
    EXPECT_EQ(FCds->CommandText(), antes);
    EXPECT_TRUE(FCds->Active());
    EXPECT_EQ(FCds->RecordCount(), filas);
}

// Each case varies the tag, the table alias or the company. Company 1 with tag 0 gives WHERE
// COD_EMPR = 1, and an alias C turns that into C.COD_EMPR. Company 0 or a blank one adds no
// company condition, so the dialog's own condition has to open the WHERE when the tag is 0. The
// dialog's condition is qualified with the alias, or with the table name if there is none.
TEST_P(QbeButton, CompanyConditionAndWhereClauseFollowTagAliasAndCompany) {
    const struct {
        const char* name;
        const char* sql;
        int tag;
        const char* empresa;
        const char* campo;
        const char* expected;
    } cases[] = {
        {"no alias, tag 0", "SELECT * FROM BI_EMPLE", 0, "1", "COD_EMPL",
         "SELECT * FROM BI_EMPLE WHERE COD_EMPR = 1 and (BI_EMPLE.COD_EMPL > 0)"},
        {"alias, tag 0", "SELECT * FROM BI_EMPLE C", 0, "1", "C.COD_EMPL",
         "SELECT * FROM BI_EMPLE C WHERE C.COD_EMPR = 1 and (C.COD_EMPL > 0)"},
        {"no alias, tag 1", "SELECT * FROM BI_EMPLE WHERE COD_EMPL > 0", 1, "7", "COD_EMPL",
         "SELECT * FROM BI_EMPLE WHERE COD_EMPL > 0 AND COD_EMPR = 7 and (BI_EMPLE.COD_EMPL > 0)"},
        {"company 0, tag 0: the dialog opens the WHERE", "SELECT * FROM BI_EMPLE", 0, "0", "COD_EMPL",
         "SELECT * FROM BI_EMPLE where  (BI_EMPLE.COD_EMPL > 0)"},
        {"no company, tag 1", "SELECT * FROM BI_EMPLE WHERE COD_EMPL > 0", 1, "", "COD_EMPL",
         "SELECT * FROM BI_EMPLE WHERE COD_EMPL > 0 and (BI_EMPLE.COD_EMPL > 0)"},
    };
    // The cases share one button and dataset, so they also show that nothing typed for one case
    // leaks into the SQL of the next.
    for (const auto& c : cases) {
        Preparar(QString::fromUtf8(c.sql), c.tag, QString::fromUtf8(c.empresa));
        // Text that starts with an operator goes after the column as typed, with no quotes and no
        // LIKE.
        Pulsar([&](TVQBE* d) { return Aceptar(d, QString::fromUtf8(c.campo), u"> 0"_s); });
        // Engines differ in the case of the column names they answer.
        EXPECT_EQ(QString::fromStdString(Texto()).toUpper(), QString::fromUtf8(c.expected).toUpper())
            << c.name;
        EXPECT_TRUE(FCds->Active()) << c.name;
        // The employee code comes first because the company column is not offered. The size test
        // also keeps first() from being called on an empty list.
        EXPECT_TRUE(FBoton->Campos().size() > 1 && FBoton->Campos().first()->lStNombCampo.compare(
                                                       QString::fromUtf8(c.campo), Qt::CaseInsensitive) == 0)
            << c.name;
    }
}

TEST_P(QbeButton, DatabaseErrorReportsTheFailingTextAndLeavesTheDatasetClosed) {
    Preparar(u"SELECT * FROM BI_EMPLE"_s, 0, u"1"_s);
    QString mensaje;
    // If nothing is thrown, mensaje stays empty and the endsWith check below fails, so no explicit
    // failure is needed here.
    try {
        FBoton->Vquery(u" AND NO_EXISTE = 1"_s);
    } catch (const Exception& E) {
        mensaje = E.Message();
    }
    const QString texto = u"SELECT * FROM BI_EMPLE WHERE COD_EMPR = 1 AND NO_EXISTE = 1"_s;
    // The command text as it stands, with its line ending.
    EXPECT_TRUE(mensaje.endsWith(u"\rCriterio de Busqueda :\r"_s + texto + u"\r\n"_s)) << mensaje.toStdString();
    EXPECT_GT(mensaje.indexOf(u"\rCriterio"_s), 0) << "the server's message comes first";
    EXPECT_EQ(FBoton->MensajeError(), mensaje);
    EXPECT_FALSE(FCds->Active());
    // The failing text stays on the dataset instead of being rolled back to the base SQL.
    EXPECT_EQ(Texto(), texto.toStdString());
}

TEST_P(QbeButton, ContractIndicatorJoinsTheContractsAndSelectsTheEmployeeCodes) {
    Preparar(u"SELECT * FROM BI_EMPLE"_s, 0, u"1"_s);
    // The letters IA end up as the list ('A','I') in the contract condition. The codes are matched
    // through IN over a subquery, so an employee with several contracts still appears once.
    FBoton->ValorIndicador() = u"IA"_s;
    // The argument lands after the closing bracket of the subquery, so the ORDER BY sorts the
    // outer result.
    FBoton->VqueryJoin(u" ORDER BY BI_EMPLE.COD_EMPL"_s);
    EXPECT_EQ(
        Texto(),
        "SELECT BI_EMPLE.*  FROM BI_EMPLE BI_EMPLE  WHERE BI_EMPLE.COD_EMPR =1  AND BI_EMPLE.COD_EMPL IN "
        "( SELECT DISTINCT BI_EMPLE.COD_EMPL FROM BI_EMPLE, NM_CONTR  WHERE BI_EMPLE.COD_EMPR =1  AND  "
        "BI_EMPLE.COD_EMPR = NM_CONTR.COD_EMPR AND BI_EMPLE.COD_EMPL = NM_CONTR.COD_EMPL"
        " AND NM_CONTR.IND_ACTI in ('A','I'))  ORDER BY BI_EMPLE.COD_EMPL");
    ASSERT_TRUE(FCds->Active());
    EXPECT_GT(FCds->RecordCount(), 0);
}

TEST_P(QbeButton, ExtraFiltersJoinTheirTablesWithOneConditionEach) {
    Preparar(u"SELECT * FROM BI_EMPLE"_s, 0, u"1"_s);
    FBoton->FiltroAdicionalContr() = true;
    FBoton->FiltroAdicionalEmple() = true;
    // This is a reference to the button's own filters, so filling it in is enough for VqueryJoin
    // to see the values.
    TFiltrosQBE& f = FBoton->Filtros();
    f.gStCodCarg = u"aux%"_s;        // text: compared without regard to case
    f.gStCodCcos = u"> 10"_s;        // an operator expression
    f.gStCodNiv3 = u"100"_s;         // a number: equality
    f.gStFecCont = u"2020-01-01"_s;  // the hiring date is quoted
    f.gStApeEmpl = u"o'neil"_s;      // inner quotes doubled
    FBoton->VqueryJoin(QString());
    // The base table is already BI_EMPLE, so the employee join compares the table with itself and
    // the FROM list names it just once.
    const std::string texto = Texto();
    for (const char* condicion :
         {" AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('aux%'))", " AND (NM_CONTR.COD_CCOS > 10)",
          " AND (NM_CONTR.COD_NIV3=100)", " AND (NM_CONTR.FEC_INGR='2020-01-01')",
          " BI_EMPLE.COD_EMPR = BI_EMPLE.COD_EMPR AND BI_EMPLE.COD_EMPL = BI_EMPLE.COD_EMPL"
          " AND (UPPER (BI_EMPLE.APE_EMPL) LIKE UPPER ('o''neil'))",
          "FROM BI_EMPLE, NM_CONTR  WHERE"})
        EXPECT_NE(texto.find(condicion), std::string::npos) << condicion << "\n" << texto;
    // The checks above look only at fragments; an open dataset shows that the engine accepted the
    // statement as a whole.
    EXPECT_TRUE(FCds->Active());
}

INSTANTIATE_TEST_SUITE_P(Engines, QbeButton, VelkorEngines(), EngineName());

TEST(QbeButtonFields, OffersOnlyPlainVisibleFieldsWithTheirTypes) {
    TScriptedDialogsScope dialogs;
    // Owns the dataset and the fields created with new below and frees them at the end of the
    // test.
    TComponent owner(nullptr);
    auto* cds = new TClientDataSet(&owner);
    const auto campo = [&](TField* f, const QString& name, TFieldKind kind = fkData) {
        f->SetFieldName(name);
        f->SetFieldKind(kind);
        f->SetDataSet(cds);
        return f;
    };
    campo(new TIntegerField(&owner), u"COD_EMPR"_s);
    campo(new TIntegerField(&owner), u"COD_EMPL"_s)->SetDisplayLabel(u"Código"_s);
    campo(new TStringField(&owner), u"NOM_EMPL"_s);
    campo(new TWideStringField(&owner), u"NOM_LARG"_s);
    campo(new TDateField(&owner), u"FEC_INGR"_s);
    campo(new TMemoField(&owner), u"OBS_ERVA"_s);
    campo(new TBlobField(&owner), u"ARC_HIVO"_s);
    campo(new TGraphicField(&owner), u"FOT_EMPL"_s);
    campo(new TStringField(&owner), u"CAL_CULO"_s, fkCalculated);
    campo(new TStringField(&owner), u"BUS_CADO"_s, fkLookup);
    campo(new TStringField(&owner), u"OCU_LTO"_s)->SetVisible(false);
    campo(new TStringField(&owner), u"ADJ_GUID"_s);
    campo(new TStringField(&owner), u"ACT_USUA"_s);
    campo(new TStringField(&owner), u"EXC_LUID"_s);
    TField* casCont = campo(new TStringField(&owner), u"CAS_CONT"_s);
    // Must come after the fields are attached, because the dataset takes its columns from them.
    cds->CreateDataSet();

    TVSDBQbe boton(&owner);
    boton.SetDataSet(cds);
    // The lower-case exc_luid must still exclude EXC_LUID, so names in this list are matched
    // without regard to case.
    boton.ExcluirCampos()->SetText(u"exc_luid\r\nCAS_CONT"_s);
    // The field list is built when the button is pressed, so cancelling the dialog is enough to
    // read it. Each press needs an answer of its own.
    const auto ofrecidos = [&](bool Auditor) {
        boton.Inicializar(Auditor);
        dialogs->Answer(mrCancel);
        boton.Click();
        QStringList campos;
        for (const TArCampos* c : boton.Campos()) campos << c->lStNombCampo + u":"_s + c->lStTipoCampo;
        return campos;
    };
    const QStringList comunes = {u"COD_EMPL:I"_s, u"NOM_EMPL:S"_s, u"NOM_LARG:I"_s,
                                 u"FEC_INGR:D"_s, u"OBS_ERVA:M"_s, u"FOT_EMPL:I"_s};
    EXPECT_EQ(ofrecidos(false), (comunes + QStringList{u"CAS_CONT:S"_s}))
        << "a visible CAS_CONT is never excluded";
    // The description shown to the user comes from the display label, while the name used in the
    // SQL stays COD_EMPL.
    EXPECT_EQ(boton.Campos().first()->lStDescCampo, u"Código"_s);
    EXPECT_EQ(ofrecidos(true), (comunes + QStringList{u"ACT_USUA:S"_s, u"CAS_CONT:S"_s}))
        << "auditors see audit fields";
    casCont->SetVisible(false);
    boton.SetRefrescar(true);
    EXPECT_EQ(ofrecidos(false), (QStringList{u"COD_EMPR:I"_s} + comunes)) << "Refrescar offers the company";
    // IndexOf answers -1 for a name it lacks, so this checks that CAS_CONT is in the exclusion
    // list once the field is hidden.
    EXPECT_GE(boton.ExcluirCampos()->IndexOf(u"CAS_CONT"_s), 0);
}

TEST(QbeButtonFields, NoBaseSqlRunsNoQuery) {
    TClientDataSet cds(nullptr);
    TVSDBQbe boton(nullptr);
    boton.SetDataSet(&cds);
    boton.Inicializar(false);
    boton.FCodEmpr = u"1"_s;
    // With no base text to extend, Vquery must return quietly and not leave a lone company
    // condition behind.
    EXPECT_NO_THROW(boton.Vquery(u" And  1=0"_s));
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.CommandText(), QString());
}

namespace {

// A form's published handler, as a resource binds it by name.
class TReceptor : public QObject {
    Q_OBJECT

public:
    int Veces = 0;
    bool Cerrado = false;
    // Must be set before the event fires, because the slot reads the dataset's state through it.
    vcl::TDataSet* Datos = nullptr;

public slots:
    // The state has to be noted during the call, since the dataset is open again by the time
    // Vquery returns.
    void PrepararParametros() {
        ++Veces;
        Cerrado = !Datos->Active();
    }
};

}  // namespace

TEST(QbeButtonFields, OtherDatasetsAreReopenedAroundTheBoundSetupHandler) {
    TADConnection db(nullptr);
    db.SetDriverName(u"SQLite"_s);
    db.Params()->SetValue(u"Database"_s, u":memory:"_s);
    TADQuery query(nullptr);
    query.SetConnection(&db);
    // A constant SELECT needs no table, so the empty in-memory database is enough.
    query.SQL()->SetText(u"SELECT 1 AS UNO"_s);
    query.Open();

    TVSDBQbe boton(nullptr);
    EXPECT_FALSE(boton.PermiteFiltro()) << "no extra filters unless the resource asks for them";
    TReceptor receptor;
    receptor.Datos = &query;
    TEventBase* evento = boton.FindEvent(u"OnSetupParametros"_s);
    ASSERT_NE(evento, nullptr);
    evento->BindMethod(&receptor, "PrepararParametros");
    boton.SetDataSet(&query);
    boton.Inicializar(false);
    boton.FCodEmpr = u"1"_s;
    // For a client dataset this text would join the SQL; here the query is only closed, handed to
    // the handler and opened again.
    boton.Vquery(u" And  1=0"_s);
    EXPECT_EQ(receptor.Veces, 1);
    EXPECT_TRUE(receptor.Cerrado) << "the handler runs while the dataset is closed";
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.SQL()->Text(), u"SELECT 1 AS UNO\r\n"_s) << "only client datasets are rewritten";
}

#include "VDBQBETest.moc"
