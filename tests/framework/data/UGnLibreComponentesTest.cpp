/*
 * Tests two lookups of the data module: finding a dataset's namesake on a form owned by
 * Application, and finding a grid column by its field name. Each test creates its own module and
 * uses bare components in place of real forms, so no database is opened. Results of the first
 * lookup are compared as pointers, because the datasets share a name and only identity tells them
 * apart.
 */
#include "framework/data/UGnLibre.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DBGrids.h"
#include "platform/vcl/Application.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// A component owned by Application under Name, holding a client dataset named QryDatos.
std::unique_ptr<TComponent> FormaConDatos(const QString& Name, TClientDataSet*& Datos) {
    // The form owns the dataset, so the pointer left in Datos is valid only while the returned
    // form lives.
    auto form = std::make_unique<TComponent>(Application);
    form->SetName(Name);
    Datos = new TClientDataSet(form.get());
    Datos->SetName(u"QryDatos"_s);
    return form;
}

TEST(BuscarDataset, FormsWithAnUnderscoreAreLookedUpOnTheApplication) {
    std::unique_ptr<TDtmGnLibre> dtm(CreateForm<TDtmGnLibre>(nullptr));
    TClientDataSet* enAplicacion = nullptr;
    const auto registrada = FormaConDatos(u"FrmNm_Volan"_s, enAplicacion);

    TComponent copia(nullptr);  // another instance of that form, not owned by Application
    copia.SetName(u"FrmNm_Volan"_s);
    auto* propio = new TClientDataSet(&copia);
    propio->SetName(u"QryDatos"_s);
    EXPECT_EQ(dtm->BuscarDataset(propio), enAplicacion);

    // A registered form without that dataset gives null, while a form missing from Application
    // gives back the dataset passed in.
    auto* otro = new TClientDataSet(&copia);
    otro->SetName(u"QryOtro"_s);
    EXPECT_EQ(dtm->BuscarDataset(otro), nullptr) << "the application's form has none of that name";

    TComponent sinGuion(nullptr);
    sinGuion.SetName(u"FrmNmVolan"_s);
    auto* simple = new TClientDataSet(&sinGuion);
    EXPECT_EQ(dtm->BuscarDataset(simple), simple);

    TComponent ausente(nullptr);
    ausente.SetName(u"Frm_Ausente"_s);
    auto* suelto = new TClientDataSet(&ausente);
    EXPECT_EQ(dtm->BuscarDataset(suelto), suelto) << "no such form on the application";
}

TEST(NumeroColumna, FirstColumnOfTheFieldCaseCounts) {
    std::unique_ptr<TDtmGnLibre> dtm(CreateForm<TDtmGnLibre>(nullptr));
    TDBGrid grid(nullptr);
    for (const QString& field : {u"COD_EMPL"_s, u"NOM_EMPL"_s, u"COD_EMPL"_s})
        static_cast<TColumn*>(grid.Columns()->Add())->SetFieldName(field);
    EXPECT_EQ(dtm->NumeroColumna(&grid, u"COD_EMPL"_s), 0);
    EXPECT_EQ(dtm->NumeroColumna(&grid, u"NOM_EMPL"_s), 1);
    // Three columns have indexes 0 to 2, so a failed search ends at index 3.
    EXPECT_EQ(ErrorText([&] { dtm->NumeroColumna(&grid, u"nom_empl"_s); }),
              u"EListError: List index out of bounds (3)"_s);
}

}  // namespace
