#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/ClassRegistry.h"

#include <QPainter>
#include <QWidget>

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TPanel>();

}  // namespace

// Paints the bevels and the caption of its panel.
class TPanelWidget : public QWidget {
public:
    explicit TPanelWidget(TPanel* Panel) : FPanel(Panel) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect r = rect();
        const QPalette& p = palette();
        auto bevel = [&](TBevelCut Cut) {
            if (Cut == bvNone)
                return;
            for (int i = 0; i < FPanel->FBevelWidth; ++i) {
                const QColor topLeft = Cut == bvLowered ? p.color(QPalette::Dark) : p.color(QPalette::Light);
                const QColor bottomRight = Cut == bvLowered ? p.color(QPalette::Light) : p.color(QPalette::Dark);
                if (Cut != bvSpace) {
                    painter.setPen(topLeft);
                    painter.drawLine(r.topLeft(), r.topRight());
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                    painter.setPen(bottomRight);
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
                    painter.drawLine(r.topRight(), r.bottomRight());
                }
                r.adjust(1, 1, -1, -1);
            }
        };
        bevel(FPanel->FBevelOuter);
        r.adjust(FPanel->FBorderWidth, FPanel->FBorderWidth, -FPanel->FBorderWidth, -FPanel->FBorderWidth);
        bevel(FPanel->FBevelInner);
        const Qt::Alignment horizontal = FPanel->FAlignment == taLeftJustify    ? Qt::AlignLeft
                                         : FPanel->FAlignment == taRightJustify ? Qt::AlignRight
                                                                                : Qt::AlignHCenter;
        painter.setPen(p.color(QPalette::WindowText));
        painter.drawText(r, int(horizontal | Qt::AlignVCenter), FPanel->Caption());
    }

private:
    TPanel* FPanel;
};

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new TPanelWidget(this)) {
    SetBounds(0, 0, 185, 41);
    ColorChanged();
}

void TPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Widget()->update();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    BordersChanged();
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    BordersChanged();
}

void TPanel::SetBevelWidth(int Value) {
    FBevelWidth = Value;
    BordersChanged();
}

void TPanel::SetBorderWidth(int Value) {
    FBorderWidth = Value;
    BordersChanged();
}

void TPanel::BordersChanged() {
    Widget()->update();
    Realign();
}

QRect TPanel::AlignRect() const {
    const int inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    return TWinControl::AlignRect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::TextChanged() { Widget()->update(); }

}  // namespace vcl
