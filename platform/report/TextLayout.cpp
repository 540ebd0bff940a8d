/*
 * Breaks a text object into lines with one QTextLayout, which measuring, drawing and splitting
 * share, so the height computed for stretching is the height painted. The constructor normalises
 * breaks, strips bold markup when it is interpreted, and lays out the lines; the other methods
 * read that finished result. Splitting goes the opposite way, from laid-out text back to markup,
 * so that both halves can be laid out again on their own.
 */
#include "platform/report/TextLayout.h"

#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextCharFormat>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// CR LF, CR and LF become line separators; trailing breaks add no empty line.
QString NormalizeBreaks(const QString& Text) {
    QString s = Text;
    // The pair goes first: replacing CR and LF singly would turn one CR LF into two separators and
    // show an extra empty line.
    s.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    s.replace(u'\r', QChar::LineSeparator);
    s.replace(u'\n', QChar::LineSeparator);
    while (s.endsWith(QChar::LineSeparator))
        s.chop(1);
    return s;
}

bool TagAt(const QString& Html, qsizetype At, QStringView Tag) {
    return QStringView(Html).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) == 0;
}

Qt::Alignment ToQt(TfrxHAlign Align) {
    switch (Align) {
    case TfrxHAlign::haRight: return Qt::AlignRight;
    case TfrxHAlign::haCenter: return Qt::AlignHCenter;
    case TfrxHAlign::haBlock: return Qt::AlignJustify;
    case TfrxHAlign::haLeft: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

// Nested tags are counted and only the outermost pair makes a range: "a<b>b<b>c</b>d</b>e" gives
// the text "abcde" with one range, start 1 and length 3. Range positions count in the stripped
// text, not in Html.
TfrxRichText ParseRestrictedHtml(const QString& Html) {
    TfrxRichText r;
    r.Text.reserve(Html.size());
    int depth = 0;
    qsizetype boldStart = 0;
    auto closeRange = [&] {
        // An empty pair such as "<b></b>" leaves no range.
        if (r.Text.size() > boldStart) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            r.Formats.append({static_cast<int>(boldStart), static_cast<int>(r.Text.size() - boldStart), bold});
        }
    };
    for (qsizetype i = 0; i < Html.size();) {
        if (TagAt(Html, i, u"<b>")) {
            if (depth++ == 0)
                boldStart = r.Text.size();
            i += 3;
        } else if (depth > 0 && TagAt(Html, i, u"</b>")) {
            if (--depth == 0)
                closeRange();
            i += 4;
        } else {
            r.Text.append(Html[i++]);
        }
    }
    // A <b> that is never closed stays bold to the end of the text.
    if (depth > 0)
        closeRange();
    return r;
}

QString VisibleText(const TfrxPreparedText& Text, bool HTMLTags) {
    return Text.Style->AllowHTML && HTMLTags ? ParseRestrictedHtml(Text.Text).Text : Text.Text;
}

// FText is kept by reference and Draw reads its rectangle and style again, so the text object must
// outlive the layout.
TfrxTextLayout::TfrxTextLayout(const TfrxPreparedText& Text, bool HTMLTags) : FText(Text) {
    const QString text = NormalizeBreaks(Text.Text);
    // Breaks are normalised before parsing so that the bold ranges index the very string given to
    // the layout; shortening a CR LF afterwards would shift them.
    FRich = Text.Style->AllowHTML && HTMLTags ? ParseRestrictedHtml(text) : TfrxRichText{text, {}};
    const TfrxRichText& rich = FRich;
    FLayout = std::make_unique<QTextLayout>(rich.Text, ReportQFont(Text.Style->Font));
    QTextOption option(ToQt(Text.Style->HAlign));
    option.setWrapMode(Text.Style->WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    FLayout->setTextOption(option);
    FLayout->setFormats(rich.Formats);
    FLayout->setCacheEnabled(true);

    const double width = qMax(0.0, Text.Rect.width() - 2 * Text.Style->GapX);
    FLayout->beginLayout();
    for (QTextLine line = FLayout->createLine(); line.isValid(); line = FLayout->createLine()) {
        line.setLineWidth(width);
        // Spacing goes between lines, not before the first: three lines of height 12 with spacing
        // 2 start at 0, 14 and 28, and FHeight ends at 40.
        if (FHeight > 0)
            FHeight += Text.Style->LineSpacing;
        line.setPosition(QPointF(0, FHeight));
        FHeight += line.height();
    }
    FLayout->endLayout();
    // QTextLayout creates one line even for an empty text; the zero height is what lets callers
    // tell it apart.
    if (rich.Text.isEmpty())
        FHeight = 0;
}

TfrxTextLayout::~TfrxTextLayout() = default;

int TfrxTextLayout::LineCount() const { return FLayout->lineCount(); }

double TfrxTextLayout::TextHeight() const { return FHeight; }

double TfrxTextLayout::TextWidth() const {
    double w = 0;
    for (int i = 0; i < FLayout->lineCount(); ++i)
        w = qMax(w, FLayout->lineAt(i).naturalTextWidth());
    return w;
}

int TfrxTextLayout::LinesFitting(double Height) const {
    int n = 0;
    // Lines ending at 12, 26 and 40 give 2 for a Height of 30. The 0.01 keeps a rounding error
    // from rejecting a line that fits exactly.
    while (n < FLayout->lineCount() && FLayout->lineAt(n).rect().bottom() <= Height + 0.01)
        ++n;
    return n;
}

void TfrxTextLayout::Draw(QPainter& Painter) const {
    const QRectF r = FText.Rect;
    double top = r.top() + FText.Style->GapY;
    // Centring ignores GapY. A text taller than its rectangle overflows equally above and below
    // when centred, and upwards when aligned to the bottom.
    switch (FText.Style->VAlign) {
    case TfrxVAlign::vaCenter: top = r.top() + (r.height() - FHeight) / 2; break;
    case TfrxVAlign::vaBottom: top = r.bottom() - FText.Style->GapY - FHeight; break;
    case TfrxVAlign::vaTop: break;
    }
    Painter.setPen(QColor::fromRgba(FText.Style->Color));
    const QPointF at(r.left() + FText.Style->GapX, top);
    // Clipping costs a state save per text: only a text that overflows its rectangle pays it.
    constexpr double slack = 0.01;
    const bool fits = top >= r.top() - slack && top + FHeight <= r.bottom() + slack
                      && TextWidth() <= r.width() - 2 * FText.Style->GapX + slack;
    if (fits) {
        FLayout->draw(&Painter, at);
        return;
    }
    Painter.save();
    // Intersecting keeps a clip the caller has already set on the painter.
    Painter.setClipRect(r, Qt::IntersectClip);
    FLayout->draw(&Painter, at);
    Painter.restore();
}

bool FitsOnOneLine(const TfrxPreparedText& Text, bool HTMLTags) {
    // Even a trailing break, which the layout would drop, answers false here: false does not mean
    // the text needs several lines.
    if ((Text.Style->AllowHTML && HTMLTags && Text.Text.contains(u'<')) || Text.Text.contains(u'\r') || Text.Text.contains(u'\n'))
        return false;
    if (!Text.Style->WordWrap)
        return true;
    thread_local QHash<TfrxFont, QRawFont> fonts;
    auto font = fonts.constFind(Text.Style->Font);
    if (font == fonts.cend())
        font = fonts.insert(Text.Style->Font, QRawFont::fromFont(ReportQFont(Text.Style->Font)));
    if (!font->isValid())
        return false;
    const QList<quint32> glyphs = font->glyphIndexesForString(Text.Text);
    if (glyphs.contains(0))
        return false;  // drawn with a fallback font of other widths
    // Shaping without kerning only narrows a text (ligatures): the sum of the advances is an upper bound.
    double width = 0;
    for (const QPointF& advance : font->advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        width += advance.x();
    return width <= Text.Rect.width() - 2 * Text.Style->GapX;
}

double CalcTextHeight(const TfrxPreparedText& Text, bool HTMLTags) {
    const TfrxTextLayout layout(Text, HTMLTags);
    return layout.LineCount() == 0 || layout.TextHeight() == 0 ? 0.0 : layout.TextHeight() + 2 * Text.Style->GapY;
}

namespace {

// A piece of a laid-out rich text back as the object's text: bold ranges as <b> markup.
QString TextPiece(const TfrxRichText& Rich, qsizetype From, qsizetype To, bool Html) {
    if (!Html)
        return Rich.Text.mid(From, To - From);
    QString s;
    qsizetype at = From;
    for (const auto& f : Rich.Formats) {
        // The range is clipped to the piece: "abcdef" with bold on "bcde", cut at 3, becomes
        // "a<b>bc</b>" and "<b>de</b>f". Formats must be in ascending order without overlaps, as
        // ParseRestrictedHtml appends them.
        const qsizetype start = qMax<qsizetype>(f.start, From), end = qMin<qsizetype>(f.start + f.length, To);
        if (start >= end)
            continue;
        s += Rich.Text.mid(at, start - at) + u"<b>"_s + Rich.Text.mid(start, end - start) + u"</b>"_s;
        at = end;
    }
    return s + Rich.Text.mid(at, To - at);
}

}  // namespace

std::pair<TfrxPreparedText, TfrxPreparedText> SplitText(const TfrxPreparedText& Text, double Height, bool HTMLTags) {
    const TfrxTextLayout layout(Text, HTMLTags);
    // Height includes the gaps above and below, while LinesFitting counts text only.
    const int fit = layout.LinesFitting(Height - 2 * Text.Style->GapY);
    // The cut is the start of the first line that does not fit, or the end of the text when all
    // lines do.
    const qsizetype cut = fit < layout.LineCount() ? layout.FLayout->lineAt(fit).textStart() : layout.FRich.Text.size();
    const bool html = Text.Style->AllowHTML && HTMLTags;
    std::pair<TfrxPreparedText, TfrxPreparedText> parts{Text, Text};
    auto& [first, second] = parts;
    first.Text = fit == 0 ? QString() : TextPiece(layout.FRich, 0, cut, html);
    first.Rect.setHeight(Height);
    second.Text = TextPiece(layout.FRich, cut, layout.FRich.Text.size(), html);
    second.Rect.moveTop(Text.Rect.top() + Height);
    second.Rect.setHeight(qMax(0.0, Text.Rect.height() - Height));
    // The second part may grow beyond what is left of the rectangle: 100 split at 60 leaves 40,
    // but a rest that needs 45 gets 45. Its text must be set before this measurement.
    second.Rect.setHeight(qMax(second.Rect.height(), CalcTextHeight(second, HTMLTags)));
    return parts;
}

double CalcTextWidth(const TfrxPreparedText& Text, bool HTMLTags) {
    TfrxPreparedText unwrapped = Text;
    // Without wrapping, lines end only at explicit breaks, so the widest one is independent of the
    // rectangle's width.
    unwrapped.Restyle([](TfrxTextStyle& S) { S.WordWrap = false; });
    const TfrxTextLayout layout(unwrapped, HTMLTags);
    return layout.TextHeight() == 0 ? 0.0 : layout.TextWidth() + 2 * Text.Style->GapX;
}

}  // namespace vcl
