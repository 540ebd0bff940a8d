/*
 * Keeps equally sized images as a list and, beside it, the same images as one encoded strip. Edits
 * to the list rebuild the strip as a PNG, whereas loading a strip cuts it into images and keeps
 * the bytes as given. Width and height must be set before the strip, because changing either one
 * empties the list.
 */
#include "platform/vcl/ImgList.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Controls.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TImageList>();

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomImageList::SetWidth(int Value) {
    if (Value == FWidth)
        return;
    FWidth = Value;
    Clear();
}

void TCustomImageList::SetHeight(int Value) {
    if (Value == FHeight)
        return;
    FHeight = Value;
    Clear();
}

void TCustomImageList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= FImages.size())
        throw EInvalidOperation(u"Invalid image list index %1"_s.arg(Index));
}

int TCustomImageList::Add(TBitmap* Image, TBitmap*) {
    const int first = Count();
    const QImage& image = Image->Image();
    // The first piece is taken even from a narrower image; later ones need the full width. With
    // width 16, an image 40 wide gives pieces at 0 and 16, and the last 8 pixel columns are
    // dropped.
    for (int x = 0; x == 0 || x + FWidth <= image.width(); x += FWidth)
        FImages.append(image.copy(x, 0, FWidth, FHeight));
    Changed();
    return first;
}

void TCustomImageList::Delete(int Index) {
    CheckIndex(Index);
    FImages.removeAt(Index);
    Changed();
}

void TCustomImageList::Clear() {
    if (FImages.isEmpty())
        return;
    FImages.clear();
    Changed();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
    CheckIndex(Index);
    Image->SetImage(FImages.at(Index));
}

QIcon TCustomImageList::Icon(int Index) const {
    // An index such as -1 gives an empty icon, where GetBitmap would throw.
    if (Index < 0 || Index >= FImages.size())
        return {};
    TBitmap bitmap;
    bitmap.SetImage(FImages.at(Index));
    return QIcon(QPixmap::fromImage(bitmap.Transparent()));
}

void TCustomImageList::SetBitmap(const QByteArray& Value) {
    TBitmap strip;
    strip.SetData(Value);
    FImages.clear();
    if (!strip.Empty()) {
        const QImage& image = strip.Image();
        for (int x = 0; x + FWidth <= image.width(); x += FWidth)
            FImages.append(image.copy(x, 0, FWidth, FHeight));
    }
    // Changed is bypassed here, since it would replace the given bytes with a new encoding.
    FStrip = Value;
    if (OnChange)
        OnChange(this);
}

void TCustomImageList::Changed() {
    FStrip.clear();
    if (!FImages.isEmpty()) {
        QImage strip(FWidth * int(FImages.size()), FHeight, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, which would show through wherever the images are
        // transparent.
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        for (int i = 0; i < FImages.size(); ++i)
            painter.drawImage(i * FWidth, 0, FImages.at(i));
        painter.end();
        QBuffer buffer(&FStrip);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "PNG");
    }
    if (OnChange)
        OnChange(this);
}

}  // namespace vcl
