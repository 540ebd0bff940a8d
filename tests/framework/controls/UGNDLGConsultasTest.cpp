/*
 * Exercises the saved queries of the dialog TVQBE: listing, saving, loading, stepping, deleting
 * and renaming. The queries are .vqb files in a folder named after the owner form's class, below a
 * temporary root that VELKOR_ROOT points to. A test usually writes files with Escribir, opens the
 * dialog with Abrir, works its controls, and then compares the grid and list with the bytes Leer
 * finds on disk. The list is filled when the dialog opens, so files added from outside show only
 * after another Abrir.
 */
#include "framework/controls/UGNDLG.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "tests/platform/db/DataAwareFixtures.h"
#include "tests/platform/rtl/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

// The form that carries the query-by-example button; its class names the folder of its queries.
class TFrmDueno : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace {

// Gives each test its own folder, owner form and three fields. The fields fill the grid from row 1
// in this order: NOM_EMPL, COD_EMPL, FEC_INGR.
class SavedQueries : public testing::Test {
protected:
    SavedQueries() : FFormato(FormatSettings()), Dueno(new TFrmDueno(nullptr)) {
        FCampos = {
            {u"NOM_EMPL"_s, u"Nombres"_s, u"S"_s, {}},
            {u"COD_EMPL"_s, u"Código Empleado"_s, u"I"_s, {}},
            {u"FEC_INGR"_s, u"Fecha de Ingreso"_s, u"D"_s, {}},
        };
        // FNombres points into FCampos, so FCampos must not be refilled or resized after this
        // loop.
        for (TArCampos& campo : FCampos)
            FNombres.append(&campo);
    }
    ~SavedQueries() override {
        // Members go in reverse order of declaration, which would destroy the field lists before
        // the dialog that was given them. Dropping the dialog here avoids that, and the global
        // format settings are put back only once it is gone.
        Dialogo.reset();
        FormatSettings() = FFormato;
    }

    // A dialog after its entry ran (and was cancelled): the list and the grid are filled.
    TVQBE* Abrir() {
        // Deletes the dialog of an earlier call, so pointers a test got from it, or from its
        // items, are dead after this.
        Dialogo.reset(CreateForm<TVQBE>(Dueno.get()));
        // The answer must be set before the entry below opens the dialog. Cancelling ends the call
        // but leaves the form alive with its controls filled; the output arguments are not looked
        // at.
        Dialogs->Answer(int(mrCancel));
        bool contr = false, emple = false;
        TFiltrosQBE filtros;
        QString indicador, sql;
        Dialogo->FboGn_LlamarQBE(false, false, false, u"NM_CONTR"_s, contr, emple, filtros, indicador, 255, FNombres,
                                 qint16(FNombres.size()), 1, sql, false, false, u"dd/mm/yyyy"_s);
        return Dialogo.get();
    }

    QString Carpeta() const { return Root.filePath(u"Consultas/TFrmDueno"_s); }
    QString Archivo(const QString& Nombre) const { return Carpeta() + u'/' + Nombre + u".vqb"_s; }

    // Opening for writing empties an existing file, so a test can reuse a name. A failed ASSERT
    // leaves this function only, not the test that called it.
    void Escribir(const QString& Nombre, const QByteArray& Texto) const {
        ASSERT_TRUE(QDir().mkpath(Carpeta()));
        QFile f(Archivo(Nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texto);
    }

    // A missing file reads as empty bytes, the same as an empty one. No text mode is used, so the
    // expected strings spell out each \r\n.
    QByteArray Leer(const QString& Nombre) const {
        QFile f(Archivo(Nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QStringList Captions(const TVQBE* D) {
        QStringList captions;
        for (int i = 0; i < D->LstVwConsulta->Items()->Count(); ++i)
            captions.append(D->LstVwConsulta->Items()->Item(i)->Caption());
        return captions;
    }

    static QStringList Expresiones(const TVQBE* D) {
        QStringList valores;
        // Row 0 is left out, so the result has one text per field, in the order of FCampos.
        for (int r = 1; r < D->StringGrid1->RowCount(); ++r)
            valores.append(D->StringGrid1->Cells(1, r));
        return valores;
    }

    // Focuses the item and clicks the list, as the user picking a query.
    static void Elegir(TVQBE* D, int Index) {
        D->LstVwConsulta->SetItemFocused(D->LstVwConsulta->Items()->Item(Index));
        D->LstVwConsulta->Click();
    }

    // Counts message boxes alone; calls of other kinds are recorded in the same list.
    qsizetype Mensajes() const {
        return std::count_if(Dialogs->Calls().begin(), Dialogs->Calls().end(),
                             [](const TDialogCall& c) { return c.Kind == TDialogCall::dkMessage; });
    }

    // Declared before Env, whose initialiser needs the path; being destroyed later, the folder
    // also outlives the variable that names it.
    QTemporaryDir Root;
    ScopedEnv Env{"VELKOR_ROOT", QFile::encodeName(Root.path())};
    TScriptedDialogsScope Dialogs;

private:
    TFormatSettings FFormato;

protected:
    // Comes before Dialogo because the dialog is created with this form as its owner.
    std::unique_ptr<TFrmDueno> Dueno;
    std::unique_ptr<TVQBE> Dialogo;
    std::deque<TArCampos> FCampos;
    QList<TArCampos*> FNombres;
};

}  // namespace

TEST_F(SavedQueries, NewQueriesAreSavedPerOwnerFormAndListedNextTime) {
    TVQBE* d = Abrir();
    EXPECT_TRUE(Captions(d).isEmpty());  // no folder yet
    d->StringGrid1->SetCells(1, 1, u"juan%"_s);
    // The blanks around the expression are trimmed on saving, those inside stay: the file gets ">
    // 100".
    d->StringGrid1->SetCells(1, 2, u"  > 100  "_s);  // FEC_INGR keeps its untouched pattern
    d->ListBoxO->Items()->Add(u"NOM_EMPL - DESC"_s);
    d->SpdBttnNueva->Click();
    EXPECT_EQ(Leer(u"SQL001"_s),
              "[SQL]\r\nNOM_EMPL=juan%\r\nCOD_EMPL=> 100\r\nFEC_INGR=dd/mm/yyyy\r\n[ORDER]\r\n0=NOM_EMPL - DESC\r\n");

    // Line breaks become one blank; empty rows are not written.
    d->StringGrid1->SetCells(1, 1, u"ana\r\n\r\nmaria\nluz"_s);
    d->StringGrid1->SetCells(1, 2, QString());
    // The date row has to be emptied by hand, or its dd/mm/yyyy pattern would be saved as in
    // SQL001. With the ordering cleared too, the file has no [ORDER] section.
    d->StringGrid1->SetCells(1, 3, QString());
    d->ListBoxO->Clear();
    d->SpdBttnNueva->Click();
    EXPECT_EQ(Leer(u"SQL002"_s), "[SQL]\r\nNOM_EMPL=ana maria luz\r\n");
    EXPECT_EQ(Captions(d), QStringList({u"SQL001"_s, u"SQL002"_s}));
    EXPECT_EQ(d->LstVwConsulta->Items()->Item(1)->ImageIndex(), 0);

    Escribir(u"Nomina"_s, "[SQL]\r\n");
    Escribir(u".oculta"_s, "[SQL]\r\n");  // hidden files are not queries
    // Opening creates the empty file, and the temporary closes it at once. Its extension keeps it
    // out of the list.
    QFile(Carpeta() + u"/notas.txt"_s).open(QIODevice::WriteOnly);
    d = Abrir();
    EXPECT_EQ(Captions(d), QStringList({u"Nomina"_s, u"SQL001"_s, u"SQL002"_s}));
}

TEST_F(SavedQueries, LoadingReplacesTheGridAndTheOrdering) {
    Escribir(u"SQL001"_s,
             "[SQL]\r\nNOM_EMPL=ana\r\nOTRO_CAMPO=x\r\n[ORDER]\r\n5=COD_EMPL - ASC\r\n1=NOM_EMPL\r\n");
    Escribir(u"SQL002"_s, "[SQL]\r\nCOD_EMPL=> 5\r\n");
    TVQBE* d = Abrir();
    // This expression and the ordering below are leftovers the load has to clear; neither is in
    // SQL001.
    d->StringGrid1->SetCells(1, 2, u"> 100"_s);
    d->ListBoxO->Items()->Add(u"FEC_INGR - ASC"_s);
    Elegir(d, 0);
    // Fields the file lacks are emptied (the date row too); keys of other fields are ignored.
    EXPECT_EQ(Expresiones(d), QStringList({u"ana"_s, QString(), QString()}));
    // The entries keep the order of the file, 5 before 1; their numbers do not sort them.
    EXPECT_EQ(d->ListBoxO->Items()->ToStringList(), QStringList({u"COD_EMPL - ASC"_s, u"NOM_EMPL"_s}));
    EXPECT_EQ(d->LstVwConsulta->Items()->Item(0)->ImageIndex(), 1);
    Elegir(d, 1);
    EXPECT_EQ(Expresiones(d), QStringList({QString(), u"> 5"_s, QString()}));
    EXPECT_TRUE(d->ListBoxO->Items()->ToStringList().isEmpty());
    // Image 1 marks the query loaded last, so picking the second item sets the first back to 0.
    EXPECT_EQ(d->LstVwConsulta->Items()->Item(0)->ImageIndex(), 0);
    EXPECT_EQ(d->LstVwConsulta->Items()->Item(1)->ImageIndex(), 1);
}

TEST_F(SavedQueries, AStoredDatePlaceholderFollowsTheDialogsFormat) {
    // The first text is stored in the file, the second is expected both in the grid and in the
    // file afterwards. Only a value that is exactly a date pattern changes to the dialog's
    // dd/mm/yyyy; 01/02/2023 does not have its day and month swapped.
    const struct { const char* guardado; const char* cargado; } cases[] = {
        {"mm/dd/yyyy", "dd/mm/yyyy"},      // rewritten in the file as well
        {"01/02/2023", "01/02/2023"},      // a real date stays
        {"> mm/dd/yyyy", "> mm/dd/yyyy"},  // more than a placeholder: never rewritten
        {"dd/mm/yyyy", "dd/mm/yyyy"},
    };
    for (const auto& c : cases) {
        Escribir(u"SQL001"_s, QByteArray("[SQL]\r\nFEC_INGR=") + c.guardado + "\r\n");
        // A new dialog for each case, since the loop has just replaced the file under the same
        // name.
        TVQBE* d = Abrir();
        Elegir(d, 0);
        EXPECT_EQ(d->StringGrid1->Cells(1, 3), QString::fromUtf8(c.cargado)) << c.guardado;
        EXPECT_EQ(Leer(u"SQL001"_s), QByteArray("[SQL]\r\nFEC_INGR=") + c.cargado + "\r\n") << c.guardado;
    }
}

TEST_F(SavedQueries, MissingOrUnreadableFileLoadsAsEmpty) {
    TVQBE* d = Abrir();
    // A directory named SQL001.vqb exists but cannot be read as a file; SQL009 does not exist at
    // all.
    ASSERT_TRUE(QDir().mkpath(Archivo(u"SQL001"_s)));  // a folder where the file should be
    for (const QString& nombre : {u"SQL001"_s, u"SQL009"_s}) {
        // Filled again for each name, so the empty grid and ordering below are the work of this
        // load and not of the one before.
        d->StringGrid1->SetCells(1, 1, u"juan%"_s);
        d->ListBoxO->Items()->Add(u"NOM_EMPL - ASC"_s);
        // Called directly because neither name is in the list, which was filled while the folder
        // held nothing.
        d->VisualizaConsulta(nombre);
        EXPECT_EQ(Expresiones(d), QStringList({QString(), QString(), QString()})) << nombre.toStdString();
        EXPECT_TRUE(d->ListBoxO->Items()->ToStringList().isEmpty()) << nombre.toStdString();
    }
}

TEST_F(SavedQueries, PreviousAndNextStopAtTheEnds) {
    // Each file stores its own name as the expression, so the grid tells which one was loaded.
    for (const char* nombre : {"SQL001", "SQL002", "SQL003"})
        Escribir(QString::fromLatin1(nombre), QByteArray("[SQL]\r\nNOM_EMPL=") + nombre + "\r\n");
    TVQBE* d = Abrir();
    d->Show();
    // The steps build on each other, and the focus goes from none to 0, 0, 1, 2, 2, 1. The last
    // check adds one to the index: focus 1 expects "SQL002" in the grid.
    const struct { bool siguiente; int foco; } pasos[] = {
        {false, 0},  // without a focused item the first is loaded
        {false, 0},  // nothing before the first
        {true, 1},  {true, 2},
        {true, 2},  // nothing after the third
        {false, 1},
    };
    for (const auto& p : pasos) {
        (p.siguiente ? d->SpdBttnSiguiente : d->SpdBttnAnterior)->Click();
        ASSERT_NE(d->LstVwConsulta->ItemFocused(), nullptr);
        EXPECT_EQ(d->LstVwConsulta->ItemFocused()->Index(), p.foco);
        EXPECT_EQ(d->LstVwConsulta->Selected(), d->LstVwConsulta->ItemFocused());
        EXPECT_EQ(d->StringGrid1->Cells(1, 1), u"SQL00"_s + QString::number(p.foco + 1));
    }
}

TEST_F(SavedQueries, DeleteRemovesFileAndItemAndANewQueryNeverOverwrites) {
    Escribir(u"SQL001"_s, "[SQL]\r\nNOM_EMPL=uno\r\n");
    Escribir(u"SQL002"_s, "[SQL]\r\nNOM_EMPL=dos\r\n");
    TVQBE* d = Abrir();
    d->SpdBttnBorraConsulta->Click();  // no focused item: nothing
    EXPECT_EQ(Captions(d).size(), 2);
    // Deleting works on the focused item, which is why the click above, without one, left both
    // entries in place.
    d->LstVwConsulta->SetItemFocused(d->LstVwConsulta->Items()->Item(0));
    d->SpdBttnBorraConsulta->Click();
    EXPECT_FALSE(QFile::exists(Archivo(u"SQL001"_s)));
    EXPECT_EQ(Captions(d), QStringList({u"SQL002"_s}));

    // The running number names SQL002 again, which is still stored.
    d->StringGrid1->SetCells(1, 1, u"tres"_s);
    d->SpdBttnNueva->Click();
    EXPECT_EQ(Leer(u"SQL002"_s), "[SQL]\r\nNOM_EMPL=dos\r\n");
    // Row 3 was not touched, so the date pattern is saved along with the new expression.
    EXPECT_EQ(Leer(u"SQL003"_s), "[SQL]\r\nNOM_EMPL=tres\r\nFEC_INGR=dd/mm/yyyy\r\n");
    EXPECT_EQ(Captions(d), QStringList({u"SQL002"_s, u"SQL003"_s}));

    // A failed deletion changes nothing and says nothing.
    QFile::remove(Archivo(u"SQL002"_s));
    // The file behind this item has just been removed, so deleting it fails and the item stays in
    // the list.
    d->LstVwConsulta->SetItemFocused(d->LstVwConsulta->Items()->Item(0));
    d->SpdBttnBorraConsulta->Click();
    EXPECT_EQ(Captions(d), QStringList({u"SQL002"_s, u"SQL003"_s}));
    EXPECT_EQ(Mensajes(), 0);
}

TEST_F(SavedQueries, EditingACaptionRenamesItsFileSafely) {
    Escribir(u"SQL001"_s, "[SQL]\r\nNOM_EMPL=uno\r\n");
    Escribir(u"SQL002"_s, "[SQL]\r\nNOM_EMPL=dos\r\n");
    TVQBE* d = Abrir();
    d->Show();
    // The same item is used to the end of the test, as a rename changes its caption and does not
    // replace it.
    TListItem* item = d->LstVwConsulta->Items()->Item(0);
    // Types a caption as the user would: focus the item, open the editor, enter the text and press
    // Return. The ASSERTs leave only the lambda, so the checks after a call run even when it
    // failed.
    auto editar = [&](const QString& Texto) {
        d->LstVwConsulta->SetItemFocused(item);
        ASSERT_TRUE(item->EditCaption());
        auto* editor = d->LstVwConsulta->Widget()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(Texto);
        dbtest::SendKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // processEvents does not by itself carry out deferred deletions here. Forcing them keeps
        // the next findChild from meeting an editor that is closed but not yet deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    editar(u"  Nomina  "_s);
    EXPECT_EQ(item->Caption(), u"Nomina"_s);  // the caption names the file it stands for
    EXPECT_EQ(Leer(u"Nomina"_s), "[SQL]\r\nNOM_EMPL=uno\r\n");
    EXPECT_FALSE(QFile::exists(Archivo(u"SQL001"_s)));
    editar(u"Nomina "_s);  // the same name: nothing to do
    EXPECT_EQ(Mensajes(), 0);

    // Refused: another query's name, and names that would leave the folder or hide the file.
    const struct { QString texto; QString mensaje; } cases[] = {
        {u"SQL002"_s, u"Ya existe una consulta llamada \"SQL002\"."_s},
        {u"../fuera"_s, {}},
        {u"sub\\otra"_s, {}},
        {u"a/b"_s, {}},
        {u".oculta"_s, {}},
        {u"   "_s, {}},
    };
    for (const auto& c : cases) {
        // The count before the edit lets the check below ask for exactly one new message per
        // refused name.
        const qsizetype antes = Mensajes();
        editar(c.texto);
        EXPECT_EQ(item->Caption(), u"Nomina"_s) << c.texto.toStdString();
        ASSERT_EQ(Mensajes(), antes + 1) << c.texto.toStdString();
        const QString mostrado = Dialogs->Calls().back().Text;
        if (!c.mensaje.isEmpty())
            EXPECT_EQ(mostrado, c.mensaje);
        else
            EXPECT_TRUE(mostrado.startsWith(u"El nombre de consulta \""_s + Trim(c.texto) + u"\" no es válido"_s))
                << mostrado.toStdString();
    }
    // The name differs from the present one in letter case alone, so it must not be refused as
    // already taken.
    editar(u"NOMINA"_s);  // a change of letter case only is a rename
    EXPECT_EQ(item->Caption(), u"NOMINA"_s);
    // Hidden files are listed too, so a leftover of the refused ".oculta" or of a rename would
    // show here.
    EXPECT_EQ(QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden), QStringList({u"NOMINA.vqb"_s, u"SQL002.vqb"_s}));
    EXPECT_EQ(QDir(Root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({u"Consultas"_s}));
    EXPECT_EQ(Leer(u"SQL002"_s), "[SQL]\r\nNOM_EMPL=dos\r\n");
}

#include "UGNDLGConsultasTest.moc"
