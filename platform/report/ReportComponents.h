#pragma once
#include "platform/report/DisplayFormat.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportExpression.h"
#include "platform/vcl/Graphics.h"

#include <QByteArray>

namespace vcl {

class TfrxEngine;
class TfrxReport;

// The report and every object of its template: a tree of objects (page, bands, views) beside
// the ownership tree. Template objects are owned by the report's owner, as the resource
// reader makes them, and their handlers are its methods.
class TfrxComponent : public TComponent {
    Q_OBJECT

public:
    explicit TfrxComponent(TComponent* AOwner);
    ~TfrxComponent() override;  // frees the child objects too

    TfrxComponent* Parent() const { return FParent; }
    void SetParent(TfrxComponent* Value);
    const QList<TfrxComponent*>& Objects() const { return FObjects; }
    // The child objects of class T, in order.
    template <class T>
    QList<T*> ObjectsOf() const {
        QList<T*> list;
        for (TfrxComponent* c : FObjects)
            if (auto* t = qobject_cast<T*>(c))
                list.append(t);
        return list;
    }
    TfrxReport* Report() const;

    // Every descendant of that name (ignoring case), or null.
    TfrxComponent* FindObject(const QString& AName) const;

    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* Value) override;
    QList<TComponent*> GetChildren(TComponent* Root) const override;

private:
    TfrxComponent* FParent = nullptr;
    QList<TfrxComponent*> FObjects;
};

// An object placed on a band (or a band on its page): report units, relative to the band.
class TfrxReportComponent : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TfrxReportComponent(TComponent* AOwner);

    double Left() const { return FLeft; }
    void SetLeft(double Value) { FLeft = Value; }
    double Top() const { return FTop; }
    void SetTop(double Value) { FTop = Value; }
    double Width() const { return FWidth; }
    void SetWidth(double Value) { FWidth = Value; }
    double Height() const { return FHeight; }
    void SetHeight(double Value) { FHeight = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

    TEvent<TObject*> OnBeforePrint;

private:
    double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
};

// A memo's display format as templates store it.
class TfrxDisplayFormat : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(QString FormatStr READ FormatStr WRITE SetFormatStr)

public:
    enum TKind { fkText, fkNumeric, fkDateTime, fkBoolean };
    Q_ENUM(TKind)

    TKind Kind() const { return FKind; }
    void SetKind(TKind Value) { FKind = Value; }
    QString FormatStr() const { return FFormatStr; }
    void SetFormatStr(const QString& Value) { FFormatStr = Value; }

    // The value as this format shows it; text kinds, and values the format does not fit, as
    // plain text.
    QString Format(const Variant& Value) const;

private:
    TKind FKind = fkText;
    QString FFormatStr;
};

// Changes a memo when its condition holds for the row being printed: "(<LINE> MOD 2)<>0". It
// fills the memo with Color, and gives it Font too when ApplyFont is set.
class TfrxHighlight : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ Condition WRITE SetCondition)
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ApplyFill READ ApplyFill WRITE SetApplyFill)
    Q_PROPERTY(bool ApplyFont READ ApplyFont WRITE SetApplyFont)
    Q_PROPERTY(vcl::TFont* Font READ Font WRITE SetFont)

public:
    TfrxHighlight();

    QString Condition() const { return FCondition; }
    void SetCondition(const QString& Value) { FCondition = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool ApplyFill() const { return FApplyFill; }
    void SetApplyFill(bool Value) { FApplyFill = Value; }
    bool ApplyFont() const { return FApplyFont; }
    void SetApplyFont(bool Value) { FApplyFont = Value; }
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(TFont* Value) { FFont.Assign(Value); }

private:
    QString FCondition;
    TColor FColor = Graphics::clNone;
    bool FApplyFill = true;
    bool FApplyFont = false;
    TFont FFont;
};

// The lines around a memo: which sides, their width in report units and colour.
class TfrxFrame : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TfrxFrameTypes Typ READ Typ WRITE SetTyp)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)

public:
    enum TfrxFrameType { ftLeft = 0x1, ftRight = 0x2, ftTop = 0x4, ftBottom = 0x8 };
    Q_DECLARE_FLAGS(TfrxFrameTypes, TfrxFrameType)
    Q_FLAG(TfrxFrameTypes)

    TfrxFrameTypes Typ() const { return FTyp; }
    void SetTyp(TfrxFrameTypes Value) { FTyp = Value; }
    double Width() const { return FWidth; }
    void SetWidth(double Value) { FWidth = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

    TfrxPreparedFrame Prepared() const;

private:
    TfrxFrameTypes FTyp;
    double FWidth = 1.0;
    TColor FColor = Graphics::clBlack;
};

// The objects a band prints: memos, lines and pictures.
class TfrxView : public TfrxReportComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::TfrxDataset* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(TfrxShiftMode ShiftMode READ ShiftMode WRITE SetShiftMode)

public:
    enum TfrxShiftMode { smDontShift, smAlways, smWhenOverlapped };
    Q_ENUM(TfrxShiftMode)

    explicit TfrxView(TComponent* AOwner);

    TfrxDataset* DataSet() const { return FDataSet; }
    void SetDataSet(TfrxDataset* Value) { FDataSet = Value; }
    // The dataset's user name: the linked dataset's, else the one given.
    QString DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }
    void SetDataSetName(const QString& Value) { FDataSetName = Value; }
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& Value) { FDataField = Value; }
    TfrxShiftMode ShiftMode() const { return FShiftMode; }
    void SetShiftMode(TfrxShiftMode Value) { FShiftMode = Value; }

    // The object as it prints for the current rows, at its place in the band.
    virtual TfrxPreparedObject Prepare(TfrxEngine& Engine) const = 0;
    // Only text objects stretch.
    virtual bool CanStretch() const { return false; }
    virtual bool StretchesToBand() const { return false; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TfrxDataset* FDataSet = nullptr;
    QString FDataSetName;
    QString FDataField;
    TfrxShiftMode FShiftMode = smAlways;
};

// A text with [expressions]: fields, variables, system values, each in the display format.
class TfrxMemoView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings* Memo READ Memo WRITE SetMemo)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
    Q_PROPERTY(vcl::TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(THAlign HAlign READ HAlign WRITE SetHAlign)
    Q_PROPERTY(TVAlign VAlign READ VAlign WRITE SetVAlign)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool AllowHTML READ AllowHTML WRITE SetAllowHTML)
    Q_PROPERTY(bool AllowExpressions READ AllowExpressions WRITE SetAllowExpressions)
    Q_PROPERTY(TfrxStretchMode StretchMode READ StretchMode WRITE SetStretchMode)
    Q_PROPERTY(vcl::TfrxDisplayFormat* DisplayFormat READ DisplayFormat)
    Q_PROPERTY(vcl::TfrxHighlight* Highlight READ Highlight)
    Q_PROPERTY(vcl::TfrxFrame* Frame READ Frame)

public:
    enum THAlign { haLeft, haRight, haCenter, haBlock };
    Q_ENUM(THAlign)
    enum TVAlign { vaTop, vaBottom, vaCenter };
    Q_ENUM(TVAlign)
    enum TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
    Q_ENUM(TfrxStretchMode)

    explicit TfrxMemoView(TComponent* AOwner);
    ~TfrxMemoView() override;

    TStrings* Memo() const { return FMemo; }
    void SetMemo(TStrings* Value) { FMemo->Assign(Value); }
    // The lines joined by CR LF, without a break after the last.
    QString Text() const;
    void SetText(const QString& Value) { FMemo->SetText(Value); }
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(TFont* Value) { FFont.Assign(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    THAlign HAlign() const { return FHAlign; }
    void SetHAlign(THAlign Value) { FHAlign = Value; }
    TVAlign VAlign() const { return FVAlign; }
    void SetVAlign(TVAlign Value) { FVAlign = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    bool AllowHTML() const { return FAllowHTML; }
    void SetAllowHTML(bool Value) { FAllowHTML = Value; }
    bool AllowExpressions() const { return FAllowExpressions; }
    void SetAllowExpressions(bool Value) { FAllowExpressions = Value; }
    TfrxStretchMode StretchMode() const { return FStretchMode; }
    void SetStretchMode(TfrxStretchMode Value) { FStretchMode = Value; }
    TfrxDisplayFormat* DisplayFormat() const { return FDisplayFormat; }
    TfrxHighlight* Highlight() const { return FHighlight; }
    TfrxFrame* Frame() const { return FFrame; }

    TfrxPreparedObject Prepare(TfrxEngine& Engine) const override;
    bool CanStretch() const override { return FStretchMode != smDontStretch; }
    bool StretchesToBand() const override { return FStretchMode == smMaxHeight; }

private:
    const QList<TfrxTextPart>& TextParts(const QString& Text) const;

    TStringList* FMemo;
    // The last text split into its literals and expressions: the literals then print as one shared
    // copy on every page.
    mutable QString FSplitText;
    mutable QList<TfrxTextPart> FTextParts;
    TFont FFont;
    TColor FColor = Graphics::clNone;
    THAlign FHAlign = haLeft;
    TVAlign FVAlign = vaTop;
    bool FWordWrap = true;
    bool FAllowHTML = false;
    bool FAllowExpressions = true;
    TfrxStretchMode FStretchMode = smDontStretch;
    TfrxDisplayFormat* FDisplayFormat;
    TfrxHighlight* FHighlight;
    TfrxFrame* FFrame;
};

// A memo for system values: "Página: [PAGE#]", "[DATE]", "[TIME]".
class TfrxSysMemoView : public TfrxMemoView {
    Q_OBJECT
public:
    using TfrxMemoView::TfrxMemoView;
};

// A line from the object's top left corner to its bottom right one.
class TfrxLineView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(double LineWidth READ LineWidth WRITE SetLineWidth)

public:
    explicit TfrxLineView(TComponent* AOwner) : TfrxView(AOwner) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double Value) { FLineWidth = Value; }

    TfrxPreparedObject Prepare(TfrxEngine& Engine) const override;

private:
    TColor FColor = Graphics::clBlack;
    double FLineWidth = 1.0;
};

// A picture from a field of the dataset, or else from a file or Qt resource, or else its data.
class TfrxPictureView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QString FileLink READ FileLink WRITE SetFileLink)
    Q_PROPERTY(QByteArray PictureData READ PictureData WRITE SetPictureData)
    Q_PROPERTY(bool Stretched READ Stretched WRITE SetStretched)
    Q_PROPERTY(bool KeepAspectRatio READ KeepAspectRatio WRITE SetKeepAspectRatio)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)

public:
    explicit TfrxPictureView(TComponent* AOwner) : TfrxView(AOwner) {}

    QString FileLink() const { return FFileLink; }
    void SetFileLink(const QString& Value) { FFileLink = Value; }
    QByteArray PictureData() const { return FPictureData; }
    void SetPictureData(const QByteArray& Value) { FPictureData = Value; }
    bool Stretched() const { return FStretched; }
    void SetStretched(bool Value) { FStretched = Value; }
    bool KeepAspectRatio() const { return FKeepAspectRatio; }
    void SetKeepAspectRatio(bool Value) { FKeepAspectRatio = Value; }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value) { FCenter = Value; }

    TfrxPreparedObject Prepare(TfrxEngine& Engine) const override;

private:
    QString FFileLink;
    QByteArray FPictureData;
    bool FStretched = true;
    bool FKeepAspectRatio = true;
    bool FCenter = false;
};

// A template colour (blue-green-red, system colours) as a prepared colour.
TfrxColor ReportColor(TColor Color);

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TfrxFrame::TfrxFrameTypes)
