/*
 * Checks the form for the institutional message, which takes three lines of text. Typing goes
 * through the QPlainTextEdit under the memo, where an excess is cut and reported in a dialog; code
 * that adds lines through Lines() gets an exception with the same text instead. Accepting copies
 * the lines into the globals gStMensaje1 to gStMensaje3 and hides the form, while the memo keeps
 * its contents.
 */
#include "modules/payslip/UNmMsjInst.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

class MsjInst : public ::testing::Test {
protected:
    // What the clerk types, as the editor holds it.
    void Escribir(const QString& Texto) { qobject_cast<QPlainTextEdit*>(FForm->Memo1->Widget())->setPlainText(Texto); }

    QStringList Lineas() const { return FForm->Memo1->Lines()->ToStringList(); }

    std::unique_ptr<TFrmNmMsjInst> FForm{CreateForm<TFrmNmMsjInst>(nullptr)};
};

TEST_F(MsjInst, DesignAsTheModuleLoadsIt) {
    EXPECT_EQ(FForm->Caption(), u"Mensaje Institucional Desprendible de Nómina por Correo"_s);
    EXPECT_EQ(FForm->ClientWidth(), 554);
    EXPECT_EQ(FForm->ClientHeight(), 161);
    EXPECT_EQ(FForm->Position(), poScreenCenter);
    EXPECT_EQ(FForm->BorderIcons(), TBorderIcons(biSystemMenu));
    EXPECT_EQ(FForm->Label1->Caption(), FForm->Caption());
    EXPECT_TRUE(FForm->Label1->Font()->Style().testFlag(fsBold));
    EXPECT_EQ(FForm->Memo1->Width(), 521);
    EXPECT_EQ(FForm->Memo1->Height(), 49);
    EXPECT_EQ(FForm->SpBReporte->Caption(), u"&Aceptar"_s);
    EXPECT_TRUE(Lineas().isEmpty());
}

// Text is kept up to and including the third line break, so Uno, Dos, Tres, Cuatro becomes the
// first three and an empty fourth line. Empty lines count too: in the last case Cuatro is dropped
// although only one other line has text.
TEST_F(MsjInst, RefusesLinesPastTheThird) {
    const struct {
        const char* typed;
        QStringList kept;
        bool refused;
    } cases[] = {
        {"Uno\nDos\nTres", {u"Uno"_s, u"Dos"_s, u"Tres"_s}, false},
        {"Uno\nDos\nTres\n", {u"Uno"_s, u"Dos"_s, u"Tres"_s, u""_s}, false},  // the caret on a new line
        {"Uno\nDos\nTres\nCuatro", {u"Uno"_s, u"Dos"_s, u"Tres"_s, u""_s}, true},
        {"Uno\nDos\nTres\n\nCinco", {u"Uno"_s, u"Dos"_s, u"Tres"_s, u""_s}, true},  // pasted past an empty line
        {"Uno\n\n\nCuatro", {u"Uno"_s, u""_s, u""_s, u""_s}, true},
    };
    for (const auto& c : cases) {
        // A new scope for each case starts the list of calls at zero, so the count below belongs
        // to this text alone.
        TScriptedDialogsScope dialogs;
        Escribir(QString::fromUtf8(c.typed));
        EXPECT_EQ(Lineas(), c.kept) << c.typed;
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(FForm->Memo1->Widget())->toPlainText(), c.kept.join(u'\n')) << c.typed;
        ASSERT_EQ(dialogs->Calls().size(), c.refused ? 1 : 0) << c.typed;
        if (c.refused) {
            EXPECT_EQ(dialogs->Calls()[0].Text, u"Solo se pueden utilizar 3 renglones."_s) << c.typed;
        }
    }
}

TEST_F(MsjInst, CodeThatAddsAFourthLineGetsTheError) {
    // The closing break gives the memo its empty fourth line, which is still accepted; text added
    // after it is what gets refused.
    FForm->Memo1->Lines()->SetText(u"Uno\r\nDos\r\nTres\r\n"_s);
    try {
        FForm->Memo1->Lines()->Add(u"Cuatro"_s);
        FAIL() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Solo se pueden utilizar 3 renglones."_s);
    }
    EXPECT_EQ(Lineas(), QStringList({u"Uno"_s, u"Dos"_s, u"Tres"_s, u""_s}));
}

// A stored line gets one blank at its end, so Uno becomes "Uno " and a single blank becomes two.
// An empty line ends the copy: with Uno, an empty line and Tres, only gStMensaje1 is filled.
TEST_F(MsjInst, AceptarKeepsTheLinesUpToTheFirstEmptyOne) {
    const struct {
        QStringList lines;
        QString m1, m2, m3;
    } cases[] = {
        {{u"Uno"_s, u"Dos"_s, u"Tres"_s}, u"Uno "_s, u"Dos "_s, u"Tres "_s},
        {{u"Uno"_s, u""_s, u"Tres"_s}, u"Uno "_s, {}, {}},
        {{u"Uno"_s, u"Dos"_s}, u"Uno "_s, u"Dos "_s, {}},
        {{u""_s, u"Dos"_s}, {}, {}, {}},
        {{u" "_s}, u"  "_s, {}, {}},  // a blank is not an empty line
        {{}, {}, {}, {}},              // also clears what the last one kept
    };
    for (const auto& c : cases) {
        FForm->Memo1->Lines()->SetStrings(c.lines);
        // Shown again for each case, since accepting hides the form and the check on Visible()
        // would otherwise prove nothing.
        FForm->Show();
        FForm->SpBReporte->Click();
        EXPECT_EQ(gStMensaje1, c.m1) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(gStMensaje2, c.m2) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(gStMensaje3, c.m3) << c.lines.join(u'|').toStdString();
        EXPECT_FALSE(FForm->Visible());
        EXPECT_EQ(Lineas(), c.lines) << "the memo keeps its text";
    }
}

}  // namespace
