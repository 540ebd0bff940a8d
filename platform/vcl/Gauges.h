/*
 * Keeps the range, position and colours of a progress gauge. The setters store their value as
 * given and ask for a repaint, and the share is worked out afresh from the fields by PercentDone.
 * MinValue, MaxValue and Progress can therefore be set in any order, even if the range is empty
 * for a moment.
 */
#pragma once
#include "platform/vcl/Controls.h"

namespace vcl {

namespace Gauges {
Q_NAMESPACE
enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar };
Q_ENUM_NS(TGaugeKind)
}  // namespace Gauges

using namespace Gauges;

// A bar filled in ForeColor to the share Progress has of MinValue..MaxValue, with the percentage
// in the middle. An empty range shows 0 %.
class TGauge : public TControl {
    Q_OBJECT
    Q_PROPERTY(vcl::Gauges::TGaugeKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(vcl::Graphics::TColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(vcl::Graphics::TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)

public:
    explicit TGauge(TComponent* AOwner);

    TGaugeKind Kind() const { return FKind; }
    void SetKind(TGaugeKind Value) { Set(FKind, Value); }
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value) { Set(FForeColor, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { Set(FBackColor, Value); }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { Set(FMinValue, Value); }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { Set(FMaxValue, Value); }
    int Progress() const { return FProgress; }
    void SetProgress(int Value) { Set(FProgress, Value); }
    // The sum is not held to the range: 90 plus 20 stores 110 and shows 100 %, and adding -20 then
    // returns to 90.
    void AddProgress(int Value) { SetProgress(FProgress + Value); }
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value) { Set(FShowText, Value); }
    // Whole percent, 0 when the range is empty.
    int PercentDone() const;

protected:
    void ColorChanged() override {}

private:
    friend class TGaugeWidget;
    // Repaints even when the value is the same. A field the painting depends on must be changed
    // through here, or the old picture stays on screen.
    template <class T>
    void Set(T& Field, const T& Value) {
        Field = Value;
        Repaint();
    }

    TGaugeKind FKind = gkHorizontalBar;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
    int FMinValue = 0;
    // With the default range 0..100, Progress is itself the percentage.
    int FMaxValue = 100;
    int FProgress = 0;
    bool FShowText = true;
};

}  // namespace vcl
