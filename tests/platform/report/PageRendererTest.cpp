#include "platform/report/PageRenderer.h"
#include "ReportTestSupport.h"

#include <QImage>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Horizontal extent of the dark pixels inside a rectangle of the image (-1, -1 when none).
std::pair<int, int> InkColumns(const QImage& Image, const QRect& Area) {
    int first = -1, last = -1;
    for (int x = Area.left(); x <= Area.right(); ++x)
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            if (qGray(Image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                // Columns are visited left to right, so last ends as the rightmost one with ink; a
                // single dark pixel settles a column.
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

TEST(PageRenderer, HorizontalAlignment) {
    const struct {
        TfrxHAlign align;
        const char* name;
        bool nearLeft, nearRight;
    } cases[] = {
        {TfrxHAlign::haLeft, "left", true, false},
        {TfrxHAlign::haRight, "right", false, true},
        {TfrxHAlign::haCenter, "centre", false, false},
    };
    for (const auto& c : cases) {
        TfrxPreparedPage page{QSizeF(300, 40), {}};
        TfrxPreparedText& t = page.Add(TextAt(0, 0, 300, 20, u"1.234,50"_s));
        t.Restyle([&](auto& S) { S.HAlign = c.align; });
        const QImage image = RenderPageImage(page, 2.0);
        const auto [first, last] = InkColumns(image, QRect(0, 0, 600, 40));
        ASSERT_GE(first, 0) << c.name;
        EXPECT_EQ(first < 20, c.nearLeft) << c.name << " " << first;
        EXPECT_EQ(last > 580, c.nearRight) << c.name << " " << last;
        if (c.align == TfrxHAlign::haCenter) {
            EXPECT_NEAR((first + last) / 2.0, 300.0, 6.0);
        }
    }
}

TEST(PageRenderer, JustifiedLinesSpanTheWidthButTheLast) {
    TfrxPreparedPage page{QSizeF(200, 80), {}};
    TfrxPreparedText& t = page.Add(TextAt(0, 0, 200, 80, u"uno dos tres cuatro cinco seis siete ocho nueve diez"_s));
    t.Restyle([&](auto& S) { S.HAlign = TfrxHAlign::haBlock; });
    const QImage image = RenderPageImage(page, 2.0);
    const auto firstLine = InkColumns(image, QRect(0, 2, 400, 24));
    EXPECT_GT(firstLine.second, 390);
    const auto lastLine = InkColumns(image, QRect(0, 32, 400, 24));  // the last line stays left
    ASSERT_GE(lastLine.first, 0);
    EXPECT_LT(lastLine.second, 350);
}

TEST(PageRenderer, ShapesFillsAndClipping) {
    TfrxPreparedPage page{QSizeF(100, 100), {}};
    page.Add(TfrxPreparedRect{QRectF(10, 10, 30, 30), frxColorNone, qRgb(0, 0, 255)});
    page.Add(TfrxPreparedLine{QPointF(0, 60), QPointF(100, 60), qRgb(255, 0, 0), 2.0f});
    TfrxPreparedText& t = page.Add(TextAt(50, 10, 40, 30, u""_s));
    t.Restyle([](auto& S) {
        S.FillColor = qRgb(233, 233, 233);
        S.Frame = TfrxPreparedFrame::All();
    });
    // Text that does not fit is clipped to its object.
    page.Add(TextAt(0, 80, 20, 15, u"WWWWWWWWWWWWWWWWWWWW"_s)).Restyle([&](auto& S) { S.WordWrap = false; });
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::green);
    page.Add(TfrxPreparedPicture{QRectF(50, 60, 40, 40), logo, true, true, true});

    const QImage image = RenderPageImage(page);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 60).red(), 255);
    EXPECT_EQ(image.pixelColor(70, 25), QColor(233, 233, 233));
    EXPECT_LT(qGray(image.pixel(50, 25)), 200);  // frame
    EXPECT_EQ(InkColumns(image, QRect(21, 82, 25, 12)).first, -1);
    // 20x10 kept in proportion inside 40x40, centred: 40x20 from y 70.
    EXPECT_EQ(image.pixelColor(70, 80), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(70, 66), QColor(Qt::white));
}
