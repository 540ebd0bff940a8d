#include "platform/vcl/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace vcl {

namespace {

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

}  // namespace vcl
