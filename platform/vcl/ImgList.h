#pragma once
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

#include <QIcon>
#include <QList>

namespace vcl {

// Images of one size, by index. Resources store them as one strip (Bitmap), left to right.
class TCustomImageList : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QByteArray Bitmap READ Bitmap WRITE SetBitmap)

public:
    explicit TCustomImageList(TComponent* AOwner);

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Count() const { return int(FImages.size()); }

    // Adds the image (cut into pieces of the list's width when wider); answers the first index.
    int Add(TBitmap* Image, TBitmap* Mask = nullptr);
    void Delete(int Index);
    void Clear();
    void GetBitmap(int Index, TBitmap* Image) const;
    // The image as an icon, transparent where the platform takes it to be.
    QIcon Icon(int Index) const;

    QByteArray Bitmap() const { return FStrip; }
    void SetBitmap(const QByteArray& Value);

    TNotifyEvent OnChange;

private:
    void Changed();
    void CheckIndex(int Index) const;

    int FWidth = 16;
    int FHeight = 16;
    QList<QImage> FImages;
    QByteArray FStrip;  // the bytes read, kept until the list changes
};

class TImageList : public TCustomImageList {
    Q_OBJECT
public:
    explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};

}  // namespace vcl
