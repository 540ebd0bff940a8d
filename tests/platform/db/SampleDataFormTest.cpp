/*
 * Checks a form built from its resource file in two ways: what the data-aware controls show once
 * both datasets hold records, and whether writing an untouched form gives back the resource text.
 * The class is registered with its resource path during static initialization, before a test runs.
 * The display test goes through NewForm, which fills the datasets and shows the form, while the
 * round-trip test creates the form without data.
 */
#include "DataAwareFixtures.h"
#include "SampleDataForm.h"

#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace vcl;
using namespace dbtest;
using namespace Qt::StringLiterals;

namespace {

const bool Registered = RegisterClass<TFrmDatos>(TFrmDatos::ResourcePath());

std::unique_ptr<TFrmDatos> NewForm() {
    auto form = std::unique_ptr<TFrmDatos>(CreateForm<TFrmDatos>(nullptr));
    // CdsUsuarios is filled before CdsNotas, so its rows are already there when the notes load.
    form->CdsUsuarios->SetDataPacket(Users()->DataPacket());
    form->CdsNotas->SetDataPacket(Notes()->DataPacket());
    form->Show();
    return form;
}

}  // namespace

TEST(SampleDataForm, ControlsShowTheCurrentNoteAndRenderOffscreen) {
    auto form = NewForm();
    EXPECT_EQ(form->DBETema->Text(), u"Vacaciones"_s);
    EXPECT_EQ(form->DBTxtId->Caption(), u"1"_s);
    EXPECT_EQ(form->RdGrpTipo->ItemIndex(), 1);
    EXPECT_TRUE(form->DBChkAlerta->Checked());
    EXPECT_EQ(form->DBLkpUsuario->Text(), u"Ana Pérez"_s);
    auto* view = qobject_cast<QTableView*>(form->DBGrdNotas->Widget());
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), u"Tema"_s);
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), u"ALERTA"_s);
    EXPECT_EQ(view->columnWidth(0), 160);
    EXPECT_FALSE(form->NavNotas->Buttons(nbRefresh)->Visible());
    // One step of the navigator must carry the other controls along: the radio group goes from 1
    // to 0, the check box clears and the grid's current row becomes 1, counted from zero.
    form->NavNotas->Buttons(nbNext)->Click();
    EXPECT_EQ(form->DBETema->Text(), u"Préstamo"_s);
    EXPECT_FALSE(form->DBChkAlerta->Checked());
    EXPECT_EQ(form->RdGrpTipo->ItemIndex(), 0);
    EXPECT_EQ(view->currentIndex().row(), 1);
    // Handles queued layout and paint events before the form is grabbed.
    QCoreApplication::processEvents();
    const QString png = QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleDataForm.png"_s);
    ASSERT_TRUE(form->Widget()->grab().save(png));
}

TEST(SampleDataForm, ResourceRoundTripsUnchanged) {
    auto form = std::unique_ptr<TFrmDatos>(CreateForm<TFrmDatos>(nullptr));
    const QString written = WriteComponentResource(form.get());
    // Saved before the comparison, so the written text can be compared by hand after a failure.
    QFile out(QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleDataForm.written.vfm"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(written.toUtf8());
    EXPECT_EQ(written, LoadResourceText(TFrmDatos::ResourcePath()));
}
