/*
 * Writes prepared pages as a PDF, to a named file or to an open device. Both ways pass CheckExport
 * before anything is created or written, then share Write, which hands a QPdfWriter to
 * PaintPreparedPages. A file goes through QSaveFile, so an exception on the way leaves an existing
 * file as it was.
 */
#include "platform/report/PDFExport.h"

#include "platform/report/PageRenderer.h"
#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QSaveFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// A progress window for long exports; none without a widget application.
std::unique_ptr<QProgressDialog> ProgressWindow(bool Show, int Total) {
    if (!Show || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // The null button text leaves out the cancel button.
    auto window = std::make_unique<QProgressDialog>(u"Exportando a PDF..."_s, QString(), 0, Total);
    // For a modal window setValue also processes events, so the window repaints while the export
    // keeps this thread busy.
    window->setWindowModality(Qt::ApplicationModal);
    return window;
}

}  // namespace

void TfrxPDFSettings::Export(const TfrxPreparedPages& Pages, const QString& FileName) const {
    if (FileName.trimmed().isEmpty())
        throw Exception(u"Exportación a PDF: falta el nombre del archivo."_s);
    CheckExport(Pages);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(u"No se puede crear el archivo \"%1\": %2"_s.arg(FileName, file.errorString()));
    Write(Pages, file);
    // Until commit the bytes are in a temporary file. A write error met earlier also makes commit
    // fail, so it is reported here.
    if (!file.commit())
        throw EInOutError(u"No se puede escribir el archivo \"%1\": %2"_s.arg(FileName, file.errorString()));
}

void TfrxPDFSettings::Export(const TfrxPreparedPages& Pages, QIODevice& Device) const {
    CheckExport(Pages);
    Write(Pages, Device);
}

void TfrxPDFSettings::CheckExport(const TfrxPreparedPages& Pages) const {
    // An unencrypted PDF grants every permission; refuse rather than promise restrictions.
    if (Permissions != AllPDFPermissions)
        throw Exception(u"Exportación a PDF: no se pueden restringir los permisos del documento."_s);
    if (Pages.Count() == 0)
        throw Exception(u"El reporte no tiene páginas."_s);
}

void TfrxPDFSettings::Write(const TfrxPreparedPages& Pages, QIODevice& Device) const {
    QPdfWriter writer(&Device);
    writer.setCreator(Author);
    writer.setTitle(Subject);
    writer.setResolution(1200);
    if (PDFA)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    const auto progress = ProgressWindow(ShowProgress, Pages.Count());
    // The callback is passed in either case and does nothing without a window.
    PaintPreparedPages(writer, Pages, HTMLTags, [&](int Done, int) {
        if (progress)
            progress->setValue(Done);
    });
}

}  // namespace vcl
