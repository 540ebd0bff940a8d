#pragma once
#include "platform/report/PreparedPages.h"

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace vcl {

// Paints a prepared page; the painter's coordinates are report units (scale it beforehand).
// HTMLTags false prints markup of HTML texts as literal text.
void PaintPreparedPage(QPainter& Painter, const TfrxPreparedPage& Page, bool HTMLTags = true);

// The page as an image at Scale device pixels per report unit, on white.
QImage RenderPageImage(const TfrxPreparedPage& Page, double Scale = 1.0);

// Paints every page onto a paged device (PDF writer, printer), one device page per prepared page
// with its own size and no margins. Progress, when given, hears each page as it is done.
using TfrxPageProgress = std::function<void(int Done, int Total)>;
void PaintPreparedPages(QPagedPaintDevice& Device, const TfrxPreparedPages& Pages, bool HTMLTags = true,
                        const TfrxPageProgress& Progress = {});

}  // namespace vcl
