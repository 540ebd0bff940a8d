/*
 * Turns bitmap strips into button icons for a push button and a tool button, and keeps the state
 * of grouped tool buttons. The setters here store their value in the object and then push the
 * result to the Qt widget; a new kind or image count rebuilds the icon through GlyphChanged. A
 * click on the tool button comes from Qt, passes CallGuarded and reaches Click, which settles the
 * group state through SetDown before the inherited handler runs.
 */
#include "platform/vcl/Buttons.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ResourceReader.h"

#include <QEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TBitBtn, TSpeedButton>();

struct TKindInfo {
    const char16_t* Caption;
    int ModalResult;
    const char16_t* Glyph;  // bitmap resource name
};

// The kind's number is the index into the table, so the rows must keep the order of TBitBtnKind:
// bkCancel is 2 and finds "Cancel", mrCancel and BBCANCEL.
const TKindInfo& KindInfo(TBitBtnKind Kind) {
    static const TKindInfo kinds[] = {
        {u"", mrNone, u""},           {u"OK", mrOk, u"BBOK"},        {u"Cancel", mrCancel, u"BBCANCEL"},
        {u"&Help", mrNone, u"BBHELP"}, {u"&Yes", mrYes, u"BBOK"},     {u"&No", mrNo, u"BBCANCEL"},
        {u"&Close", mrNone, u"BBCLOSE"}, {u"Abort", mrAbort, u"BBCANCEL"}, {u"&Retry", mrRetry, u"BBRETRY"},
        {u"&Ignore", mrIgnore, u"BBIGNORE"}, {u"&All", mrAll, u"BBALL"},
    };
    return kinds[Kind];
}

}  // namespace

QIcon GlyphIcon(const TBitmap& Glyph, int NumGlyphs) {
    if (Glyph.Empty())
        return {};
    const QImage image = Glyph.Transparent();
    // Held between 1 and the image width, so the division cannot meet zero: a strip 36 wide with 2
    // glyphs gives two images of 18.
    const int count = std::max(1, std::min(NumGlyphs, image.width()));
    const int width = image.width() / count;
    QIcon icon(QPixmap::fromImage(image.copy(0, 0, width, image.height())));
    if (count > 1)
        icon.addPixmap(QPixmap::fromImage(image.copy(width, 0, width, image.height())), QIcon::Disabled);
    return icon;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
    // SetGlyph only assigns the bitmap, so the icon relies on this event to be rebuilt.
    FGlyph.OnChange = [this](QObject*) { GlyphChanged(); };
}

void TBitBtn::SetKind(TBitBtnKind Value) {
    if (Value == FKind)
        return;
    FKind = Value;
    if (Value != bkCustom) {
        const TKindInfo& info = KindInfo(Value);
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        // While loading, a caption already set is kept; otherwise the kind's text replaces it.
        if (!Loading() || Caption().isEmpty())
            SetCaption(QString::fromUtf16(info.Caption));
        SetModalResult(info.ModalResult);
        // A kind whose bitmap is not among the resources still gets its caption and roles, but
        // shows no icon.
        try {
            FKindGlyph.LoadFromResourceName(QString::fromUtf16(info.Glyph));
        } catch (const EResNotFound&) {
            FKindGlyph.SetImage({});
        }
        FNumGlyphs = 2;
    } else {
        // Going back to bkCustom drops only the kind's glyph; caption, modal result and the
        // default and cancel roles stay as they were.
        FKindGlyph.SetImage({});
    }
    GlyphChanged();
}

void TBitBtn::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    GlyphChanged();
}

void TBitBtn::GlyphChanged() {
    // The button's own glyph wins over that of its kind, and one image count serves both.
    Button()->setIcon(GlyphIcon(FGlyph.Empty() ? FKindGlyph : FGlyph, FNumGlyphs));
    Button()->setIconSize(FGlyph.Empty() && FKindGlyph.Empty() ? QSize() : QSize(18, 18));
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner, new QToolButton) {
    SetBounds(0, 0, 23, 22);
    Button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Button()->setFocusPolicy(Qt::NoFocus);
    FGlyph.OnChange = [this](QObject*) { GlyphChanged(); };
    QObject::connect(Button(), &QToolButton::clicked, this, [this] { CallGuarded(this, [this] { Click(); }); });
}

QToolButton* TSpeedButton::Button() const { return WidgetAs<QToolButton>(); }

void TSpeedButton::TextChanged() {
    Button()->setText(GetText());
    GlyphChanged();
}

void TSpeedButton::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    GlyphChanged();
}

void TSpeedButton::GlyphChanged() {
    Button()->setIcon(GlyphIcon(FGlyph, FNumGlyphs));
    Button()->setToolButtonStyle(FGlyph.Empty() ? Qt::ToolButtonTextOnly
                                 : GetText().isEmpty() ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextBesideIcon);
    FitGlyph();
}

void TSpeedButton::BoundsChanged(int DeltaWidth, int DeltaHeight) {
    TControl::BoundsChanged(DeltaWidth, DeltaHeight);
    FitGlyph();
}

bool TSpeedButton::WidgetEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange)
        FitGlyph();
    return TControl::WidgetEvent(Event);
}

// The glyph shrinks where glyph and caption side by side would not fit: the caption stays whole.
void TSpeedButton::FitGlyph() {
    if (FGlyph.Empty())
        return;
    QSize size(FGlyph.Width() / std::max(1, FNumGlyphs), FGlyph.Height());
    if (!GetText().isEmpty()) {
        constexpr int Frame = 12;  // the button's frame and margins and the gap beside the glyph
        // In a button 80 wide with a caption of 50, 18 pixels remain, so a 24 by 24 glyph shrinks
        // to 18 by 18. The box it is scaled into is at least 8.
        const int room = Width() - Button()->fontMetrics().horizontalAdvance(StripHotkey(GetText())) - Frame;
        if (room < size.width())
            size.scale(std::max(room, 8), std::max(room, 8), Qt::KeepAspectRatio);
    }
    Button()->setIconSize(size);
}

void TSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    Button()->setAutoRaise(Value);
}

void TSpeedButton::SetDown(bool Value) {
    if (FGroupIndex == 0)
        Value = false;
    FDown = Value;
    // Qt ignores setChecked(true) on a button that is not checkable, so this comes first.
    Button()->setCheckable(FGroupIndex != 0);
    Button()->setChecked(Value);
    if (!Value || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = qobject_cast<TSpeedButton*>(Parent()->Controls(i));
            other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            // Set directly and not through SetDown, which would search the siblings again.
            other->FDown = false;
            other->Button()->setChecked(false);
        }
}

void TSpeedButton::Click() {
    // Qt has already toggled a checkable button when this runs, so SetDown also writes the state
    // decided here back to the widget.
    if (FGroupIndex != 0)
        SetDown(FDown && FAllowAllUp ? false : true);
    TControl::Click();
}

}  // namespace vcl
