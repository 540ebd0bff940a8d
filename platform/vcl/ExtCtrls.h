#pragma once
#include "platform/vcl/Controls.h"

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

}  // namespace vcl
