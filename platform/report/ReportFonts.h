#pragma once
#include <QFont>
#include <QHashFunctions>
#include <QString>

namespace vcl {

// Font as a template stores it: family name, platform height, style.
struct TfrxFont {
    QString Name = QStringLiteral("Arial");
    int Height = -11;
    bool Bold = false;
    bool Italic = false;

    friend bool operator==(const TfrxFont&, const TfrxFont&) = default;
};
inline size_t qHash(const TfrxFont& Font, size_t Seed = 0) {
    return qHashMulti(Seed, Font.Name, Font.Height, Font.Bold, Font.Italic);
}

// Serves the families reports name ("Arial") with their metric-compatible free fonts.
// Idempotent; every report entry point calls it.
void InstallReportFonts();

// The font's character height in report units. A negative platform height is the character
// height in pixels at 96 dpi; a positive one is the cell height, internal leading included.
double FontPixelSize(const TfrxFont& Font);

// Points of a negative platform height: -11 is 11 pixels at 96 dpi, 8.25 points.
double FontHeightToPoints(int Height);

// A QFont sized in report units, unhinted so text measures the same on every device.
QFont ReportQFont(const TfrxFont& Font);

}  // namespace vcl
