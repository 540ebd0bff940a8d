/*
 * Opens the variables dialog on the connection of a started process form and checks the GN_MARCV
 * rows and the command text it lists. A scripted answer runs while the dialog is shown, copies its
 * dataset into a TMostrado and closes it with mrOk, so the findings outlive the dialog. Tests
 * reach it through the menu item or build it directly with chosen codes; the expected rows rest on
 * the demo data plus what a test inserts first.
 */
#include "framework/forms/UDlgMarcavar.h"

#include "platform/rtl/SysUtils.h"
#include "tests/framework/forms/FormaProcesosFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// The process form started for the payroll clerk; dialogs are opened on its connection.
class VariablesProceso : public FormaProcesos {
protected:
    // A skip in the base SetUp only returns from that function, so it is tested again before Start
    // uses a server that was not prepared.
    void SetUp() override {
        FormaProcesos::SetUp();
        if (IsSkipped()) return;
        Start();
        ASSERT_EQ(Mensajes(), "");
    }

    // The rows the dialog lists while it is shown, as "code=value", and its command text.
    struct TMostrado {
        QStringList Filas;
        QString Sql;
    };

    // Gives an empty result when the window shown is not this dialog, so a wrong window fails the
    // row comparison instead of crashing.
    static TMostrado Filas(const TDialogCall& Call) {
        auto* dialog = qobject_cast<TDlgMarcavar*>(Call.Subject);
        TMostrado mostrado;
        if (!dialog) return mostrado;
        mostrado.Sql = dialog->QryGnMarcv->CommandText();
        for (dialog->QryGnMarcv->First(); !dialog->QryGnMarcv->Eof(); dialog->QryGnMarcv->Next())
            mostrado.Filas << Trim(dialog->QryGnMarcvCOD_VARI->AsString()) + u"="_s +
                                  Trim(dialog->QryGnMarcvVAL_VARI->AsString());
        // The command text has no ORDER BY, so sorting keeps the comparison independent of the
        // engine's row order.
        mostrado.Filas.sort();
        return mostrado;
    }

    // Shows a dialog on the form's connection for the codes and answers what it listed.
    TMostrado Mostrar(const QStringList& Codigos) {
        TMostrado mostrado;
        FDialogs->Answer([&](const TDialogCall& Call) {
            mostrado = Filas(Call);
            return int(mrOk);
        });
        // Plain new does not run AfterConstruction, hence the call below. The form owns the
        // dialog, but the pointer deletes it first, on return.
        std::unique_ptr<TDlgMarcavar> dialog(new TDlgMarcavar(FForm.get(), Codigos, FForm->DCOMCnction));
        dialog->AfterConstruction();
        dialog->ShowModal();
        return mostrado;
    }

    void Insertar(const QString& Sql) { FSql->Exec(Sql); }
};

TEST_P(VariablesProceso, MenuShowsTheProgramsVariablesOfTheCompany) {
    const qsizetype antes = FDialogs->Calls().size();
    const int componentes = FForm->ComponentCount();
    TMostrado mostrado;
    QString caption, descripcion;
    TComponent* owner = nullptr;
    FDialogs->Answer([&](const TDialogCall& Call) {
        auto* dialog = qobject_cast<TDlgMarcavar*>(Call.Subject);
        if (dialog) {
            owner = dialog->Owner();
            caption = Call.Caption;
            // Locate moves the cursor, which does not shorten the listing below because Filas
            // starts again from the first row.
            dialog->QryGnMarcv->Locate(u"COD_VARI"_s, u"SMMLV"_s, {});
            descripcion = dialog->QryGnMarcvDtfDesVari->AsString();
        }
        mostrado = Filas(Call);
        return int(mrOk);
    });
    FForm->MnuIGnMarcv->Click();
    ASSERT_EQ(FDialogs->Calls().size(), antes + 1) << Mensajes();
    EXPECT_EQ(FDialogs->Calls().back().Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(owner, FForm.get());
    EXPECT_EQ(caption, u"Marcavar asociados al proceso"_s);
    EXPECT_EQ(mostrado.Filas, QStringList({u"AUXTRANS=162000"_s, u"SMMLV=1300000"_s}));
    EXPECT_EQ(descripcion, u"Salario mínimo mensual legal vigente"_s);  // the memo, as a plain column
    EXPECT_EQ(mostrado.Sql.toStdString(),
              " SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_MARCV  WHERE ((EMP_VARI = :EMPVARI) OR (EMP_VARI = 0)) AND"
              "        ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0))\r\n AND ((COD_VARI = 'AUXTRANS') OR (COD_VARI = 'SMMLV'))\r\n");
    EXPECT_EQ(FForm->ComponentCount(), componentes);  // freed after use

    // The menu item takes its codes from this global list; with the list empty, the click must add
    // no call.
    gLstVarProceso->Clear();
    FForm->MnuIGnMarcv->Click();
    EXPECT_EQ(FDialogs->Calls().size(), antes + 1);  // no codes: no dialog
}

// The filter adds rows rather than replacing them: company 2 gets AUXTRANS twice, 162000 like the
// others and 200000 of its own. Company 7 belongs to country 2, so it sees the inserted 510000 and
// not 1300000.
TEST_P(VariablesProceso, CompanyAndCountryChooseTheRows) {
    Insertar(u"INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) "
             "VALUES (7, 'SUR', 'ANDES DEL SUR S.A.', 900123, 2)"_s);
    Insertar(u"INSERT INTO GN_MARCV (EMP_VARI, PAI_VARI, COD_VARI, DES_VARI, VAL_VARI) "
             "VALUES (0, 2, 'SMMLV', 'Sueldo mínimo', '510000')"_s);
    const struct {
        int company;
        QStringList rows;
    } cases[] = {
        {1, {u"AUXTRANS=162000"_s, u"SMMLV=1300000"_s}},
        {2, {u"AUXTRANS=162000"_s, u"AUXTRANS=200000"_s, u"SMMLV=1300000"_s}},  // its own value as well
        {7, {u"AUXTRANS=162000"_s, u"SMMLV=510000"_s}},                         // the company's country
        {9, {u"AUXTRANS=162000"_s, u"SMMLV=1300000"_s}},                        // no company row: country 1
    };
    for (const auto& c : cases) {
        // The company reaches the dialog through the application's tag, so it is set before each
        // new dialog is built.
        Application->SetTag(c.company);
        EXPECT_EQ(Mostrar({u"SMMLV"_s, u"AUXTRANS"_s}).Filas, c.rows) << c.company;
    }
}

TEST_P(VariablesProceso, QuoteInACodeIsDoubled) {
    Insertar(u"INSERT INTO GN_MARCV (EMP_VARI, PAI_VARI, COD_VARI, DES_VARI, VAL_VARI) "
             "VALUES (0, 0, 'O''BRIEN', 'Con comilla', '7')"_s);
    // The code goes into the command text as a literal. Undoubled, its quote would end the literal
    // after the O and break the statement.
    const TMostrado mostrado = Mostrar({u"O'BRIEN"_s});
    EXPECT_TRUE(mostrado.Sql.endsWith(u" AND ((COD_VARI = 'O''BRIEN'))\r\n"_s)) << mostrado.Sql.toStdString();
    EXPECT_EQ(mostrado.Filas, QStringList({u"O'BRIEN=7"_s}));
}

// The menu item as the clerk picks it: the failing query's error leaves the dialog unshown and
// reaches the form's error display.
TEST_P(VariablesProceso, FailingQueryGoesToTheFormsErrorDisplay) {
    const qsizetype antes = FDialogs->Calls().size();
    const int componentes = FForm->ComponentCount();
    Insertar(u"DROP TABLE GN_MARCV"_s);
    FForm->MnuIGnMarcv->Action()->trigger();
    ASSERT_EQ(FDialogs->Calls().size(), antes + 1) << Mensajes();
    EXPECT_NE(FDialogs->Calls().back().Kind, TDialogCall::dkShowModal);
    EXPECT_TRUE(FDialogs->Calls().back().Text.startsWith(u"Error ("_s)) << Mensajes();
    EXPECT_TRUE(FDialogs->Calls().back().Text.contains(u"GN_MARCV"_s)) << Mensajes();
    EXPECT_EQ(FForm->ComponentCount(), componentes);  // the dialog was freed
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, VariablesProceso, ::testing::Values("SQLite"));
