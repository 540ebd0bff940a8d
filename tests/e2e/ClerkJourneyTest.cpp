// The clerk's whole journey through the host's windows: the parameters, "Datos", the selection
// dialog, the run and its messages, the slips' preview exported to PDF, the error report, and a
// second run after "Párametros". The slips are checked against sums taken straight from the
// database.
#include "framework/controls/UGNDLG.h"
#include "platform/db/DataSource.h"
#include "suite/host/HeadlessRun.h"
#include "tests/support/HostJourney.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString Inicio =
    u"Podrá consultar el estado del proceso en la pestaña \"Estadísticas del Proceso\".\r"
    "Una vez terminado el proceso se indicará la finalización del mismo."_s;

// The contracts of company 1 with a mailbox whose surname matches, in the order given; each with
// its lines and sums of the month's normal pre-payroll, taken straight from the database.
std::vector<TSlipFigures> Contratos(vcl::TSqlConnection& Sql, const QDate& Mes, const QString& Apellido,
                                    const QString& Orden) {
    const QString propias =
        u"F.COD_EMPR = A.COD_EMPR AND F.COD_EMPL = A.COD_EMPL AND F.NRO_CONT = A.NRO_CONT AND F.TIP_NOMI = 'N' "
        "AND F.FEC_LIQU >= :D AND F.FEC_LIQU < :H"_s;
    const QString suma = u"(SELECT SUM(F.VAL_CONC) FROM NM_PRENO F JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR "
                         "AND C.COD_CONC = F.COD_CONC WHERE "_s + propias + u" AND C.TIP_CONC %1 'I')"_s;
    const TSqlResult r = Sql.Query(
        u"SELECT B.NOM_EMPL, B.APE_EMPL, (SELECT COUNT(*) FROM NM_PRENO F WHERE "_s + propias + u"), "_s
            + suma.arg(u"="_s) + u", "_s + suma.arg(u"<>"_s)
            + u" FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL "
              "WHERE A.COD_EMPR = 1 AND A.FOR_PAGO IN ('G', 'E', 'D', 'C') AND B.BOX_MAIL LIKE '%@%' "
              "AND UPPER(B.APE_EMPL) LIKE UPPER(:P) ORDER BY "_s + Orden,
        {{u"D"_s, Date(Mes)}, {u"H"_s, Date(Mes.addMonths(1))}, {u"P"_s, Apellido.isEmpty() ? u"%"_s : Apellido}});
    std::vector<TSlipFigures> contratos;
    for (const auto& row : r.Rows) {
        const double earned = VarIsNull(row[3]) ? 0 : row[3].AsDouble();
        const double deducted = VarIsNull(row[4]) ? 0 : row[4].AsDouble();
        contratos.push_back({(row[0].AsString().trimmed() + u' ' + row[1].AsString().trimmed()).trimmed(),
                             row[2].AsInteger(), earned, deducted, earned - deducted});
    }
    return contratos;
}

// The contracts that get a slip: those with lines.
std::vector<TSlipFigures> ConLineas(std::vector<TSlipFigures> Contratos) {
    std::erase_if(Contratos, [](const TSlipFigures& S) { return S.Lines == 0; });
    return Contratos;
}

const QString Alfabetico = u"B.APE_EMPL, B.NOM_EMPL"_s;

class ClerkJourney : public HostJourney {
protected:
    // March, the pre-payroll, every form of payment, alphabetical order: typed and clicked as the
    // clerk does.
    void Parametros() {
        for (const char* forma : {"ChcBoxEfectivo", "ChcBoxDesprendible", "ChcBoxCheque"})
            clerk::Click(W(forma));
        clerk::Retype(W("EdtFecInic"), u"01/03/2026"_s);
        clerk::Retype(W("EdtFecTerm"), u"31/03/2026"_s);
        clerk::Click(clerk::Button(W("RdGrpTablas"), u"Prenomina"_s));
        clerk::Click(clerk::Button(W("RdGrpOrden"), u"Alfabetico"_s));
    }

    // The selection dialog: Apellido typed into the surnames' row (none: every record, confirmed).
    clerk::TModalSteps::TStep Seleccion(const QString& Apellido) {
        return [this, Apellido](QWidget* Dialog) {
            auto* qbe = Form<TVQBE>(Dialog);
            ASSERT_NE(qbe, nullptr);
            if (!Apellido.isEmpty()) {
                clerk::Type(qbe->Edit1->Widget(), u"Apell"_s);
                EXPECT_EQ(qbe->StringGrid1->Cells(0, qbe->StringGrid1->Row()), u"Apellidos"_s);
                auto* grilla = qbe->StringGrid1->Widget()->findChild<QTableWidget*>();
                if (!grilla) grilla = qobject_cast<QTableWidget*>(qbe->StringGrid1->Widget());
                ASSERT_NE(grilla, nullptr);
                const QRect celda = grilla->visualRect(grilla->model()->index(qbe->StringGrid1->Row(), 1));
                QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, celda.center());
                clerk::Key(grilla, Qt::Key_F2);
                clerk::Retype(qbe->StringGrid1->InplaceEditor()->Widget(), Apellido);
            }
            clerk::Click(clerk::Button(Dialog, u"Aceptar"_s));
        };
    }

    // The preview: paged to the end and back, exported to File, closed.
    void Preview(clerk::TModalSteps& Steps, const QString& File) {
        Steps.Then([this](QWidget* Preview) {
            auto* page = Preview->findChild<QSpinBox*>(u"edPage"_s);
            ASSERT_NE(page, nullptr);
            clerk::Click(clerk::Button(Preview, u">|"_s));
            FPages = page->value();
            clerk::Click(clerk::Button(Preview, u"|<"_s));
            EXPECT_EQ(page->value(), 1);
            clerk::Click(clerk::Button(Preview, u"Exportar a PDF"_s));
            clerk::CloseBox(Preview);
        });
        Steps.Then([File](QWidget* Dialog) { clerk::AnswerFileDialog(Dialog, File); });
    }

    int Seleccionados() {
        auto* fuente = qobject_cast<TDataSource*>(F->FindComponent(u"DtsFrm"_s));
        return fuente && fuente->DataSet() && fuente->DataSet()->Active() ? fuente->DataSet()->RecordCount() : -1;
    }

    // One run from "Datos" to the closed preview; the slips go to File.
    void Corrida(const QString& Apellido, const QString& File) {
        clerk::TModalSteps steps;
        Press(W("BtnDatos"), steps);
        ASSERT_TRUE(W("BitBtnAcepta")->isEnabled());

        const std::vector<TSlipFigures> contratos = Contratos(*FSql, Month, Apellido, Alfabetico);
        ASSERT_FALSE(contratos.empty());
        steps.Then(Seleccion(Apellido));
        QString todos;
        if (Apellido.isEmpty())
            steps.Then([&todos](QWidget* Box) {
                todos = clerk::MessageText(Box);
                clerk::Click(clerk::Button(Box, u"Yes"_s));
            });
        Press(W("VSDBQbe1"), steps);
        EXPECT_EQ(todos, Apellido.isEmpty() ? u"Consulta Todos los Registros ?"_s : u""_s);
        ASSERT_EQ(Seleccionados(), int(contratos.size()));

        QString inicio, cierre;
        steps.Then(Acknowledge(inicio));
        steps.Then(Acknowledge(cierre));
        Preview(steps, File);
        Press(W("BitBtnAcepta"), steps);
        EXPECT_EQ(inicio, Inicio);
        const std::vector<TSlipFigures> slips = ConLineas(contratos);
        const bool errores = slips.size() < contratos.size();
        EXPECT_TRUE(cierre.startsWith(u"Tiempo Total de Liquidación: "_s)) << cierre.toStdString();
        EXPECT_TRUE(cierre.endsWith(u"\rRegistros procesados: %1 de %1\r"_s.arg(contratos.size())
                                    + (errores ? u"Proceso Terminado con Errores. Ver Detalle."_s
                                               : u"Proceso Terminado Exitosamente."_s)))
            << cierre.toStdString();
        EXPECT_EQ(W("btnErrores")->isEnabled(), errores);
        EXPECT_EQ(PdfSlips(File), slips);
        EXPECT_GE(FPages, 1);
    }

    int FPages = 0;
};

TEST_P(ClerkJourney, SelectionRunPreviewErrorsAndASecondRun) {
    Parametros();
    Corrida(u"%ez"_s, Out(u"desprendibles.pdf"_s));

    // "Párametros" unlocks the parameters; the second run takes every contract, and the error
    // report lists those without pre-payroll lines.
    clerk::Click(W("BtnParametros"));
    EXPECT_FALSE(W("BitBtnAcepta")->isEnabled());
    EXPECT_TRUE(W("EdtFecInic")->isEnabled());
    Corrida(QString(), Out(u"todos.pdf"_s));

    const std::vector<TSlipFigures> contratos = Contratos(*FSql, Month, QString(), Alfabetico);
    clerk::TModalSteps steps;
    Preview(steps, Out(u"errores.pdf"_s));
    Press(W("btnErrores"), steps);
    const QString errores = PdfText(Out(u"errores.pdf"_s)).simplified();
    int sinLineas = 0;
    for (const TSlipFigures& c : contratos) {
        if (c.Lines > 0) continue;
        ++sinLineas;
        EXPECT_TRUE(errores.contains(u"El empleado "_s + c.Name)) << c.Name.toStdString() << "\n" << errores.toStdString();
    }
    EXPECT_GT(sinLineas, 0);
}

// The demo's run without a display: the month the form proposes, its ordering "Dependencia".
class HeadlessRun : public HostJourney {
protected:
    QDate DemoMonth() const override {
        const QDate hoy = QDate::currentDate();
        return {hoy.year(), hoy.month(), 1};
    }
};

TEST_P(HeadlessRun, WritesTheSlipsAndTheErrorReport) {
    const THeadlessRunResult run = RunSlips(*FWindow, Out(u"out"_s));
    EXPECT_EQ(run.Problems, QStringList());
    ASSERT_EQ(run.Slips, Out(u"out/desprendibles.pdf"_s));
    const std::vector<TSlipFigures> contratos =
        Contratos(*FSql, DemoMonth(), QString(), u"A.RMT_NIVE, B.APE_EMPL, B.NOM_EMPL"_s);
    ASSERT_FALSE(ConLineas(contratos).empty());
    EXPECT_EQ(PdfSlips(run.Slips), ConLineas(contratos));
    ASSERT_EQ(run.Texts.size(), 2);
    EXPECT_EQ(run.Texts[0], Inicio);
    EXPECT_TRUE(run.Texts[1].endsWith(u"\rProceso Terminado con Errores. Ver Detalle."_s)) << run.Texts[1].toStdString();
    ASSERT_EQ(run.Errors, Out(u"out/errores.pdf"_s));
    EXPECT_TRUE(PdfText(run.Errors).contains(u"no tiene conceptos en NM_PRENO"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, HeadlessRun, ::testing::Values("SQLite", "PG"));
INSTANTIATE_TEST_SUITE_P(Engines, ClerkJourney, ::testing::Values("SQLite", "PG"));

}  // namespace
