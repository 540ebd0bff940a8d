/*
 * Translates the layer's colors, fonts and bitmaps into Qt's and paints with them. Setters of
 * fonts and bitmaps end in Changed, which calls OnChange when one is set; a picture passes on the
 * changes of its bitmap as its own. TCanvas draws through a QPainter, converting its current font,
 * brush and pen at each call, so a change to them counts from the next drawing.
 */
#include "platform/vcl/Graphics.h"

#include "platform/vcl/ResourceReader.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Maps the low byte of a system color to a palette role; an index not listed gets the window
// background.
QPalette::ColorRole SystemRole(int Index) {
    switch (Index) {
    case 0x05: return QPalette::Base;             // clWindow
    case 0x08: return QPalette::Text;             // clWindowText
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x10: return QPalette::Dark;             // clBtnShadow
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;            // clBtnHighlight
    case 0x15: return QPalette::Shadow;
    case 0x16: return QPalette::Midlight;
    case 0x17: return QPalette::ToolTipText;      // clInfoText
    case 0x18: return QPalette::ToolTipBase;      // clInfoBk
    case 0x07: return QPalette::WindowText;       // clMenuText
    default: return QPalette::Window;             // clBtnFace and the rest
    }
}

}  // namespace

// A top byte of 0xFF marks a system color, looked up in the palette at each call, so it follows a
// palette change. Otherwise red is the lowest byte: 0x0000FF gives pure red. clNone and clDefault
// give an invalid QColor.
QColor ColorToQColor(TColor Color) {
    const quint32 value = quint32(Color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        if ((value & 0xFF) == 0x18)  // the platform's info colour, pale yellow
            return QColor(0xFF, 0xFF, 0xE1);
        return QGuiApplication::palette().color(SystemRole(int(value & 0xFF)));
    }
    if (Color == clNone || Color == clDefault)
        return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TFont::TFont() = default;

void TFont::SetName(const QString& Value) {
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value) {
    FHeight = Value;
    Changed();
}

int TFont::Size() const { return -FHeight * 72 / 96; }

// Converts points to a negative pixel height at 96 dpi, adding half the divisor to round: 8 gives
// 804 / 72, so -11, and Size() reads that back as 8.
void TFont::SetSize(int Value) { SetHeight(-(Value * 96 + 36) / 72); }

void TFont::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    FStyle = Value;
    Changed();
}

QFont TFont::ToQFont() const {
    QFont font(FName);
    // The sign of the height is dropped, and 0 becomes 11 because Qt needs a pixel size above 0.
    font.setPixelSize(FHeight < 0 ? -FHeight : (FHeight > 0 ? FHeight : 11));
    font.setBold(FStyle.testFlag(fsBold));
    font.setItalic(FStyle.testFlag(fsItalic));
    font.setUnderline(FStyle.testFlag(fsUnderline));
    font.setStrikeOut(FStyle.testFlag(fsStrikeOut));
    return font;
}

void TFont::Assign(TPersistent* Source) {
    auto* source = qobject_cast<TFont*>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Copies the fields directly, so OnChange runs once and not once per setter.
    FName = source->FName;
    FHeight = source->FHeight;
    FColor = source->FColor;
    FStyle = source->FStyle;
    Changed();
}

void TFont::Changed() {
    if (OnChange)
        OnChange(this);
}

TBitmap::TBitmap() = default;

// Keeps FData in step with the picture by encoding it as PNG; a null image leaves the data empty.
void TBitmap::SetImage(const QImage& Value) {
    FImage = Value;
    FData.clear();
    if (!Value.isNull()) {
        QBuffer buffer(&FData);
        buffer.open(QIODevice::WriteOnly);
        Value.save(&buffer, "PNG");
    }
    Changed();
}

void TBitmap::SetData(const QByteArray& Value) {
    // Decodes into a local image first, so data that does not load throws and leaves the old
    // bitmap untouched. Empty data clears the bitmap. The bytes are kept as given, not encoded
    // again.
    QImage image;
    if (!Value.isEmpty() && !image.loadFromData(Value))
        throw EInvalidGraphic(u"Bitmap image is not valid"_s);
    FImage = image;
    FData = Value;
    Changed();
}

void TBitmap::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(u"Cannot open file \"%1\""_s.arg(FileName));
    SetData(file.readAll());
}

void TBitmap::LoadFromResourceName(const QString& ResName) {
    // A .bmp is preferred to a .png of the same name. The first file that opens decides: if its
    // data is bad, the error goes to the caller.
    for (const char* ext : {".bmp", ".png"}) {
        QFile file(u":/bitmaps/"_s + ResName.toUpper() + QLatin1String(ext));
        if (file.open(QIODevice::ReadOnly))
            return SetData(file.readAll());
    }
    throw EResNotFound(u"Resource %1 not found"_s.arg(ResName));
}

void TBitmap::Assign(TPersistent* Source) {
    // Takes over image and bytes together, with no decoding. A picture is assigned through the
    // bitmap it holds.
    if (auto* bitmap = qobject_cast<TBitmap*>(Source)) {
        FImage = bitmap->FImage;
        FData = bitmap->FData;
        return Changed();
    }
    if (auto* picture = qobject_cast<TPicture*>(Source))
        return Assign(picture->Bitmap());
    TPersistent::Assign(Source);
}

QImage TBitmap::Transparent() const {
    if (FImage.isNull())
        return {};
    // One 32-bit value per pixel is needed for the comparison below. The work is done on a copy,
    // so FImage stays as it is.
    QImage image = FImage.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel names the transparent color; every pixel exactly equal to it is
    // cleared, inside the motif too.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

void TBitmap::Changed() {
    if (OnChange)
        OnChange(this);
}

TPicture::TPicture() {
    // Listeners receive the picture as sender, not the inner bitmap.
    FBitmap.OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
    };
}

void TPicture::Assign(TPersistent* Source) {
    // OnChange needs no call here, since the bitmap's Assign triggers it.
    if (qobject_cast<TBitmap*>(Source) || qobject_cast<TPicture*>(Source))
        return FBitmap.Assign(Source);
    TPersistent::Assign(Source);
}

void TCanvas::FillRect(const QRect& Rect) { FPainter->fillRect(Rect, ColorToQColor(FBrush.Color())); }

void TCanvas::Rectangle(const QRect& Rect) {
    FPainter->save();
    FPainter->setPen(ColorToQColor(FPen.Color()));
    FPainter->setBrush(ColorToQColor(FBrush.Color()));
    // An outline drawn by Qt covers one pixel more to the right and below, so a 10 by 10 rectangle
    // is passed as 9 by 9 to stay inside Rect.
    FPainter->drawRect(Rect.adjusted(0, 0, -1, -1));
    FPainter->restore();
}

QRect TCanvas::TextBounds(int X, int Y, const QString& Text) const {
    const QFontMetrics metrics(FFont.ToQFont());
    return {X, Y, metrics.horizontalAdvance(Text), metrics.height()};
}

void TCanvas::TextOut(int X, int Y, const QString& Text) { TextRect(TextBounds(X, Y, Text), X, Y, Text); }

void TCanvas::TextRect(const QRect& Rect, int X, int Y, const QString& Text) {
    FPainter->save();
    // Narrows a clip the caller has set instead of replacing it; restore brings it back.
    FPainter->setClipRect(Rect, Qt::IntersectClip);
    const QRect bounds = TextBounds(X, Y, Text);
    // Only the box of the text is filled with the brush color, not all of Rect, which serves just
    // as the clip.
    FPainter->fillRect(bounds, ColorToQColor(FBrush.Color()));
    FPainter->setFont(FFont.ToQFont());
    FPainter->setPen(ColorToQColor(FFont.Color()));
    FPainter->drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
    FPainter->restore();
}

void TCanvas::Draw(int X, int Y, const TBitmap& Graphic) {
    if (!Graphic.Empty())
        FPainter->drawImage(X, Y, Graphic.Image());
}

int TCanvas::TextWidth(const QString& Text) const { return QFontMetrics(FFont.ToQFont()).horizontalAdvance(Text); }

// The height comes from the font alone, so an empty text is as high as any other.
int TCanvas::TextHeight(const QString& Text) const { return TextBounds(0, 0, Text).height(); }

}  // namespace vcl
