/*
 * Draws pay slips by loading part of a form resource into this component and running its report
 * over two datasets. Both ways of writing go through Prepare, which fills the datasets and
 * prepares the pages; meanwhile the report calls back into the handlers here, which filter the
 * concept rows, answer the template's variables and pass the band events to the script. WriteEach
 * also notes the page each slip starts on, exports the whole pass once and cuts it into documents.
 * The datasets and the page list are shared state, so one call must end before the next begins.
 */
#include "suite/appserver/server/SlipPdf.h"

#include "platform/report/PDFSplit.h"
#include "platform/report/ReportEngine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QSet>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString TemplateResource = u":/modules/payslip/DNmVolan.vfm"_s;

// The slip's part of the module's data module: the two result datasets, their report adapters,
// the PDF settings and the template.
TResourceObject SlipTree() {
    // Children are picked by name, and a child not listed here is left out of the tree. A new
    // component that the report depends on must be added to this set.
    static const QSet<QString> kept{u"TblDatos"_s,    u"TblConceptos"_s,  u"frxDBDatos"_s,
                                    u"frxDBConceptos"_s, u"frxPDFExport1"_s, u"frxDesprendible"_s};
    const TResourceObject module = ParseFormResource(LoadResourceText(TemplateResource), TemplateResource);
    TResourceObject tree;
    tree.Name = u"SlipPdf"_s;
    tree.ClassName = u"TSlipPdf"_s;
    for (const TResourceObject& child : module.Children) {
        if (!kept.contains(child.Name))
            continue;
        tree.Children.push_back(child);
    }
    return tree;
}

}  // namespace

TSlipPdf::TSlipPdf(bool NoSalary, const QString& Period) : TComponent(nullptr), FNoSalary(NoSalary), FPeriod(Period) {
    // The check stands before the template is read, so a process without a GUI application fails
    // with a clear message.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(u"El servidor no puede dibujar desprendibles en PDF sin una aplicación gráfica."_s);
    TResourceReader().ReadRoot(this, {{TemplateResource, SlipTree()}});
}

void TSlipPdf::Write(const TDataPacket& Datos, const TDataPacket& Conceptos, QIODevice& Device) {
    Prepare(Datos, Conceptos);
    PdfSettings().Export(frxDesprendible->PreparedPages(), Device);
}

std::vector<QByteArray> TSlipPdf::WriteEach(const TDataPacket& Datos, const TDataPacket& Conceptos) {
    // The flag is on only while the report is prepared. It goes back to false on failure as well,
    // or a later Write would draw with page-per-slip settings.
    FOnePerPage = true;
    FFirstPages.clear();
    try {
        Prepare(Datos, Conceptos);
    } catch (...) {
        FOnePerPage = false;
        throw;
    }
    FOnePerPage = false;
    const TfrxPreparedPages& pages = frxDesprendible->PreparedPages();
    // The ranges are matched to employee rows by position alone, so a missing or extra start page
    // would hand slips to the wrong employees.
    if (FFirstPages.size() != Datos.RowCount())
        throw Exception(u"El reporte de desprendibles dibujó %1 de %2 desprendibles."_s.arg(FFirstPages.size()).arg(Datos.RowCount()));
    std::vector<TfrxPageRange> ranges;
    // A slip runs up to the page before the next slip, and the last one to the end. Starts 0, 2
    // and 3 in five pages give the ranges 0 to 1, 2 to 2 and 3 to 4.
    for (size_t i = 0; i < FFirstPages.size(); ++i)
        ranges.emplace_back(FFirstPages[i], i + 1 < FFirstPages.size() ? FFirstPages[i + 1] - 1 : pages.Count() - 1);
    // The pass's document is cut and dropped; its room is kept for the next pass.
    FPassPdf.resize(0);
    QBuffer all(&FPassPdf);
    all.open(QIODevice::WriteOnly);
    PdfSettings().Export(pages, all);
    return SplitPdf(FPassPdf, ranges);
}

void TSlipPdf::Prepare(const TDataPacket& Datos, const TDataPacket& Conceptos) {
    // Both packets are loaded before the move to the first employee, so the scroll handler has
    // concept rows to filter.
    TblDatos->SetDataPacket(Datos);
    TblConceptos->SetDataPacket(Conceptos);
    TblDatos->First();
    frxDesprendible->PrepareReport();
}

TfrxPDFSettings TSlipPdf::PdfSettings() const {
    // This is a copy, so turning progress off leaves the export component as it was loaded.
    TfrxPDFSettings settings = *frxPDFExport1;
    settings.ShowProgress = false;
    return settings;
}

void TSlipPdf::TblDatosAfterScroll(TDataSet* DataSet) {
    if (DataSet->IsEmpty())  // while the packets are being loaded
        return;
    TSlipScript::FiltrarConceptos(*TblConceptos, DataSet->FieldByName(u"COD_EMPR"_s)->AsString(), *DataSet);
}

// A name not listed here leaves Value untouched.
void TSlipPdf::frxDesprendibleGetValue(const QString& VarName, Variant& Value) {
    if (VarName == u"gStFecha"_s)
        Value = FPeriod;
    else if (VarName == u"gBoNoSal"_s)
        Value = FNoSalary;
    else if (VarName == u"gBoPorHoja"_s)
        Value = FOnePerPage;
}

void TSlipPdf::Page1OnBeforePrint(QObject*) { FScript.Page1OnBeforePrint(*frxDesprendible); }

// Start pages are noted in the final pass only, so a report prepared in several passes does not
// list a slip twice. Page indexes count from zero: the first slip starts at 0, and for later ones
// the page number before the break serves as the index of the page to come.
void TSlipPdf::MasterData1OnBeforePrint(QObject*) {
    // Each slip after the first starts a new page once this handler is done.
    if (FOnePerPage && frxDesprendible->Engine().FinalPass())
        FFirstPages.push_back(FFirstPages.empty() ? 0 : frxDesprendible->Engine().PageNo());
    FScript.MasterData1OnBeforePrint(*frxDesprendible);
}

void TSlipPdf::DetailData1OnBeforePrint(QObject*) { FScript.DetailData1OnBeforePrint(*frxDesprendible); }

void TSlipPdf::GroupFooter1OnBeforePrint(QObject*) { FScript.GroupFooter1OnBeforePrint(*frxDesprendible); }
