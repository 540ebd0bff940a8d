/*
 * Paints a framed progress gauge: the widget reads the TGauge's fields at each paint and takes the
 * percentage for both the bar and the text from PercentDone, so the two agree.
 */
#include "platform/vcl/Gauges.h"

#include "platform/vcl/ClassRegistry.h"

#include <QPainter>
#include <QWidget>

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TGauge>();

}  // namespace

class TGaugeWidget : public QWidget {
public:
    explicit TGaugeWidget(TGauge* Gauge) : FGauge(Gauge) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.fillRect(r, ColorToQColor(FGauge->FBackColor));
        const int percent = FGauge->PercentDone();
        QRect filled = r;
        // At 50 % an inside 98 pixels wide gets a 49-pixel bar. The vertical bar grows up from the
        // bottom edge, where the + 1 makes 0 % an empty rectangle.
        if (FGauge->FKind == gkHorizontalBar)
            filled.setWidth(r.width() * percent / 100);
        else if (FGauge->FKind == gkVerticalBar)
            filled.setTop(r.bottom() + 1 - r.height() * percent / 100);
        if (FGauge->FKind != gkText)
            painter.fillRect(filled, ColorToQColor(FGauge->FForeColor));
        if (FGauge->FShowText) {
            painter.setPen(ColorToQColor(FGauge->Font()->Color()));
            painter.drawText(r, Qt::AlignCenter, QString::number(percent) + u'%');
        }
    }

private:
    TGauge* FGauge;
};

TGauge::TGauge(TComponent* AOwner) : TControl(AOwner, new TGaugeWidget(this)) { SetBounds(0, 0, 100, 100); }

int TGauge::PercentDone() const {
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range <= 0)
        return 0;
    // Widening to 64 bits keeps the difference and the product from overflowing. Progress 100 in
    // 50..250 gives 50 * 100 / 200 = 25; a value outside the range stops at 0 or 100.
    return int(std::clamp<qint64>((qint64(FProgress) - FMinValue) * 100 / range, 0, 100));
}

}  // namespace vcl
