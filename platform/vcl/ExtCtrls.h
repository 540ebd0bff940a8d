#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

class QButtonGroup;
class QLabel;

namespace vcl {

namespace ExtCtrls {
Q_NAMESPACE
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)
}  // namespace ExtCtrls

using namespace ExtCtrls;

// A container with bevels and a centred caption; its children share what the bevels and the
// border leave.
class TPanel : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(vcl::Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(vcl::ExtCtrls::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(vcl::ExtCtrls::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
    explicit TPanel(TComponent* AOwner);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

protected:
    QRect AlignRect() const override;
    void TextChanged() override;

private:
    friend class TPanelWidget;
    void BordersChanged();

    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

// Radio buttons from Items in Columns, filled down first. OnClick runs whenever ItemIndex comes
// to an item, by the user or by code (not while loading, not for -1).
class TRadioGroup : public TGroupBox {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    TStrings* Items() { return &FItems; }
    void SetItems(TStrings* Value) { FItems.Assign(Value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // The radio button widget of an item (tests click it).
    QWidget* Buttons(int Index) const;

protected:
    bool ClicksOnMouseUp() const override { return false; }
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;
    void Loaded() override;

private:
    void ItemsChanged();
    void ArrangeButtons();
    void CheckButton();

    TStringList FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    QButtonGroup* FGroup;  // owned
};

// Shows a picture: at its size from the top left, centred, or stretched to the control.
class TImage : public TControl {
    Q_OBJECT
    Q_PROPERTY(vcl::TPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TImage(TComponent* AOwner);

    TPicture* Picture() { return &FPicture; }
    void SetPicture(TPicture* Value) { FPicture.Assign(Value); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void ColorChanged() override {}

private:
    QLabel* Label() const;
    void PictureChanged();

    TPicture FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
};

}  // namespace vcl
