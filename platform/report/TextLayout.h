#pragma once
#include "platform/report/PreparedPages.h"

#include <QTextLayout>

#include <memory>
#include <utility>

class QPainter;

namespace vcl {

// The visible text of a restricted HTML text and its bold ranges. Only <b> and </b> (either
// case) are markup; every other tag, entity or stray </b> stays as literal text.
struct TfrxRichText {
    QString Text;
    QList<QTextLayout::FormatRange> Formats;
};
TfrxRichText ParseRestrictedHtml(const QString& Html);

// The text a reader sees in a text object (HTML markup dropped when it is interpreted).
QString VisibleText(const TfrxPreparedText& Text, bool HTMLTags = true);

// Lays out a text object in its rectangle's width, the same way for measuring and drawing.
class TfrxTextLayout {
public:
    explicit TfrxTextLayout(const TfrxPreparedText& Text, bool HTMLTags = true);
    ~TfrxTextLayout();

    int LineCount() const;
    double TextHeight() const;  // lines and line spacing, without the gaps
    double TextWidth() const;   // the widest line, without the gaps
    // How many whole lines fit in Height of text (gaps excluded).
    int LinesFitting(double Height) const;
    void Draw(QPainter& Painter) const;

private:
    friend std::pair<TfrxPreparedText, TfrxPreparedText> SplitText(const TfrxPreparedText&, double, bool);

    const TfrxPreparedText& FText;
    TfrxRichText FRich;
    std::unique_ptr<QTextLayout> FLayout;
    double FHeight = 0.0;
};

// Whether the text shows on one line in its width, told without laying it out; false when
// that cannot be told cheaply.
bool FitsOnOneLine(const TfrxPreparedText& Text, bool HTMLTags = true);
// The height the object needs to show its whole text in its width (gaps included), for
// stretching; 0 for an empty text.
double CalcTextHeight(const TfrxPreparedText& Text, bool HTMLTags = true);
// Splits a text object after the lines that fit in Height (gaps included): the first part keeps
// them in a rectangle of that height, the second the rest, just below. The first part is
// empty when not one line fits.
std::pair<TfrxPreparedText, TfrxPreparedText> SplitText(const TfrxPreparedText& Text, double Height,
                                                        bool HTMLTags = true);
// The width the object needs to show its longest line unwrapped (gaps included).
double CalcTextWidth(const TfrxPreparedText& Text, bool HTMLTags = true);

}  // namespace vcl
