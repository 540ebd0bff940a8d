#pragma once
#include "platform/report/PreparedPages.h"

#include <QTextLayout>

#include <memory>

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
    void Draw(QPainter& Painter) const;

private:
    const TfrxPreparedText& FText;
    std::unique_ptr<QTextLayout> FLayout;
    double FHeight = 0.0;
};

// The height the object needs to show its whole text in its width (gaps included), for
// stretching; 0 for an empty text.
double CalcTextHeight(const TfrxPreparedText& Text, bool HTMLTags = true);
// The width the object needs to show its longest line unwrapped (gaps included).
double CalcTextWidth(const TfrxPreparedText& Text, bool HTMLTags = true);

}  // namespace vcl
