/*
 * Draws on the image that image_ points to, which is either the surface's own propre_ or one lent
 * by the caller. Init comes first: without an image the drawing methods return silently, except
 * PaintPicture, which makes a surface of the picture's size. Fill, edge and outline colours are
 * translated to plain RGB before use. The pen and the end of the last line persist from one call
 * to the next, so the order of drawing calls matters.
 */
#include "colour_picker/cls_color_picker.h"

#include "colour_picker/aides_vues.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "platform/drawing/line.h"
#include "platform/ole/colour.h"

#include <QPainter>

namespace {

// The desktop colours of the three-dimensional edges.
constexpr uint32_t kOmbreBouton = ole::SystemColour(16);
constexpr uint32_t kLumiereBouton = ole::SystemColour(20);
constexpr uint32_t kOmbreFonce = ole::SystemColour(21);
constexpr uint32_t kLumiere3D = ole::SystemColour(22);

// Colour values hold red in the low byte, then green, then blue: 0xFF0000 is pure blue.
QColor CouleurQt(int32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// QRgb keeps red and blue the other way round, so the bytes are repacked; the alpha comes out as
// 255.
QRgb Rvb(int32_t rgb) {
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A picture's own length in pixels.
int32_t PixelsImage(int32_t himetric) {
    return static_cast<int32_t>(ArrondiEntier(PvHM2Pix(himetric)));
}

} // namespace

Cls_ColorPicker::~Cls_ColorPicker() {
    // The release must not disturb an error report that the owner may be writing.
    const EnregErreur enCours = ErreurCourante;
    Destroy();
    ErreurCourante = enCours;
}

QImage* Cls_ColorPicker::Init(int32_t largeur, int32_t hauteur, QImage* empruntee) {
    if (IsCreated()) Destroy();
    largeur_ = largeur;
    hauteur_ = hauteur;
    position_ = QPoint();
    if (empruntee) {
        image_ = empruntee;
        return image_;
    }
    // A zero or negative size skips the creation, so propre_ stays null and the caller gets
    // nullptr.
    if (largeur > 0 && hauteur > 0) propre_ = QImage(largeur, hauteur, QImage::Format_RGB32);
    if (propre_.isNull()) return nullptr;
    // A new bitmap's content is undefined; a known black is kinder to a caller that draws part of it.
    propre_.fill(Qt::black);
    image_ = &propre_;
    return image_;
}

void Cls_ColorPicker::Destroy() {
    if (!IsCreated()) return;
    pen_.reset();
    // Comparing addresses is the ownership test: only the surface's own image is released here.
    if (image_ != &propre_) return;
    propre_ = QImage();
    image_ = nullptr;
}

int32_t Cls_ColorPicker::TranslateColor(int32_t couleur) const {
    // Tested before the translation because the result is cut to 24 bits, after which -1 could no
    // longer come out.
    if (couleur == -1) return -1;
    return static_cast<int32_t>(ole::OleTranslateColor(static_cast<uint32_t>(couleur)).value_or(0) &
                                0xFFFFFF);
}

QColor Cls_ColorPicker::Couleur(int32_t couleur) const {
    return CouleurQt(TranslateColor(couleur));
}

QColor Cls_ColorPicker::CouleurPlume() const {
    return pen_ ? pen_->color() : QColor(Qt::black);
}

QRect Cls_ColorPicker::Complete(int32_t l, int32_t t, int32_t r, int32_t b) const {
    // Only an inverted side is completed. With r equal to l nothing is replaced and the rectangle
    // comes out empty.
    if (r < l) r = largeur_;
    if (b < t) b = hauteur_;
    if (r <= l || b <= t) return {};
    // QRect's corner points are inclusive, hence the minus 1: l = 2 and r = 5 cover columns 2, 3
    // and 4.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void Cls_ColorPicker::Cls(int32_t clrFill, const std::optional<QBrush>& hbrFill) {
    FillRect(0, 0, largeur_, hauteur_, clrFill, hbrFill);
}

void Cls_ColorPicker::FillRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrFill,
                               const std::optional<QBrush>& hbrFill) {
    if (!IsCreated()) return;
    const std::optional<QBrush> brosse = clrFill != -1 ? QBrush(Couleur(clrFill)) : hbrFill;
    const QRect zone = Complete(l, t, r, b);
    if (!brosse || zone.isEmpty()) return;
    QPainter p(image_);
    p.fillRect(zone, *brosse);
}

void Cls_ColorPicker::FrameRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrFill,
                                const std::optional<QBrush>& hbrFill) {
    if (!IsCreated()) return;
    const std::optional<QBrush> brosse = clrFill != -1 ? QBrush(Couleur(clrFill)) : hbrFill;
    if (!brosse || r <= l || b <= t) return;
    QPainter p(image_);
    p.fillRect(QRect(l, t, r - l, 1), *brosse);
    p.fillRect(QRect(l, b - 1, r - l, 1), *brosse);
    p.fillRect(QRect(l, t, 1, b - t), *brosse);
    p.fillRect(QRect(r - 1, t, 1, b - t), *brosse);
}

void Cls_ColorPicker::DrawEdge(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t edge, uint32_t flags) {
    if (!IsCreated()) return;
    const QRect zone = Complete(l, t, r, b);
    if (zone.isEmpty()) return;
    uint32_t hautGauche = 0, basDroite = 0;
    // Sunken is tested first, so it wins when both edge flags are given; with neither, nothing is
    // drawn.
    if (edge & BDR_SUNKENOUTER) {
        hautGauche = kOmbreBouton;
        basDroite = kLumiereBouton;
    } else if (edge & BDR_RAISEDOUTER) {
        hautGauche = kLumiere3D;
        basDroite = kOmbreFonce;
    } else {
        return;
    }
    const QColor hg = Couleur(static_cast<int32_t>(hautGauche));
    const QColor bd = Couleur(static_cast<int32_t>(basDroite));
    QPainter p(image_);
    if (flags & BF_TOP) p.fillRect(QRect(zone.left(), zone.top(), zone.width(), 1), hg);
    if (flags & BF_LEFT) p.fillRect(QRect(zone.left(), zone.top(), 1, zone.height()), hg);
    // Drawn after the top and left sides, so with all sides flagged the top-right and bottom-left
    // corner pixels take this colour.
    if (flags & BF_BOTTOM) p.fillRect(QRect(zone.left(), zone.bottom(), zone.width(), 1), bd);
    if (flags & BF_RIGHT) p.fillRect(QRect(zone.right(), zone.top(), 1, zone.height()), bd);
}

void Cls_ColorPicker::Pen(const std::optional<QPen>& pen) {
    if (!IsCreated()) return;
    pen_ = pen;
}

void Cls_ColorPicker::Point(int32_t x, int32_t y, QRgb couleur) {
    // Checked against the image's real size rather than the size given to Init, since a borrowed
    // image may differ and setPixel needs valid coordinates.
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    image_->setPixel(x, y, couleur);
}

void Cls_ColorPicker::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t clrLine,
                               const std::optional<QPen>& hpnLine) {
    if (!IsCreated()) return;
    // Without a colour or a pen this resets the current pen, so the line is black; DrawEllipse
    // keeps the pen in that case.
    Pen(clrLine != -1 ? QPen(Couleur(clrLine), 1) : hpnLine);
    if (x1 >= 0) position_ = QPoint(x1, y1);
    drawing::LineTo(*image_, position_, QPoint(x2, y2), CouleurPlume().rgb());
    // The undrawn end point becomes the start of a continued line.
    position_ = QPoint(x2, y2);
}

void Cls_ColorPicker::DrawEllipse(int32_t l, int32_t t, int32_t r, int32_t b, int32_t clrOutline,
                                  const std::optional<QPen>& hpnOutline) {
    if (!IsCreated()) return;
    const std::optional<QPen> pen = clrOutline != -1 ? QPen(Couleur(clrOutline), 1) : hpnOutline;
    if (pen) Pen(pen);
    const QRect zone = Complete(l, t, r, b);
    if (zone.isEmpty()) return;
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Only the pen's colour is used: width 0 is Qt's cosmetic pen, one pixel wide whatever width
    // the caller's pen has.
    p.setPen(QPen(CouleurPlume(), 0));
    p.setBrush(Qt::NoBrush);
    // An aliased outline of a w x h box covers w + 1 by h + 1 pixels.
    p.drawEllipse(zone.adjusted(0, 0, -1, -1));
}

void Cls_ColorPicker::SetDIBits(int32_t x, int32_t y, int32_t largeur, int32_t hauteur,
                                const QByteArray& aBits) {
    if (!IsCreated()) return;
    Procedure p(QStringLiteral("Cls_ColorPicker:SetDIBits"), Procedure::Trace::Aucune);
    if (largeur <= 0 || hauteur <= 0) return;
    const int64_t ligne = PvPadScanline(3 * largeur);
    // The last stored row may lack its padding: 5 x 3 pixels have rows of 16 bytes and need 16 * 2
    // + 15 = 47 bytes.
    if (aBits.isEmpty() || aBits.size() < ligne * (hauteur - 1) + 3 * largeur) {
        p.Signale(10, NumErreur::IndiceHorsLimites);
        return;
    }
    QImage source(largeur, hauteur, QImage::Format_RGB32);
    const auto* octets = reinterpret_cast<const uchar*>(aBits.constData());
    for (int32_t rang = 0; rang < hauteur; ++rang) {
        // The array is stored bottom row first, so image row 0 of 3 is read at offset 2 * ligne.
        const uchar* de = octets + ligne * (hauteur - 1 - rang);
        auto* vers = reinterpret_cast<QRgb*>(source.scanLine(rang));
        for (int32_t i = 0; i < largeur; ++i, de += 3)
            vers[i] = qRgb(de[2], de[1], de[0]);
    }
    QPainter peintre(image_);
    peintre.setCompositionMode(QPainter::CompositionMode_Source);
    peintre.drawImage(QPoint(x, y), source);
}

void Cls_ColorPicker::PaintPicture(const ole::Picture& image, int32_t x, int32_t y, int32_t largeur,
                                   int32_t hauteur, int32_t xSrc, int32_t ySrc, int32_t clrMask) {
    if (!IsCreated()) Init(PixelsImage(image.Width), PixelsImage(image.Height));
    if (!IsCreated() || image.Image.isNull()) return;
    if (largeur == 0) largeur = PixelsImage(image.Width);
    if (hauteur == 0) hauteur = PixelsImage(image.Height);
    const int32_t masque = TranslateColor(clrMask);
    QPainter p(image_);
    if (image.Kind == ole::PictureKind::Icon) {
        p.drawImage(QRect(x, y, largeur, hauteur), image.Image);
        return;
    }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (masque == -1) {
        p.drawImage(QPoint(x, y), image.Image, QRect(xSrc, ySrc, largeur, hauteur));
        return;
    }
    // The painter is closed before Point writes to the same image directly.
    p.end();
    // Alpha is cleared on both sides of the comparison, so only red, green and blue decide
    // transparency.
    const QRgb transparente = Rvb(masque) & 0xFFFFFF;
    for (int32_t j = 0; j < hauteur; ++j)
        for (int32_t i = 0; i < largeur; ++i) {
            const QPoint de(xSrc + i, ySrc + j);
            // A requested size or source offset may reach past the picture; those pixels are
            // skipped and the surface keeps its content there.
            if (!image.Image.rect().contains(de)) continue;
            const QRgb pixel = image.Image.pixel(de);
            if ((pixel & 0xFFFFFF) != transparente) Point(x + i, y + j, pixel);
        }
}

std::optional<ole::Picture> Cls_ColorPicker::ExtractIcon(int32_t clrMask) const {
    if (!IsCreated()) return std::nullopt;
    // The surface may have no alpha channel, so the copy is converted to a format that can hold
    // transparent pixels.
    QImage icone = image_->copy(0, 0, largeur_, hauteur_).convertToFormat(QImage::Format_ARGB32);
    // The mask is not translated as in PaintPicture; its top byte is simply dropped, so a system
    // colour value would not be resolved.
    const QRgb transparente = Rvb(clrMask & 0xFFFFFF) & 0xFFFFFF;
    for (int32_t y = 0; y < icone.height(); ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(icone.scanLine(y));
        for (int32_t x = 0; x < icone.width(); ++x)
            if ((ligne[x] & 0xFFFFFF) == transparente) ligne[x] = 0;
    }
    return ole::IconPicture(icone);
}

std::optional<ole::Picture> Cls_ColorPicker::Image() const {
    if (!IsCreated()) return std::nullopt;
    // The copy follows the size given to Init, so only the top-left part of a larger borrowed
    // image is taken.
    return ole::BitmapPicture(image_->copy(0, 0, largeur_, hauteur_));
}
