// Prepares slips (a heading block and 20 concept lines each) from the slip template with the
// band engine and renders them to PDF; renders the same pages as HTML with weasyprint; prints
// both times and the ratio.
//   bench_report_slips [slips=1000] [folder=temporary]
#include "platform/report/PDFExport.h"
#include "tests/platform/report/SlipReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Left alignment leaves the switch and shares the final return, so a value outside the enumerators
// also comes out as left.
QString Css(TfrxHAlign Align) {
    switch (Align) {
    case TfrxHAlign::haRight: return u"right"_s;
    case TfrxHAlign::haCenter: return u"center"_s;
    case TfrxHAlign::haBlock: return u"justify"_s;
    case TfrxHAlign::haLeft: break;
    }
    return u"left"_s;
}

// The prepared pages as absolutely placed boxes: CSS pixels are report units.
void WriteHtml(const TfrxPreparedPages& Pages, const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(FileName));
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open. The HTML is therefore complete on disk when the function returns.
    QTextStream out(&file);
    // The two page sizes agree at CSS's 96 pixels per inch: 215.9 mm is 8.5 inches or 816 px, and
    // 279.4 mm is 11 inches or 1056 px.
    out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
           "@page{size:215.9mm 279.4mm;margin:0}body{margin:0;font-family:Arial;font-size:11px}"
           ".p{position:relative;width:816px;height:1056px;page-break-after:always;overflow:hidden}"
           ".t{position:absolute;overflow:hidden;white-space:nowrap;padding:1px;box-sizing:border-box}"
           "</style></head><body>\n";
    for (int i = 0; i < Pages.Count(); ++i) {
        out << "<div class=\"p\">";
        for (const auto& object : Pages.Page(i).Objects) {
            // Only text objects with content become boxes; other kinds of prepared object are left
            // out of the HTML.
            const auto* t = std::get_if<TfrxPreparedText>(&object);
            if (!t || t->Text.isEmpty())
                continue;
            // The text is streamed after the pattern instead of being one more argument, so a "%1"
            // inside a slip's text is not taken for a placeholder.
            out << u"<div class=\"t\" style=\"left:%1px;top:%2px;width:%3px;height:%4px;text-align:%5\">"_s
                       .arg(t->Rect.left(), 0, 'f', 2).arg(t->Rect.top(), 0, 'f', 2)
                       .arg(t->Rect.width(), 0, 'f', 2).arg(t->Rect.height(), 0, 'f', 2).arg(Css(t->HAlign))
                << t->Text.toHtmlEscaped() << "</div>";
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is the highest value so far for this process alone;
    // child processes are not counted.
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede the QApplication, whose constructor picks the platform plugin; with offscreen
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int slips = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Removes its folder on destruction, so the PDFs and the HTML outlive the run only when a
    // folder is given as the second argument.
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();

    QElapsedTimer timer;
    timer.start();
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), slips, 20);
    host->Report()->PrepareReport();
    const double prepared = timer.elapsed() / 1000.0;
    const TfrxPreparedPages& pages = host->Report()->PreparedPages();
    TfrxPDFExport pdf;
    pdf.FileName = folder + u"/slips.pdf"_s;
    pdf.ShowProgress = false;
    pdf.Export(pages);
    // Counted from the same start as the preparation, so this total includes reading the template,
    // preparing and exporting.
    const double ours = timer.elapsed() / 1000.0;
    std::printf("ours:       %d slips, %d pages prepared in %.2f s, to PDF in %.2f s (peak memory %.0f MB)\n", slips,
                pages.Count(), prepared, ours, PeakMegabytes());
    std::fflush(stdout);

    const QString html = folder + u"/slips.html"_s;
    WriteHtml(pages, html);
    // Restarted after WriteHtml, so writing the HTML is not charged to weasyprint; starting its
    // process is.
    timer.restart();
    QProcess weasy;
    weasy.start(u"weasyprint"_s, {html, folder + u"/slips-weasyprint.pdf"_s});
    // The -1 waits without limit, since a large run can exceed the default of 30 seconds.
    if (!weasy.waitForStarted() || !weasy.waitForFinished(-1) || weasy.exitCode() != 0) {
        std::printf("weasyprint failed: %s\n", weasy.readAllStandardError().constData());
        return 1;
    }
    const double peer = timer.elapsed() / 1000.0;
    std::printf("weasyprint: the same pages from HTML in %.2f s\n", peer);
    // With 30 s for weasyprint against 2 s here it prints 15.0x; a value below 1 means weasyprint
    // was quicker.
    std::printf("ratio:      %.1fx faster\n", peer / ours);
    return 0;
}
