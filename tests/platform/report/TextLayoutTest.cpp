#include "platform/report/ReportFonts.h"
#include "platform/report/TextLayout.h"
#include "ReportTestSupport.h"

#include <QFontInfo>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(ReportFonts, ArialIsServedByAMetricCompatibleFont) {
    // A negative height is the character height, so -11 becomes a pixel size of 11. QFontInfo
    // tells which font was really matched, while QFont would just repeat the requested name.
    const QFont f = ReportQFont(TfrxFont{.Name = u"Arial"_s, .Height = -11});
    EXPECT_EQ(QFontInfo(f).family(), u"Liberation Sans"_s);
    EXPECT_EQ(f.pixelSize(), 11);
}

TEST(ReportFonts, PlatformHeights) {
    // At 96 dots per inch a pixel is 0.75 points: 11 * 0.75 = 8.25 and 16 * 0.75 = 12.
    EXPECT_DOUBLE_EQ(FontHeightToPoints(-11), 8.25);
    EXPECT_DOUBLE_EQ(FontHeightToPoints(-16), 12.0);
    // A positive height is the cell: the character height is smaller by the internal leading.
    const double cell = FontPixelSize(TfrxFont{.Height = 13});
    EXPECT_GT(cell, 10.5);
    EXPECT_LT(cell, 12.5);
}

TEST(RestrictedHtml, OnlyBoldIsMarkup) {
    // Starts and lengths count characters of the stripped text. In the second case the tags
    // vanish, "abc" remains, and the bold ranges are at 0 and 2.
    const struct {
        const char* html;
        const char* text;
        QList<std::pair<int, int>> bold;  // start, length
    } cases[] = {
        {"<b>101:</b>  Falta el salario", "101:  Falta el salario", {{0, 4}}},
        {"<B>a</B>b<b>c</b>", "abc", {{0, 1}, {2, 1}}},
        {"<i>x</i> & <br>", "<i>x</i> & <br>", {}},
        {"a</b>b", "a</b>b", {}},                    // a stray closing tag is text
        {"<b>a<b>b</b>c</b>d", "abcd", {{0, 3}}},    // nested pairs make one range
        {"<b>unclosed", "unclosed", {{0, 8}}},
        {"<b></b>", "", {}},
        {"&lt;b&gt;", "&lt;b&gt;", {}},              // entities are not decoded
    };
    for (const auto& c : cases) {
        const TfrxRichText r = ParseRestrictedHtml(QString::fromUtf8(c.html));
        EXPECT_EQ(r.Text, QString::fromUtf8(c.text)) << c.html;
        QList<std::pair<int, int>> bold;
        // Plain stretches must not produce a format at all, so each range found has to be bold.
        for (const auto& f : r.Formats) {
            EXPECT_EQ(f.format.fontWeight(), QFont::Bold) << c.html;
            bold.append({f.start, f.length});
        }
        EXPECT_EQ(bold, c.bold) << c.html;
    }
}

TEST(TextMeasure, HeightGrowsByWholeLines) {
    TfrxPreparedText t = TextAt(0, 0, 200, 15, u"uno"_s);
    const double one = CalcTextHeight(t);
    t.Text = u"uno\r\ndos\rtres\ncuatro"_s;
    const double four = CalcTextHeight(t);
    const double line = one - 2 * t.Style->GapY;
    EXPECT_GT(line, 11.0);  // ascent plus descent of an 11 pixel font
    EXPECT_LT(line, 14.0);
    EXPECT_NEAR(four, 2 * t.Style->GapY + 4 * line + 3 * t.Style->LineSpacing, 1e-6);

    t.Text = u"uno\r\n"_s;  // a trailing break adds no line
    EXPECT_DOUBLE_EQ(CalcTextHeight(t), one);
    t.Text.clear();
    EXPECT_DOUBLE_EQ(CalcTextHeight(t), 0.0);
}

TEST(TextMeasure, WrapsToTheWidthAndStretches) {
    TfrxPreparedText t = TextAt(0, 0, 120, 15, u"Bonificación por desempeño del segundo semestre"_s);
    const TfrxTextLayout wrapped(t);
    EXPECT_GE(wrapped.LineCount(), 3);
    for (double w = 60; w <= 400; w += 20) {  // narrower never needs less room
        TfrxPreparedText narrower = t, wider = t;
        narrower.Rect.setWidth(w);
        wider.Rect.setWidth(w + 20);
        EXPECT_GE(CalcTextHeight(narrower), CalcTextHeight(wider)) << w;
    }
    // The unwrapped width fits the text on one line again.
    t.Rect.setWidth(CalcTextWidth(t) + 0.5);
    EXPECT_EQ(TfrxTextLayout(t).LineCount(), 1);

    t.Rect.setWidth(50);
    t.Restyle([&](auto& S) { S.WordWrap = false; });
    EXPECT_EQ(TfrxTextLayout(t).LineCount(), 1);
}

TEST(TextMeasure, BoldMarkupIsMeasuredBoldAndTagsAreNot) {
    TfrxPreparedText t = TextAt(0, 0, 1000, 15, u"<b>desprendible de pago</b>"_s);
    t.Restyle([&](auto& S) { S.AllowHTML = true; });
    const double bold = CalcTextWidth(t);
    const double literal = CalcTextWidth(t, /*HTMLTags=*/false);
    t.Restyle([&](auto& S) { S.AllowHTML = false; });
    t.Text = u"desprendible de pago"_s;
    const double plain = CalcTextWidth(t);
    EXPECT_GT(bold, plain);
    EXPECT_GT(literal, bold);  // the tags themselves take room
}

// The quick answer never claims one line where the layout needs more, and sees a text that fits
// with room to spare.
TEST(TextMeasure, OneLineIsToldWithoutALayout) {
    for (const QString& text : {u"Sueldo básico"_s, u"$ 1.234.567,89"_s, u"Bonificación ﬁja por desempeño"_s, u""_s}) {
        TfrxPreparedText t = TextAt(0, 0, 1000, 15, text);
        const double natural = CalcTextWidth(t);
        for (double w = natural - 12; w <= natural + 12; w += 0.25) {
            t.Rect.setWidth(w);
            if (FitsOnOneLine(t)) {
                EXPECT_EQ(TfrxTextLayout(t).LineCount(), 1) << text.toStdString() << " in " << w;
            }
        }
        t.Rect.setWidth(natural + 2);
        EXPECT_TRUE(FitsOnOneLine(t)) << text.toStdString();
    }
    const struct {
        const char* text;
        bool html;
        bool wrap;
        bool fits;
    } cases[] = {
        {"uno\r\ndos", false, true, false},
        {"uno\ndos", false, false, false},
        {"<b>uno</b>", true, true, false},          // bold is wider: only the layout tells
        {"<b>uno</b>", false, true, true},          // tags as text
        {"una línea muy larga que no cabe", false, false, true},
    };
    for (const auto& c : cases) {
        TfrxPreparedText t = TextAt(0, 0, 200, 15, QString::fromUtf8(c.text));
        t.Restyle([&](auto& S) {
            S.AllowHTML = c.html;
            S.WordWrap = c.wrap;
        });
        if (!c.wrap)
            t.Rect.setWidth(20);
        EXPECT_EQ(FitsOnOneLine(t), c.fits) << c.text;
    }
}
