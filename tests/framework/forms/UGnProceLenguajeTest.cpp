/*
 * Checks that choosing a company in the process form fetches translations from a web service and
 * applies them to the form and to the application's data modules. A local translation server
 * answers with the demo dictionary, while table GN_WEBSE supplies the addresses and COD_LANG the
 * language. Each test writes those rows first, then calls Start, then switches company through
 * Empresa. The received text can be read from the form's VLngDefiVelkor component, so a test can
 * tell a missing answer from one that was not applied.
 */
#include "framework/forms/UGnProce.h"
#include "framework/forms/UVLngDefi.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "tests/framework/forms/TranslationPeers.h"
#include "tests/framework/forms/FormaProcesosFixture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The process form of the payroll clerk on the demo database whose company 1 has no language and
// company 2 English; GN_WEBSE holds the addresses each test gives. Beside the form, a data module
// of the application with a dataset of employees.
class CambioEmpresa : public FormaProcesos {
protected:
    void SetUp() override {
        FormaProcesos::SetUp();
        // A skip in the base SetUp returns only from that function, so the derived part must stop
        // by itself before it uses the database connection.
        if (IsSkipped()) return;
        // Port 0 conventionally asks the system for a free port, so the address is known only once
        // the service has started.
        FEnglish = Endpoint(FService.Start(u"127.0.0.1"_s, 0));
        FSql->Exec(u"UPDATE GN_EMPRE SET COD_LANG = NULL WHERE COD_EMPR = 1"_s);
        FSql->Exec(u"UPDATE GN_EMPRE SET COD_LANG = 2 WHERE COD_EMPR = 2"_s);
        FModule = new TDataModule(Application);
        auto* cds = new TClientDataSet(FModule);
        FCampo = new TStringField(FModule);
        FCampo->SetFieldName(u"COD_EMPL"_s);
        FCampo->SetDisplayLabel(u"Código"_s);
        FCampo->SetDataSet(cds);
        (new TDataSource(FModule))->SetDataSet(cds);
    }

    void TearDown() override {
        FormaProcesos::TearDown();
        // Deleting a null pointer does nothing, so this also holds when SetUp stopped early and
        // the module was not created.
        delete FModule;
    }

    // Replaces the whole address list. Codes are numbered from 1 in list order, so the first URL
    // gets COD_WEBS 1.
    void Direcciones(const QStringList& URLs) {
        FSql->Exec(u"DELETE FROM GN_WEBSE"_s);
        for (int i = 0; i < URLs.size(); ++i)
            FSql->Exec(u"INSERT INTO GN_WEBSE (COD_WEBS, TIP_SERV, WES_URLU) VALUES (:C, 'EML', :U)"_s,
                       {{u"C"_s, i + 1}, {u"U"_s, URLs[i]}});
    }

    // Sets the index and then calls the handler directly, so the change is processed before this
    // returns. Index 0 is company 1 and index 1 is company 2.
    void Empresa(int Index) {
        FForm->cmbEmpresa->SetItemIndex(Index);
        FForm->cmbEmpresa->OnChange(FForm->cmbEmpresa);
    }

    // The cast does not check for a missing component, so the form must have been started before
    // this is called.
    QString JsonText() const { return static_cast<TVLngDefi*>(FForm->FindComponent(u"VLngDefiVelkor"_s))->JsonText(); }

    TranslationServer FService{TranslationDictionary::Demo()};
    QString FEnglish;
    TDataModule* FModule = nullptr;
    TField* FCampo = nullptr;
};

TEST_P(CambioEmpresa, TranslatesTheFormAndTheDataModules) {
    Direcciones({u"  "_s, FEnglish, ClosedURL()});  // the first address that is not blank
    Start();
    EXPECT_EQ(FForm->BitBtnAcepta->Caption(), u"&Aceptar"_s);  // company 1 has no language
    EXPECT_EQ(JsonText(), QString());
    Empresa(1);
    EXPECT_EQ(FForm->BitBtnAcepta->Caption(), u"&OK"_s);
    EXPECT_EQ(FForm->BitBtnAcepta->Hint(), u"Aceptar proceso"_s);
    EXPECT_EQ(FCampo->DisplayLabel(), u"Employee code"_s);
    EXPECT_EQ(Mensajes(), "");

    // A service that fails later leaves the text and the screens as they were.
    const QString before = JsonText();
    Direcciones({ClosedURL()});
    // Going to company 1 and back makes company 2 be chosen again, now with only a closed address
    // to ask.
    Empresa(0);
    Empresa(1);
    EXPECT_EQ(JsonText(), before);
    EXPECT_EQ(FForm->BitBtnAcepta->Caption(), u"&OK"_s);
}

TEST_P(CambioEmpresa, NothingChangesWhenNoTranslationArrives) {
    FaultService fault;
    const struct {
        const char* what;
        QStringList urls;
        const char* language;  // of company 2
    } cases[] = {
        {"fault", {fault.URL()}, "2"},
        {"unreachable", {ClosedURL()}, "2"},
        {"no address", {u" "_s}, "2"},
        {"not a web address", {u"file:///etc/hostname"_s}, "2"},
        {"no host", {u"http:///SVWsIdrel.svc/soap"_s}, "2"},
        {"language 0", {FEnglish}, "0"},
        {"no language", {FEnglish}, "NULL"},
    };
    // The module and its field live through all the cases, so a label translated by one of them
    // would still show in the next.
    for (const auto& c : cases) {
        Direcciones(c.urls);
        FSql->Exec(u"UPDATE GN_EMPRE SET COD_LANG = "_s + QString::fromUtf8(c.language) + u" WHERE COD_EMPR = 2"_s);
        Usuario(u"NOMINA"_s, u"1CSSNNNNNNN"_s);  // a session of its own for each form
        Start();
        Empresa(1);
        // The company change itself must succeed although no translation came.
        EXPECT_EQ(Application->Tag(), 2) << c.what;
        EXPECT_EQ(JsonText(), QString()) << c.what;
        EXPECT_EQ(FForm->BitBtnAcepta->Caption(), u"&Aceptar"_s) << c.what;
        EXPECT_EQ(FCampo->DisplayLabel(), u"Código"_s) << c.what;
        EXPECT_EQ(Mensajes(), "") << c.what;
        FForm.reset();
    }
}

TEST_P(CambioEmpresa, UserLanguage) {
    Direcciones({FEnglish});
    FSql->Exec(u"UPDATE GN_USUAR SET COD_LANG = 2 WHERE COD_USUA = 'NOMINA'"_s);
    Start();
    // Starting the form does not apply the user's language; only the explicit InicLanguage call
    // below brings the text.
    EXPECT_EQ(JsonText(), QString());
    FForm->InicLanguage(FForm->CdsTemporal, u"NOMINA"_s, gStNombProg);
    EXPECT_TRUE(JsonText().contains(u"\"Payroll types\""_s));
    // The dataset lent for the query has to come back closed.
    EXPECT_FALSE(FForm->CdsTemporal->Active());
    FForm->InicLanguage(nullptr, u"NOMINA"_s, gStNombProg);  // no dataset: nothing to do
}

INSTANTIATE_TEST_SUITE_P(Engines, CambioEmpresa, VelkorEngines(), EngineName());

}  // namespace
