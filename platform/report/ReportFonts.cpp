#include "platform/report/ReportFonts.h"

#include "platform/report/ReportUnits.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

using namespace Qt::StringLiterals;

namespace vcl {

void InstallReportFonts() {
    static const bool installed = [] {
        QFont::insertSubstitution(u"Arial"_s, u"Liberation Sans"_s);
        QFont::insertSubstitution(u"Times New Roman"_s, u"Liberation Serif"_s);
        QFont::insertSubstitution(u"Courier New"_s, u"Liberation Mono"_s);
        return true;
    }();
    (void)installed;
}

namespace {

QFont BaseFont(const TfrxFont& Font, double PixelSize) {
    QFont f(Font.Name);
    // setPixelSize needs a whole number above zero, so a height of 0 becomes 1 pixel.
    f.setPixelSize(qMax(1, qRound(PixelSize)));
    f.setBold(Font.Bold);
    f.setItalic(Font.Italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

}  // namespace

double FontPixelSize(const TfrxFont& Font) {
    if (Font.Height <= 0)
        return -Font.Height;
    // Cell height to character height: scale by the family's em over ascent plus descent.
    InstallReportFonts();
    // Measured at 100 pixels to get the ratio: if ascent plus descent came to 115, a cell height
    // of 23 would give 20.
    const QRawFont raw = QRawFont::fromFont(BaseFont(Font, 100.0));
    const double cell = raw.isValid() ? raw.ascent() + raw.descent() : 100.0;
    return Font.Height * 100.0 / cell;
}

double FontHeightToPoints(int Height) {
    return FontPixelSize(TfrxFont{.Height = Height}) * 72.0 / fr1in;
}

QFont ReportQFont(const TfrxFont& Font) {
    // A report uses a handful of fonts on every text: each is resolved once per thread.
    thread_local QHash<TfrxFont, QFont> fonts;
    const auto found = fonts.constFind(Font);
    if (found != fonts.cend())
        return *found;
    InstallReportFonts();
    return *fonts.insert(Font, BaseFont(Font, FontPixelSize(Font)));
}

}  // namespace vcl
