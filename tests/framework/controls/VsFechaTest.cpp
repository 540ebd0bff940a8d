/*
 * Tests a button that opens a modal calendar and keeps the chosen day as text, alone or bound to a
 * date field. Press queues a script that plays the clerk inside the calendar and then clicks the
 * button, while OnClick records the text it sees. The bound fixture adds a dataset and a source to
 * the same helpers, so its tests can check the field and the dataset state as well. The texts
 * depend on the process-wide short date format, which the fixture sets and puts back.
 */
#include "framework/controls/UDateInfo.h"
#include "framework/controls/VsFecha.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/vcl/ResourceReader.h"
#include "tests/platform/db/DbFixtures.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// How the clerk answers the calendar.
enum TRespuesta { rAceptar, rCerrar, rDobleClic };

class DateButton : public testing::Test {
protected:
    DateButton() {
        // The former format is already saved, because FFormato's initializer runs before this
        // body.
        FormatSettings().ShortDateFormat = u"dd/mm/yyyy"_s;
        Boton->SetParent(&Form);
        // Records Fecha at the moment of the event, which shows whether the pick was in place by
        // then.
        Boton->OnClick = [this](QObject*) { Clicks.append(Boton->Fecha()); };
    }
    // The format belongs to the whole process, so leaving it changed would affect later tests.
    ~DateButton() override { FormatSettings().ShortDateFormat = FFormato; }

    static QString Hoy() { return FormatDateTime(FormatSettings().ShortDateFormat, Date()); }

    // Presses the button; the calendar is answered as told, after moving to Pick when given.
    void Press(TRespuesta Respuesta, TDateTime Pick = 0) {
        // Runs inside Boton->Click(), while the calendar is open and VelkorDate points to it.
        Dialogs->Answer([this, Respuesta, Pick](const TDialogCall& Call) {
            auto* form = qobject_cast<TVelkorDate*>(Call.Subject);
            EXPECT_EQ(form, VelkorDate);
            EXPECT_EQ(form->Owner(), &Form);
            // Read before the pick moves the calendar, so it is the date the button proposed.
            OpenedAt = FormatDateTime(FormatSettings().ShortDateFormat, form->MnthClndrVelkor->Date());
            // 0 means no move, so accepting returns the date the calendar opened with.
            if (Pick != 0)
                form->MnthClndrVelkor->SetDate(Pick);
            auto* calendar = qobject_cast<QCalendarWidget*>(form->MnthClndrVelkor->Widget());
            switch (Respuesta) {
            case rAceptar: qobject_cast<QPushButton*>(form->BtnAceptar->Widget())->click(); break;
            case rCerrar: qobject_cast<QToolButton*>(form->SpeedButton1->Widget())->click(); break;
            // The widget's activated signal stands in for the double-click on a day.
            case rDobleClic: emit calendar->activated(calendar->selectedDate()); break;
            }
            return int(mrNone);  // the form's own modal result
        });
        Boton->Click();
    }

    TScriptedDialogsScope Dialogs;
    TForm Form{nullptr};
    // Owned by Form, which frees it, so the fixture does not delete it.
    TVsFecha* Boton = new TVsFecha(&Form);
    QStringList Clicks;
    QString OpenedAt;

private:
    QString FFormato = FormatSettings().ShortDateFormat;
};

}  // namespace

TEST_F(DateButton, IsAFlatButtonWithItsGlyph) {
    EXPECT_TRUE(Boton->Flat());
    EXPECT_EQ(Boton->Width(), 28);
    EXPECT_EQ(Boton->Height(), 28);
    EXPECT_FALSE(Boton->Glyph()->Empty());
    EXPECT_EQ(Boton->NumGlyphs(), 2);
    EXPECT_EQ(Boton->Fecha(), QString());
}

TEST_F(DateButton, SuccessivePressesUnbound) {
    const TDateTime marzo = EncodeDate(2026, 3, 15);
    // The cases form a chain, so their order counts: without a preset, a press starts from the
    // text left by the one before. Closing with the X leaves Unknown, which is not a date, and the
    // next press therefore opens at today. 31/02/2026 is no real day and is treated the same way.
    const struct {
        const char* name;
        const char* preset;  // Fecha before the press; null keeps the last result
        TRespuesta respuesta;
        TDateTime pick;
        QString openedAt;
        QString fecha;
    } cases[] = {
        {"first press, accept", nullptr, rAceptar, 0, Hoy(), Hoy()},
        {"double-click a day", nullptr, rDobleClic, marzo, Hoy(), u"15/03/2026"_s},
        {"opens at the last pick, X", nullptr, rCerrar, 0, u"15/03/2026"_s, u"Unknown"_s},
        {"after Unknown, today", nullptr, rAceptar, 0, Hoy(), Hoy()},
        {"not a date opens at today", "31/02/2026", rCerrar, 0, Hoy(), u"Unknown"_s},
        {"a date set by code", "01/12/2025", rAceptar, 0, u"01/12/2025"_s, u"01/12/2025"_s},
    };
    for (const auto& c : cases) {
        if (c.preset)
            Boton->SetFecha(QString::fromUtf8(c.preset));
        Clicks.clear();
        Press(c.respuesta, c.pick);
        EXPECT_EQ(OpenedAt, c.openedAt) << c.name;
        EXPECT_EQ(Boton->Fecha(), c.fecha) << c.name;
        EXPECT_EQ(Clicks, QStringList{c.fecha}) << c.name;  // OnClick ran once, after the pick
        // After the press the global pointer is null again and the button is the form's one
        // component.
        EXPECT_EQ(VelkorDate, nullptr) << c.name;
        EXPECT_EQ(Form.ComponentCount(), 1) << c.name;  // the calendar was freed
    }
}

TEST_F(DateButton, BlankShortDateFormatBecomesDayMonthYearForTheProcess) {
    // Spaces count as blank, not just an empty text. The replacement stays in the global settings
    // after the press, until the fixture restores the old format.
    FormatSettings().ShortDateFormat = u"  "_s;
    // 4 July gives 04/07/2026, which tells day-first from month-first order.
    Press(rDobleClic, EncodeDate(2026, 7, 4));
    EXPECT_EQ(FormatSettings().ShortDateFormat, u"dd/MM/yyyy"_s);
    EXPECT_EQ(Boton->Fecha(), u"04/07/2026"_s);
}

namespace {

// The notes' alert date, bound through a data source.
class BoundDateButton : public DateButton {
protected:
    BoundDateButton() {
        Source.SetDataSet(Notas.get());
        Boton->SetDatField(u"FEC_ALER"_s);
        Boton->SetDataSource(&Source);
    }
    QString Campo() { return Notas->FieldByName(u"FEC_ALER"_s)->Text(); }

    // The single record has a null date, so a field that was not written reads as empty text.
    std::unique_ptr<TClientDataSet> Notas =
        dbtest::MakeDataSet({{u"NUM_NOTA"_s, ftInteger}, {u"FEC_ALER"_s, ftDate}}, {{1, Null()}});
    // Members of the derived class are destroyed before those of the base, so this source goes
    // while Boton is still alive and bound to it.
    TDataSource Source{nullptr};
};

}  // namespace

TEST_F(BoundDateButton, WritesTheFieldByTheSourcesEditRules) {
    const TDateTime pick = EncodeDate(2026, 5, 20);
    const struct {
        const char* name;
        bool autoEdit;
        bool inserting;
        TRespuesta respuesta;
        QString field;
        TDataSetState state;
    } cases[] = {
        {"automatic edit while browsing", true, false, rDobleClic, u"20/05/2026"_s, dsEdit},
        {"no automatic edit while browsing", false, false, rDobleClic, QString(), dsBrowse},
        {"no automatic edit while inserting", false, true, rDobleClic, u"20/05/2026"_s, dsInsert},
        {"cancelled", true, false, rCerrar, QString(), dsBrowse},
    };
    for (const auto& c : cases) {
        // Cancelling drops the edit or insert of the case before, so the null date is back for the
        // next one.
        if (Notas->State() != dsBrowse)
            Notas->Cancel();
        Source.SetAutoEdit(c.autoEdit);
        if (c.inserting)
            Notas->Insert();
        Press(c.respuesta, pick);
        // The button takes the picked date even where the field may not be written. With automatic
        // edit off, the field receives it just in the case where the dataset is already inserting.
        EXPECT_EQ(Boton->Fecha(), c.respuesta == rCerrar ? u"Unknown"_s : u"20/05/2026"_s) << c.name;
        EXPECT_EQ(Campo(), c.field) << c.name;
        EXPECT_EQ(Notas->State(), c.state) << c.name;
    }
}

TEST_F(BoundDateButton, StartsFromTheFieldsText) {
    Notas->Edit();
    Notas->FieldByName(u"FEC_ALER"_s)->SetText(u"10/01/2026"_s);
    // A different text in the button shows which one wins: the calendar opens at the field's.
    Boton->SetFecha(u"02/02/2022"_s);
    Press(rAceptar);
    EXPECT_EQ(OpenedAt, u"10/01/2026"_s);
}

TEST_F(BoundDateButton, ADatasetThatCannotEditRaisesToTheForm) {
    Notas->SetReadOnly(true);
    // The exception arrives after Fecha has been set but before OnClick, so the text is the new
    // date while no click is recorded and the field stays empty.
    EXPECT_THROW(Press(rDobleClic, EncodeDate(2026, 5, 20)), Exception);
    EXPECT_EQ(Boton->Fecha(), u"20/05/2026"_s);
    EXPECT_TRUE(Clicks.isEmpty());
    EXPECT_EQ(Campo(), QString());
}

TEST_F(BoundDateButton, WithoutAFieldToReadOrWriteItWorksAsUnbound) {
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"no such field", [this] { Boton->SetDatField(u"NO_EXISTE"_s); }},
        {"dataset closed", [this] { Notas->Close(); }},
    };
    for (const auto& c : cases) {
        c.prepare();
        // With no field to read, the calendar opens from this text, and accepting gives the same
        // text back.
        Boton->SetFecha(u"03/03/2023"_s);
        Press(rAceptar);
        EXPECT_EQ(OpenedAt, u"03/03/2023"_s) << c.name;
        EXPECT_EQ(Boton->Fecha(), u"03/03/2023"_s) << c.name;
    }
}

TEST_F(BoundDateButton, ForgetsADataSourceThatGoesAway) {
    auto* source = new TDataSource(&Form);
    // Replaces the fixture's source, so that this one can be deleted while the button still refers
    // to it.
    Boton->SetDataSource(source);
    delete source;
    EXPECT_EQ(Boton->DataSource(), nullptr);
}

TEST(VsFecha, ResourceBindsTheButton) {
    TForm form(nullptr);
    const QString text = u"object Frm: TForm\n  object DtsNotas: TDataSource\n  end\n"_s
                         u"  object VsFecAler: TVsFecha\n    Fecha = '05/05/2025'\n    DatField = 'FEC_ALER'\n"_s
                         u"    DataSource = DtsNotas\n  end\nend\n"_s;
    // The name DtsNotas in the text is resolved to the component of the same form, which the last
    // check confirms.
    TResourceReader().ReadRoot(&form, {{u"notas"_s, ParseFormResource(text, u"notas"_s)}});
    auto* boton = qobject_cast<TVsFecha*>(form.FindComponent(u"VsFecAler"_s));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->Fecha(), u"05/05/2025"_s);
    EXPECT_EQ(boton->DatField(), u"FEC_ALER"_s);
    EXPECT_EQ(boton->DataSource(), form.FindComponent(u"DtsNotas"_s));
}
