#pragma once
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

// The small borderless calendar with rounded corners that the date button shows modally.
class TVelkorDate : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TImage* Image2 MEMBER Image2 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpeedButton1 MEMBER SpeedButton1 STORED false)
    Q_PROPERTY(vcl::TMonthCalendar* MnthClndrVelkor MEMBER MnthClndrVelkor STORED false)
    Q_PROPERTY(vcl::TButton* BtnAceptar MEMBER BtnAceptar STORED false)

public:
    using TForm::TForm;

    // Shows the calendar at pStFecha (up to 255 characters) and answers in it the picked date in
    // the short date format, or "Unknown" when the pick was cancelled.
    void GetDate(QString& pStFecha);

    vcl::TImage* Image2 = nullptr;
    vcl::TSpeedButton* SpeedButton1 = nullptr;
    vcl::TMonthCalendar* MnthClndrVelkor = nullptr;
    vcl::TButton* BtnAceptar = nullptr;

public slots:  // published handlers, bound by name from the resource
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void Image2MouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void MnthClndrVelkorDblClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);

private:
    void EstiloCalendario();
    QString FechaSeleccionada() const;
};

// The form the date button creates and frees for each pick.
extern TVelkorDate* VelkorDate;
