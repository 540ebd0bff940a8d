/*
 * Tests the data components as form resources and the client dataset's paired statement
 * properties. Read turns resource text into a module that owns its components, and Child looks one
 * up by name and class. The dataset tests change CommandText or SQL and watch both the other side
 * and whether the dataset is still open. The writing test sends its output back through Read, so
 * storing and loading are checked against each other.
 */
#include "framework/data/USClientDataSet.h"
#include "framework/data/USDCOMConnection.h"
#include "framework/data/USDatabase.h"
#include "framework/data/USProvider.h"
#include "framework/data/USQuery.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TDataModule> Read(const QString& Text) {
    auto root = std::make_unique<TDataModule>(nullptr);
    TResourceReader().ReadRoot(root.get(), {{u"test"_s, ParseFormResource(Text, u"test"_s)}});
    return root;
}

template <class T>
T* Child(const TComponent& Root, const char* Name) {
    // Null for an unknown name and also for a component of another class.
    return qobject_cast<T*>(Root.FindComponent(QString::fromLatin1(Name)));
}

// An open in-memory dataset to watch the closing rules on.
void OpenWithOneField(SClientDataSet& D) {
    // A test may call this again on the same dataset, so the field is defined just the first time.
    if (D.FieldDefs()->Count() == 0)
        D.FieldDefs()->Add(u"COD"_s, ftString, 8);
    D.CreateDataSet();
    // A failed assertion leaves this helper, not the calling test.
    ASSERT_TRUE(D.Active());
}

TEST(SClientDataSet, CommandTextAndSQLStayEqual) {
    SClientDataSet d(nullptr);
    OpenWithOneField(d);
    d.SetCommandText(u"SELECT * FROM GN_NOTAS"_s);
    // One line goes in without a break and comes back with a closing one, on both sides alike.
    EXPECT_EQ(d.CommandText(), u"SELECT * FROM GN_NOTAS\r\n"_s);
    EXPECT_EQ(d.SQL()->Text(), u"SELECT * FROM GN_NOTAS\r\n"_s);
    EXPECT_FALSE(d.Active());

    // Even the same text closes it.
    OpenWithOneField(d);
    d.SetCommandText(d.CommandText());
    EXPECT_FALSE(d.Active());

    // A lone line feed separates lines as well; reading back gives carriage return and line feed.
    d.SQL()->SetText(u"SELECT COD\nFROM GN_PROGR"_s);
    EXPECT_EQ(d.CommandText(), u"SELECT COD\r\nFROM GN_PROGR\r\n"_s);
}

TEST(SClientDataSet, AssigningSQLClosesOnlyForADifferentText) {
    SClientDataSet d(nullptr);
    // Set before opening, because a change of the text closes the dataset.
    d.SQL()->SetText(u"SELECT 1"_s);
    OpenWithOneField(d);
    TStringList same, other;
    same.SetText(u"SELECT 1"_s);
    other.SetText(u"SELECT 2\r\nFROM DUAL"_s);
    // The comparison goes by content: this is another list object with the same line, and the
    // dataset stays open.
    d.SetSQL(&same);
    EXPECT_TRUE(d.Active());
    d.SetSQL(&other);
    EXPECT_FALSE(d.Active());
    EXPECT_EQ(d.CommandText(), u"SELECT 2\r\nFROM DUAL\r\n"_s);
    EXPECT_EQ(d.SQL()->Count(), 2);
}

TEST(SClientDataSet, ResourcesStoringEitherSideLoadBoth) {
    const struct {
        const char* name;
        QString properties;
    } cases[] = {
        {"command text only", u"    CommandText = 'SELECT *'#13#10'FROM GN_NOTAS'\n"_s},
        {"SQL only", u"    SQL.Strings = (\n      'SELECT *'\n      'FROM GN_NOTAS')\n"_s},
    };
    // Each case stores one side. The stored command text has no break after its last line, yet
    // both cases end up with the same two lines and the same closing break.
    for (const auto& c : cases) {
        const auto root = Read(u"object Dtm: TDataModule\n  object QryGnNotas: SClientDataSet\n"_s + c.properties
                               + u"    Company = 0\n    Criteria = 'A = 1'\n    SortCriteria = 'B'\n  end\nend\n"_s);
        auto* d = Child<SClientDataSet>(*root, "QryGnNotas");
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->SQL()->ToStringList(), (QStringList{u"SELECT *"_s, u"FROM GN_NOTAS"_s})) << c.name;
        EXPECT_EQ(d->CommandText(), u"SELECT *\r\nFROM GN_NOTAS\r\n"_s) << c.name;
        EXPECT_EQ(d->Company(), 0) << c.name;
        EXPECT_EQ(d->Criteria(), u"A = 1"_s) << c.name;
        EXPECT_EQ(d->SortCriteria(), u"B"_s) << c.name;
    }
}

TEST(DataClasses, PublishedHandlersMatchTheirEvents) {
    SClientDataSet d(nullptr);
    SProvider p(nullptr);
    // Binding goes by method name at run time, so a renamed handler would still compile and fail
    // here.
    for (const char* handler : {"VelkorReconcileError", "OrvoReconcileError"})
        EXPECT_NO_THROW(d.OnReconcileError.BindMethod(&d, handler)) << handler;
    EXPECT_NO_THROW(p.AfterUpdateRecord.BindMethod(&p, "GenerarAuditoria"));
}

TEST(DataClasses, WrittenWithTheirStorageRules) {
    TDataModule root(nullptr);
    root.SetName(u"Dtm"_s);
    auto* applying = new SClientDataSet(&root);
    applying->SetName(u"CdsAuto"_s);
    auto* manual = new SClientDataSet(&root);
    manual->SetName(u"CdsManual"_s);
    // AutoApply is on unless set, so False is written for this dataset and nothing for CdsAuto.
    manual->SetAutoApply(false);
    manual->SetCompany(3);
    manual->SQL()->SetText(u"SELECT 1"_s);
    auto* db = new SDatabase(&root);
    db->SetName(u"DBGnLibre"_s);
    // The passwords are given values so that their absence from the written text means something.
    db->SetSPassword(u"secreto1"_s);
    db->SetSUser(u"VELKOR"_s);
    auto* query = new SQuery(&root);
    query->SetName(u"QryGnProgr"_s);
    // A reference to another component is written as that component's name.
    query->SetConnection(db);
    query->SetSPasswordDataBaseLog(u"secreto2"_s);
    query->SetSDataBaseLog(u"LOGS"_s);
    auto* provider = new SProvider(&root);
    provider->SetName(u"DtsPGnNotas"_s);
    provider->SetSPasswordDataBaseLog(u"secreto3"_s);
    provider->SetSAuditoria(u"S"_s);
    auto* connection = new SDCOMConnection(&root);
    connection->SetName(u"DCOMVolan"_s);
    connection->SetPublicKeyToken(u"0123456789abcdef"_s);

    const QString text = WriteComponentResource(&root);
    // Compared as a whole, so order and omissions count. CommandText and SQL are both written for
    // the manual dataset, Company appears even when it is 0, and no password is listed.
    EXPECT_EQ(text, uR"(object Dtm: TDataModule
  object CdsAuto: SClientDataSet
    Company = 0
    SAuditFields = False
  end
  object CdsManual: SClientDataSet
    CommandText = 'SELECT 1'#13#10
    AutoApply = False
    Company = 3
    SAuditFields = False
    SQL.Strings = (
      'SELECT 1')
  end
  object DBGnLibre: SDatabase
    SUser = 'VELKOR'
    STransac = False
    SIsolationLevel = 0
  end
  object QryGnProgr: SQuery
    Connection = DBGnLibre
    Company = 0
    DebugMode = False
    SLogSQL = False
    SDataBaseLog = 'LOGS'
  end
  object DtsPGnNotas: SProvider
    SAuditoria = 'S'
  end
  object DCOMVolan: SDCOMConnection
    PublicKeyToken = '0123456789abcdef'
  end
end
)"_s);

    // The classes come back by name, with the stored values and without the passwords.
    const auto back = Read(text);
    EXPECT_TRUE(Child<SClientDataSet>(*back, "CdsAuto")->AutoApply());
    EXPECT_FALSE(Child<SClientDataSet>(*back, "CdsManual")->AutoApply());
    EXPECT_EQ(Child<SClientDataSet>(*back, "CdsManual")->Company(), 3);
    // The stored name must lead to the database inside the new module, so the two pointers are
    // compared.
    EXPECT_EQ(Child<SQuery>(*back, "QryGnProgr")->Connection(), Child<SDatabase>(*back, "DBGnLibre"));
    EXPECT_EQ(Child<SProvider>(*back, "DtsPGnNotas")->SAuditoria(), u"S"_s);
    EXPECT_EQ(Child<SDCOMConnection>(*back, "DCOMVolan")->PublicKeyToken(), u"0123456789abcdef"_s);
    // Writing the reloaded module must give the same text, so what was stored is neither lost nor
    // altered on the way.
    EXPECT_EQ(WriteComponentResource(back.get()), text);
}

}  // namespace
