/*
 * Draws prepared pages through QPainter, into an image or onto a paged device. RenderPageImage and
 * PaintPreparedPages only set up the target and the scale; both then hand the painter to
 * PaintPreparedPage, which works in report units. That function visits the page's objects in
 * stored order, so a later object covers an earlier one. TObjectPainter has one overload per
 * object type, and std::visit picks it.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/ReportUnits.h"
#include "platform/report/TextLayout.h"
#include "platform/rtl/Exceptions.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

bool Visible(TfrxColor Color) { return qAlpha(Color) != 0; }

// Flat caps end a stroke exactly at its end points; Qt's default square cap would lengthen it by
// half its width at each end.
QPen Pen(TfrxColor Color, double Width) {
    QPen pen(QColor::fromRgba(Color), Width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintFrame(QPainter& Painter, const QRectF& R, const TfrxPreparedFrame& Frame) {
    if (!Frame.Any())
        return;
    Painter.setPen(Pen(Frame.Color, Frame.Width));
    if (Frame.Left) Painter.drawLine(R.topLeft(), R.bottomLeft());
    if (Frame.Top) Painter.drawLine(R.topLeft(), R.topRight());
    if (Frame.Right) Painter.drawLine(R.topRight(), R.bottomRight());
    if (Frame.Bottom) Painter.drawLine(R.bottomLeft(), R.bottomRight());
}

struct TObjectPainter {
    QPainter& Painter;
    bool HTMLTags;

    void operator()(const TfrxPreparedText& T) const {
        if (Visible(T.Style->FillColor))
            Painter.fillRect(T.Rect, QColor::fromRgba(T.Style->FillColor));
        // The order is fill, text, frame, so the fill never hides the text and the frame stays on
        // top.
        TfrxTextLayout(T, HTMLTags).Draw(Painter);
        PaintFrame(Painter, T.Rect, T.Style->Frame);
    }
    void operator()(const TfrxPreparedLine& L) const {
        Painter.setPen(Pen(L.Color, L.Width));
        Painter.drawLine(L.From, L.To);
    }
    void operator()(const TfrxPreparedRect& R) const {
        Painter.setPen(Visible(R.Color) ? Pen(R.Color, R.Width) : QPen(Qt::NoPen));
        Painter.setBrush(Visible(R.FillColor) ? QBrush(QColor::fromRgba(R.FillColor)) : QBrush(Qt::NoBrush));
        Painter.drawRect(R.Rect);
        // Painter state lasts from one object to the next, so the brush is cleared here. The pen
        // is left set: lines, frames and rectangles each choose their own before drawing.
        Painter.setBrush(Qt::NoBrush);
    }
    void operator()(const TfrxPreparedPicture& P) const {
        if (P.Picture.isNull())
            return;
        // Unstretched, one picture pixel takes one report unit. Stretched with its proportions
        // kept, a 200 x 100 picture in a 100 x 100 rectangle becomes 100 x 50, and Center then
        // moves it down by 25.
        QSizeF size = P.Stretched ? P.Rect.size() : QSizeF(P.Picture.size());
        if (P.Stretched && P.KeepAspectRatio)
            size = QSizeF(P.Picture.size()).scaled(P.Rect.size(), Qt::KeepAspectRatio);
        QPointF at = P.Rect.topLeft();
        if (P.Center)
            at += QPointF((P.Rect.width() - size.width()) / 2, (P.Rect.height() - size.height()) / 2);
        // A picture larger than its rectangle is cut at the edges; save and restore keep that clip
        // from the objects that follow.
        Painter.save();
        Painter.setClipRect(P.Rect, Qt::IntersectClip);
        Painter.drawImage(QRectF(at, size), P.Picture);
        Painter.restore();
    }
};

QPageLayout PageLayoutOf(const TfrxPreparedPage& Page) {
    const QSizeF mm(UnitsToMm(Page.Size.width()), UnitsToMm(Page.Size.height()));
    const bool landscape = mm.width() > mm.height();
    // The size is given upright and the orientation turns it: 297 x 210 mm becomes a 210 x 297
    // size marked Landscape. Passing the wide size with Landscape would turn it upright.
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

void PaintPreparedPage(QPainter& Painter, const TfrxPreparedPage& Page, bool HTMLTags) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.setClipRect(QRectF(QPointF(), Page.Size), Qt::IntersectClip);
    const TObjectPainter paint{Painter, HTMLTags};
    for (const auto& object : Page.Objects)
        std::visit(paint, object);
    Painter.restore();
}

QImage RenderPageImage(const TfrxPreparedPage& Page, double Scale) {
    QImage image((Page.Size * Scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(Scale, Scale);
    PaintPreparedPage(painter, Page);
    return image;
}

void PaintPreparedPages(QPagedPaintDevice& Device, const TfrxPreparedPages& Pages, bool HTMLTags,
                        const TfrxPageProgress& Progress) {
    if (Pages.Count() == 0)
        throw Exception(u"El reporte no tiene páginas."_s);
    // The layout is set before begin, which opens the first page; later pages likewise set theirs
    // before newPage, so that it applies to the page being opened.
    Device.setPageLayout(PageLayoutOf(Pages.Page(0)));
    QPainter painter;
    if (!painter.begin(&Device))
        throw Exception(u"No se pudo iniciar la salida del reporte."_s);
    for (int i = 0; i < Pages.Count(); ++i) {
        const TfrxPreparedPage& page = Pages.Page(i);
        if (i > 0) {
            Device.setPageLayout(PageLayoutOf(page));
            Device.newPage();
        }
        // Without save and restore each page's scale would multiply the one before. The two axes
        // are scaled apart because a device's resolutions may differ.
        painter.save();
        painter.scale(Device.logicalDpiX() / fr1in, Device.logicalDpiY() / fr1in);
        PaintPreparedPage(painter, page, HTMLTags);
        painter.restore();
        if (Progress)
            Progress(i + 1, Pages.Count());
    }
    painter.end();
}

}  // namespace vcl
