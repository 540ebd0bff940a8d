#pragma once
#include "platform/report/ReportFonts.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

namespace vcl {

// Prepared pages: what a report looks like once the engine has placed every object. Positions
// and sizes are absolute on the page, in report units (ReportUnits.h).

enum class TfrxHAlign { haLeft, haRight, haCenter, haBlock };
enum class TfrxVAlign { vaTop, vaBottom, vaCenter };

struct TfrxFrame {
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    QColor Color = Qt::black;
    double Width = 1.0;

    bool Any() const { return Left || Top || Right || Bottom; }
    static TfrxFrame All() { return {true, true, true, true}; }
};

struct TfrxPreparedText {
    QRectF Rect;
    QString Text;  // lines end at CR, LF or CR LF
    TfrxFont Font;
    QColor Color = Qt::black;
    QColor FillColor;  // invalid: transparent
    TfrxFrame Frame;
    TfrxHAlign HAlign = TfrxHAlign::haLeft;
    TfrxVAlign VAlign = TfrxVAlign::vaTop;
    bool WordWrap = true;
    bool AllowHTML = false;  // honours <b>...</b> only; any other tag prints as it stands
    double GapX = 1.0;       // inner padding, left and right
    double GapY = 1.0;       // inner padding, top and bottom
    double LineSpacing = 2.0;
};

struct TfrxPreparedLine {
    QPointF From;
    QPointF To;
    QColor Color = Qt::black;
    double Width = 1.0;
};

struct TfrxPreparedRect {
    QRectF Rect;
    QColor Color = Qt::black;  // invalid: no outline
    QColor FillColor;          // invalid: transparent
    double Width = 1.0;
};

struct TfrxPreparedPicture {
    QRectF Rect;
    QImage Picture;
    bool Stretched = true;  // scale to the rectangle, else natural size at 96 dpi
    bool KeepAspectRatio = true;
    bool Center = false;
};

using TfrxPreparedObject = std::variant<TfrxPreparedText, TfrxPreparedLine, TfrxPreparedRect, TfrxPreparedPicture>;

struct TfrxPreparedPage {
    QSizeF Size;  // report units
    std::vector<TfrxPreparedObject> Objects;

    template <class T>
    T& Add(T Object) {
        return std::get<T>(Objects.emplace_back(std::move(Object)));
    }
};

// A place where a text was found: page, object and the object's rectangle.
struct TfrxFoundText {
    int Page = -1;
    int Object = -1;
    QRectF Rect;
    bool Found() const { return Page >= 0; }
};

class TfrxPreparedPages {
public:
    TfrxPreparedPage& AddPage(QSizeF Size);
    void Clear() { FPages.clear(); }

    int Count() const { return static_cast<int>(FPages.size()); }
    TfrxPreparedPage& Page(int Index);
    const TfrxPreparedPage& Page(int Index) const;

    // The first text object after (Page, Object), in page and placing order, whose visible text
    // holds Text, ignoring case; wraps around to the start once.
    TfrxFoundText Find(const QString& Text, TfrxFoundText After = {}) const;

private:
    std::vector<TfrxPreparedPage> FPages;
};

}  // namespace vcl
