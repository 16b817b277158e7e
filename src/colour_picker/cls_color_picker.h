#pragma once
// A small drawing surface of an exact pixel size: either an image of its own (an off-screen bitmap) or
// the image that a window keeps and paints from, borrowed for a while. The colour picker draws its
// frames, sunken edges, lines, rings, pixel arrays and pictures on it, and takes an icon with a
// transparent colour, or a copy of the whole surface, from it.
//
// Pixel rules: a rectangle from (l, t) to (r, b) covers the columns l to r - 1 and the rows t to b - 1;
// a line does not draw its end point; nothing is antialiased. Colours are colour values (system
// colours allowed); -1 means "no colour". Where a right edge is less than the left one, FillRect,
// DrawEdge and DrawEllipse take the surface's width (likewise the height); FrameRect takes the
// rectangle as given.
//
// Pens are Qt values: the surface remembers the pen that DrawLine or DrawEllipse last set, and a pen
// of none goes back to the image's own pen (black, one pixel). A borrowed image keeps nothing of the
// surface after Destroy.

#include "platform/ole/picture.h"

#include <QByteArray>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <cstdint>
#include <optional>

class Cls_ColorPicker {
public:
    // The edge and side flags of DrawEdge.
    static constexpr uint32_t BDR_RAISEDOUTER = 1;
    static constexpr uint32_t BDR_SUNKENOUTER = 2;
    static constexpr uint32_t BF_LEFT = 1;
    static constexpr uint32_t BF_TOP = 2;
    static constexpr uint32_t BF_RIGHT = 4;
    static constexpr uint32_t BF_BOTTOM = 8;
    static constexpr uint32_t BF_RECT = 15;

    Cls_ColorPicker() = default;
    ~Cls_ColorPicker();
    Cls_ColorPicker(const Cls_ColorPicker&) = delete;
    Cls_ColorPicker& operator=(const Cls_ColorPicker&) = delete;

    // With no image given, makes an image of its own of exactly that size; otherwise draws into the
    // image given, which stays its owner's. A created surface is destroyed first. Returns the image
    // drawn on, nullptr when none could be made.
    QImage* Init(int32_t largeur, int32_t hauteur, QImage* empruntee = nullptr);
    // Forgets the pen; an own image is released and the surface is no longer created. A borrowed
    // image stays the surface's to draw on.
    void Destroy();

    bool IsCreated() const { return image_ != nullptr; }
    QImage* hDC() const { return image_; }
    int32_t Width() const { return largeur_; }
    int32_t Height() const { return hauteur_; }

    // Fills the whole surface (FillRect from (0, 0) to (width, height)).
    void Cls(int32_t clrFill, const std::optional<QBrush>& hbrFill = {});
    // A brush made of clrFill takes the place of hbrFill unless clrFill is -1.
    void FillRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrFill,
                  const std::optional<QBrush>& hbrFill = {});
    // A frame one pixel wide inside the rectangle.
    void FrameRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrFill,
                   const std::optional<QBrush>& hbrFill = {});
    // A border one pixel wide: raised outer (light top and left, shadow bottom and right) or sunken
    // outer (the reverse), in the desktop's button shadow and highlight colours, on the sides flagged.
    void DrawEdge(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t edge, uint32_t flags);
    // A line from (x1, y1) to (x2, y2), the end point not drawn; a negative x1 continues from where
    // the last line ended. A colour makes a new one-pixel pen; the pen (none: the image's own) then
    // becomes current.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t clrLine = -1,
                  const std::optional<QPen>& hpnLine = {});
    // The outline of the ellipse in the rectangle, not filled; the current pen is kept when neither a
    // colour nor a pen is given.
    void DrawEllipse(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrOutline = -1,
                     const std::optional<QPen>& hpnOutline = {});
    // Makes the pen current; none goes back to the image's own pen.
    void Pen(const std::optional<QPen>& pen);
    const std::optional<QPen>& Pen() const { return pen_; }

    // Draws a pixel array 1:1 at (x, y): rows of 3-byte pixels (blue, green, red), each row padded to
    // a multiple of 4 bytes, the first row the bottom one. An array too short for the size is
    // reported and nothing is drawn.
    void SetDIBits(int32_t x, int32_t y, int32_t largeur, int32_t hauteur, const QByteArray& aBits);
    // Draws a picture; a size of 0 is the picture's own. A bitmap with a transparent colour (not -1)
    // leaves the surface visible where the bitmap has that colour; an icon draws through its own
    // transparency. A surface that was never made is made first, of the picture's size.
    void PaintPicture(const ole::Picture& image, int32_t x, int32_t y, int32_t largeur = 0,
                      int32_t hauteur = 0, int32_t xSrc = 0, int32_t ySrc = 0, int32_t clrMask = -1);
    // An icon of the whole surface, transparent where the surface has the plain RGB colour clrMask.
    std::optional<ole::Picture> ExtractIcon(int32_t clrMask) const;
    // A copy of the whole surface.
    std::optional<ole::Picture> Image() const;
    // A colour value as plain RGB; -1 stays -1, a value that cannot be translated is black.
    int32_t TranslateColor(int32_t couleur) const;

private:
    QColor Couleur(int32_t couleur) const;
    QColor CouleurPlume() const;
    // The rectangle with its right and bottom completed to the surface's size when inverted.
    QRect Complete(int32_t l, int32_t t, int32_t r, int32_t b) const;
    void Point(int32_t x, int32_t y, QRgb couleur);

    QImage propre_;
    QImage* image_ = nullptr;
    int32_t largeur_ = 0;
    int32_t hauteur_ = 0;
    std::optional<QPen> pen_;
    QPoint position_;
};
