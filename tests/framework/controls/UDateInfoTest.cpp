/*
 * Checks the calendar form TVelkorDate in three stages: the properties it has once created, the
 * colours and rounded outline it gives itself, and the text GetDate leaves for an accepted or
 * cancelled pick. Each case builds a form of its own, and scripted dialogs stand in for the user.
 */
#include "framework/controls/UDateInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(VelkorDate, FormFromItsResource) {
    const std::unique_ptr<TVelkorDate> form(CreateForm<TVelkorDate>(nullptr));
    EXPECT_EQ(form->Caption(), u"Velkor Calendario"_s);
    EXPECT_EQ(form->ClientWidth(), 220);
    EXPECT_EQ(form->ClientHeight(), 228);
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->SpeedButton1->Caption(), u"X"_s);
    EXPECT_EQ(form->BtnAceptar->Caption(), u"&Aceptar"_s);
    EXPECT_TRUE(form->BtnAceptar->Default());
    EXPECT_EQ(form->BtnAceptar->ModalResult(), mrOk);
    EXPECT_EQ(form->Image2->Align(), alClient);
    EXPECT_FALSE(form->Image2->Picture()->Bitmap()->Empty());
}

TEST(VelkorDate, CreateStylesTheCalendarAndRoundsTheWindow) {
    const std::unique_ptr<TVelkorDate> form(CreateForm<TVelkorDate>(nullptr));
    TMonthCalColors* colors = form->MnthClndrVelkor->CalColors();
    EXPECT_EQ(colors->BackColor(), clWindow);
    EXPECT_EQ(colors->MonthBackColor(), clWhite);
    EXPECT_EQ(colors->TextColor(), clWindowText);
    EXPECT_EQ(colors->TitleBackColor(), TColor(0xBB7C2F));
    EXPECT_EQ(colors->TitleTextColor(), clWhite);
    EXPECT_EQ(colors->TrailingTextColor(), clSilver);
    EXPECT_TRUE(form->MnthClndrVelkor->Font()->Style().testFlag(fsBold));
    EXPECT_NE(form->MnthClndrVelkor->Widget()->style(), QApplication::style());  // unthemed
    // A copy of the mask before Show, to compare with the one after it. The form is 220 by 228, so
    // (219, 227) is its last pixel; the corners are cut while the middle of the top edge stays.
    const QRegion created = form->Widget()->mask();
    EXPECT_FALSE(created.contains(QPoint(0, 0)));
    EXPECT_FALSE(created.contains(QPoint(219, 227)));
    EXPECT_TRUE(created.contains(QPoint(110, 0)));
    EXPECT_TRUE(created.contains(QPoint(110, 114)));
    // Taking 22 and 17 as ellipse diameters, (4, 2) lies outside the first, as 7² + 9² = 130
    // exceeds 11² = 121, and inside the second, as 4.5² + 6.5² = 62.5 is below 8.5² = 72.25.
    EXPECT_FALSE(created.contains(QPoint(4, 2)));  // outside a 22 by 22 corner
    form->Show();
    const QRegion shown = form->Widget()->mask();
    EXPECT_FALSE(shown.contains(QPoint(0, 0)));
    EXPECT_TRUE(shown.contains(QPoint(4, 2)));  // inside a 17 by 17 one
}

TEST(VelkorDate, GetDateAnswersThePickOrUnknown) {
    TScriptedDialogsScope dialogs;
    const TDateTime pick = EncodeDate(2026, 8, 9);
    const struct {
        const char* name;
        QString start;
        int result;
        TDateTime opened;
        QString answer;
    } cases[] = {
        {"accepted", u"01/02/2026"_s, mrOk, EncodeDate(2026, 2, 1), u"09/08/2026"_s},
        {"cancelled", u"01/02/2026"_s, mrCancel, EncodeDate(2026, 2, 1), u"Unknown"_s},
        {"not a date", u"Unknown"_s, mrOk, Date(), u"09/08/2026"_s},
        {"too long", u"01/02/2026"_s + QString(300, u' '), mrOk, EncodeDate(2026, 2, 1), u"09/08/2026"_s},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<TVelkorDate> form(CreateForm<TVelkorDate>(nullptr));
        // Stays 0 if the dialog never opens, which fails the comparison below.
        TDateTime opened = 0;
        // Runs while GetDate has the form open: it notes the date shown, then picks another. The
        // pick is made in the cancelled case too, so "Unknown" there comes from the result alone.
        dialogs->Answer([&](const TDialogCall&) {
            opened = form->MnthClndrVelkor->Date();
            form->MnthClndrVelkor->SetDate(pick);
            return c.result;
        });
        // GetDate reads its start from this text and overwrites it with the answer. The long case
        // passes 310 characters, the date and 300 blanks, and still opens on 1 February.
        QString fecha = c.start;
        form->GetDate(fecha);
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(fecha, c.answer) << c.name;
    }
}
