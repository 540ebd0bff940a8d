/*
 * Works the notes window as the clerk does and compares what it shows with what the server stores
 * in GN_NOTAS, GN_NFILE and GN_CONOT. The code given to Mostrar or AlMostrar runs while the window
 * is shown; it keeps its findings in local variables, and most of them are checked after the
 * window has closed. Answers to dialogs are used in the order they are queued, so a test queues
 * them just before the action that asks. ErrorText turns a raised exception into "Class: message",
 * which lets a test go on in the same window after an expected failure.
 */
#include "tests/framework/notes/NotasFixture.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractItemView>
#include <QComboBox>
#include <string_view>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// Topics in the order of their numbers. The form name is compared in its exact case, so the test
// that stores notes under the upper-case name reads the table without this query.
const QString Temas_SQL = u"SELECT TEM_NOTA FROM GN_NOTAS WHERE FOR_NOTA = 'FrmNmVolan' ORDER BY RMT_NOTA"_s;

using Notas = NotasServidor;

TEST_P(Notas, FormNoteIsCreatedNumberedEditedAndDeleted) {
    QString sinTema, caption, estadoTrasError;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        EXPECT_TRUE(f.QryGnNotas->IsEmpty());
        EXPECT_TRUE(f.PgeCtrlNotas->Visible());
        EXPECT_FALSE(f.DBGrid1->Visible());
        EXPECT_EQ(f.SttsBrNotas->Panel(0)->Text(), u"NOMINA"_s);
        // A form-level note starts without a topic.
        f.QryGnNotas->Append();
        // The failed Post must leave the note in insert state, so that the same note can be given
        // its topic and posted again.
        sinTema = ErrorText([&] { f.QryGnNotas->Post(); });
        estadoTrasError = f.QryGnNotas->State() == dsInsert ? u"insert"_s : u"other"_s;
        f.QryGnNotas->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Primera"_s);
        f.QryGnNotas->Post();
        NuevaNota(f, u"Segunda"_s);
        f.QryGnNotas->First();
        f.QryGnNotas->Edit();
        f.QryGnNotas->FieldByName(u"DES_NOT1"_s)->SetAsString(u"revisada"_s);
        f.QryGnNotas->Post();
        // The edit left the cursor on the first note. Without this move the navigator would delete
        // that one.
        f.QryGnNotas->Locate(u"TEM_NOTA"_s, u"Segunda"_s);
        FDialogs->Answer(IDYES);
        f.DBNvgNotas->BtnClick(nbDelete);
    });
    EXPECT_EQ(FCaption, u"Volantes"_s);
    EXPECT_EQ(sinTema, u"Exception: No Existe Tema/Objeto de NOTA/ALERTA!!!"_s);
    EXPECT_EQ(estadoTrasError, u"insert"_s);
    const TSqlResult r = FSql->Query(u"SELECT RMT_NOTA, USU_NOTA, USU_ALTE, TIP_ALER, CAM_NOTA, CON_CAMP, ALE_NOTA, "
                                     "MOS_NOTA, ACT_ESTA, DES_NOT1 FROM GN_NOTAS WHERE FOR_NOTA = 'FrmNmVolan'"_s);
    // "Primera" took number 1 and "Segunda" number 2; after the delete just number 1 is left.
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Value(0, u"RMT_NOTA"_s).AsInteger(), 1);
    // The alternate user was never set, so it falls to the writer of the note.
    for (const char* c : {"USU_NOTA", "USU_ALTE"}) EXPECT_EQ(Trim(r.Value(0, QString::fromLatin1(c)).AsString()), u"NOMINA"_s) << c;
    EXPECT_EQ(Trim(r.Value(0, u"TIP_ALER"_s).AsString()), u"U"_s);
    EXPECT_TRUE(VarIsNull(r.Value(0, u"CAM_NOTA"_s)));
    EXPECT_TRUE(VarIsNull(r.Value(0, u"CON_CAMP"_s)));
    EXPECT_EQ(Trim(r.Value(0, u"ALE_NOTA"_s).AsString()), u"N"_s);
    // The alert rule's "N" for a note without alert is overwritten by the default "S".
    EXPECT_EQ(Trim(r.Value(0, u"MOS_NOTA"_s).AsString()), u"S"_s);
    // The note was edited after it was stored, hence "M". A row that was just added carries "A",
    // as the test of linked employees sees in GN_CONOT.
    EXPECT_EQ(Trim(r.Value(0, u"ACT_ESTA"_s).AsString()), u"M"_s);
    EXPECT_EQ(Trim(r.Value(0, u"DES_NOT1"_s).AsString()), u"revisada"_s);
    // The window's own call is recorded first, so the last one is the question of the delete.
    const TDialogCall& pregunta = FDialogs->Calls().back();
    EXPECT_EQ(pregunta.Text, u"Desea Eliminar el Registro?"_s);
    EXPECT_EQ(pregunta.Caption, u"Volantes"_s);
    EXPECT_EQ(pregunta.Icon, mtConfirmation);
}

TEST_P(Notas, RecordNoteTakesTheValueAsTopicAndNumbersRunPerForm) {
    // The next number is the highest of the form plus one, whoever wrote the notes: the chief's 4
    // gives 5, though the clerk cannot see that note, and the 7 of the other form does not count.
    Guardar(u"OtraForma"_s, 7, u"NOMINA"_s, u"U"_s, u"De otra forma"_s);
    Guardar(Forma, 4, u"JEFE"_s, u"U"_s, u"Del jefe"_s);
    Mostrar(u"NOMINA"_s, u"COD_EMPL"_s, u"1234"_s, [&](TFrmNotas& f) {
        f.QryGnNotas->Append();
        f.QryGnNotas->Post();
    });
    // The window's title joins the text passed in, the label of the field and its value.
    EXPECT_EQ(FCaption, u"Volantes-Identificación-1234"_s);
    const TSqlResult r = FSql->Query(u"SELECT RMT_NOTA, TEM_NOTA, CAM_NOTA, CON_CAMP FROM GN_NOTAS "
                                     "WHERE FOR_NOTA = 'FrmNmVolan' AND USU_NOTA = 'NOMINA'"_s);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Value(0, u"RMT_NOTA"_s).AsInteger(), 5);
    EXPECT_EQ(Trim(r.Value(0, u"TEM_NOTA"_s).AsString()), u"1234"_s);
    EXPECT_EQ(Trim(r.Value(0, u"CAM_NOTA"_s).AsString()), u"COD_EMPL"_s);
    EXPECT_EQ(Trim(r.Value(0, u"CON_CAMP"_s).AsString()), u"1234"_s);
}

// Other clients store notes under the number this one was given before it reaches the server,
// once or more often than any fixed number of retries would allow.
TEST_P(Notas, NewNoteWhoseNumberWasTakenIsRenumbered) {
    for (const int veces : {1, 12}) {
        FSql->Exec(u"DELETE FROM GN_NOTAS"_s);
        QString error;
        int tomados = 0, pendientes = -1;
        Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
            // Wraps the window's own handler, which must run first because it gives the note the
            // number that the rival then takes.
            f.QryGnNotas->BeforePost = [&](TDataSet* d) {
                f.QryGnNotasBeforePost(d);
                // The rival is stored after the number is given and before the note reaches the
                // server, so the server refuses the note. A retry passes through here again, until
                // the wanted count of rivals is stored.
                if (tomados < veces)
                    Guardar(Forma, d->FieldByName(u"RMT_NOTA"_s)->AsInteger(), u"JEFE"_s, u"U"_s,
                            u"Ganadora %1"_s.arg(++tomados, 2, 10, QChar(u'0')));
            };
            error = ErrorText([&] { NuevaNota(f, u"Tardía"_s); });
            pendientes = f.QryGnNotas->ChangeCount();
        });
        EXPECT_EQ(tomados, veces);
        EXPECT_EQ(error, u""_s) << veces;
        EXPECT_EQ(pendientes, 0) << veces;
        QStringList esperados;
        for (int i = 1; i <= veces; ++i) esperados << u"Ganadora %1"_s.arg(i, 2, 10, QChar(u'0'));
        // With one rival the late note ends as number 2, with twelve as number 13, so it comes
        // last in number order both times.
        EXPECT_EQ(Columna(Temas_SQL), esperados << u"Tardía"_s) << veces;
    }
}

// A note the server refuses for another reason stays in the window with the server's text, and
// the window's close box asks before it is discarded.
TEST_P(Notas, RefusedNoteStaysAndClosingAsksBeforeDiscardingIt) {
    // A clash on the topic cannot be cured by a new number, so the note is refused for good.
    FSql->Exec(u"CREATE UNIQUE INDEX GN_NOTAS_TEMA ON GN_NOTAS (TEM_NOTA)"_s);
    // The clashing note belongs to another form, so the list of this form's topics must be empty
    // at the end.
    Guardar(u"OtraForma"_s, 1, u"JEFE"_s, u"U"_s, u"Repetido"_s);
    QString error, tema, pregunta;
    int pendientes = -1, resultado = -1;
    bool abiertaTrasNo = false;
    FDialogs->Answer([&](const TDialogCall& Call) {
        auto* f = qobject_cast<TFrmNotas*>(Call.Subject);
        error = ErrorText([&] { NuevaNota(*f, u"Repetido"_s); });
        pendientes = f->QryGnNotas->ChangeCount();
        tema = f->DBETEM_NOTA->Text();
        // The first close is answered No and the second Yes. The second answer also looks whether
        // the window was still open, which shows that the No kept it.
        FDialogs->Answer(IDNO);
        FDialogs->Answer([&](const TDialogCall& C) {
            pregunta = C.Text;
            abiertaTrasNo = f->Visible();
            return int(IDYES);
        });
        // Both closes are set before the loop starts and run inside it, the later one after the
        // first question has been answered.
        QTimer::singleShot(10, f->Widget(), [f] { f->Widget()->close(); });
        QTimer::singleShot(60, f->Widget(), [f] { f->Widget()->close(); });
        resultado = f->RunModalLoop();
        return resultado;
    });
    NuevaForma()->PGenerarNotas(nullptr, &FConnection, u"NOMINA"_s, Forma, u"Volantes"_s, {}, {}, {});
    EXPECT_NE(error, QString());
    // The refused note counts as one pending change, and its topic is still in the edit box.
    EXPECT_EQ(pendientes, 1);
    EXPECT_EQ(tema, u"Repetido"_s);
    EXPECT_TRUE(abiertaTrasNo);
    EXPECT_EQ(pregunta, u"La nota no ha sido guardada en el servidor.\r\nDesea descartarla?"_s);
    EXPECT_EQ(resultado, int(mrCancel));
    EXPECT_EQ(Columna(Temas_SQL), QStringList());
}

TEST_P(Notas, PrivateNotesOnlyForTheirWriterGeneralOnesForEveryone) {
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"propia"_s);
    Guardar(Forma, 2, u"JEFE"_s, u"G"_s, u"general"_s);
    Guardar(Forma, 3, u"JEFE"_s, u"U"_s, u"ajena"_s);
    Guardar(Forma, 4, u"NOMINA"_s, u"U"_s, u"registro"_s, u"COD_EMPL"_s, u"1234"_s);
    Guardar(Forma, 5, u"JEFE"_s, u"G"_s, u"registro general"_s, u"COD_EMPL"_s, u"1234"_s);
    Guardar(Forma, 6, u"JEFE"_s, u"U"_s, u"registro ajeno"_s, u"COD_EMPL"_s, u"1234"_s);
    // "FRM_A" would match this name if the form were compared as a pattern, since an underscore
    // stands for one character there.
    Guardar(u"FRMXA"_s, 1, u"NOMINA"_s, u"U"_s, u"comodín"_s);
    // A longer value with the same beginning, which must not turn up for record 1234. In the same
    // way "123_" would find 1234 if it were taken as a pattern.
    Guardar(Forma, 7, u"NOMINA"_s, u"U"_s, u"otro registro"_s, u"COD_EMPL"_s, u"12345"_s);
    // An empty field name asks for the notes of the form itself, and these leave out the notes
    // tied to a record. The expected topics are sorted, as Temas returns them.
    const struct {
        const char* what;
        const char* user;
        QString forma;
        const char* campo;
        const char* valor;
        QStringList temas;
    } cases[] = {
        {"the clerk, form level", "NOMINA", Forma, "", "", {u"general"_s, u"propia"_s}},
        {"the chief, form level", "JEFE", Forma, "", "", {u"ajena"_s, u"general"_s}},
        {"the clerk, record", "NOMINA", Forma, "COD_EMPL", "1234", {u"registro"_s, u"registro general"_s}},
        {"the chief, record", "JEFE", Forma, "COD_EMPL", "1234", {u"registro ajeno"_s, u"registro general"_s}},
        {"a record without notes", "NOMINA", Forma, "COD_EMPL", "99", {}},
        {"the value is no pattern", "NOMINA", Forma, "COD_EMPL", "123_", {}},
        {"the form name is no pattern", "NOMINA", u"FRM_A"_s, "", "", {}},
        {"the user code is no pattern", "NOMIN_", Forma, "", "", {u"general"_s}},
    };
    for (const auto& c : cases) {
        QStringList temas;
        // One queued answer serves one window, so it is set again for each case.
        AlMostrar([&](TFrmNotas& f) { temas = Temas(f); });
        NuevaForma()->PGenerarNotas(nullptr, &FConnection, QString::fromLatin1(c.user), c.forma, u"Volantes"_s,
                                    QString::fromLatin1(c.campo), u"Identificación"_s, QString::fromLatin1(c.valor));
        EXPECT_EQ(temas, c.temas) << c.what;
        // The two checks for existing notes must agree with the list the window shows, since both
        // have to apply the same rules about writer, form and record. No answer is queued for
        // them, as they show no window.
        const bool existen = NuevaForma()->PExistenNotas(nullptr, &FConnection, QString::fromLatin1(c.user), c.forma,
                                                         QString::fromLatin1(c.campo), QString::fromLatin1(c.valor), {});
        EXPECT_EQ(existen, !c.temas.isEmpty()) << c.what;
        EXPECT_EQ(ExistenNotasDe(&FConnection, QString::fromLatin1(c.user), c.forma, QString::fromLatin1(c.campo),
                                 QString::fromLatin1(c.valor)),
                  !c.temas.isEmpty())
            << c.what << " (without the window)";
    }
}

TEST_P(Notas, SingleNoteOfTheUserAndViewedNote) {
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"propia"_s);
    Guardar(Forma, 2, u"JEFE"_s, u"G"_s, u"general"_s);
    QStringList propia, ajena;
    AlMostrar([&](TFrmNotas& f) {
        propia = Temas(f);
        // A window opened on a single note offers editing but no new notes.
        EXPECT_FALSE(f.DBNvgNotas->Buttons(nbInsert)->Visible());
        EXPECT_TRUE(f.DBNvgNotas->Buttons(nbEdit)->Visible());
    });
    // The user is given in lower case and must still be taken as the writer of note 1.
    NuevaForma()->PGenerarNotaUnica(nullptr, &FConnection, u"nomina"_s, Forma, u"Volantes"_s, {}, {}, {}, 1);
    EXPECT_EQ(FCaption, Forma);
    AlMostrar([&](TFrmNotas& f) { ajena = Temas(f); });
    // Note 2 is general but written by the chief, so as a note of the clerk's own it is not
    // listed. PVerNota below does show it.
    NuevaForma()->PGenerarNotaUnica(nullptr, &FConnection, u"NOMINA"_s, Forma, u"Volantes"_s, {}, {}, {}, 2);
    EXPECT_EQ(propia, QStringList({u"propia"_s}));
    EXPECT_EQ(ajena, QStringList());

    // Viewing answers whether something was posted or deleted while the window was shown.
    QStringList vista;
    AlMostrar([&](TFrmNotas& f) { vista = Temas(f); });
    // The form name is passed in upper case and still finds the note stored under the mixed-case
    // name.
    EXPECT_EQ(NuevaForma()->PVerNota(nullptr, &FConnection, u"NOMINA"_s, Forma.toUpper(), 2), u"N"_s);
    EXPECT_EQ(FCaption, u"Nota"_s);
    EXPECT_EQ(vista, QStringList({u"general"_s}));
    AlMostrar([&](TFrmNotas& f) {
        f.QryGnNotas->Edit();
        f.QryGnNotas->FieldByName(u"DES_NOT2"_s)->SetAsString(u"visto"_s);
        f.QryGnNotas->Post();
    });
    EXPECT_EQ(NuevaForma()->PVerNota(nullptr, &FConnection, u"NOMINA"_s, Forma.toUpper(), 2), u"S"_s);
}

TEST_P(Notas, AlertRuleAndChecksBeforePost) {
    QString sinFecha, sinPrioridad;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        auto campo = [&](const char* n) { return f.QryGnNotas->FieldByName(QString::fromLatin1(n)); };
        f.QryGnNotas->Append();
        f.DBChckBxAlerta->SetChecked(true);
        // The box hands its value to the field here, and that sets off the rule which fills in
        // priority and display mark.
        f.QryGnNotas->UpdateRecord();
        EXPECT_EQ(campo("ALE_NOTA")->AsString(), u"S"_s);
        EXPECT_EQ(campo("PRI_ALER")->AsString(), u"1"_s);
        EXPECT_EQ(campo("MOS_NOTA")->AsString(), u"S"_s);
        EXPECT_TRUE(f.DBChckBxCorreo->Enabled());
        EXPECT_TRUE(f.DBEFEC_ALER->Enabled());
        EXPECT_EQ(f.DBCCBPrio->ItemIndex(), 1);
        // The date is checked before the topic.
        sinFecha = ErrorText([&] { f.QryGnNotas->Post(); });
        // With the date given and the priority cleared the next complaint is about the priority,
        // while the topic is still missing. So the order is date, priority, topic.
        campo("FEC_ALER")->SetAsDateTime(EncodeDate(2026, 4, 1));
        campo("PRI_ALER")->Clear();
        sinPrioridad = ErrorText([&] { f.QryGnNotas->Post(); });
        // Set to "S" first, so that the "N" expected below can come only from switching the alert
        // off.
        campo("CUM_ALER")->SetAsString(u"S"_s);
        f.DBChckBxAlerta->SetChecked(false);
        f.QryGnNotas->UpdateRecord();  // the box is left
        EXPECT_TRUE(campo("FEC_ALER")->IsNull());
        EXPECT_TRUE(campo("PRI_ALER")->IsNull());
        for (const char* n : {"COR_ALER", "CUM_ALER", "MOS_NOTA"}) EXPECT_EQ(campo(n)->AsString(), u"N"_s) << n;
        EXPECT_FALSE(f.DBChckBxCumplida->Enabled());
        EXPECT_EQ(f.DBCCBPrio->ItemIndex(), -1);
        // The note was never posted, and cancelling lets the window close without a pending
        // record.
        f.QryGnNotas->Cancel();
    });
    EXPECT_EQ(sinFecha, u"Exception: No Existe Fecha de Control Para Cumplimiento de Alerta!!"_s);
    EXPECT_EQ(sinPrioridad, u"Exception: No Existe Prioridad de Alerta!!"_s);
}

// The closed priority combo shows the chosen priority's icon: red, amber or green.
TEST_P(Notas, PriorityComboDrawsTheIconOfThePriority) {
    // Looks for one pixel of exactly the given colour, which is enough to tell the icons apart
    // without knowing where they are drawn.
    auto tiene = [](const QImage& imagen, const QColor& color) {
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (imagen.pixelColor(x, y) == color) return true;
        return false;
    };
    const QColor rojo(200, 30, 30), verde(40, 150, 40);
    int vistos = 0;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        f.QryGnNotas->Append();
        // The priority belongs to an alert: without one the combo has no item chosen.
        f.QryGnNotasALE_NOTA->SetAsString(u"S"_s);
        f.PgeCtrlNotas->SetActivePageIndex(0);
        // Code 0 must show red and no green, code 2 green and no red, so an icon left over from
        // the code before is noticed.
        for (const auto& [codigo, color, otro] : {std::tuple{"0", rojo, verde}, std::tuple{"2", verde, rojo}}) {
            f.QryGnNotas->FieldByName(u"PRI_ALER"_s)->SetAsString(QString::fromLatin1(codigo));
            const QImage imagen = f.DBCCBPrio->Widget()->grab().toImage();
            EXPECT_TRUE(tiene(imagen, color)) << codigo;
            EXPECT_FALSE(tiene(imagen, otro)) << codigo;
            ++vistos;
        }
        f.QryGnNotas->Cancel();
    });
    // Proves that both codes were drawn and compared; a window that ran nothing would otherwise
    // pass.
    EXPECT_EQ(vistos, 2);
}

TEST_P(Notas, AttachedFilesAreAddedOpenedAndDeletedWithTheirNote) {
    QList<QUrl> abiertos;
    // The opener is shared by the whole class and the replacement refers to a local list, so the
    // former one has to be put back before the test ends.
    const auto anterior = std::exchange(TFrmNotas::AbrirArchivo(), [&](const QUrl& u) {
        abiertos << u;
        return true;
    });
    QTemporaryDir carpeta;
    const QString contrato = carpeta.filePath(u"contrato.pdf"_s), acta = carpeta.filePath(u"acta.odt"_s);
    // The files must exist on disk, because opening a missing one is refused before the opener is
    // called.
    for (const QString& ruta : {contrato, acta}) QFile(ruta).open(QIODevice::WriteOnly);
    QString protegida, sinNota;
    QStringList guardados;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        f.QryGnNotas->Append();
        // No file hangs on a note that is still being written.
        sinNota = ErrorText([&] { f.SBInsF->Click(); });
        f.QryGnNotas->FieldByName(u"TEM_NOTA"_s)->SetAsString(u"Con archivos"_s);
        f.QryGnNotas->Post();
        f.QryGnNotas->First();
        for (const QString& ruta : {contrato, acta}) {
            EXPECT_TRUE(f.SBInsF->Enabled());
            f.SBInsF->Click();
            // A file row is open now: a second one cannot be started until it is posted.
            EXPECT_FALSE(f.SBInsF->Enabled());
            EXPECT_TRUE(f.SBPosF->Enabled());
            f.QryGnNfile->FieldByName(u"DES_FILE"_s)->SetAsString(u"Soporte"_s);
            f.DBGrid2->SetSelectedField(f.QryGnNfile->FieldByName(u"RUT_FILE"_s));
            FDialogs->Answer([&](const TDialogCall& c) {
                // The dialog returns the path with blanks around it, and the URL opened further
                // down must be the path without them.
                qobject_cast<TOpenDialog*>(c.Subject)->SetFileName(u"  "_s + ruta + u" "_s);
                return int(mrOk);
            });
            f.DBGrid2->EditButtonClick();
            f.SBPosF->Click();
        }
        guardados = Columna(u"SELECT RUT_FILE FROM GN_NFILE ORDER BY RUT_FILE"_s);
        f.QryGnNfile->Locate(u"RUT_FILE"_s, acta);
        f.BitBtnAbrir->Click();
        // The other delete button refuses as long as files hang on the note, while the navigator
        // asks and then removes them.
        protegida = ErrorText([&] { f.SB6->Click(); });
        // Two questions follow, one for the note and one for its files.
        FDialogs->Answer(IDYES);
        FDialogs->Answer(IDYES);
        f.DBNvgNotas->BtnClick(nbDelete);
    });
    TFrmNotas::AbrirArchivo() = anterior;
    EXPECT_EQ(sinNota, u"EAbort: Operation aborted"_s);
    EXPECT_EQ(guardados, QStringList({acta, contrato}));
    EXPECT_EQ(abiertos, QList<QUrl>({QUrl::fromLocalFile(acta)}));
    EXPECT_EQ(protegida, u"Exception: Existen archivos asociados a la nota que deben ser eliminados antes de continuar."_s);
    EXPECT_EQ(FDialogs->Calls().back().Text,
              u"La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?"_s);
    EXPECT_EQ(Columna(u"SELECT RUT_FILE FROM GN_NFILE"_s), QStringList());
    EXPECT_EQ(Columna(Temas_SQL), QStringList());
}

TEST_P(Notas, OpeningAFileReportsWhatFails) {
    QTemporaryDir carpeta;
    const QString existe = carpeta.filePath(u"acta.txt"_s), falta = carpeta.filePath(u"falta.txt"_s);
    QFile(existe).open(QIODevice::WriteOnly);
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"Con archivo"_s);
    // The flag abre is what the replaced opener returns, so "no handler" is a file that exists but
    // that no application took.
    const struct {
        const char* what;
        QString ruta;
        bool abre;
        QString mensaje;  // empty: none
    } cases[] = {
        {"opened", existe, true, {}},
        {"missing", falta, true, u"Error al Abrir el Archivo: El archivo \"%1\" no existe."_s.arg(falta)},
        {"no handler", existe, false, u"Error al Abrir el Archivo: Ninguna aplicación abrió \"%1\"."_s.arg(existe)},
    };
    for (const auto& c : cases) {
        // Note 1 serves the three cases; just its file row is replaced.
        FSql->Exec(u"DELETE FROM GN_NFILE"_s);
        FSql->Exec(u"INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FrmNmVolan', 1, :R)"_s,
                   {{u"R"_s, c.ruta}});
        QList<QUrl> abiertos;
        const auto anterior = std::exchange(TFrmNotas::AbrirArchivo(), [&](const QUrl& u) {
            abiertos << u;
            return c.abre;
        });
        const qsizetype antes = FDialogs->Calls().size();
        Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) { f.DBGrid2DblClick(f.DBGrid2); });
        TFrmNotas::AbrirArchivo() = anterior;
        // The first call after antes is the notes window itself, so the messages begin one further
        // on.
        const QList<TDialogCall> llamadas = FDialogs->Calls().mid(antes + 1);
        // A missing file must be reported without calling the opener. The string_view makes the
        // comparison look at the text and not at the pointers.
        EXPECT_EQ(abiertos.size(), c.what == std::string_view("missing") ? 0 : 1) << c.what;
        ASSERT_EQ(llamadas.size(), c.mensaje.isEmpty() ? 0 : 1) << c.what;
        if (c.mensaje.isEmpty()) continue;
        EXPECT_EQ(llamadas[0].Text, c.mensaje) << c.what;
        EXPECT_EQ(llamadas[0].Caption, u"Notas Velkor ZUZ"_s) << c.what;
        EXPECT_EQ(llamadas[0].Icon, mtError) << c.what;
    }
}

TEST_P(Notas, NoToEitherDeleteQuestionKeepsNoteAndFiles) {
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"Con archivo"_s);
    FSql->Exec(u"INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FrmNmVolan', 1, '/srv/a.pdf')"_s);
    // The first list stops at the question about the note, the second at the one about its files.
    // The second round uses the same rows, so it also depends on the first having deleted nothing.
    for (const QList<int>& respuestas : {QList<int>{IDNO}, QList<int>{IDYES, IDNO}}) {
        Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
            for (int r : respuestas) FDialogs->Answer(r);
            // A No aborts silently.
            EXPECT_EQ(ErrorText([&] { f.DBNvgNotas->BtnClick(nbDelete); }), u"EAbort: Operation aborted"_s);
        });
        EXPECT_EQ(Columna(u"SELECT RUT_FILE FROM GN_NFILE"_s), QStringList({u"/srv/a.pdf"_s})) << respuestas.size();
        EXPECT_EQ(Columna(Temas_SQL), QStringList({u"Con archivo"_s})) << respuestas.size();
    }
}

TEST_P(Notas, LinkedEmployeesAreCheckedNamedAndGuardTheNote) {
    // Takes an employee with an active contract in company 2, so the company stored with the link
    // must come from the employee and not from the clerk, who works in company 1.
    const TSqlResult activo = FSql->Query(
        u"SELECT A.COD_EMPR, A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL FROM BI_EMPLE A JOIN NM_CONTR B ON "
        "B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL WHERE B.IND_ACTI = 'A' AND A.COD_EMPR = 2"_s);
    ASSERT_FALSE(activo.Rows.empty());
    const double codigo = activo.Value(0, u"COD_EMPL"_s).AsDouble();
    // The window shows the surname first.
    const QString nombre = Trim(activo.Value(0, u"APE_EMPL"_s).AsString()) + u" "_s +
                           Trim(activo.Value(0, u"NOM_EMPL"_s).AsString());
    Guardar(Forma, 3, u"NOMINA"_s, u"U"_s, u"Con empleados"_s);
    QString nombreVisto, protegida, enEdicion;
    TSqlResult conServidor;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        f.QryGnConot->Append();
        f.QryGnConotCOD_EMPL->SetAsFloat(codigo);
        // The name is read before the Post: it must appear as soon as the code is entered.
        nombreVisto = f.QryGnConotDtfNmbEmpleado->AsString();
        f.QryGnConot->Post();
        f.QryGnConot->Append();
        f.QryGnConotCOD_EMPL->SetAsFloat(987654321);  // unknown: accepted as it is
        f.QryGnConot->Post();
        // The plain delete button refuses while employees are linked, as it does with files.
        protegida = ErrorText([&] { f.SB6->Click(); });
        f.QryGnNotas->Edit();
        // The note is being edited here, and in that state no employee can be added to it.
        enEdicion = ErrorText([&] { f.QryGnConot->Append(); });
        f.QryGnNotas->Cancel();
        // Read while the window is still open, because the delete below removes these rows.
        conServidor = FSql->Query(u"SELECT COD_EMPR, COD_EMPL, RMT_NOTA, ACT_ESTA FROM GN_CONOT ORDER BY COD_EMPL"_s);
        // The navigator's delete takes the employees with the note.
        FDialogs->Answer(IDYES);
        f.DBNvgNotas->BtnClick(nbDelete);
    });
    EXPECT_EQ(nombreVisto, nombre);
    const TSqlResult& r = conServidor;
    // The rows come in order of code, with the unknown employee expected second. It has no
    // company, since none could be looked up for it.
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Value(0, u"COD_EMPR"_s).AsInteger(), 2);
    EXPECT_EQ(r.Value(0, u"RMT_NOTA"_s).AsInteger(), 3);
    EXPECT_EQ(Trim(r.Value(0, u"ACT_ESTA"_s).AsString()), u"A"_s);
    EXPECT_TRUE(VarIsNull(r.Value(1, u"COD_EMPR"_s)));
    EXPECT_EQ(protegida, u"Exception: Existen detalles de correo que deben ser eliminados antes de eliminar la nota."_s);
    EXPECT_EQ(enEdicion, u"EAbort: Operation aborted"_s);
    EXPECT_EQ(Columna(u"SELECT COD_EMPL FROM GN_CONOT"_s), QStringList());
    EXPECT_EQ(Columna(Temas_SQL), QStringList());
}

// Employees linked right after a new note was posted, without moving, hang on that note.
TEST_P(Notas, EmployeesLinkedAfterANewNoteFollowItsNumber) {
    // An earlier note with number 3 makes the new one number 4, so a link that kept the former
    // note's number would be noticed.
    Guardar(Forma, 3, u"NOMINA"_s, u"U"_s, u"Anterior"_s);
    QString protegida;
    int vistos = -1;
    bool corrio = false;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        corrio = true;
        NuevaNota(f, u"Nueva"_s);
        f.QryGnConot->Append();
        f.QryGnConotCOD_EMPL->SetAsFloat(4242);
        f.QryGnConot->Post();
        // The new row must also show in the window's list of employees, which follows the current
        // note.
        vistos = f.QryGnConot->RecordCount();
        protegida = ErrorText([&] { f.SB6->Click(); });
    });
    ASSERT_TRUE(corrio);
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(protegida, u"Exception: Existen detalles de correo que deben ser eliminados antes de eliminar la nota."_s);
    EXPECT_EQ(Columna(u"SELECT RMT_NOTA FROM GN_CONOT"_s), QStringList({u"4"_s}));
    EXPECT_EQ(Columna(Temas_SQL), QStringList({u"Anterior"_s, u"Nueva"_s}));
}

// Form names that differ only in letter case are one form: one numbering, and no note shows or
// deletes the files of another.
TEST_P(Notas, FormNamesInOtherCaseShareTheNumbering) {
    // The new note has to take number 2. Had it started again at 1, the file stored here would be
    // listed under it and deleted with it.
    Guardar(Forma.toUpper(), 1, u"NOMINA"_s, u"U"_s, u"Mayúsculas"_s);
    FSql->Exec(u"INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FRMNMVOLAN', 1, '/srv/a.pdf')"_s);
    int archivos = -1;
    bool corrio = false;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        corrio = true;
        NuevaNota(f, u"Nueva"_s);
        archivos = f.QryGnNfile->RecordCount();
        // One answer is enough, since a note without files brings no second question.
        FDialogs->Answer(IDYES);
        f.DBNvgNotas->BtnClick(nbDelete);
    });
    ASSERT_TRUE(corrio);
    EXPECT_EQ(archivos, 0);
    EXPECT_EQ(Columna(u"SELECT RUT_FILE FROM GN_NFILE"_s), QStringList({u"/srv/a.pdf"_s}));
    EXPECT_EQ(Columna(u"SELECT TEM_NOTA FROM GN_NOTAS"_s), QStringList({u"Mayúsculas"_s}));
}

// While the note is written the ellipsis of the file grid offers no file at all.
TEST_P(Notas, FileEllipsisWaitsForThePostedNote) {
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"Con archivo"_s);
    FSql->Exec(u"INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FrmNmVolan', 1, '/srv/a.pdf')"_s);
    // Both start at -1 and would compare equal if the window's code never ran, so the check for a
    // count of zero or more has to come first.
    qsizetype antes = -1, despues = -1;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        f.QryGnNotas->Edit();
        f.DBGrid2->SetSelectedField(f.QryGnNfile->FieldByName(u"RUT_FILE"_s));
        antes = FDialogs->Calls().size();
        // No answer is queued for a file dialog: the number of recorded calls must stay the same.
        f.DBGrid2->EditButtonClick();
        despues = FDialogs->Calls().size();
        f.QryGnNotas->Cancel();
    });
    ASSERT_GE(antes, 0);
    EXPECT_EQ(despues, antes);
}

// The highlighted priority keeps the highlight behind its caption; the grid of notes can be edited.
TEST_P(Notas, HighlightedPriorityIsDrawnOnTheHighlight) {
    QColor fondo, esperado;
    bool soloLectura = true;
    Mostrar(u"NOMINA"_s, {}, {}, [&](TFrmNotas& f) {
        soloLectura = f.DBGrid1->ReadOnly();
        f.QryGnNotas->Append();
        f.QryGnNotasALE_NOTA->SetAsString(u"S"_s);
        auto* combo = qobject_cast<QComboBox*>(f.DBCCBPrio->Widget());
        // The list is drawn only while it is open, so it has to stay open until the pixel has been
        // read.
        combo->showPopup();
        QAbstractItemView* lista = combo->view();
        const QModelIndex alta = lista->model()->index(0, 0);
        lista->setCurrentIndex(alta);
        const QRect celda = lista->visualRect(alta);
        // The pixel lies 4 from the right edge at half the row's height, where the background
        // shows and not the icon or the start of the caption.
        fondo = lista->viewport()->grab().toImage().pixelColor(celda.right() - 4, celda.center().y());
        esperado = lista->palette().color(QPalette::Highlight);
        combo->hidePopup();
        f.QryGnNotas->Cancel();
    });
    // Two colours that were never set compare equal, so this shows that the window's code ran.
    EXPECT_TRUE(esperado.isValid());
    EXPECT_EQ(fondo, esperado);
    EXPECT_FALSE(soloLectura);
}

INSTANTIATE_TEST_SUITE_P(Engines, Notas, ::testing::Values("SQLite", "PG"));

}  // namespace
