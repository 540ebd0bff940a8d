/*
 * Checks the currency dialog against Textos.ini in a temporary root. The words are read when the
 * form is created, so a test prepares the file first and then calls Palabras, which builds the
 * form and returns its five edits. With no file the design texts stay; with a file, the keys it
 * lacks get the defaults in Omisiones. Accepting closes the form with mrOk and leaves the file as
 * it was.
 */
#include "modules/payslip/UMoneda.h"

#include "tests/framework/data/TempVelkorRoot.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

class Moneda : public TempVelkorRoot {
protected:
    // The five words as the dialog shows them after its creation.
    QStringList Palabras() {
        // A new form replaces the last one on each call, so a loop that rewrites the file between
        // calls sees the new contents.
        FForm.reset(CreateForm<TFrmMoneda>(nullptr));
        return {FForm->EdtUnidad->Text(), FForm->EdtUnidades->Text(), FForm->EdtCentavos->Text(),
                FForm->EdtTerminal->Text(), FForm->EdtFormatoCentavo->Text()};
    }

    std::unique_ptr<TFrmMoneda> FForm;
};

// These apply once the file exists, even when it is empty. They differ from the design texts, so a
// test can tell a missing key from a missing file.
const QStringList Omisiones = {u"PESO"_s, u"PESOS"_s, u"CENTAVOS"_s, u"MCTE"_s, u"$U"_s};

TEST_F(Moneda, WithoutTheFileTheEditsKeepTheirDesignTexts) {
    EXPECT_EQ(Palabras(), QStringList({u"EdtUnidad"_s, u"EdtUnidades"_s, u"EdtCentavos"_s, u"EdtTerminal"_s,
                                       u"EdtFormatoCentavo"_s}));
    EXPECT_EQ(FForm->Caption(), u"Moneda"_s);
    EXPECT_EQ(FForm->BorderStyle(), bsToolWindow);
    EXPECT_EQ(FForm->ClientWidth(), 326);
    EXPECT_EQ(FForm->ClientHeight(), 255);
    EXPECT_EQ(FForm->BitBtnAcepta->Caption(), u"&Aceptar"_s);
    EXPECT_EQ(FForm->BitBtnAcepta->Hint(), u"Aceptar proceso"_s);
    EXPECT_TRUE(FForm->BitBtnAcepta->Default());
    EXPECT_GT(FForm->Image1->Picture()->Width(), 0);
}

TEST_F(Moneda, ReadsSectionMontoWithDefaultsForMissingKeys) {
    const struct {
        const char* file;
        QStringList shown;
    } cases[] = {
        {"[MONTO]\r\nunidad=DOLAR\r\n", {u"DOLAR"_s, u"PESOS"_s, u"CENTAVOS"_s, u"MCTE"_s, u"$U"_s}},
        {"[VERSION]\r\nMSSQL=70\r\n", Omisiones},
        {"", Omisiones},
        {"[monto]\nUNIDAD=EURO\nUnidades=EUROS\ncentavos=CÉNTIMOS\nTerminal=EXACTOS\nFORMATO_CENTAVO=$C\n",
         {u"EURO"_s, u"EUROS"_s, u"CÉNTIMOS"_s, u"EXACTOS"_s, u"$C"_s}},
        {"[MONTO]\r\nunidad=\r\n", {u""_s, u"PESOS"_s, u"CENTAVOS"_s, u"MCTE"_s, u"$U"_s}},  // present but empty
    };
    for (const auto& c : cases) {
        WriteTextos(c.file);
        EXPECT_EQ(Palabras(), c.shown) << c.file;
    }
}

TEST_F(Moneda, AceptarClosesWithOkAndNothingIsWrittenBack) {
    const QByteArray file = "[MONTO]\r\nunidad=DOLAR\r\n";
    WriteTextos(file);
    Palabras();
    TScriptedDialogsScope dialogs;
    // The answer runs while the form is modal. It returns mrNone, so the mrOk that ShowModal gives
    // has to come from the click on the button.
    dialogs->Answer([&](const TDialogCall& Call) {
        auto* form = qobject_cast<TFrmMoneda*>(Call.Subject);
        form->EdtUnidad->SetText(u"YEN"_s);
        form->BitBtnAcepta->Click();
        return int(mrNone);
    });
    EXPECT_EQ(FForm->ShowModal(), mrOk);
    EXPECT_FALSE(FForm->Visible());
    EXPECT_EQ(FForm->EdtUnidad->Text(), u"YEN"_s) << "kept until the module unloads";
    QFile f(Root.filePath(u"Version/Textos.ini"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
}

}  // namespace
