#pragma once
#include "platform/rtl/Classes.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

namespace vcl {

namespace Graphics {
Q_NAMESPACE

// Blue-green-red values as the platform stores them; the system colours map to the palette.
enum TColor : int {
    clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
    clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
    clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
    clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0,
    clNone = 0x1FFFFFFF, clDefault = 0x20000000,
    clScrollBar = int(0xFF000000u), clBackground = int(0xFF000001u), clActiveCaption = int(0xFF000002u),
    clInactiveCaption = int(0xFF000003u), clMenu = int(0xFF000004u), clWindow = int(0xFF000005u),
    clWindowFrame = int(0xFF000006u), clMenuText = int(0xFF000007u), clWindowText = int(0xFF000008u),
    clCaptionText = int(0xFF000009u), clActiveBorder = int(0xFF00000Au), clInactiveBorder = int(0xFF00000Bu),
    clAppWorkSpace = int(0xFF00000Cu), clHighlight = int(0xFF00000Du), clHighlightText = int(0xFF00000Eu),
    clBtnFace = int(0xFF00000Fu), clBtnShadow = int(0xFF000010u), clGrayText = int(0xFF000011u),
    clBtnText = int(0xFF000012u), clInactiveCaptionText = int(0xFF000013u), clBtnHighlight = int(0xFF000014u),
    cl3DDkShadow = int(0xFF000015u), cl3DLight = int(0xFF000016u), clInfoText = int(0xFF000017u),
    clInfoBk = int(0xFF000018u),
};
Q_ENUM_NS(TColor)

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

}  // namespace Graphics

using namespace Graphics;

QColor ColorToQColor(TColor Color);

// A control's font; Height is in pixels and negative, as the platform stores it (-11 is 8 points).
class TFont : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(vcl::Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(vcl::Graphics::TFontStyles Style READ Style WRITE SetStyle)

public:
    TFont();

    QString Name() const { return FName; }
    void SetName(const QString& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Size() const;
    void SetSize(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    QFont ToQFont() const;
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

private:
    void Changed();

    QString FName = QStringLiteral("Tahoma");
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
};

// A picture in memory. Resources store its file bytes (BMP or PNG) as Data; bytes that were read
// are written back unchanged until the image changes.
class TBitmap : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    TBitmap();

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& Value);

    QByteArray Data() const { return FData; }
    // Raises EInvalidGraphic when the bytes are no picture.
    void SetData(const QByteArray& Value);
    void LoadFromFile(const QString& FileName);
    // A bitmap resource of any loaded library, by its name (":/bitmaps/NAME.bmp" or ".png").
    void LoadFromResourceName(const QString& ResName);
    void Assign(TPersistent* Source) override;
    // The colour that shows through: the bottom-left pixel's, as the platform takes it.
    QImage Transparent() const;

    TNotifyEvent OnChange;

private:
    void Changed();
    QImage FImage;
    QByteArray FData;
};

// What an image control shows; only bitmaps here.
class TPicture : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    TPicture();

    TBitmap* Bitmap() { return &FBitmap; }
    QByteArray Data() const { return FBitmap.Data(); }
    void SetData(const QByteArray& Value) { FBitmap.SetData(Value); }
    // A picture from the bytes of a blob field.
    void LoadFromData(const QByteArray& Value) { FBitmap.SetData(Value); }
    void LoadFromFile(const QString& FileName) { FBitmap.LoadFromFile(FileName); }
    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

private:
    TBitmap FBitmap;
};

VCL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// The colour a canvas fills with.
class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

private:
    TColor FColor = clWhite;
};

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

private:
    TColor FColor = clBlack;
};

// A surface to draw on while a paint lasts; it draws through the painter it was given.
class TCanvas {
public:
    explicit TCanvas(QPainter* Painter) : FPainter(Painter) {}

    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    TPen* Pen() { return &FPen; }

    void FillRect(const QRect& Rect);
    // Filled with the brush and outlined with the pen, inside Rect.
    void Rectangle(const QRect& Rect);
    // The text's top-left corner at X, Y, on the brush's colour.
    void TextOut(int X, int Y, const QString& Text);
    // As TextOut, clipped to Rect.
    void TextRect(const QRect& Rect, int X, int Y, const QString& Text);
    void Draw(int X, int Y, const TBitmap& Graphic);
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;

private:
    QRect TextBounds(int X, int Y, const QString& Text) const;

    QPainter* FPainter;  // not owned
    TBrush FBrush;
    TFont FFont;
    TPen FPen;
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::Graphics::TFontStyles)
