// Prepares slips (a heading block and 20 concept lines each) from the slip template with the
// band engine and renders them to PDF, against a bare QPdfWriter loop that draws the same texts
// at the same places with the same fonts (alternating rounds, best of each), and against
// weasyprint on the same pages as HTML; then the same at a larger count for growth and peak
// memory. Goals: at most 1.5 times the bare loop, at least 50 times faster than weasyprint,
// growth at most 1.1 times the count's, peak memory at the larger count under 200 MB.
//   bench_report_slips [slips=1000] [large=10000] [folder=temporary] [weasyprint=yes|no]
#include "platform/report/PDFExport.h"
#include "platform/report/ReportUnits.h"
#include "tests/platform/report/SlipReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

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
    QTextStream out(&file);
    out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
           "@page{size:215.9mm 279.4mm;margin:0}body{margin:0;font-family:Arial;font-size:11px}"
           ".p{position:relative;width:816px;height:1056px;page-break-after:always;overflow:hidden}"
           ".t{position:absolute;overflow:hidden;white-space:nowrap;padding:1px;box-sizing:border-box}"
           "</style></head><body>\n";
    for (int i = 0; i < Pages.Count(); ++i) {
        out << "<div class=\"p\">";
        for (const auto& object : Pages.Page(i).Objects) {
            const auto* t = std::get_if<TfrxPreparedText>(&object);
            if (!t || t->Text.isEmpty())
                continue;
            out << u"<div class=\"t\" style=\"left:%1px;top:%2px;width:%3px;height:%4px;text-align:%5\">"_s
                       .arg(t->Rect.left(), 0, 'f', 2).arg(t->Rect.top(), 0, 'f', 2)
                       .arg(t->Rect.width(), 0, 'f', 2).arg(t->Rect.height(), 0, 'f', 2).arg(Css(t->Style->HAlign))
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

int Flags(const TfrxPreparedText& T) {
    const int h = T.Style->HAlign == TfrxHAlign::haRight    ? Qt::AlignRight
                  : T.Style->HAlign == TfrxHAlign::haCenter ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
    return h | Qt::AlignTop | (T.Style->WordWrap ? Qt::TextWordWrap : 0);
}

// The limit: every text of the pages drawn where the engine placed it, and nothing else.
void BareLoop(const TfrxPreparedPages& Pages, const QString& FileName) {
    QPdfWriter writer(FileName);
    writer.setResolution(1200);
    const QSizeF mm(UnitsToMm(Pages.Page(0).Size.width()), UnitsToMm(Pages.Page(0).Size.height()));
    writer.setPageSize(QPageSize(mm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QHash<TfrxFont, QFont> fonts;
    QPainter painter(&writer);
    painter.scale(writer.logicalDpiX() / fr1in, writer.logicalDpiY() / fr1in);
    for (int i = 0; i < Pages.Count(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const auto& object : Pages.Page(i).Objects) {
            const auto* t = std::get_if<TfrxPreparedText>(&object);
            if (!t || t->Text.isEmpty())
                continue;
            auto font = fonts.constFind(t->Style->Font);
            if (font == fonts.cend())
                font = fonts.insert(t->Style->Font, ReportQFont(t->Style->Font));
            painter.setFont(*font);
            painter.drawText(t->Rect.adjusted(t->Style->GapX, t->Style->GapY, -t->Style->GapX, -t->Style->GapY), Flags(*t), t->Text);
        }
    }
}

struct TRound {
    double Ours = std::numeric_limits<double>::max();
    double Bare = std::numeric_limits<double>::max();
    int Pages = 0;
};

// Best of Rounds alternating runs of ours (prepare and export) and the bare loop.
TRound Measure(int Slips, int Rounds, const QString& Folder) {
    TRound best;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), Slips, 20);
        host->Report()->PrepareReport();
        const TfrxPreparedPages& pages = host->Report()->PreparedPages();
        TfrxPDFExport pdf;
        pdf.FileName = Folder + u"/slips.pdf"_s;
        pdf.ShowProgress = false;
        pdf.Export(pages);
        best.Ours = std::min(best.Ours, timer.nsecsElapsed() / 1e9);
        best.Pages = pages.Count();
        timer.restart();
        BareLoop(pages, Folder + u"/slips-bare.pdf"_s);
        best.Bare = std::min(best.Bare, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Seconds of weasyprint on the pages of Slips slips as HTML; negative when it failed.
double Weasyprint(int Slips, const QString& Folder) {
    auto host = ReadSlipHost(QStringLiteral(VELKOR_SOURCE_DIR), Slips, 20);
    host->Report()->PrepareReport();
    const QString html = Folder + u"/slips.html"_s;
    WriteHtml(host->Report()->PreparedPages(), html);
    QElapsedTimer timer;
    timer.start();
    QProcess weasy;
    weasy.start(u"weasyprint"_s, {html, Folder + u"/slips-weasyprint.pdf"_s});
    if (!weasy.waitForStarted() || !weasy.waitForFinished(-1) || weasy.exitCode() != 0) {
        std::printf("weasyprint failed: %s\n", weasy.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int slips = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir temp;
    const QString folder = argc > 3 && *argv[3] ? QString::fromLocal8Bit(argv[3]) : temp.path();

    const TRound small = Measure(slips, 3, folder);
    std::printf("%d slips, %d pages: ours %.2f s, bare loop %.2f s (best of 3 alternating rounds)\n", slips, small.Pages,
                small.Ours, small.Bare);
    std::fflush(stdout);
    const bool weasyprint = argc <= 4 || std::strcmp(argv[4], "no") != 0;
    const double peer = weasyprint ? Weasyprint(slips, folder) : 0;
    if (peer < 0)
        return 1;
    if (weasyprint)
        std::printf("weasyprint: the same pages from HTML in %.2f s\n", peer);
    std::fflush(stdout);
    const TRound big = Measure(large, 1, folder);
    std::printf("%d slips, %d pages: ours %.2f s, bare loop %.2f s, peak memory %.0f MB (goal: under 200)\n", large,
                big.Pages, big.Ours, big.Bare, PeakMegabytes());
    std::printf("growth %d -> %d slips: %.2f (goal: at most %.1f)\n", slips, large, big.Ours / small.Ours,
                1.1 * large / slips);
    std::printf("ratio: %.2f to the bare loop (goal: at most 1.5)", small.Ours / small.Bare);
    if (weasyprint)
        std::printf(", %.1fx faster than weasyprint (goal: at least 50)", peer / small.Ours);
    std::printf("\n");
    return 0;
}
