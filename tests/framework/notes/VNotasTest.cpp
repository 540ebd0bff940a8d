#include "framework/notes/VNotas.h"

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "tests/framework/notes/NotasFixture.h"

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// A button of a form of the clerk's session, as the process form sets it up.
class BotonNotas : public NotasServidor {
protected:
    void SetUp() override {
        NotasServidor::SetUp();
        // A skip in the base SetUp only returns from that function, so the derived one must stop
        // here itself before it uses the connection.
        if (IsSkipped()) return;
        Boton = new TVNotas(&Owner);
        Boton->SetServidor(&FConnection);
        Boton->SetUsuario(u"NOMINA"_s);
        Boton->SetForma(Forma);
        Boton->SetTituloForma(u"Volantes"_s);
    }

    // Compares pictures with a freshly loaded NOTASB, so it tells what the user sees, separately
    // from what ExistenNotas answers.
    bool MuestraNotas() const {
        TBitmap glyph;
        glyph.LoadFromResourceName(u"NOTASB"_s);
        return Boton->Glyph()->Image() == glyph.Image();
    }

    // Employees by number; the second has none.
    TClientDataSet* Empleados() {
        auto* ds = new TClientDataSet(&Owner);
        ds->FieldDefs()->Add(u"COD_EMPL"_s, ftFloat);
        ds->FieldDefs()->Add(u"NOM_EMPL"_s, ftString, 20);
        ds->CreateDataSet();
        ds->FieldByName(u"COD_EMPL"_s)->SetDisplayLabel(u"Identificación"_s);
        ds->AppendRecord({1234.0, u"Ana"_s});
        ds->AppendRecord({Null(), u"Sin número"_s});
        ds->AppendRecord({99.0, u"Luis"_s});
        ds->First();
        return ds;
    }

    // Owns the button and the datasets. As a member of the derived fixture it is destroyed before
    // the base fixture's members.
    TComponent Owner{nullptr};
    TVNotas* Boton = nullptr;
};

TEST_P(BotonNotas, FormLevelClickShowsTheFormsNotesAndSetsTheGlyph) {
    EXPECT_FALSE(MuestraNotas());
    EXPECT_FALSE(Boton->ExistenNotas());
    QStringList orden;
    Boton->OnClick = [&](QObject*) { orden << u"OnClick"_s; };
    AlMostrar([&](TFrmNotas& f) {
        orden << u"ventana"_s;
        NuevaNota(f, u"De la forma"_s);
    });
    Boton->Click();
    EXPECT_EQ(orden, QStringList({u"OnClick"_s, u"ventana"_s}));
    EXPECT_EQ(FCaption, u"Volantes"_s);
    EXPECT_TRUE(MuestraNotas());
    EXPECT_TRUE(Boton->ExistenNotas());

    // A record's note is no note of the form.
    FSql->Exec(u"UPDATE GN_NOTAS SET CAM_NOTA = 'COD_EMPL', CON_CAMP = '1'"_s);
    // The statement has no WHERE, so it turns the note just written into a note on COD_EMPL 1. The
    // answer changes without another click, so it comes from the table and not from a remembered
    // state.
    EXPECT_FALSE(Boton->ExistenNotas());
}

TEST_P(BotonNotas, BoundButtonFollowsTheCurrentRecord) {
    TClientDataSet* empleados = Empleados();
    int propios = 0;
    // Set before the button gets the dataset: the count of 3 further down (Next, Next, First)
    // proves that the button's own tracking leaves this handler working.
    empleados->AfterScroll = [&](TDataSet* d) {
        ++propios;
        EXPECT_EQ(d, empleados);
    };
    Boton->SetCampo(u"COD_EMPL"_s);
    Boton->SetDataSet(empleados);
    AlMostrar([&](TFrmNotas& f) { NuevaNota(f, {}); });
    Boton->Click();
    EXPECT_EQ(FCaption, u"Volantes-Identificación-1234"_s);
    EXPECT_EQ(Columna(u"SELECT CON_CAMP FROM GN_NOTAS"_s), QStringList({u"1234"_s}));
    EXPECT_TRUE(MuestraNotas());

    empleados->Next();  // no number: the glyph stays
    EXPECT_TRUE(MuestraNotas());
    // Record 99 has a number but no note, so the glyph goes; back on 1234 it returns.
    empleados->Next();
    EXPECT_FALSE(MuestraNotas());
    empleados->First();
    EXPECT_TRUE(MuestraNotas());
    EXPECT_EQ(propios, 3);

    // On a record without number the window opens on the field with an empty value.
    empleados->Next();
    AlMostrar([](TFrmNotas&) {});
    Boton->Click();
    EXPECT_EQ(FCaption, u"Volantes-Identificación-"_s);
}

// Bound to A, then B, then A again: each dataset's own handler runs once per scroll, and the
// dataset let go no longer refreshes the glyph.
TEST_P(BotonNotas, RebindingKeepsEachDatasetsOwnHandlers) {
    TClientDataSet* a = Empleados();
    TClientDataSet* b = Empleados();
    int propiosA = 0, propiosB = 0;
    a->AfterScroll = [&](TDataSet*) { ++propiosA; };
    b->AfterScroll = [&](TDataSet*) { ++propiosB; };
    Boton->SetCampo(u"COD_EMPL"_s);
    Boton->SetDataSet(a);
    Boton->SetDataSet(b);
    Boton->SetDataSet(a);
    Guardar(Forma, 1, u"NOMINA"_s, u"U"_s, u"De Luis"_s, u"COD_EMPL"_s, u"99"_s);
    a->Last();
    EXPECT_EQ(propiosA, 1);
    EXPECT_TRUE(MuestraNotas());
    a->First();
    EXPECT_EQ(propiosA, 2);
    EXPECT_FALSE(MuestraNotas());
    b->Last();  // B is no longer bound: the glyph stays
    EXPECT_EQ(propiosB, 1);
    EXPECT_FALSE(MuestraNotas());
}

TEST_P(BotonNotas, FieldWithoutDataSetIsRefused) {
    Boton->SetCampo(u"COD_EMPL"_s);
    // The refusal must come as an exception before any window opens, so the count of dialogs stays
    // the same.
    const qsizetype antes = FDialogs->Calls().size();
    EXPECT_EQ(ErrorText([&] { Boton->Click(); }), u"Exception: La propiedad DataSet no ha sido asiganda."_s);
    EXPECT_EQ(FDialogs->Calls().size(), antes);
}

INSTANTIATE_TEST_SUITE_P(Engines, BotonNotas, ::testing::Values("SQLite", "PG"));

TEST(TemaCampo, TextByFieldType) {
    const TFormatSettings antes = FormatSettings();
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().DateSeparator = u'/';
    FormatSettings().TimeSeparator = u':';
    FormatSettings().ShortDateFormat = u"dd/mm/yyyy"_s;
    FormatSettings().LongTimeFormat = u"hh:nn:ss"_s;
    TComponent owner(nullptr);
    auto* ds = new TClientDataSet(&owner);
    ds->FieldDefs()->Add(u"I"_s, ftInteger);
    ds->FieldDefs()->Add(u"S"_s, ftSmallint);
    ds->FieldDefs()->Add(u"F"_s, ftFloat);
    ds->FieldDefs()->Add(u"D"_s, ftDateTime);
    ds->FieldDefs()->Add(u"T"_s, ftString, 10);
    ds->FieldDefs()->Add(u"B"_s, ftBoolean);
    ds->CreateDataSet();
    const TDateTime mediodia = EncodeDate(2026, 3, 5) + EncodeTime(12, 30, 0, 0);
    ds->AppendRecord({7, 3, 12.5, mediodia, u"Ana"_s, true});
    TVNotas boton(&owner);
    boton.SetDataSet(ds);
    const struct {
        const char* campo;
        QString texto;
    } cases[] = {
        {"I", u"7"_s},
        {"S", u"3"_s},
        {"F", u"12,5"_s},
        {"D", u"05/03/2026 12:30:00"_s},
        {"T", u"Ana"_s},
        {"B", u""_s},  // a type the button does not know
    };
    for (const auto& c : cases) {
        boton.SetCampo(QString::fromLatin1(c.campo));
        EXPECT_EQ(boton.TemaCampo(), c.texto) << c.campo;
    }
    FormatSettings() = antes;
}

}  // namespace
