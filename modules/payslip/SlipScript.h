#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Types.h"

// The event script of the slip template, for whichever owner prints it: the module's data module
// for the preview, the application server for the slips it mails. It fills the earned, deducted
// and balance columns, keeps the slip's totals and moves the footer below the concept lines.
class TSlipScript {
public:
    void Page1OnBeforePrint(vcl::TfrxReport& Report);
    void MasterData1OnBeforePrint(vcl::TfrxReport& Report);
    void DetailData1OnBeforePrint(vcl::TfrxReport& Report);
    void GroupFooter1OnBeforePrint(vcl::TfrxReport& Report);

    // Filters the concepts to the employee and contract of the current row of Datos, in the
    // company Empresa (its code as text).
    static void FiltrarConceptos(vcl::TClientDataSet& Conceptos, const QString& Empresa, vcl::TDataSet& Datos);

    // The period as the slip prints it (gStFecha): "De dd/mmm/yyyy al dd/mmm/yyyy".
    static QString Periodo(vcl::TDateTime Inicial, vcl::TDateTime Final);

    // The slip being printed: its concept lines and totals.
    int gInContador = 0;
    double gExDevengado = 0;
    double gExDeducido = 0;
    double gExPagoEmpl = 0;
};
