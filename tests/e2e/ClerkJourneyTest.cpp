// The clerk's whole journey through the host's windows: the parameters, "Datos", the selection
// dialog, the run and its messages, the slips' preview exported to PDF, the error report, and a
// second and a third run after "Párametros". The slips are checked against sums taken straight
// from the database.
#include "framework/controls/UDateInfo.h"
#include "framework/controls/UGNDLG.h"
#include "platform/db/DataSource.h"
#include "suite/host/HeadlessRun.h"
#include "tests/platform/mail/SmtpPeer.h"
#include "tests/support/HostJourney.h"
#include "tests/support/QbeGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString Inicio =
    u"Podrá consultar el estado del proceso en la pestaña \"Estadísticas del Proceso\".\r"
    "Una vez terminado el proceso se indicará la finalización del mismo."_s;

// Company 1's contracts of every form of payment whose employee has a mailbox and a surname like :P.
const QString DesdeContratos =
    u" FROM NM_CONTR A JOIN BI_EMPLE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL "
    "WHERE A.COD_EMPR = 1 AND A.FOR_PAGO IN ('G', 'E', 'D', 'C') AND B.BOX_MAIL LIKE '%@%' "
    "AND UPPER(B.APE_EMPL) LIKE UPPER(:P) ORDER BY "_s;

QString Patron(const QString& Apellido) { return Apellido.isEmpty() ? u"%"_s : Apellido; }

// The first names of those contracts in the order given, straight from the database.
QStringList Nombres(vcl::TSqlConnection& Sql, const QString& Apellido, const QString& Orden) {
    QStringList nombres;
    for (const auto& row : Sql.Query(u"SELECT B.NOM_EMPL"_s + DesdeContratos + Orden, {{u"P"_s, Patron(Apellido)}}).Rows)
        nombres << row[0].AsString().trimmed();
    return nombres;
}

// A pre-payroll line F of contract A: the month's normal payroll.
const QString Propias =
    u"F.COD_EMPR = A.COD_EMPR AND F.COD_EMPL = A.COD_EMPL AND F.NRO_CONT = A.NRO_CONT AND F.TIP_NOMI = 'N' "
    "AND F.FEC_LIQU >= :D AND F.FEC_LIQU < :H"_s;

// The same contracts, in the order given; each with its lines and sums of the month's normal
// pre-payroll, taken straight from the database.
std::vector<TSlipFigures> Contratos(vcl::TSqlConnection& Sql, const QDate& Mes, const QString& Apellido,
                                    const QString& Orden) {
    const QString suma = u"(SELECT SUM(F.VAL_CONC) FROM NM_PRENO F JOIN NM_CONCE C ON C.COD_EMPR = F.COD_EMPR "
                         "AND C.COD_CONC = F.COD_CONC WHERE "_s + Propias + u" AND C.TIP_CONC %1 'I')"_s;
    const TSqlResult r = Sql.Query(
        u"SELECT B.NOM_EMPL, B.APE_EMPL, (SELECT COUNT(*) FROM NM_PRENO F WHERE "_s + Propias + u"), "_s
            + suma.arg(u"="_s) + u", "_s + suma.arg(u"<>"_s) + DesdeContratos + Orden,
        {{u"D"_s, Date(Mes)}, {u"H"_s, Date(Mes.addMonths(1))}, {u"P"_s, Patron(Apellido)}});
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

const QString Ocupado = u"Hay una liquidación en curso: espere a que termine."_s;

// The mailboxes of those contracts that have lines, each with the employee's name.
QList<std::pair<QString, QString>> Buzones(vcl::TSqlConnection& Sql, const QDate& Mes, const QString& Apellido) {
    QList<std::pair<QString, QString>> buzones;
    for (const auto& row : Sql.Query(u"SELECT B.BOX_MAIL, B.NOM_EMPL, B.APE_EMPL"_s + DesdeContratos.section(u" ORDER BY "_s, 0, 0)
                                         + u" AND EXISTS (SELECT 1 FROM NM_PRENO F WHERE "_s + Propias + u") ORDER BY 1"_s,
                                     {{u"D"_s, Date(Mes)}, {u"H"_s, Date(Mes.addMonths(1))}, {u"P"_s, Patron(Apellido)}})
                               .Rows)
        buzones.append({row[0].AsString().trimmed(), row[1].AsString().trimmed() + u' ' + row[2].AsString().trimmed()});
    return buzones;
}

// The calendar of a date button: its arrows move it to the month of Fecha, the day is clicked and
// "Aceptar" pressed.
void ElegirFecha(QWidget* Calendario, const QDate& Fecha) {
    auto* calendario = Calendario->findChild<QCalendarWidget*>();
    ASSERT_NE(calendario, nullptr);
    const QDate mes(Fecha.year(), Fecha.month(), 1);
    for (int i = 0; i < 240; ++i) {
        const QDate mostrado(calendario->yearShown(), calendario->monthShown(), 1);
        if (mostrado == mes) break;
        clerk::Click(calendario->findChild<QWidget*>(mostrado < mes ? u"qt_calendar_nextmonth"_s : u"qt_calendar_prevmonth"_s));
    }
    auto* dias = calendario->findChild<QAbstractItemView*>(u"qt_calendar_calendarview"_s);
    ASSERT_NE(dias, nullptr);
    // The last six rows and seven columns hold the days; the month's first day is the first 1.
    const QAbstractItemModel* modelo = dias->model();
    const int fila0 = modelo->rowCount() - 6, col0 = modelo->columnCount() - 7;
    int primero = -1;
    for (int i = 0; i < 42 && primero < 0; ++i)
        if (modelo->index(fila0 + i / 7, col0 + i % 7).data().toInt() == 1) primero = i;
    ASSERT_GE(primero, 0);
    const int celda = primero + Fecha.day() - 1;
    const QModelIndex dia = modelo->index(fila0 + celda / 7, col0 + celda % 7);
    ASSERT_EQ(dia.data().toInt(), Fecha.day());
    QTest::mouseClick(dias->viewport(), Qt::LeftButton, {}, dias->visualRect(dia).center());
    clerk::Click(clerk::Button(Calendario, u"Aceptar"_s));
}

using qbe_grid::Fila;
using qbe_grid::PulsarCelda;

class ClerkJourney : public HostJourney {
protected:
    // March picked with the date buttons, the pre-payroll, every form of payment, alphabetical
    // order: clicked as the clerk does.
    void Parametros() {
        for (const char* forma : {"ChcBoxEfectivo", "ChcBoxDesprendible", "ChcBoxCheque"})
            clerk::Click(W(forma));
        for (const auto& [boton, fecha] : {std::pair{"VsFecInic", QDate(2026, 3, 1)}, std::pair{"VsFecTerm", QDate(2026, 3, 31)}}) {
            clerk::TModalSteps steps;
            steps.Then([fecha](QWidget* Calendario) { ElegirFecha(Calendario, fecha); });
            Press(W(boton), steps);
        }
        EXPECT_EQ(Texto("EdtFecInic"), u"01/03/2026"_s);
        EXPECT_EQ(Texto("EdtFecTerm"), u"31/03/2026"_s);
        clerk::Click(clerk::Button(W("RdGrpTablas"), u"Prenomina"_s));
        clerk::Click(clerk::Button(W("RdGrpOrden"), u"Alfabetico"_s));
    }

    QString Texto(const char* Edit) const {
        auto* edit = qobject_cast<QLineEdit*>(W(Edit));
        return edit ? edit->text() : QString();
    }

    // Ticks "Desprendibles X Correo Electrónico"; the institutional message that comes up is
    // closed by its close box.
    void PorCorreo() {
        clerk::Click(W("ChckBxListados9"));
        QWidget* mensaje = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == u"Mensaje Institucional Desprendible de Nómina por Correo"_s) mensaje = w;
        ASSERT_NE(mensaje, nullptr);
        clerk::CloseBox(mensaje);
        EXPECT_FALSE(mensaje->isVisible());
    }

    // The selection dialog: with Ordenar, the first names descending ("Nombres", "Desc",
    // "Ordenar"); Apellido typed into the surnames' row (none: every record, confirmed).
    clerk::TModalSteps::TStep Seleccion(const QString& Apellido, bool Ordenar = false) {
        return [this, Apellido, Ordenar](QWidget* Dialog) {
            auto* qbe = Form<TVQBE>(Dialog);
            ASSERT_NE(qbe, nullptr);
            if (Ordenar) {
                ASSERT_GT(Fila(qbe, u"Nombres"_s), 0);
                PulsarCelda(qbe, 1, Fila(qbe, u"Nombres"_s));
                clerk::Click(clerk::Button(qbe->RdGrpOrden->Widget(), u"Desc"_s));
                clerk::Click(qbe->SpdBtnCriterio->Widget());
                ASSERT_EQ(qbe->ListBoxO->Items()->Count(), 1);
                EXPECT_TRUE(qbe->ListBoxO->Items()->Get(0).endsWith(u" - DESC"_s)) << qbe->ListBoxO->Items()->Get(0).toStdString();
            }
            if (!Apellido.isEmpty()) {
                clerk::Type(qbe->Edit1->Widget(), u"Apell"_s);
                EXPECT_EQ(qbe->StringGrid1->Cells(0, qbe->StringGrid1->Row()), u"Apellidos"_s);
                PulsarCelda(qbe, 1, qbe->StringGrid1->Row());
                clerk::Key(qbe->StringGrid1->Widget(), Qt::Key_F2);
                clerk::Retype(qbe->StringGrid1->InplaceEditor()->Widget(), Apellido);
            }
            clerk::Click(clerk::Button(Dialog, u"Aceptar"_s));
        };
    }

    // The e-mail dialog filled through its widgets and accepted; Antes runs just before.
    clerk::TModalSteps::TStep Correo(std::function<void()> Antes = {}) {
        return [this, Antes](QWidget* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), u"Mensaje Correo Comprobante"_s) << clerk::MessageText(Dialog).toStdString();
            // The dialog belongs to the application, not to the form: its widgets by name.
            auto* asunto = Dialog->findChild<QWidget*>(u"EdtAsunto"_s);
            auto* cuerpo = Dialog->findChild<QWidget*>(u"MemoMensaje"_s);
            ASSERT_TRUE(asunto && cuerpo);
            clerk::Retype(asunto, Asunto);
            clerk::Click(cuerpo);
            clerk::Type(cuerpo, Cuerpo);
            if (Antes) Antes();
            clerk::Click(clerk::Button(Dialog, u"Aceptar"_s));
        };
    }

    // The preview: paged to the end and back, exported to File, closed by its close box or by
    // Escape.
    void Preview(clerk::TModalSteps& Steps, const QString& File, bool Escape = false) {
        Steps.Then([this, Escape](QWidget* Preview) {
            auto* page = Preview->findChild<QSpinBox*>(u"edPage"_s);
            ASSERT_NE(page, nullptr);
            clerk::Click(clerk::Button(Preview, u">|"_s));
            FPages = page->value();
            clerk::Click(clerk::Button(Preview, u"|<"_s));
            EXPECT_EQ(page->value(), 1);
            clerk::Click(clerk::Button(Preview, u"Exportar a PDF"_s));
            if (Escape)
                clerk::Key(Preview, Qt::Key_Escape);  // the window itself has the keyboard
            else
                clerk::CloseBox(Preview);
        });
        Steps.Then([File](QWidget* Dialog) { clerk::AnswerFileDialog(Dialog, File); });
    }

    TDataSet* Seleccionados() {
        auto* fuente = qobject_cast<TDataSource*>(F->FindComponent(u"DtsFrm"_s));
        return fuente && fuente->DataSet() && fuente->DataSet()->Active() ? fuente->DataSet() : nullptr;
    }

    // The first names of the selection, in the grid's order.
    QStringList NombresSeleccionados() {
        QStringList nombres;
        TDataSet* datos = Seleccionados();
        if (!datos) return nombres;
        for (datos->First(); !datos->Eof(); datos->Next())
            nombres << datos->FieldByName(u"NOM_EMPL"_s)->AsString().trimmed();
        datos->First();
        return nombres;
    }

    // "Datos", then the selection dialog as Seleccion plays it.
    void Datos(const QString& Apellido, bool Ordenar = false) {
        clerk::TModalSteps steps;
        Press(W("BtnDatos"), steps);
        ASSERT_TRUE(W("BitBtnAcepta")->isEnabled());
        steps.Then(Seleccion(Apellido, Ordenar));
        QString todos;
        if (Apellido.isEmpty())
            steps.Then([&todos](QWidget* Box) {
                todos = clerk::MessageText(Box);
                clerk::Click(clerk::Button(Box, u"Yes"_s));
            });
        Press(W("VSDBQbe1"), steps);
        EXPECT_EQ(todos, Apellido.isEmpty() ? u"Consulta Todos los Registros ?"_s : u""_s);
        const QStringList nombres = Nombres(*FSql, Apellido, u"B.NOM_EMPL DESC"_s);
        if (Ordenar)
            EXPECT_EQ(NombresSeleccionados(), nombres);
        else
            EXPECT_EQ(NombresSeleccionados().size(), nombres.size());
    }

    // "Aceptar" and the run for Contratos, in the form's alphabetical order: Steps hold what comes
    // before the information message; once it is answered FDurante runs while the run lasts and
    // FRechazos keeps the texts of the messages it brings up (FEsperados of them). The slips go
    // to File.
    void Aceptar(const std::vector<TSlipFigures>& Contratos, const QString& File, clerk::TModalSteps& Steps,
                 bool Escape = false) {
        QString inicio, cierre;
        Steps.Then([this, &inicio](QWidget* Box) {
            inicio = clerk::MessageText(Box);
            clerk::Click(clerk::Button(Box, u"OK"_s));
            if (FDurante) QTimer::singleShot(0, FDurante);
        });
        for (int i = 0; i < FEsperados; ++i)
            Steps.Then([this](QWidget* Box) {
                FRechazos << clerk::MessageText(Box);
                clerk::Click(clerk::Button(Box, u"OK"_s));
            });
        Steps.Then(Acknowledge(cierre));
        Preview(Steps, File, Escape);
        Press(W("BitBtnAcepta"), Steps);
        EXPECT_EQ(inicio, Inicio);
        const std::vector<TSlipFigures> slips = ConLineas(Contratos);
        const bool errores = slips.size() < Contratos.size() || ErroresEsperados;
        EXPECT_TRUE(cierre.startsWith(u"Tiempo Total de Liquidación: "_s)) << cierre.toStdString();
        EXPECT_TRUE(cierre.endsWith(u"\rRegistros procesados: %1 de %1\r"_s.arg(Contratos.size())
                                    + (errores ? u"Proceso Terminado con Errores. Ver Detalle."_s
                                               : u"Proceso Terminado Exitosamente."_s)))
            << cierre.toStdString();
        EXPECT_EQ(W("btnErrores")->isEnabled(), errores);
        EXPECT_EQ(PdfSlips(File), slips);
        EXPECT_GE(FPages, 1);

        // The preview gone, the form takes the clerk's clicks again.
        EXPECT_TRUE(F->Widget()->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // One run from "Datos" through the selection to the closed preview; the slips go to File.
    void Corrida(const QString& Apellido, const QString& File, bool Ordenar = false, bool Escape = false) {
        Datos(Apellido, Ordenar);
        clerk::TModalSteps steps;
        Aceptar(Contratos(*FSql, Month, Apellido, Alfabetico), File, steps, Escape);
    }

    // After a run, at the form's design size: the employees' tab shows its own grid and nothing
    // lies over it; a picture of the form goes to the build folder.
    void ExpectTheEmployeesTabAfterARun() {
        // The host's window sized so that the form has its design size.
        FWindow->resize(FWindow->size() + QSize(671 - F->ClientWidth(), 670 - F->ClientHeight()));
        clerk::WaitFor([this] { return F->ClientWidth() == 671 && F->ClientHeight() == 670; }, 2000);
        ASSERT_EQ(F->ClientWidth(), 671);
        ASSERT_EQ(F->ClientHeight(), 670);
        auto* paginas = qobject_cast<TPageControl*>(F->FindComponent(u"PgeProceso"_s));
        ASSERT_NE(paginas, nullptr);
        EXPECT_EQ(static_cast<QObject*>(paginas->ActivePage()), F->FindComponent(u"ts1"_s));
        // The whole page control shows without scrolling: each corner is its own.
        const QRect pagina = paginas->Widget()->rect();
        for (const QPoint& esquina : {pagina.topLeft(), pagina.topRight(), pagina.bottomLeft(), pagina.bottomRight()}) {
            QWidget* visto = QApplication::widgetAt(paginas->Widget()->mapToGlobal(esquina));
            EXPECT_TRUE(visto == paginas->Widget() || paginas->Widget()->isAncestorOf(visto))
                << esquina.x() << "," << esquina.y() << ": " << (visto ? visto->objectName().toStdString() : "nothing");
        }
        QWidget* grilla = W("dbgrd1");
        ASSERT_TRUE(grilla->isVisible());
        QWidget* encima = QApplication::widgetAt(grilla->mapToGlobal(grilla->rect().center()));
        EXPECT_TRUE(encima == grilla || grilla->isAncestorOf(encima)) << (encima ? encima->objectName().toStdString() : "nothing");
        QWidget* avance = W("GgePorProc");
        EXPECT_FALSE(avance->isVisible()
                     && QRect(avance->mapToGlobal(QPoint()), avance->size()).intersects(QRect(grilla->mapToGlobal(QPoint()), grilla->size())));
        EXPECT_TRUE(F->Widget()->grab().save(QStringLiteral(VELKOR_TEST_BINARY_DIR "/ClerkJourneyAfterARun-") + QString::fromLatin1(GetParam()) + u".png"_s));
    }

    // Holds the server's progress rows: the run's worker waits at its first write until Soltar.
    void Retener() {
        FSql->StartTransaction();
        FSql->Exec(QString::fromLatin1(GetParam()) == u"PG"_s ? u"LOCK TABLE GN_RGPRO IN EXCLUSIVE MODE"_s
                                                              : u"UPDATE GN_RGPRO SET NRO_REGI = NRO_REGI WHERE 1 = 0"_s);
    }
    void Soltar() { FSql->Rollback(); }

    int FilasDeProgreso() { return FSql->Query(u"SELECT COUNT(*) FROM GN_RGPRO"_s).Rows[0][0].AsInteger(); }

    const QString Asunto = u"Su desprendible de marzo"_s;
    const QString Cuerpo = u"Adjunto su desprendible del mes."_s;
    std::function<void()> FDurante;
    int FEsperados = 0;
    QStringList FRechazos;
    bool ErroresEsperados = false;  // the run logs errors of its own (mail not configured)
    int FPages = 0;
};

TEST_P(ClerkJourney, SelectionRunPreviewErrorsAndASecondRun) {
    Parametros();
    // The dialog's ordering shows in the grid; "Aceptar" runs in the form's ordering.
    Corrida(u"%ez"_s, Out(u"desprendibles.pdf"_s), true);
    ExpectTheEmployeesTabAfterARun();

    // "Párametros" unlocks the parameters; the second run takes every contract, and the error
    // report lists those without pre-payroll lines. Escape closes its preview.
    clerk::Click(W("BtnParametros"));
    EXPECT_FALSE(W("BitBtnAcepta")->isEnabled());
    EXPECT_TRUE(W("EdtFecInic")->isEnabled());
    Corrida(QString(), Out(u"todos.pdf"_s), false, true);

    {
        clerk::TModalSteps steps;
        Preview(steps, Out(u"errores.pdf"_s));
        Press(W("btnErrores"), steps);
    }
    const QString errores = PdfText(Out(u"errores.pdf"_s)).simplified();
    int sinLineas = 0;
    for (const TSlipFigures& c : Contratos(*FSql, Month, QString(), Alfabetico)) {
        if (c.Lines > 0) continue;
        ++sinLineas;
        EXPECT_TRUE(errores.contains(u"El empleado "_s + c.Name)) << c.Name.toStdString() << "\n" << errores.toStdString();
    }
    EXPECT_GT(sinLineas, 0);

    // A third run after the e-mail option was ticked and unticked again (this fixture has no SMTP
    // peer); unticking it ticks "without e-mail", which is unticked too: every record, confirmed.
    clerk::Click(W("BtnParametros"));
    PorCorreo();
    clerk::Click(W("ChckBxListados9"));
    auto* sinCorreo = qobject_cast<QAbstractButton*>(W("chkSinCorreo"));
    ASSERT_NE(sinCorreo, nullptr);
    EXPECT_TRUE(sinCorreo->isEnabled() && sinCorreo->isChecked());
    clerk::Click(sinCorreo);
    EXPECT_FALSE(sinCorreo->isChecked());
    Corrida(QString(), Out(u"tercera.pdf"_s));
}

// A run held at the server while the clerk closes the host by its close box: the host waits for
// the run's end and its clean-up.
TEST_P(ClerkJourney, ClosingTheHostDuringARunWaitsForItsEnd) {
    Parametros();
    PorCorreo();
    Datos(u"%ez"_s);
    bool cerrado = false;
    clerk::TModalSteps steps;
    steps.Then(Correo([this] { Retener(); }));
    steps.Then([this, &cerrado](QWidget* Box) {
        clerk::Click(clerk::Button(Box, u"OK"_s));
        QTimer::singleShot(0, [this, &cerrado] {
            QTimer::singleShot(300, [this] { Soltar(); });
            clerk::CloseBox(FWindow.get());
            cerrado = true;
        });
    });
    clerk::Click(W("BitBtnAcepta"));
    F = nullptr;
    ASSERT_TRUE(cerrado);
    EXPECT_EQ(steps.Problems(), QStringList());
    EXPECT_EQ(steps.Done(), 2) << "neither the closing message nor the preview after the close";
    EXPECT_FALSE(FSql->InTransaction());
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(ModuleMainForm(), nullptr);
    EXPECT_EQ(FilasDeProgreso(), 0) << "the run's clean-up ran";
}

// "Aceptar" right after "Datos": the run covers the current company's contracts.
TEST_P(ClerkJourney, AceptarRightAfterDatosRunsTheCurrentCompanyOnly) {
    Parametros();
    clerk::TModalSteps steps;
    Press(W("BtnDatos"), steps);
    Aceptar(Contratos(*FSql, Month, QString(), Alfabetico), Out(u"empresa.pdf"_s), steps);
}

// While a run lasts "Aceptar", "Datos", "Párametros" and a company change are refused; the run
// ends once with its own figures.
TEST_P(ClerkJourney, PressesDuringARunAreRefused) {
    Parametros();
    PorCorreo();
    Datos(u"%ez"_s);
    FEsperados = 4;
    auto* empresa = qobject_cast<QComboBox*>(W("cmbEmpresa"));
    ASSERT_NE(empresa, nullptr);
    ASSERT_GT(empresa->count(), 1);
    const int actual = empresa->currentIndex();
    bool durante = false;
    FDurante = [&] {
        durante = true;
        for (const char* boton : {"BitBtnAcepta", "BtnDatos", "BtnParametros"})
            clerk::Click(W(boton));
        clerk::Key(empresa, actual + 1 < empresa->count() ? Qt::Key_Down : Qt::Key_Up);
        Soltar();
    };
    ErroresEsperados = true;  // the demo server has no mail settings
    clerk::TModalSteps steps;
    steps.Then(Correo([this] { Retener(); }));
    Aceptar(Contratos(*FSql, Month, u"%ez"_s, Alfabetico), Out(u"ocupado.pdf"_s), steps);
    EXPECT_TRUE(durante);
    ASSERT_EQ(FRechazos.size(), 4);
    for (const QString& rechazo : FRechazos)
        EXPECT_TRUE(rechazo.endsWith(Ocupado)) << rechazo.toStdString();
    EXPECT_EQ(empresa->currentIndex(), actual);
    EXPECT_EQ(vcl::Application->Tag(), 1);
    EXPECT_FALSE(W("ChckBxListados9")->isEnabled()) << "the parameters stay locked";
}

// The slips by e-mail through the same windows, to the mail tests' SMTP peer.
class ClerkMail : public ClerkJourney {
protected:
    void SetUp() override {
        FPeer.emplace(QStringList{u"--user"_s, u"nomina@example.com"_s, u"--password"_s, u"clave"_s});
        FCa.emplace("VELKOR_APPSERVER_MAIL_CA", FPeer->CaFile().toUtf8());
        ClerkJourney::SetUp();
        if (IsSkipped()) return;
        FSql->Exec(u"UPDATE GN_EMPRE SET SER_CORR = '127.0.0.1', PUE_RTOC = :P, USA_ETLS = 'N' WHERE COD_EMPR = 1"_s,
                   {{u"P"_s, FPeer->Port()}});
        FSql->Exec(u"UPDATE GN_USUAR SET PAS_MBOX = 'clave' WHERE COD_USUA = 'NOMINA'"_s);
    }

    std::optional<SmtpPeer> FPeer;
    std::optional<ScopedEnv> FCa;
};

TEST_P(ClerkMail, SlipsReachEveryEmployeeWithAnAddress) {
    Parametros();
    PorCorreo();
    Datos(u"%ez"_s);
    clerk::TModalSteps steps;
    steps.Then(Correo());
    Aceptar(Contratos(*FSql, Month, u"%ez"_s, Alfabetico), Out(u"correo.pdf"_s), steps);

    QList<std::pair<QString, QString>> esperados;
    for (const auto& [buzon, nombre] : Buzones(*FSql, Month, u"%ez"_s))
        esperados.append({buzon, u"Señor(a) %1\r\n\r\n%2\r\n"_s.arg(nombre, Cuerpo)});
    ASSERT_FALSE(esperados.empty());
    ASSERT_EQ(FPeer->Received(), esperados.size());
    QList<std::pair<QString, QString>> llegados;
    for (int i = 1; i <= FPeer->Received(); ++i) {
        const QJsonObject mensaje = FPeer->Summary(i);
        EXPECT_EQ(mensaje[u"headers"_s][u"Subject"_s].toString(), Asunto);
        EXPECT_EQ(mensaje[u"rcpt_tos"_s].toArray().size(), 1);
        llegados.append({mensaje[u"rcpt_tos"_s][0].toString(), mensaje[u"body"_s].toString()});
    }
    std::sort(esperados.begin(), esperados.end());
    std::sort(llegados.begin(), llegados.end());
    EXPECT_EQ(llegados, esperados);
}

// A selection that matches nobody: the run shows the server's answer.
TEST_P(ClerkJourney, AnEmptySelectionShowsTheServersMessage) {
    Parametros();
    clerk::TModalSteps steps;
    Press(W("BtnDatos"), steps);
    steps.Then(Seleccion(u"NADIE%"_s));
    Press(W("VSDBQbe1"), steps);
    ASSERT_NE(Seleccionados(), nullptr);
    ASSERT_EQ(Seleccionados()->RecordCount(), 0);
    QStringList textos;
    for (int i = 0; i < 2; ++i)
        steps.Then([&textos](QWidget* Box) {
            textos << clerk::MessageText(Box);
            clerk::Click(clerk::Button(Box, u"OK"_s));
        });
    Press(W("BitBtnAcepta"), steps);
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], Inicio);
    EXPECT_TRUE(textos[1].contains(u"Procesar: se esperaba un arreglo de 17 valores."_s)) << textos[1].toStdString();
    EXPECT_TRUE(F->Widget()->isEnabled());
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
INSTANTIATE_TEST_SUITE_P(Engines, ClerkMail, ::testing::Values("SQLite", "PG"));

}  // namespace
