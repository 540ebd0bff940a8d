/*
 * Lets the user pick a date in a modal calendar and hands it back as text. GetDate leaves the
 * caller's text in a file-level variable, the show handler turns it into the calendar's date, and
 * an accepted pick is formatted from the calendar. Because that variable is shared by all
 * instances, one pick has to finish before another starts.
 */
#include "framework/controls/UDateInfo.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;
using namespace vcl;

TVelkorDate* VelkorDate = nullptr;

namespace {

const TClassRegistration<TVelkorDate> Registration(u":/framework/controls/UDateInfo.vfm"_s);

// The date text of the pick in progress: GetDate sets it, FormShow reads it.
QString gStFecha;

constexpr TColor TitleBackColor = TColor(0xBB7C2F);

}  // namespace

void TVelkorDate::FormCreate(QObject*) {
    SetRoundRectRegion(this, Width(), Height(), Width() / 10, Height() / 10);
    EstiloCalendario();
}

void TVelkorDate::EstiloCalendario() {
    SetWindowTheme(MnthClndrVelkor, {}, {});
    TMonthCalColors* colors = MnthClndrVelkor->CalColors();
    colors->SetBackColor(clWindow);
    colors->SetMonthBackColor(clWhite);
    colors->SetTextColor(clWindowText);
    colors->SetTitleBackColor(TitleBackColor);
    colors->SetTitleTextColor(clWhite);
    colors->SetTrailingTextColor(clSilver);
    MnthClndrVelkor->Font()->SetStyle(MnthClndrVelkor->Font()->Style() | fsBold);
}

void TVelkorDate::GetDate(QString& pStFecha) {
    gStFecha = pStFecha.left(255);
    pStFecha = ShowModal() == mrOk ? FechaSeleccionada() : u"Unknown"_s;
}

QString TVelkorDate::FechaSeleccionada() const {
    return FormatDateTime(FormatSettings().ShortDateFormat, MnthClndrVelkor->Date());
}

void TVelkorDate::FormShow(QObject*) {
    // Replaces the region from FormCreate, whose corners were a tenth of the form's size, with
    // fixed corners of 17.
    SetRoundRectRegion(this, Width(), Height(), 17, 17);
    TDateTime fecha = 0;
    // Text that does not parse as a date, an empty one included, opens the calendar at today.
    MnthClndrVelkor->SetDate(TryStrToDate(gStFecha, fecha) ? fecha : Date());
}

void TVelkorDate::Image2MouseDown(QObject*, TMouseButton, TShiftState, int, int) {}

// Goes through the button, so a double click runs the same path as pressing it.
void TVelkorDate::MnthClndrVelkorDblClick(QObject*) { BtnAceptar->Click(); }

void TVelkorDate::SpeedButton1Click(QObject*) { SetModalResult(mrCancel); }
