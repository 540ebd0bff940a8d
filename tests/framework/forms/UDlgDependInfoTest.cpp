/*
 * Checks the dialog that lists the linked libraries: its form resource, the rows it fills when
 * shown, and the lookup of a single library. The expected folder is worked out independently
 * through the dynamic loader, and the expected names come from LibreriasVinculadas in their own
 * order. The dialog's public grid, data source and dataset are read directly, and modal showings
 * run inside a scripted dialog scope.
 */
#include "framework/forms/UDlgDependInfo.h"

#include "framework/forms/VersionInfo.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Dialogs.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The folder of the suite's libraries: where this framework library was loaded from.
QString SuiteFolder() {
    // dladdr tells which loaded library contains the address of GetEXEVersionData. The trailing
    // slash is added because the rows store the folder in that form and a file name is appended to
    // it directly.
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&GetEXEVersionData), &info), 0);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + u'/';
}

std::unique_ptr<TDlgDependInfo> NewDialog() {
    return std::unique_ptr<TDlgDependInfo>(CreateForm<TDlgDependInfo>(nullptr));
}

TEST(DlgDependInfo, ResourceBuildsTheGridOnAnEmptyTable) {
    const auto dialog = NewDialog();
    EXPECT_EQ(dialog->Caption(), u"Librerías Vinculadas"_s);
    EXPECT_EQ(dialog->BorderStyle(), bsSizeToolWin);
    EXPECT_EQ(dialog->Position(), poOwnerFormCenter);
    EXPECT_EQ(dialog->Constraints()->MinWidth(), 629);
    EXPECT_TRUE(dialog->DbgMain->ReadOnly());
    EXPECT_EQ(dialog->DtsMain->DataSet(), dialog->cdsMain);
    ASSERT_TRUE(dialog->cdsMain->Active()) << "made in memory when the form is created";
    EXPECT_TRUE(dialog->cdsMain->IsEmpty());
    // One entry per grid column, in display order: size and label belong to the dataset field,
    // width to the grid column. The loop uses the same index for both, so a column that moves
    // fails the test.
    const struct {
        const char* field;
        int size;
        const char* label;
        int width;
    } columns[] = {
        {"LIB_NOMB", 255, "Nombre", 140},
        {"LIB_FILE", 1024, "Ruta", 205},
        {"LIB_VERS", 80, "Versión", 78},
        {"LIB_FECH", 80, "Fecha", 147},
    };
    ASSERT_EQ(dialog->DbgMain->Columns()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& c = columns[i];
        const TField* field = dialog->cdsMain->FieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(field->Size(), c.size) << c.field;
        EXPECT_EQ(field->DisplayLabel(), QString::fromUtf8(c.label)) << c.field;
        auto* column = static_cast<TColumn*>(dialog->DbgMain->Columns()->Items(i));
        EXPECT_EQ(column->FieldName(), QString::fromLatin1(c.field));
        EXPECT_EQ(column->Width(), c.width) << c.field;
    }
}

TEST(DlgDependInfo, EveryShowingListsTheLoadedSuiteLibrariesOnce) {
    const auto dialog = NewDialog();
    // The scope has to be open before ShowModal. It also records the calls, and the final count of
    // 2 stands for one showing per round.
    TScriptedDialogsScope dialogs;
    const QString folder = SuiteFolder();
    // The second round catches rows that pile up: without emptying the table first, the count
    // would be twice the size of the list.
    for (int showing = 1; showing <= 2; ++showing) {
        dialog->ShowModal();
        TClientDataSet* rows = dialog->cdsMain;
        ASSERT_EQ(rows->RecordCount(), LibreriasVinculadas.size()) << "showing " << showing;
        EXPECT_EQ(rows->RecNo(), 1) << "on the first row";
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString name = rows->FieldByName(u"LIB_NOMB"_s)->AsString();
            // RecNo starts at 1 and the list at 0, so record 1 is compared with entry 0.
            EXPECT_EQ(name, LibreriasVinculadas[rows->RecNo() - 1]);
            EXPECT_EQ(rows->FieldByName(u"LIB_FILE"_s)->AsString(), folder) << name.toStdString();
            EXPECT_EQ(rows->FieldByName(u"LIB_VERS"_s)->AsString(), QStringLiteral(VELKOR_VERSION)) << "exported";
            // The date is read again from the file itself, so the row must agree with what
            // GetEXEVersionData gives for the full path.
            EXPECT_EQ(rows->FieldByName(u"LIB_FECH"_s)->AsString(), GetEXEVersionData(folder + name).DateModified);
        }
    }
    EXPECT_EQ(dialogs->Calls().size(), 2);
}

TEST(DlgDependInfo, LibrariesThatDoNotLoadGiveNoRow) {
    const auto dialog = NewDialog();
    // A library that cannot be loaded yields empty strings and no exception, which lets the
    // listing leave it out.
    const TDependInfo missing = TDlgDependInfo::getLibraryInfo(u"libnada_vinculada.so"_s);
    EXPECT_EQ(missing.FileName, u""_s);
    EXPECT_EQ(missing.Ruta, u""_s);
    dialog->MostrarInfoDependencias({u"libnada_vinculada.so"_s, u"libotra_ausente.so"_s});
    EXPECT_TRUE(dialog->cdsMain->IsEmpty());
}

TEST(DlgDependInfo, VersionOfASystemLibraryFromItsFileName) {
    // The name passed in carries only the major number 6, while the expected version is the full
    // one that the running Qt reports.
    const TDependInfo qt = TDlgDependInfo::getLibraryInfo(u"libQt6Core.so.6"_s);
    EXPECT_EQ(qt.FileName, u"libQt6Core.so.6"_s);
    EXPECT_TRUE(QFileInfo::exists(qt.Ruta + qt.FileName)) << qt.Ruta.toStdString();
    EXPECT_EQ(qt.Version, QString::fromLatin1(qVersion()));
    EXPECT_FALSE(qt.Fecha.isEmpty());
}

}  // namespace
