/*
 * Checks how CrearDataSetMemoria prepares a client dataset, with and without a backing XML file.
 * The fixture's constructor builds the fields, creates the dataset and appends one row, so a
 * result of IsEmpty shows that the earlier content was dropped. Tests that use a file work in a
 * temporary folder, apart from the one for the blank name, which writes beside the executable and
 * cleans up there itself.
 */
#include "framework/forms/UDataSetMemoria.h"

#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Libraries.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// An in-memory dataset with two persistent fields and one row.
class DataSetMemoria : public ::testing::Test {
protected:
    DataSetMemoria() {
        Cds->SetName(u"cdsPrueba"_s);
        auto* code = new TIntegerField(&Owner);
        code->SetFieldName(u"COD_ITEM"_s);
        code->SetDataSet(Cds);
        auto* name = new TStringField(&Owner);
        name->SetFieldName(u"NOM_ITEM"_s);
        name->SetSize(40);
        name->SetDataSet(Cds);
        Cds->CreateDataSet();
        Cds->AppendRecord({1, u"Previo"_s});
    }

    QString Path(const char* Name) const { return Folder.filePath(QString::fromLatin1(Name)); }

    TComponent Owner{nullptr};
    // Built after Owner because members are initialised in declaration order; Owner must exist
    // before it can own the dataset.
    TClientDataSet* Cds = new TClientDataSet(&Owner);
    QTemporaryDir Folder;
};

TEST_F(DataSetMemoria, WithoutFileOpensEmptyOfItsPersistentFields) {
    CrearDataSetMemoria(Cds);
    EXPECT_TRUE(Cds->Active());
    EXPECT_TRUE(Cds->IsEmpty());
    EXPECT_EQ(Cds->FieldCount(), 2);
    EXPECT_EQ(Cds->FieldDefs()->Count(), 2);
}

TEST_F(DataSetMemoria, FileIsCreatedEmptyThenLoaded) {
    const QString file = Path("datos.xml");
    CrearDataSetMemoria(Cds, true, file);
    ASSERT_TRUE(QFileInfo::exists(file)) << "a fresh machine gets the file";
    EXPECT_TRUE(Cds->IsEmpty());
    EXPECT_TRUE(QFile(file).open(QIODevice::ReadOnly));

    // The row is saved over the empty file, so finding code 7 again after the second call proves a
    // load and not a new creation.
    Cds->AppendRecord({7, u"Guardado"_s});
    Cds->SaveToFile(file);
    CrearDataSetMemoria(Cds, true, file);
    ASSERT_EQ(Cds->RecordCount(), 1) << "the next call loads what was saved";
    EXPECT_EQ(Cds->FieldByName(u"NOM_ITEM"_s)->AsString(), u"Guardado"_s);
}

TEST_F(DataSetMemoria, BlankNameFollowsTheExecutable) {
    const QFileInfo exe(GetModuleFileName(0));
    const QString expected = exe.path() + u'/' + exe.completeBaseName() + u"_cdsPrueba.xml"_s;
    // A file left by an earlier run would satisfy the existence check without anything being
    // created.
    QFile::remove(expected);
    CrearDataSetMemoria(Cds, true, u"  "_s);
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
    QFile::remove(expected);
}

TEST_F(DataSetMemoria, UnusableFileRaisesAndLeavesTheDatasetOpenAndEmpty) {
    QFile bad(Path("roto.xml"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<DATAPACKET");
    bad.close();
    // The first path holds a tag cut off before its end, the second lies in a folder that does not
    // exist, so reading and creating each fail once.
    for (const QString& file : {Path("roto.xml"), Path("sin/carpeta/datos.xml")}) {
        EXPECT_THROW(CrearDataSetMemoria(Cds, true, file), Exception) << file.toStdString();
        EXPECT_TRUE(Cds->Active()) << file.toStdString();
        EXPECT_TRUE(Cds->IsEmpty()) << file.toStdString();
    }
}

}  // namespace
