/*
 * Checks that four client processes adding notes, employees and files to one form at the same time
 * lose and duplicate nothing. The parent test empties the tables, has RunClients run the disabled
 * test in four processes and then reads the database itself. A client works the notes window with
 * clicks and keys and prints when it began and ended, which lets the parent check that the clients
 * overlapped. Both sides build topics, codes and file names with the same small functions, so the
 * expected rows need no data passed between processes.
 */
#include "tests/framework/notes/NotasFixture.h"

#include "platform/db/DBCtrls.h"
#include "tests/support/ClientProcesses.h"
#include "tests/support/EngineTest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// One round leaves 4 * 150 = 600 notes. Links are made at notes 0, 10 and so on up to 140: 15 per
// client, 60 rows in each link table.
constexpr int Clientes = 4, NotasPorCliente = 150, CadaCuantas = 10;

QString Tema(int Cliente, int Nota) { return u"Cliente %1 nota %2"_s.arg(Cliente).arg(Nota, 3, 10, QChar(u'0')); }
// Client 0 uses codes 100000 to 100149 and client 1 starts at 200000, so a link that lands on
// another client's note shows up.
double Empleado(int Cliente, int Nota) { return 100000.0 * (Cliente + 1) + Nota; }
QString Archivo(int Cliente, int Nota) { return u"c%1-%2.pdf"_s.arg(Cliente).arg(Nota); }

// Several clerks add notes to one form at once, each in a process of its own with its own
// server object and connection; the client processes run the disabled test below.
class NotasClientes : public NotasServidor {
protected:
    // A negative index marks the parent, which takes the full fixture. A client only names the
    // server on its connection and logs in, as it adds to the tables the parent has just emptied.
    void SetUp() override {
        if (ClientIndex() < 0) return NotasServidor::SetUp();
        FConnection.SetServerName(QString::fromLatin1(AppServerProgID));
        LoginClerk(FConnection);
    }

    // One client's notes, added as the clerk does: the navigator's insert, the topic typed, the
    // navigator's post; every few notes an employee and a file are linked to the new note.
    void AgregarNotas(TFrmNotas& f, int Cliente) {
        QTemporaryDir carpeta;
        QWidget* insertar = f.DBNvgNotas->Buttons(nbInsert)->Widget();
        QWidget* grabar = f.DBNvgNotas->Buttons(nbPost)->Widget();
        for (int n = 0; n < NotasPorCliente; ++n) {
            QTest::mouseClick(insertar, Qt::LeftButton);
            QTest::keyClicks(f.DBETEM_NOTA->Widget(), Tema(Cliente, n));
            QTest::mouseClick(grabar, Qt::LeftButton);
            // A pending change would mean that the note did not reach the server. A failed ASSERT
            // leaves just this function: the caller still prints its times and closes the window.
            ASSERT_EQ(f.QryGnNotas->ChangeCount(), 0) << n;
            ASSERT_EQ(f.QryGnNotas->State(), dsBrowse) << n;
            if (n % CadaCuantas != 0) continue;
            f.QryGnConot->Append();
            f.QryGnConotCOD_EMPL->SetAsFloat(Empleado(Cliente, n));
            f.QryGnConot->Post();
            const QString ruta = carpeta.filePath(Archivo(Cliente, n));
            QFile(ruta).open(QIODevice::WriteOnly);
            f.SBInsF->Click();
            f.DBGrid2->SetSelectedField(f.QryGnNfile->FieldByName(u"RUT_FILE"_s));
            // The answer has to be queued before the ellipsis is clicked, because that click opens
            // the file dialog.
            FDialogs->Answer([ruta](const TDialogCall& c) {
                qobject_cast<TOpenDialog*>(c.Subject)->SetFileName(ruta);
                return int(mrOk);
            });
            f.DBGrid2->EditButtonClick();
            f.SBPosF->Click();
        }
    }

    // The topics, employees and files one run of the clients must leave.
    static std::multiset<QString> NotasEsperadas() {
        // A multiset, so a topic stored twice is a difference just as a lost one is.
        std::multiset<QString> temas;
        for (int c = 0; c < Clientes; ++c)
            for (int n = 0; n < NotasPorCliente; ++n) temas.insert(Tema(c, n));
        return temas;
    }
    // For client 1 and note 10 the topic is paired with "c1-10.pdf" when Archivos is true and with
    // "200010" otherwise.
    static std::multiset<std::pair<QString, QString>> VinculosEsperados(bool Archivos) {
        std::multiset<std::pair<QString, QString>> vinculos;
        for (int c = 0; c < Clientes; ++c)
            for (int n = 0; n < NotasPorCliente; n += CadaCuantas)
                vinculos.insert({Tema(c, n), Archivos ? Archivo(c, n) : QString::number(qint64(Empleado(c, n)))});
        return vinculos;
    }

    // The note's topic beside each linked row's value (a file by its name), joined on the note's
    // key; a row whose note is missing shows under "<sin nota>".
    std::multiset<std::pair<QString, QString>> Vinculos(const QString& Tabla, const QString& Columna) {
        std::multiset<std::pair<QString, QString>> vinculos;
        const TSqlResult r = FSql->Query(u"SELECT N.TEM_NOTA, V."_s + Columna + u" FROM "_s + Tabla +
                                         u" V LEFT JOIN GN_NOTAS N ON UPPER(N.FOR_NOTA) = UPPER(V.FOR_NOTA) "
                                         "AND N.RMT_NOTA = V.RMT_NOTA"_s);
        for (const auto& row : r.Rows) {
            const QString valor = row[1].AsString().trimmed();
            vinculos.insert({VarIsNull(row[0]) ? u"<sin nota>"_s : row[0].AsString().trimmed(),
                             Columna == u"RUT_FILE"_s ? QFileInfo(valor).fileName() : valor});
        }
        return vinculos;
    }
};

TEST_P(NotasClientes, FourClientsAddingAtOnceLoseNothing) {
    // The full name of the client's test: instantiation prefix, suite, test and engine. Renaming
    // one of them has to be repeated here.
    const QString cliente = u"Engines/NotasClientes.DISABLED_AgregaNotas/"_s + QString::fromLatin1(GetParam());
    for (int vuelta = 1; vuelta <= 3; ++vuelta) {
        for (const char* tabla : {"GN_NFILE", "GN_CONOT", "GN_NOTAS"}) FSql->Exec(u"DELETE FROM "_s + QLatin1StringView(tabla));
        const std::vector<TClientRun> corridas = RunClients(Clientes, cliente, 240000);
        // The clients overlapped if the last one to start did so before the first one ended:
        // starts 10, 12, 15, 11 and ends 90, 80, 95, 99 give 15 < 80.
        qint64 ultimoInicio = 0, primerFin = std::numeric_limits<qint64>::max();
        for (int i = 0; i < Clientes; ++i) {
            const TClientRun& c = corridas[size_t(i)];
            // The exit code alone is not enough, since a filter that matches no test also ends
            // with 0.
            ASSERT_TRUE(c.Finished && c.ExitCode == 0 && c.Output.contains("[  PASSED  ] 1 test"))
                << "run " << vuelta << ", client " << i << " (exit " << c.ExitCode << "):\n" << c.Output.toStdString();
            long long desde = 0, hasta = 0;
            ASSERT_EQ(std::sscanf(c.Output.mid(c.Output.indexOf("cliente: ")).constData(), "cliente: %lld %lld", &desde, &hasta), 2);
            ultimoInicio = std::max<qint64>(ultimoInicio, desde);
            primerFin = std::min<qint64>(primerFin, hasta);
        }
        EXPECT_LT(ultimoInicio, primerFin) << "run " << vuelta << ": the clients did not add at the same time";
        std::multiset<QString> temas;
        std::vector<int> numeros;
        for (const auto& row : FSql->Query(u"SELECT TEM_NOTA, RMT_NOTA FROM GN_NOTAS WHERE FOR_NOTA = 'FrmNmVolan'"_s).Rows) {
            temas.insert(row[0].AsString().trimmed());
            numeros.push_back(row[1].AsInteger());
        }
        EXPECT_EQ(temas, NotasEsperadas()) << "run " << vuelta;
        std::sort(numeros.begin(), numeros.end());
        // Sorted numbers equal to 1 to 600 mean neither a gap nor a number given twice.
        std::vector<int> esperados(Clientes * NotasPorCliente);
        std::iota(esperados.begin(), esperados.end(), 1);
        EXPECT_EQ(numeros, esperados) << "run " << vuelta;
        EXPECT_EQ(Vinculos(u"GN_CONOT"_s, u"COD_EMPL"_s), VinculosEsperados(false)) << "run " << vuelta;
        EXPECT_EQ(Vinculos(u"GN_NFILE"_s, u"RUT_FILE"_s), VinculosEsperados(true)) << "run " << vuelta;
    }
}

// The client's part: the notes window in a real modal loop, the notes added, the window closed
// by its close box; no message may have been shown.
TEST_P(NotasClientes, DISABLED_AgregaNotas) {
    const int cliente = ClientIndex();
    ASSERT_GE(cliente, 0) << "runs only as a client";
    bool corrio = false;
    int resultado = -1;
    FDialogs->Answer([&](const TDialogCall& Call) {
        auto* f = qobject_cast<TFrmNotas*>(Call.Subject);
        // Queued before the loop starts, so the work runs inside RunModalLoop, with the window
        // shown and taking events.
        QTimer::singleShot(0, f->Widget(), [&, f] {
            corrio = true;
            const qint64 desde = QDateTime::currentMSecsSinceEpoch();
            AgregarNotas(*f, cliente);
            // The parent reads this line with sscanf, so the two formats must stay alike.
            std::printf("cliente: %lld %lld\n", desde, QDateTime::currentMSecsSinceEpoch());
            f->Widget()->close();
        });
        resultado = f->RunModalLoop();
        return resultado;
    });
    NuevaForma()->PGenerarNotas(nullptr, &FConnection, u"NOMINA"_s, Forma, u"Volantes"_s, {}, {}, {});
    // Without this check a window that never ran its work would pass as one that showed no
    // message.
    EXPECT_TRUE(corrio);
    EXPECT_EQ(resultado, int(mrCancel));
    QStringList mensajes;
    for (const TDialogCall& c : FDialogs->Calls())
        if (c.Kind == TDialogCall::dkMessage) mensajes << c.Text;
    EXPECT_EQ(mensajes.join(u" | "_s).toStdString(), "");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, NotasClientes, VelkorEngines(), EngineName());
