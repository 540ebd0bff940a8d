/*
 * Exercises the services a process form offers once it is started: exports, help, permissions,
 * closing, focus, report preview and document counters. Most tests call Start, set globals or the
 * form's temporary dataset, trigger a menu item or handler, and compare files, dialogs or database
 * rows. The counter tests pair Leer_Consecutivo, which reads the next number, with
 * Actualizar_Consecutivo, which advances it and may refuse. They do so with one client, with two
 * forms taking turns, and with two processes at once that report their numbers through their
 * output.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBGrids.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/report/Report.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/support/ClientProcesses.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace vcl;

// A file that cannot be opened gives a marker text instead of nothing, so a missing file never
// passes for an empty one.
QByteArray Contenido(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<sin archivo>");
}

// Answers the next save dialog with a file name.
void GuardarComo(TScriptedDialogs& Dialogs, const QString& Path) {
    // The path is captured by value because the answer runs when the dialog is shown, after this
    // function has returned.
    Dialogs.Answer([Path](const TDialogCall& Call) {
        qobject_cast<TOpenDialog*>(Call.Subject)->SetFileName(Path);
        return int(mrOk);
    });
}

class GnProceServicios : public FormaProcesos {
protected:
    // The documents of the first company, on the form's temporary dataset, as the form's data.
    void AbrirDocumentos(const QString& Condicion = {}) {
        // The dataset is closed before its command text changes, so that Open fetches rows for the
        // new text. Condicion is appended right after "COD_EMPR = 1" and so must begin with "
        // AND". The order by COD_DOCU fixes the line order the export tests expect.
        FForm->CdsTemporal->Close();
        FForm->CdsTemporal->SetCommandText(
            u"SELECT COD_DOCU, DES_DOCU, CON_LINE, COD_CONS, ACT_USUA, ACT_HORA, ACT_ESTA FROM GN_DOCUM "
            "WHERE COD_EMPR = 1"_s + Condicion + u" ORDER BY COD_DOCU"_s);
        FForm->CdsTemporal->Open();
        FForm->DtsFrm->SetDataSet(FForm->CdsTemporal);
    }

    // Reads a counter straight from the database, past the form. Only GN_PERCO is keyed by year
    // and month, so only then are those two conditions and their parameters added; for GN_CONSE
    // the dates are ignored. A missing row gives -999, which no test expects. Numero("GN_PERCO",
    // 2, 2026, 3), for instance, reads the March row of counter 2.
    int Numero(const char* Tabla, int Contador, int Ano = 0, int Mes = 0) {
        const bool periodo = qstrcmp(Tabla, "GN_PERCO") == 0;
        const TSqlResult r = FSql->Query(
            u"SELECT NUM_CONS FROM "_s + QLatin1StringView(Tabla) + u" WHERE COD_EMPR = 1 AND COD_CONS = :C"_s
                + (periodo ? u" AND ANO_PERI = :A AND MES_PERI = :M"_s : QString()),
            periodo ? TSqlParams{{u"C"_s, Contador}, {u"A"_s, Ano}, {u"M"_s, Mes}} : TSqlParams{{u"C"_s, Contador}});
        return r.Rows.empty() ? -999 : r.Rows[0][0].AsInteger();
    }

    QString Ruta(const QString& Nombre) const { return FFolder.path() + u"/"_s + Nombre; }
};

// The dataset has seven columns, but NOMINA's export holds only the first four, while AUDITOR's
// holds all of them. The expected bytes are in a one-byte code page, where \xF3 is the accented o,
// and an empty COD_CONS still leaves its tab. An empty expected value selects the check field by
// field, since ACT_HORA is not compared with a fixed text.
TEST_P(GnProceServicios, TextExportOfTheFormData) {
    const struct {
        const char* user;
        const char* perm;
        QByteArray expected;
    } cases[] = {
        {"NOMINA", "1CSSNNNNNNN",
         "1\tComprobante de egreso\tS\t1\r\n2\tNota de contabilidad\tS\t2\r\n3\tRecibo de caja\tS\t3\r\n"
         "4\tActa de revisi\xF3n\tN\t\r\n"},  // the system's code page, no audit columns
        {"AUDITOR", "1ASSNNNNNNN", {}},
    };
    for (const auto& c : cases) {
        // The user and permissions are set before Start because the start-up works with them; each
        // pass therefore makes a new form and frees it at the end.
        Usuario(QString::fromUtf8(c.user), QString::fromUtf8(c.perm));
        Start();
        AbrirDocumentos();
        // The export walks the whole dataset, so it starts from record 3 to show that the position
        // is put back afterwards.
        FForm->CdsTemporal->SetRecNo(3);
        const QString path = Ruta(QString::fromUtf8(c.user) + u".txt"_s);
        GuardarComo(*FDialogs, path);
        FForm->Texto1->Click();
        EXPECT_EQ(FForm->Exportar->DefaultExt(), u"txt"_s);
        EXPECT_EQ(FForm->Exportar->Filter(), u"Texto|*.txt"_s);
        EXPECT_EQ(FForm->Exportar->Title(), u"VelkoR - Exportar "_s);
        const QByteArray got = Contenido(path);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(got, c.expected) << c.user;
        } else {
            // Four records that each end in a line feed split into five pieces, the last one
            // empty. Cutting one more character from the first piece removes its carriage return.
            const QList<QByteArray> lines = got.split('\n');
            ASSERT_EQ(lines.size(), 5) << got.constData();
            const QList<QByteArray> fields = lines[0].chopped(1).split('\t');
            ASSERT_EQ(fields.size(), 7) << lines[0].constData();
            EXPECT_EQ(fields[4], "DEMO");
            EXPECT_FALSE(fields[5].isEmpty());
            EXPECT_EQ(fields[6], "A");
        }
        EXPECT_EQ(FForm->CdsTemporal->RecNo(), 3) << c.user;
        EXPECT_FALSE(FForm->CdsTemporal->ControlsDisabled()) << c.user;
        EXPECT_EQ(Screen->Cursor(), crDefault) << c.user;
        FForm.reset();
    }
}

TEST_P(GnProceServicios, TextExportEdges) {
    Start();
    // The impossible condition gives an open dataset without rows, which is a different case from
    // the closed one further down.
    AbrirDocumentos(u" AND 1 = 0"_s);
    const QString vacio = Ruta(u"vacio.txt"_s);
    GuardarComo(*FDialogs, vacio);
    FForm->Texto1->Click();
    EXPECT_EQ(Contenido(vacio), QByteArray());

    FDialogs->Answer(mrCancel);
    FForm->Texto1->Click();
    EXPECT_FALSE(QFile::exists(Ruta(u"cancelado.txt"_s)));

    // A closed dataset stops the walk at once: the file is written all the same, empty.
    FForm->CdsTemporal->Close();
    const QString cerrado = Ruta(u"cerrado.txt"_s);
    GuardarComo(*FDialogs, cerrado);
    // The handler is called directly so that the exception reaches the test. The controls and the
    // cursor must be restored on this path too, or the form would stay frozen under an hourglass.
    EXPECT_THROW(FForm->Texto1Click(nullptr), EDatabaseError);
    EXPECT_EQ(Contenido(cerrado), QByteArray());
    EXPECT_FALSE(FForm->CdsTemporal->ControlsDisabled());
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_P(GnProceServicios, XmlExportReadsBack) {
    Start();
    AbrirDocumentos();
    const QString path = Ruta(u"documentos.xml"_s);
    GuardarComo(*FDialogs, path);
    FForm->XML1->Click();
    EXPECT_EQ(FForm->Exportar->DefaultExt(), u"xml"_s);
    EXPECT_EQ(FForm->Exportar->Filter(), u"Archivos XML|*.xml"_s);
    // This dataset has no connection, so the rows and the field list it shows come from the file
    // alone.
    TClientDataSet leido(nullptr);
    leido.LoadFromFile(path);
    leido.Open();
    ASSERT_EQ(leido.RecordCount(), 4);
    QStringList nombres;
    for (leido.First(); !leido.Eof(); leido.Next()) nombres << Trim(leido.FieldByName(u"DES_DOCU"_s)->AsString());
    EXPECT_EQ(nombres, QStringList({u"Comprobante de egreso"_s, u"Nota de contabilidad"_s, u"Recibo de caja"_s,
                                    u"Acta de revisión"_s}));
    // After the walk the dataset stays on its last record, so this reads the fourth document. The
    // audit column is there although the text export leaves it out for the same user.
    EXPECT_EQ(leido.FieldByName(u"ACT_USUA"_s)->AsString().trimmed(), u"DEMO"_s);  // the packet keeps every field
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The key looked up under [AYUDAS] is made of the second and third letters of the program name in
// upper case: both "VNmVolan" and "vnmvolan" give NM, and the short "VN" gives just N. A missing
// section and a missing key lead to the same message.
TEST_P(GnProceServicios, Help) {
    const QString root = FFolder.path() + u"/velkor"_s;
    // This variable maps the c:\Velkor paths to a folder of the test: the file is written under
    // root, while messages and help file names keep the Windows path.
    const ScopedEnv velkorRoot("VELKOR_ROOT", root.toUtf8());
    QList<std::tuple<QString, int, qintptr>> shown;
    // The viewer writes to a local list by reference, so it has to be taken out again before the
    // test returns. Answering true reports the request as handled.
    SetHelpViewer([&](const QString& File, int Command, qintptr Data) {
        shown.append({File, Command, Data});
        return true;
    });
    auto* principal = new TForm(Application);
    // The context passed to the viewer is the one of this form, which is created before the
    // process form, and not one set on the process form itself.
    principal->SetHelpContext(77);
    Start();
    const QString sinArchivo = u"Archivo c:\\Velkor\\Version\\help.ini\rNo Existe en el Disco Duro!!"_s;
    const QString sinSeccion = u"No Existe Seccion en Archivo c:\\Velkor\\Version\\help.ini\rPara Modulo "_s;
    const struct {
        const char* what;
        const char* ini;  // null: no file
        const char* program;
        QString message;  // empty: help is shown
    } cases[] = {
        {"no file", nullptr, "VNmVolan", sinArchivo},
        {"no key", "[AYUDAS]\nGN=general.chm\n", "VNmVolan", sinSeccion + u"NM"_s},
        {"no section", "[OTRAS]\nNM=nomina.chm\n", "VNmVolan", sinSeccion + u"NM"_s},
        {"short program code", "[AYUDAS]\nNM=nomina.chm\n", "VN", sinSeccion + u"N"_s},
        {"found", "[AYUDAS]\nNM=c:\\Velkor\\Ayudas\\nomina.chm\n", "vnmvolan", {}},
    };
    for (const auto& c : cases) {
        // Each case starts without the file of the case before, so one with a null ini really
        // finds none.
        QFile::remove(root + u"/Version/help.ini"_s);
        if (c.ini) {
            ASSERT_TRUE(ForceDirectories(root + u"/Version"_s));
            QFile ini(root + u"/Version/help.ini"_s);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        gStNombProg = QString::fromUtf8(c.program);
        const qsizetype before = FDialogs->Calls().size();
        shown.clear();
        FForm->BitBtnAyudaClick(nullptr);
        if (c.message.isEmpty()) {
            EXPECT_EQ(FDialogs->Calls().size(), before) << c.what;
            EXPECT_EQ(Application->HelpFile(), u"c:\\Velkor\\Ayudas\\nomina.chm"_s);
            ASSERT_EQ(shown.size(), 1) << c.what;
            EXPECT_EQ(shown[0], std::make_tuple(u"c:\\Velkor\\Ayudas\\nomina.chm"_s, HELP_CONTEXT, qintptr(77)));
        } else {
            ASSERT_EQ(FDialogs->Calls().size(), before + 1) << c.what;
            EXPECT_EQ(FDialogs->Calls().back().Text, c.message) << c.what;
            EXPECT_EQ(FDialogs->Calls().back().Icon, mtInformation) << c.what;
            EXPECT_TRUE(shown.isEmpty()) << c.what;
        }
    }
    SetHelpViewer({});
    Application->SetHelpFile(QString());
    delete principal;
}

// The form is started with valid values and then each case spoils one of the two: first the
// permission text loses its flags, then the user is empty. The check is called directly, so its
// EAbort arrives here instead of ending in a handler.
TEST_P(GnProceServicios, PermissionDenied) {
    Start();
    const struct {
        const char* what;
        const char* user;
        const char* perm;
    } cases[] = {
        {"type C without flags", "NOMINA", "1C"},
        {"no session user", "", "1CSSNNNNNNN"},
    };
    for (const auto& c : cases) {
        gStCodiUsua = QString::fromUtf8(c.user);
        gStEmprTipoPerm = QString::fromUtf8(c.perm);
        const qsizetype before = FDialogs->Calls().size();
        EXPECT_THROW(FForm->PgnVerificarPermisos(), EAbort) << c.what;  // the start-up ends there
        ASSERT_EQ(FDialogs->Calls().size(), before + 1) << c.what;
        EXPECT_EQ(FDialogs->Calls().back().Text, u"El Usuario No Tiene Permiso Para Acceder Al Programa"_s) << c.what;
        EXPECT_TRUE(Application->Terminated()) << c.what;
    }
}

TEST_P(GnProceServicios, CloseTellsTheServer) {
    Start();
    // The session id is taken before the form closes, so both queries look at the same row: it is
    // "A" while the form is open and "S" after it has told the server.
    const TSqlParams id{{u"ID"_s, gInSessionID}};
    EXPECT_EQ(Trim(FSql->Query(u"SELECT ACT_ESTA FROM GN_SESIO WHERE RMT_SESI = :ID"_s, id).Rows.at(0)[0].AsString()),
              u"A"_s);
    FForm->Close();
    EXPECT_EQ(Trim(FSql->Query(u"SELECT ACT_ESTA FROM GN_SESIO WHERE RMT_SESI = :ID"_s, id).Rows.at(0)[0].AsString()),
              u"S"_s);
    EXPECT_EQ(gLstVarProceso, nullptr);
}

TEST_P(GnProceServicios, TabMovesTheFocus) {
    Start();
    // FormKeyPress takes the key by reference and clears it when it has moved the focus. A null
    // result therefore means the key was used, and a remaining tab means it was left to the
    // control.
    auto tab = [&] {
        QChar key = u'\t';
        FForm->FormKeyPress(FForm.get(), key);
        return key;
    };
    FForm->cmbEmpresa->SetFocus();
    EXPECT_TRUE(tab().isNull());
    EXPECT_EQ(FForm->ActiveControl(), FForm->BitBtnAcepta);
    EXPECT_TRUE(tab().isNull());  // round to the first control
    EXPECT_EQ(FForm->ActiveControl(), FForm->cmbEmpresa);
    EXPECT_EQ(FForm->FindNextControl(FForm->cmbEmpresa, false, true), FForm->BitBtnAcepta);  // backwards

    QChar letter = u'a';
    FForm->FormKeyPress(FForm.get(), letter);
    EXPECT_EQ(letter, u'a');
    EXPECT_EQ(FForm->ActiveControl(), FForm->cmbEmpresa);

    auto* grid = new TDBGrid(FForm.get());
    grid->SetParent(FForm->ScBFrm);
    grid->SetFocus();
    EXPECT_EQ(tab(), u'\t');  // a grid keeps its TAB
    EXPECT_EQ(FForm->ActiveControl(), grid);
    // The grid has to go before the last part; it could still take the focus and the case with
    // nothing to focus would not arise.
    delete grid;

    FForm->cmbEmpresa->SetEnabled(false);
    FForm->BitBtnAcepta->SetEnabled(false);
    EXPECT_EQ(tab(), u'\t');  // nothing can take the focus
}

TEST_P(GnProceServicios, ReportPreviewAndTaskWindow) {
    Start();
    TDataModule modulo(nullptr);
    // The report belongs to the module and is created before the hand-over, so that the form finds
    // it among the module's components.
    auto* reporte = new TfrxReport(&modulo);
    FForm->DwAsignarRptPreview({&modulo});
    QString caption;
    TBorderIcons icons;
    FDialogs->Answer([&](const TDialogCall& Call) {
        auto* window = qobject_cast<TCustomForm*>(Call.Subject);
        caption = window->Caption();
        icons = window->BorderIcons();
        return int(mrOk);
    });
    reporte->ShowPreparedReport();
    EXPECT_EQ(caption, Application->Title());
    EXPECT_EQ(icons, TBorderIcons(biSystemMenu));
    EXPECT_EQ(reporte->PreviewForm(), nullptr);

    QWidget tareas;
    tareas.showMinimized();
    FForm->MostrarAdmonTareas(nullptr);  // no handle: nothing
    EXPECT_TRUE(tareas.isMinimized());
    gHAdmonTareas = qintptr(tareas.winId());
    FForm->MostrarAdmonTareas(nullptr);
    // The handle is cleared before the window is destroyed at the end of the test, so later code
    // does not find a stale one.
    gHAdmonTareas = 0;
    EXPECT_FALSE(tareas.isMinimized());
}

// A positive result is the next number; 0 means the document is numbered by hand, -1 that the
// company has no such document, -2 that the counter is past its maximum and -3 that the period has
// no counter. The maximum itself can still be used: February gives 500. A yearly counter ignores
// the month, so November finds 41, and a running one ignores the date altogether.
TEST_P(GnProceServicios, ReadingTheNextNumber) {
    Start();
    const struct {
        const char* what;
        int company, document, year, month;
        int expected;
    } cases[] = {
        {"monthly", 1, 2, 2026, 3, 7},
        {"monthly at its maximum", 1, 2, 2026, 2, 500},
        {"monthly beyond its maximum", 1, 2, 2026, 1, -2},
        {"monthly without a counter", 1, 2, 2026, 4, -3},
        {"yearly", 1, 1, 2026, 11, 41},
        {"yearly without a counter", 1, 1, 2025, 3, -3},
        {"running", 1, 3, 2020, 1, 125},
        {"by hand", 1, 4, 2026, 3, 0},
        {"no document", 1, 99, 2026, 3, -1},
        {"other company", 2, 1, 2026, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FForm->Leer_Consecutivo(c.company, c.document, EncodeDate(c.year, c.month, 15)), c.expected) << c.what;
}

// Success does not always mean that a number was moved: a document numbered by hand has no counter
// and still answers true, while an unknown document answers false. Cases without a table skip the
// look at the database.
TEST_P(GnProceServicios, AdvancingTheNumber) {
    Start();
    const struct {
        const char* what;
        int document, year, month;
        bool answer;
        const char* table;
        int counter, expected;
    } cases[] = {
        {"yearly", 1, 2026, 7, true, "GN_PERCO", 1, 42},
        {"monthly", 2, 2026, 3, true, "GN_PERCO", 2, 8},
        {"monthly at its maximum", 2, 2026, 2, true, "GN_PERCO", 2, 501},
        {"monthly beyond its maximum", 2, 2026, 1, true, "GN_PERCO", 2, 501},
        {"running", 3, 2026, 3, true, "GN_CONSE", 3, 126},
        {"by hand", 4, 2026, 3, true, nullptr, 0, 0},
        {"no document", 99, 2026, 3, false, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FForm->Actualizar_Consecutivo(1, c.document, EncodeDate(c.year, c.month, 15)), c.answer) << c.what;
        if (c.table) {
            // A yearly counter is stored with month 0, so its row is looked up with 0 and not with
            // the month of the date.
            EXPECT_EQ(Numero(c.table, c.counter, c.year, qstrcmp(c.what, "yearly") == 0 ? 0 : c.month), c.expected)
                << c.what;
        }
    }
    // February read 500 before and the loop has advanced it to 501, so the same document and month
    // now report -2.
    EXPECT_EQ(FForm->Leer_Consecutivo(1, 2, EncodeDate(2026, 2, 1)), -2);  // advanced past its maximum
}

// Two clients, each with its own connection, read and advance one monthly counter without
// maximum in turns: every number is handed out once and none is skipped.
TEST_P(GnProceServicios, TwoClientsTakeNumbersWithoutDuplicatesOrGaps) {
    // These rows are the test's own: document 50 uses counter 60, which is monthly and starts at 1
    // for March 2026.
    FSql->Exec(u"INSERT INTO GN_DOCUM (COD_EMPR, COD_DOCU, DES_DOCU, CON_LINE, COD_CONS) VALUES (1, 50, 'Recibo', 'S', 60)"_s);
    FSql->Exec(u"INSERT INTO GN_CONSE (COD_EMPR, COD_CONS, DES_CONS, PER_CONS) VALUES (1, 60, 'Recibos', 'M')"_s);
    FSql->Exec(u"INSERT INTO GN_PERCO (COD_EMPR, COD_CONS, ANO_PERI, MES_PERI, NUM_CONS, MAX_CONS) "
               "VALUES (1, 60, 2026, 3, 1, 0)"_s);
    Start();
    // Issues another menu session token, which the second form picks up from the globals when it
    // starts.
    Usuario(u"NOMINA"_s, u"1CSSNNNNNNN"_s);
    std::unique_ptr<TFrmFormaProcesos> otro(CreateForm<TFrmFormaProcesos>(nullptr));
    TFrmFormaProcesos* clientes[] = {FForm.get(), otro.get()};
    const TDateTime fecha = EncodeDate(2026, 3, 15);
    constexpr int PorCliente = 200;
    int faltan[] = {PorCliente, PorCliente}, leido[] = {0, 0}, rechazos = 0;
    std::vector<int> tomados;
    // Both clients read before either advances. If both hold 1, the first advance moves the
    // counter to 2 and the second is refused, so that client reads again in the next turn. One
    // success a turn needs 400 turns; the limit of 800 ends the loop if the counter stops moving,
    // and the comparison below then fails.
    for (int vuelta = 0; vuelta < 4 * PorCliente && faltan[0] + faltan[1] > 0; ++vuelta) {
        for (int i : {0, 1})
            if (faltan[i] > 0) leido[i] = clientes[i]->Leer_Consecutivo(1, 50, fecha);
        for (int i : {0, 1}) {
            if (faltan[i] == 0) continue;
            if (clientes[i]->Actualizar_Consecutivo(1, 50, fecha)) {
                tomados.push_back(leido[i]);
                --faltan[i];
            } else {
                ++rechazos;
            }
        }
    }
    // The sorted numbers must be exactly 1 to 400, so a duplicate, a gap or a missing share each
    // makes the vectors differ.
    std::sort(tomados.begin(), tomados.end());
    std::vector<int> esperados(2 * PorCliente);
    std::iota(esperados.begin(), esperados.end(), 1);
    EXPECT_EQ(tomados, esperados);
    EXPECT_GT(rechazos, 0);  // the turns made the clients clash
    EXPECT_EQ(Numero("GN_PERCO", 60, 2026, 3), 2 * PorCliente + 1);
}

// Two clerks take numbers of one monthly counter at once, each in a process of its own with its
// own server object and connection; the client processes run the disabled test below.
class GnProceClientes : public GnProceServicios {
protected:
    static constexpr int Clientes = 2, PorCliente = 200;

    // A negative index is the parent test, which gets the full set-up. A client process skips it
    // and joins the parent's server instead: it takes the host values, leaves the token empty by
    // passing false, and then asks for a token over its own connection.
    void SetUp() override {
        if (ClientIndex() < 0) return GnProceServicios::SetUp();
        HostHandOver();
        FConnection.SetServerName(QString::fromLatin1(AppServerProgID));
        Usuario(u"NOMINA"_s, u"1CSSNNNNNNN"_s, false);
        gStDatoLogin0 = MenuToken(FConnection, u"NOMINA"_s);
    }
};

TEST_P(GnProceClientes, TwoClientsAtOnceTakeNumbersWithoutDuplicatesOrGaps) {
    FSql->Exec(u"INSERT INTO GN_DOCUM (COD_EMPR, COD_DOCU, DES_DOCU, CON_LINE, COD_CONS) VALUES (1, 50, 'Recibo', 'S', 60)"_s);
    FSql->Exec(u"INSERT INTO GN_CONSE (COD_EMPR, COD_CONS, DES_CONS, PER_CONS) VALUES (1, 60, 'Recibos', 'M')"_s);
    FSql->Exec(u"INSERT INTO GN_PERCO (COD_EMPR, COD_CONS, ANO_PERI, MES_PERI, NUM_CONS, MAX_CONS) "
               "VALUES (1, 60, 2026, 3, 1, 0)"_s);
    // The full name has to match the instantiation prefix, the fixture, the test and the engine's
    // name; after a change to any of them this text must follow, or the clients find no test to
    // run.
    const QString cliente = u"Engines/GnProceClientes.DISABLED_TomaNumeros/"_s + QString::fromLatin1(GetParam());
    std::vector<int> esperados(Clientes * PorCliente);
    std::iota(esperados.begin(), esperados.end(), 1);
    for (int vuelta = 1; vuelta <= 3; ++vuelta) {
        // The counter goes back to 1 in each round, so every round expects the numbers 1 to 400
        // and leaves 401.
        FSql->Exec(u"UPDATE GN_PERCO SET NUM_CONS = 1 WHERE COD_EMPR = 1 AND COD_CONS = 60"_s);
        const std::vector<TClientRun> corridas = RunClients(Clientes, cliente, 240000);
        std::vector<int> tomados;
        for (int i = 0; i < Clientes; ++i) {
            const TClientRun& c = corridas[size_t(i)];
            // A filter that matches no test can also end with exit code 0, so the output must say
            // that one test passed.
            ASSERT_TRUE(c.Finished && c.ExitCode == 0 && c.Output.contains("[  PASSED  ] 1 test"))
                << "run " << vuelta << ", client " << i << " (exit " << c.ExitCode << "):\n" << c.Output.toStdString();
            // The client prints each number on a line of its own after this prefix, which is 8
            // characters long; the test framework's own lines are passed over.
            for (const QByteArray& linea : c.Output.split('\n'))
                if (linea.startsWith("numero: ")) tomados.push_back(linea.mid(8).toInt());
        }
        // Two clients running one after the other would also produce 1 to 400, so the round counts
        // only if their spans overlapped.
        EXPECT_TRUE(ClientsOverlapped(corridas)) << "run " << vuelta << ": the clients did not take numbers at once";
        std::sort(tomados.begin(), tomados.end());
        EXPECT_EQ(tomados, esperados) << "run " << vuelta;
        EXPECT_EQ(Numero("GN_PERCO", 60, 2026, 3), Clientes * PorCliente + 1) << "run " << vuelta;
    }
}

// The client's part: the form started as the module's load does, then the number read and
// advanced until it has its share; a refused advance means the other client took the number.
TEST_P(GnProceClientes, DISABLED_TomaNumeros) {
    ASSERT_GE(ClientIndex(), 0) << "runs only as a client";
    Start();
    ASSERT_EQ(Mensajes(), "");
    const TDateTime fecha = EncodeDate(2026, 3, 15);
    // The clients wait for each other only after the form is up, so differing start-up times do
    // not eat into the time they compete.
    const qint64 desde = StartWithTheOtherClients();
    int tomados = 0;
    // Only accepted advances count towards the 200; a refused one costs an attempt and leads to a
    // new read. The limit of 4000 attempts ends a client that makes no progress, and the last
    // check then fails.
    for (int intento = 0; tomados < PorCliente && intento < 20 * PorCliente; ++intento) {
        const int leido = FForm->Leer_Consecutivo(1, 50, fecha);
        if (FForm->Actualizar_Consecutivo(1, 50, fecha)) {
            // Printed only once the advance is accepted, since until then the other client may
            // hold the same number.
            std::printf("numero: %d\n", leido);
            ++tomados;
        }
    }
    PrintClientSpan(desde);
    EXPECT_EQ(tomados, PorCliente);
}

INSTANTIATE_TEST_SUITE_P(Engines, GnProceClientes, VelkorEngines(), EngineName());

// The three refusals differ: a fixed value instead of an increment, a second statement after a
// valid one, and a well-formed increment for company 3, which the user has no permission for. The
// last one gets a message of its own.
TEST_P(GnProceServicios, ServerRunsOnlyCounterUpdates) {
    Start();
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"update gn_conse set num_cons = 999 where cod_empr = 1 and cod_cons = 3",
         "El proveedor DtsPTemporal no ejecuta esa sentencia."},
        {"update gn_conse set num_cons = num_cons + 1 where cod_empr = 1 and cod_cons = 3; delete from gn_perco",
         "El proveedor DtsPTemporal no ejecuta esa sentencia."},
        {"update gn_conse set num_cons = num_cons + 1 where cod_empr = 3 and cod_cons = 3",
         "El usuario \"NOMINA\" no tiene permiso para la empresa 3."},
    };
    for (const auto& c : cases) {
        FForm->CdsTemporal->Close();
        FForm->CdsTemporal->SetCommandText(QString::fromUtf8(c.sql));
        try {
            FForm->CdsTemporal->Execute();
            ADD_FAILURE() << "ran: " << c.sql;
        } catch (const EDatabaseError& E) {
            EXPECT_TRUE(E.Message().contains(QString::fromUtf8(c.message))) << E.Message().toStdString();
        }
    }
    // These are the values ReadingTheNextNumber finds in the untouched data, so none of the
    // refused statements, nor the valid half of the second one, has changed a counter.
    EXPECT_EQ(Numero("GN_CONSE", 3), 125);
    EXPECT_EQ(Numero("GN_PERCO", 2, 2026, 3), 7);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GnProceServicios, VelkorEngines(), EngineName());
