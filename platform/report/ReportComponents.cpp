/*
 * Keeps the tree of template objects and turns its memos, lines and pictures into prepared objects
 * for the pages. The parent links built by SetParent carry the searches: Report climbs them,
 * FindObject descends. When a view is prepared, it reads its own properties, asks the engine for
 * field values and expressions, and returns a result that holds finished text, colours and
 * geometry. Memos also pass values through a display format and may have their style changed by a
 * highlight condition.
 */
#include "platform/report/ReportComponents.h"

#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vcl {

TfrxComponent::TfrxComponent(TComponent* AOwner) : TComponent(AOwner) {}

TfrxComponent::~TfrxComponent() {
    Destroying();
    // Each child's destructor calls SetParent(nullptr), which takes it out of FObjects; that is
    // what makes this loop end.
    while (!FObjects.isEmpty())
        delete FObjects.last();
    SetParent(nullptr);
}

void TfrxComponent::SetParent(TfrxComponent* Value) {
    if (Value == FParent)
        return;
    // Refuses a parent that is this object or lies below it, since a cycle would keep Report and
    // FindObject from ending. The check comes before any change, so a refused move leaves the tree
    // as it was.
    for (TfrxComponent* p = Value; p; p = p->FParent)
        if (p == this)
            throw EComponentError(u"%1 cannot hold itself"_s.arg(Name()));
    if (FParent)
        FParent->FObjects.removeOne(this);
    FParent = Value;
    if (FParent)
        FParent->FObjects.append(this);
}

TfrxReport* TfrxComponent::Report() const {
    for (const TfrxComponent* c = this; c; c = c->FParent)
        if (auto* report = qobject_cast<TfrxReport*>(const_cast<TfrxComponent*>(c)))
            return report;
    return nullptr;
}

// Searches depth first, ignoring case, and answers the first match: a child's whole subtree is
// searched before its next sibling. The object itself is not tested.
TfrxComponent* TfrxComponent::FindObject(const QString& AName) const {
    for (TfrxComponent* c : FObjects) {
        if (c->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return c;
        if (TfrxComponent* found = c->FindObject(AName))
            return found;
    }
    return nullptr;
}

// A parent of another kind is ignored and the current one stays.
void TfrxComponent::SetParentComponent(TComponent* Value) {
    if (auto* parent = qobject_cast<TfrxComponent*>(Value))
        SetParent(parent);
}

QList<TComponent*> TfrxComponent::GetChildren(TComponent* Root) const {
    QList<TComponent*> children = TComponent::GetChildren(Root);
    for (TfrxComponent* c : FObjects)
        children.append(c);
    return children;
}

TfrxReportComponent::TfrxReportComponent(TComponent* AOwner) : TfrxComponent(AOwner) {
    RegisterEvent(u"OnBeforePrint"_s, OnBeforePrint);
}

namespace {

// Dates and booleans do not count as numbers, so a numeric format leaves them to VarToStr.
bool IsNumber(const Variant& V) {
    switch (V.VarType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: case varUInt64:
        return true;
    default:
        return false;
    }
}

}  // namespace

// A format applies just when the value's type fits its kind; a Null under a numeric format, for
// instance, goes to VarToStr instead of being formatted as a number.
QString TfrxDisplayFormat::Format(const Variant& Value) const {
    if (FKind == fkNumeric && IsNumber(Value))
        return FormatNumber(FFormatStr, Value.AsDouble());
    if (FKind == fkDateTime && Value.VarType() == varDate)
        return FormatDate(FFormatStr, Value.AsDate());
    if (FKind == fkBoolean && Value.VarType() == varBoolean) {
        // "False,True" or "No;Sí": the texts for false and for true.
        const QStringList texts = FFormatStr.split(QRegularExpression(u"[,;]"_s));
        // With "No;Sí", true picks index 1, "Sí", and false "No". A format that does not split
        // into exactly two texts falls back to VarToStr.
        if (texts.size() == 2)
            return texts[Value.AsBoolean() ? 1 : 0];
    }
    return VarToStr(Value);
}

TfrxView::TfrxView(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

void TfrxView::Notification(TComponent* AComponent, TOperation Operation) {
    TfrxReportComponent::Notification(AComponent, Operation);
    // Forgets the dataset as it is removed, so later preparing does not reach for a destroyed
    // component.
    if (Operation == opRemove && AComponent == FDataSet)
        FDataSet = nullptr;
}

TfrxHighlight::TfrxHighlight() { FFont.SetName(u"Arial"_s); }

TfrxPreparedFrame TfrxFrame::Prepared() const {
    return TfrxPreparedFrame{FTyp.testFlag(ftLeft), FTyp.testFlag(ftTop), FTyp.testFlag(ftRight), FTyp.testFlag(ftBottom),
                             ReportColor(FColor), float(FWidth)};
}

TfrxMemoView::TfrxMemoView(TComponent* AOwner)
    : TfrxView(AOwner), FMemo(new TStringList(this)), FDisplayFormat(new TfrxDisplayFormat), FHighlight(new TfrxHighlight),
      FFrame(new TfrxFrame) {
    FFont.SetName(u"Arial"_s);
    // Makes the memo the Qt parent of these helpers, so they are deleted with it.
    FDisplayFormat->setParent(this);
    FHighlight->setParent(this);
    FFrame->setParent(this);
}

TfrxMemoView::~TfrxMemoView() = default;

// Drops the one line break that ends the list's text: "A\r\nB\r\n" becomes "A\r\nB". Left in, it
// would reach the prepared text as an extra line end.
QString TfrxMemoView::Text() const {
    QString text = FMemo->Text();
    if (text.endsWith(u"\r\n"_s))
        text.chop(2);
    return text;
}

namespace {

TfrxHAlign PreparedAlign(TfrxMemoView::THAlign Align) {
    switch (Align) {
    case TfrxMemoView::haRight: return TfrxHAlign::haRight;
    case TfrxMemoView::haCenter: return TfrxHAlign::haCenter;
    case TfrxMemoView::haBlock: return TfrxHAlign::haBlock;
    case TfrxMemoView::haLeft: break;
    }
    return TfrxHAlign::haLeft;
}

// Serves both the memo's own font and the highlight's, so a highlight that applies its font
// replaces the text colour as well.
void SetPreparedFont(TfrxTextStyle& Style, const TFont& Font) {
    Style.Font = TfrxFont{Font.Name(), Font.Height(), Font.Style().testFlag(fsBold), Font.Style().testFlag(fsItalic)};
    Style.Color = ReportColor(Font.Color());
}

TfrxVAlign PreparedAlign(TfrxMemoView::TVAlign Align) {
    switch (Align) {
    case TfrxMemoView::vaBottom: return TfrxVAlign::vaBottom;
    case TfrxMemoView::vaCenter: return TfrxVAlign::vaCenter;
    case TfrxMemoView::vaTop: break;
    }
    return TfrxVAlign::vaTop;
}

}  // namespace

// Keeps the split of the last text, as a memo is prepared again for band after band with the same
// template text. The returned reference shows new contents once another text is split.
const QList<TfrxTextPart>& TfrxMemoView::TextParts(const QString& Text) const {
    if (Text != FSplitText) {
        FTextParts = SplitTextExpressions(Text);
        FSplitText = Text;
    }
    return FTextParts;
}

TfrxPreparedObject TfrxMemoView::Prepare(TfrxEngine& Engine) const {
    TfrxPreparedText t;
    t.Rect = QRectF(Left(), Top(), Width(), Height());
    // A data field wins over the memo's text, which is then not printed. Dataset Clients and field
    // Name give the expression "Clients"."Name", quotes included, so names with blanks stay whole.
    if (!DataField().isEmpty()) {
        t.Text = Engine.ExpressionText(u"\"%1\".\"%2\""_s.arg(DataSetName(), DataField()), *FDisplayFormat);
    } else if (FAllowExpressions) {
        // Literal parts are copied and expression parts evaluated, each formatted separately:
        // "Total: [x]" keeps "Total: " and formats just the value of x.
        for (const TfrxTextPart& part : TextParts(Text()))
            t.Text += part.Expression ? Engine.ExpressionText(part.Text, *FDisplayFormat) : part.Text;
    } else {
        t.Text = Text();
    }
    TfrxTextStyle style;
    SetPreparedFont(style, FFont);
    style.FillColor = ReportColor(FColor);
    style.Frame = FFrame->Prepared();
    // Runs after the base style is filled in, because it overwrites parts of it. Fill and font
    // apply independently; frame and alignment stay the memo's own.
    if (!FHighlight->Condition().isEmpty() && Engine.Calc(FHighlight->Condition()).AsBoolean()) {
        if (FHighlight->ApplyFill())
            style.FillColor = ReportColor(FHighlight->Color());
        if (FHighlight->ApplyFont())
            SetPreparedFont(style, *FHighlight->Font());
    }
    style.HAlign = PreparedAlign(FHAlign);
    style.VAlign = PreparedAlign(FVAlign);
    style.WordWrap = FWordWrap;
    style.AllowHTML = FAllowHTML;
    t.Style = style;
    return t;
}

// Width and Height are offsets to the end point: Left 10, Top 20, Width 100, Height 0 draws from
// (10, 20) to (110, 20).
TfrxPreparedObject TfrxLineView::Prepare(TfrxEngine&) const {
    return TfrxPreparedLine{QPointF(Left(), Top()), QPointF(Left() + Width(), Top() + Height()), ReportColor(FColor),
                            float(FLineWidth)};
}

TfrxPreparedObject TfrxPictureView::Prepare(TfrxEngine& Engine) const {
    TfrxPreparedPicture p;
    p.Rect = QRectF(Left(), Top(), Width(), Height());
    p.Stretched = FStretched;
    p.KeepAspectRatio = FKeepAspectRatio;
    p.Center = FCenter;
    // The stored picture is the fallback: a data field replaces it, and a file link does so when
    // there is no data field. The file is read anew at each call.
    QByteArray data = FPictureData;
    if (!DataField().isEmpty()) {
        data = Engine.BlobValue(DataSetName(), DataField());
    } else if (!FFileLink.isEmpty()) {
        QFile file(FFileLink);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(u"No se encuentra la imagen \"%1\" de %2."_s.arg(FFileLink, Name()));
        data = file.readAll();
    }
    // Empty data, as from a blank field, gives an empty picture without an error; data that cannot
    // be decoded stops the preparing.
    if (!data.isEmpty() && !p.Picture.loadFromData(data))
        throw Exception(u"La imagen de %1 no se puede leer."_s.arg(Name()));
    return p;
}

TfrxColor ReportColor(TColor Color) {
    switch (Color) {
    case Graphics::clNone:
    case Graphics::clDefault: return frxColorNone;
    case Graphics::clWindowText: return frxColorBlack;  // paper, not the screen's palette
    case Graphics::clWindow: return 0xffffffff;
    default: break;
    }
    const quint32 value = quint32(Color);
    // A high byte of FF marks a system colour, whose low bytes are an index and not RGB, so it has
    // to be looked up.
    if ((value & 0xFF000000u) == 0xFF000000u)
        return ColorToQColor(Color).rgba();
    // TColor keeps red in the lowest byte, the reverse of QRgb: 0x00FF8000 becomes red 0, green
    // 128, blue 255, fully opaque.
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace vcl
