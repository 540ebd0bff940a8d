/*
 * Sends prepared pages to a printer: one overload picks the default printer and names the
 * document, then hands over to the other, which paints and checks the outcome.
 */
#include "platform/report/ReportPrinter.h"

#include "platform/report/PageRenderer.h"
#include "platform/rtl/Exceptions.h"

#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace vcl {

void PrintPreparedPages(const TfrxPreparedPages& Pages, const QString& DocumentName) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Exception(u"No hay una impresora predeterminada: no se puede imprimir el reporte."_s);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(DocumentName);
    PrintPreparedPages(Pages, printer);
}

void PrintPreparedPages(const TfrxPreparedPages& Pages, QPrinter& Printer) {
    // Set before painting, so that coordinates start at the sheet's corner rather than inside the
    // printer's margins.
    Printer.setFullPage(true);
    PaintPreparedPages(Printer, Pages);
    if (Printer.printerState() == QPrinter::Error)
        throw Exception(u"La impresora \"%1\" no aceptó el reporte."_s.arg(Printer.printerName()));
}

}  // namespace vcl
