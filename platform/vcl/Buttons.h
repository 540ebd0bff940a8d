#pragma once
#include "platform/vcl/StdCtrls.h"

class QToolButton;

namespace vcl {

namespace Buttons {
Q_NAMESPACE
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
Q_ENUM_NS(TBitBtnKind)
}  // namespace Buttons

using namespace Buttons;

// A push button with a glyph. A kind other than bkCustom brings its own glyph, modal result,
// default or cancel role and (unless the resource gives one) caption.
class TBitBtn : public TButton {
    Q_OBJECT
    Q_PROPERTY(vcl::Buttons::TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(vcl::TBitmap* Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)

public:
    explicit TBitBtn(TComponent* AOwner);

    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);
    // The glyph of a custom button; empty for the kinds, which show their own.
    TBitmap* Glyph() { return &FGlyph; }
    void SetGlyph(TBitmap* Value) { FGlyph.Assign(Value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);

private:
    void GlyphChanged();

    TBitBtnKind FKind = bkCustom;
    TBitmap FGlyph;
    TBitmap FKindGlyph;
    int FNumGlyphs = 1;
};

// A flat-capable tool button that never takes the focus. Buttons of one non-zero GroupIndex
// on one parent stay down one at a time.
class TSpeedButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(vcl::TBitmap* Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)

public:
    explicit TSpeedButton(TComponent* AOwner);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    TBitmap* Glyph() { return &FGlyph; }
    void SetGlyph(TBitmap* Value) { FGlyph.Assign(Value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }

    // A grouped button goes down first (or up, when AllowAllUp lets it), then OnClick runs.
    void Click() override;

protected:
    void TextChanged() override;
    bool ClicksOnMouseUp() const override { return false; }
    void ColorChanged() override {}
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;
    bool WidgetEvent(QEvent* Event) override;

private:
    QToolButton* Button() const;
    void GlyphChanged();
    void FitGlyph();

    TBitmap FGlyph;
    int FNumGlyphs = 1;
    bool FFlat = false;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
};

// The glyph as an icon: the first of NumGlyphs images side by side for the normal state, the
// second (when there is one) for the disabled state.
QIcon GlyphIcon(const TBitmap& Glyph, int NumGlyphs);

}  // namespace vcl
