#pragma once
#include "platform/report/ReportFonts.h"

#include <QRgb>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <deque>
#include <variant>
#include <vector>

namespace vcl {

// Prepared pages: what a report looks like once the engine has placed every object. Positions
// and sizes are absolute on the page, in report units (ReportUnits.h).

// Objects are kept small: a report of thousands of pages holds millions of them.

// Colours as ARGB; a zero alpha is no colour (a transparent fill, no outline).
using TfrxColor = QRgb;
inline constexpr TfrxColor frxColorNone = 0;
inline constexpr TfrxColor frxColorBlack = 0xff000000;

enum class TfrxHAlign : quint8 { haLeft, haRight, haCenter, haBlock };
enum class TfrxVAlign : quint8 { vaTop, vaBottom, vaCenter };

struct TfrxPreparedFrame {
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    TfrxColor Color = frxColorBlack;
    float Width = 1.0f;

    bool Any() const { return Left || Top || Right || Bottom; }
    static TfrxPreparedFrame All() { return {true, true, true, true}; }
    friend bool operator==(const TfrxPreparedFrame&, const TfrxPreparedFrame&) = default;
};

// A rectangle in single precision, as texts and pictures keep theirs: positions on a page stay
// within a ten-thousandth of a unit in half the room.
class TfrxObjectRect {
public:
    TfrxObjectRect() = default;
    TfrxObjectRect(const QRectF& R)
        : FLeft(float(R.left())), FTop(float(R.top())), FWidth(float(R.width())), FHeight(float(R.height())) {}
    operator QRectF() const { return QRectF(left(), top(), width(), height()); }

    double left() const { return FLeft; }
    double top() const { return FTop; }
    double width() const { return FWidth; }
    double height() const { return FHeight; }
    double right() const { return left() + width(); }
    double bottom() const { return top() + height(); }
    QPointF topLeft() const { return {left(), top()}; }
    QSizeF size() const { return {width(), height()}; }
    QRectF adjusted(double Left, double Top, double Right, double Bottom) const {
        return QRectF(*this).adjusted(Left, Top, Right, Bottom);
    }

    void translate(double Dx, double Dy) { *this = QRectF(*this).translated(Dx, Dy); }
    void moveTop(double Top) { FTop = float(Top); }
    void setWidth(double Width) { FWidth = float(Width); }
    void setHeight(double Height) { FHeight = float(Height); }
    void setBottom(double Bottom) { setHeight(Bottom - top()); }

    friend bool operator==(const TfrxObjectRect&, const TfrxObjectRect&) = default;

private:
    float FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
};

// How a text object looks: everything but its place and its text.
struct TfrxTextStyle {
    TfrxFont Font;
    TfrxColor Color = frxColorBlack;
    TfrxColor FillColor = frxColorNone;
    TfrxPreparedFrame Frame;
    TfrxHAlign HAlign = TfrxHAlign::haLeft;
    TfrxVAlign VAlign = TfrxVAlign::vaTop;
    bool WordWrap = true;
    bool AllowHTML = false;  // honours <b>...</b> only; any other tag prints as it stands
    float GapX = 1.0f;       // inner padding, left and right
    float GapY = 1.0f;       // inner padding, top and bottom
    float LineSpacing = 2.0f;

    friend bool operator==(const TfrxTextStyle&, const TfrxTextStyle&) = default;
};

// A style kept once for every text that shows it: the distinct styles live in one table for the
// life of the process (reports have few), and a text holds a pointer to its entry.
class TfrxSharedStyle {
public:
    TfrxSharedStyle();  // the default style
    TfrxSharedStyle(const TfrxTextStyle& Style);

    const TfrxTextStyle& operator*() const { return *FStyle; }
    const TfrxTextStyle* operator->() const { return FStyle; }

private:
    const TfrxTextStyle* FStyle;
};

struct TfrxPreparedText {
    TfrxObjectRect Rect;
    QString Text;  // lines end at CR, LF or CR LF
    TfrxSharedStyle Style;

    // Changes the style of this text alone.
    template <class F>
    TfrxPreparedText& Restyle(F Change) {
        TfrxTextStyle style = *Style;
        Change(style);
        Style = style;
        return *this;
    }
};

struct TfrxPreparedLine {
    QPointF From;
    QPointF To;
    TfrxColor Color = frxColorBlack;
    float Width = 1.0f;
};

struct TfrxPreparedRect {
    QRectF Rect;
    TfrxColor Color = frxColorBlack;  // the outline
    TfrxColor FillColor = frxColorNone;
    float Width = 1.0f;
};

struct TfrxPreparedPicture {
    TfrxObjectRect Rect;
    QImage Picture;
    bool Stretched = true;  // scale to the rectangle, else natural size at 96 dpi
    bool KeepAspectRatio = true;
    bool Center = false;
};

using TfrxPreparedObject = std::variant<TfrxPreparedText, TfrxPreparedLine, TfrxPreparedRect, TfrxPreparedPicture>;

struct TfrxPreparedPage {
    QSizeF Size;  // report units
    std::vector<TfrxPreparedObject> Objects;

    // The reference lasts until the next Add on this page.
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
    // Pages stay where they are: a reference lasts as long as the page.
    TfrxPreparedPage& AddPage(QSizeF Size);
    void Clear() { FPages.clear(); }

    int Count() const { return static_cast<int>(FPages.size()); }
    TfrxPreparedPage& Page(int Index);
    const TfrxPreparedPage& Page(int Index) const;

    // The first text object after (Page, Object), in page and placing order, whose visible text
    // holds Text, ignoring case; wraps around to the start once.
    TfrxFoundText Find(const QString& Text, TfrxFoundText After = {}) const;

private:
    std::deque<TfrxPreparedPage> FPages;
};

}  // namespace vcl
