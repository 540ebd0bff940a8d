/*
 * Fills one pay slip while the report engine prints it. For each master row the line count and
 * totals start again, each detail line then adds to the earned or the deducted total, and the
 * group footer derives the net pay and hands the totals to the report. All of this lives in the
 * script object between events, so the handlers depend on being called in band order: master,
 * details, footer.
 */
#include "modules/payslip/SlipScript.h"

#include "platform/report/ReportEngine.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Room below the concept lines for 18 lines of 15.12 units each.
constexpr double SlipLinesRoom = 272.16;
constexpr double SlipLineHeight = 15.12;

// The name must exist in the template, as the result of Find is dereferenced unchecked.
TfrxMemoView& Memo(TfrxReport& Report, const QString& Nombre) { return *Report.Find<TfrxMemoView>(Nombre); }

// A null amount counts as 0, so it leaves the totals unchanged.
double ValorConcepto(TfrxReport& Report, const QString& Campo) {
    const Variant v = Report.FieldValue(u"TblConceptos"_s, Campo);
    return VarIsNull(v) ? 0 : v.AsDouble();
}

// The filter's text of a number: the shortest decimal form, with a point.
QString FilterNumber(double Value) {
    // A local copy, so the program's own separator stays; with a comma, 12.5 would enter the
    // filter as 12,5.
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = u'.';
    return FloatToStr(Value, settings);
}

}  // namespace

void TSlipScript::FiltrarConceptos(TClientDataSet& Conceptos, const QString& Empresa, TDataSet& Datos) {
    // The company goes in unquoted, the contract quoted: EMPRESA = 1 AND EMPLEADO = 1020 AND
    // CONTRATO = 'A7'.
    Conceptos.SetFilter(u"EMPRESA = "_s + Empresa + u" AND "_s + u"EMPLEADO = "_s +
                        FilterNumber(Datos.FieldByName(u"COD_EMPL"_s)->AsFloat()) + u" AND "_s + u"CONTRATO = "_s +
                        QuotedStr(Datos.FieldByName(u"NRO_CONT"_s)->AsString()));
    Conceptos.SetFiltered(true);
}

QString TSlipScript::Periodo(TDateTime Inicial, TDateTime Final) {
    return u"De "_s + FormatDateTime(u"dd/mmm/yyyy"_s, Inicial) + u" al "_s + FormatDateTime(u"dd/mmm/yyyy"_s, Final);
}

void TSlipScript::Page1OnBeforePrint(TfrxReport& Report) {
    Report.Find<TfrxMasterData>(u"MasterData1"_s)->SetStartNewPage(Report.Variable(u"gBoPorHoja"_s).AsBoolean());
}

void TSlipScript::MasterData1OnBeforePrint(TfrxReport& Report) {
    gInContador = 0;
    gExDevengado = gExDeducido = gExPagoEmpl = 0;
    const bool sinSalario = Report.Variable(u"gBoNoSal"_s).AsBoolean();
    Memo(Report, u"Memo18"_s).SetText(sinSalario ? QString() : u"Salario"_s);
    Memo(Report, u"Memo19"_s).SetText(sinSalario ? QString() : u"[TblDatos.\"VAL_SALD\"]"_s);
}

void TSlipScript::DetailData1OnBeforePrint(TfrxReport& Report) {
    ++gInContador;
    // The same memos serve every line, so the previous line's texts must go first.
    for (const QString& memo : {u"Memo5"_s, u"Memo6"_s, u"Memo17"_s})
        Memo(Report, memo).SetText({});
    // Only "I" is earned; another type, or a null one, is deducted.
    if (VarToStr(Report.FieldValue(u"TblConceptos"_s, u"TIPOCONCEPTO"_s)) == u"I"_s) {
        Memo(Report, u"Memo5"_s).SetText(u"[TblConceptos.\"DEVENGADO\"]"_s);
        gExDevengado += ValorConcepto(Report, u"DEVENGADO"_s);
    } else {
        Memo(Report, u"Memo6"_s).SetText(u"[TblConceptos.\"DEDUCIDO\"]"_s);
        gExDeducido += ValorConcepto(Report, u"DEDUCIDO"_s);
    }
    if (ValorConcepto(Report, u"SALDO"_s) != 0)
        Memo(Report, u"Memo17"_s).SetText(u"[TblConceptos.\"SALDO\"]"_s);
}

void TSlipScript::GroupFooter1OnBeforePrint(TfrxReport& Report) {
    // Beyond 18 lines the footer stays under the last line instead of moving up over it.
    TfrxEngine& engine = Report.Engine();
    // With 5 lines the footer moves down 272.16 - 75.60 = 196.56.
    engine.SetCurY(engine.CurY() + qMax(0.0, SlipLinesRoom - gInContador * SlipLineHeight));
    gExPagoEmpl = gExDevengado - gExDeducido;
    Report.SetVariable(u"gExDevengado"_s, gExDevengado);
    Report.SetVariable(u"gExDeducido"_s, gExDeducido);
    Report.SetVariable(u"gExPagoEmpl"_s, gExPagoEmpl);
}
