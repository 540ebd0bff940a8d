/*
 * Puts a bevelled panel, a radio button group and an image control on top of Qt widgets. Most
 * setters store a field and then ask for a repaint, a realignment or a new layout, so the widget
 * follows the stored state. In the panel, painting and child alignment work from the same bevel
 * and border fields and must agree on the space these take. In the radio group, button ids are
 * item indexes, and clicks and code both go through SetItemIndex().
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TPanel, TRadioGroup, TImage>();

}  // namespace

// Paints the bevels and the caption of its panel.
class TPanelWidget : public QWidget {
public:
    // The pointer is just stored: TPanel passes itself from its base initialiser, when its own
    // fields do not exist yet, so nothing here may read them.
    explicit TPanelWidget(TPanel* Panel) : FPanel(Panel) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect r = rect();
        const QPalette& p = palette();
        // Each pass handles a ring one pixel wide and then shrinks r, so after the call r is what
        // the bevel leaves. bvSpace draws nothing but still takes its width.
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
        // Outer bevel, border and inner bevel work from the edge inwards through the shared r; the
        // caption is then placed in what remains.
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

// Must match what paintEvent() takes off r. An outer bevel of width 2, no inner bevel and a border
// of 4 give an inset of 6 on each side; bvSpace counts like a drawn bevel.
QRect TPanel::AlignRect() const {
    const int inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    return TWinControl::AlignRect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::TextChanged() { Widget()->update(); }

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), FGroup(new QButtonGroup) {
    FItems.OnChange = [this](QObject*) { ItemsChanged(); };
    // idClicked comes from clicks and not from setChecked(), so CheckButton() does not call back
    // into SetItemIndex().
    QObject::connect(FGroup, &QButtonGroup::idClicked, this, [this](int Id) { CallGuarded(this, [&] { SetItemIndex(Id); }); });
}

TRadioGroup::~TRadioGroup() { delete FGroup; }

QWidget* TRadioGroup::Buttons(int Index) const { return FGroup->button(Index); }

void TRadioGroup::ItemsChanged() {
    for (QAbstractButton* b : FGroup->buttons()) {
        FGroup->removeButton(b);
        delete b;
    }
    for (int i = 0; i < FItems.Count(); ++i) {
        auto* button = new QRadioButton(FItems[i], Box());
        FGroup->addButton(button, i);
        button->show();
    }
    // While loading, an index may arrive before its items, so it is kept for Loaded() to judge.
    if (FItemIndex >= FItems.Count() && !Loading())
        FItemIndex = -1;
    CheckButton();
    ArrangeButtons();
}

void TRadioGroup::CheckButton() {
    if (QAbstractButton* b = FGroup->button(FItemIndex)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared for an index without a button, such as -1.
    FGroup->setExclusive(false);
    for (QAbstractButton* b : FGroup->buttons())
        b->setChecked(false);
    FGroup->setExclusive(true);
}

void TRadioGroup::SetItemIndex(int Value) {
    if (Loading()) {
        FItemIndex = Value;
        return CheckButton();
    }
    if (Value < -1 || Value >= FItems.Count())
        Value = -1;
    // Compared before the field is overwritten. Click() comes last, when field and button agree,
    // and is left out if the same item is set again.
    const bool changed = Value != FItemIndex;
    FItemIndex = Value;
    CheckButton();
    if (changed && Value >= 0)
        Click();
}

void TRadioGroup::SetColumns(int Value) {
    // At least 1, because ArrangeButtons() divides by it.
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    TGroupBox::BoundsChanged(DeltaWidth, DeltaHeight);
    ArrangeButtons();
}

void TRadioGroup::Loaded() {
    TGroupBox::Loaded();
    if (FItemIndex >= FItems.Count())
        FItemIndex = -1;
    CheckButton();
}

// Rows share the height under the caption; columns share the width.
void TRadioGroup::ArrangeButtons() {
    const QList<QAbstractButton*> buttons = FGroup->buttons();
    if (buttons.isEmpty())
        return;
    // Rounded up, so that each item gets a cell: 5 items in 2 columns give 3 rows, with items 0 to
    // 2 in the first column and 3 and 4 in the second.
    const int rows = (int(buttons.size()) + FColumns - 1) / FColumns;
    const QRect area = AlignRect().adjusted(6, 0, -2, 0);
    const int width = area.width() / FColumns, height = std::max(area.height() / rows, 1);
    for (int i = 0; i < buttons.size(); ++i) {
        const int column = i / rows, row = i % rows;
        FGroup->button(i)->setGeometry(area.left() + column * width, area.top() + row * height, width, height);
    }
}

TImage::TImage(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    SetBounds(0, 0, 105, 105);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPicture.OnChange = [this](QObject*) { PictureChanged(); };
}

QLabel* TImage::Label() const { return WidgetAs<QLabel>(); }

void TImage::PictureChanged() {
    const TBitmap& bitmap = *FPicture.Bitmap();
    // Transparency is built into the pixmap, which is why SetTransparent() comes back here. An
    // empty bitmap clears the label with a null pixmap.
    Label()->setPixmap(bitmap.Empty() ? QPixmap() : QPixmap::fromImage(FTransparent ? bitmap.Transparent() : bitmap.Image()));
}

void TImage::SetStretch(bool Value) {
    FStretch = Value;
    Label()->setScaledContents(Value);
}

void TImage::SetCenter(bool Value) {
    FCenter = Value;
    Label()->setAlignment(Value ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetTransparent(bool Value) {
    FTransparent = Value;
    PictureChanged();
}

}  // namespace vcl
