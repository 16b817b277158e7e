// The dialog's two views: the mouse on the field and on the bar, and the painting of the window with
// the views, their frames, the marker's rings and the bar's arrows.

#include "colour_picker/cls_color_picker.h"
#include "colour_picker/frm_color_picker.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QPainter>
#include <QPushButton>

namespace {

constexpr int32_t kFaceBoutonVues = static_cast<int32_t>(0x8000000F);
constexpr int32_t kNoir = 0;
constexpr int32_t kBlanc = 0xFFFFFF;

// Rounds instead of cutting off the fraction. The callers pass values already held within 0 to
// 255, so the narrowing cast cannot wrap.
uint8_t Octet(double valeur) {
    return static_cast<uint8_t>(ArrondiEntier(valeur));
}

} // namespace

// Turns the pointer's place into the two components that the bar does not hold, then hands the
// colour to Color, which writes the fields and selects the views. It acts only while TrackingRect
// is set.
void FrmColorPicker::ImgRect_MouseMove(QPointF position) {
    if (!TrackingRect) return;
    Procedure p(QStringLiteral("FrmColorPicker:ImgRect_MouseMove"));
    const TaillesVues& t = vues_.Tailles;
    // Dividing by the width less one lets the last pixel reach m exactly. With a width of 256 and
    // m = 100, x = 51 gives 20, and x = 300, a drag beyond the edge, is held at 100.
    const auto X = [&](double m) { return PvLimit(position.x() * m / (t.RectWidth - 1), 0, m); };
    const auto Y = [&](double m) { return PvLimit(position.y() * m / (t.RectHeight - 1), 0, m); };
    const RgbColor c = PvRgb(CurrentColor);
    p.Etape(10, [&] {
        switch (Mode()) {
        case ModeCouleur::Teinte:
            // CurrentHsb changes before the call because Color compares it with LastHsb: at
            // brightness 0 each saturation gives the same black, yet the fields and marker must
            // still follow. Vertical values are subtracted so that the highest lies at the top.
            CurrentHsb.Saturation = X(100);
            CurrentHsb.Brightness = 100 - Y(100);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Saturation:
            CurrentHsb.Hue = X(359);
            CurrentHsb.Brightness = 100 - Y(100);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Luminosite:
            CurrentHsb.Hue = X(359);
            CurrentHsb.Saturation = 100 - Y(100);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Rouge:
            // A negative hue marks the HSB values as stale, so that Color derives them from the
            // new RGB colour instead of keeping those of the previous one.
            CurrentHsb.Hue = -1;
            Color(PvCouleur(c.Red, Octet(X(255)), Octet(255 - Y(255))));
            break;
        case ModeCouleur::Vert:
            CurrentHsb.Hue = -1;
            Color(PvCouleur(Octet(X(255)), c.Green, Octet(255 - Y(255))));
            break;
        case ModeCouleur::Bleu:
            CurrentHsb.Hue = -1;
            Color(PvCouleur(Octet(X(255)), Octet(255 - Y(255)), c.Blue));
            break;
        }
    });
    RepeintMaintenant();
}

void FrmColorPicker::imgBar_MouseMove(QPointF position) {
    if (!TrackingBar) return;
    Procedure p(QStringLiteral("FrmColorPicker:imgBar_MouseMove"));
    // Same scale as on the field, along the height alone. With a height of 256, row 0 leaves the
    // hue at 359 and row 255 brings it to 0.
    const auto B = [&](double m) { return PvLimit(position.y() * m / (vues_.Tailles.BarHeight - 1), 0, m); };
    const RgbColor c = PvRgb(CurrentColor);
    p.Etape(10, [&] {
        switch (Mode()) {
        case ModeCouleur::Teinte:
            CurrentHsb.Hue = 359 - B(359);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Saturation:
            CurrentHsb.Saturation = 100 - B(100);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Luminosite:
            CurrentHsb.Brightness = 100 - B(100);
            Color(PvHSBToRGB(CurrentHsb));
            break;
        case ModeCouleur::Rouge:
            CurrentHsb.Hue = -1;
            Color(PvCouleur(Octet(255 - B(255)), c.Green, c.Blue));
            break;
        case ModeCouleur::Vert:
            CurrentHsb.Hue = -1;
            Color(PvCouleur(c.Red, Octet(255 - B(255)), c.Blue));
            break;
        case ModeCouleur::Bleu:
            CurrentHsb.Hue = -1;
            Color(PvCouleur(c.Red, c.Green, Octet(255 - B(255))));
            break;
        }
    });
    RepeintMaintenant();
}

// The first click of the double click has set the colour under the pointer: it is accepted.
void FrmColorPicker::ImgRect_DblClick() {
    Procedure p(QStringLiteral("FrmColorPicker:ImgRect_DblClick"));
    cmdOk_->click();
}

void FrmColorPicker::RepeintMaintenant() {
    // Must precede repaint(), which runs paintEvent before returning: without the flag the old
    // image would merely be copied again.
    aRedessiner_ = true;
    repaint();
}

void FrmColorPicker::paintEvent(QPaintEvent*) {
    // An expose alone copies the kept image; the drawing is redone only on request or after a
    // change of size.
    if (aRedessiner_ || image_.size() != size()) {
        // Cleared before the drawing, so that a request made during it is kept for the next paint.
        aRedessiner_ = false;
        PvPaintForm();
    }
    QPainter(this).drawImage(0, 0, image_);
}

// Draws from back to front into image_: background, frames and views, then the marker and the
// arrows, which would be hidden if drawn earlier.
void FrmColorPicker::PvPaintForm() {
    Procedure p(QStringLiteral("FrmColorPicker:PvPaintForm"));
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    Cls_ColorPicker s;
    s.Init(width(), height(), &image_);
    s.Cls(kFaceBoutonVues);

    const TaillesVues& t = vues_.Tailles;
    const int32_t W = t.RectWidth, H = t.RectHeight, N = t.BarHeight;
    const int32_t L = imgRect_->x(), T = imgRect_->y();
    const int32_t BL = imgBar_->x(), BT = imgBar_->y();
    // The frames lie outside the view: with L = 10 the sunken edge starts at 8, the black line at
    // 9 and the picture at 10.
    s.DrawEdge(L - 2, T - 2, L + W + 2, T + H + 2, Cls_ColorPicker::BDR_SUNKENOUTER,
               Cls_ColorPicker::BF_RECT);
    s.FrameRect(L - 1, T - 1, L + W + 1, T + H + 1, kNoir);
    // A view not yet built leaves its frame empty.
    if (const auto& champ = vues_.CurrentRectPicture()) s.PaintPicture(*champ, L, T);
    // Unlike the field, the bar's x is the left of its outer frame, so the picture starts two
    // pixels further in; its y is the picture's own top.
    s.DrawEdge(BL, BT - 2, BL + 20, BT + N + 2, Cls_ColorPicker::BDR_SUNKENOUTER, Cls_ColorPicker::BF_RECT);
    s.FrameRect(BL + 1, BT - 1, BL + 19, BT + N + 1, kNoir);
    if (const auto& barre = vues_.CurrentBarPicture()) s.PaintPicture(*barre, BL + 2, BT);

    // The marker's centre on the field and the top of the arrows beside the bar.
    const RgbColor c = PvRgb(CurrentColor);
    const auto arrondi = [](double v) { return ArrondiEntier(v); };
    // The sums below reverse the scales of the two mouse methods and must change with them, or the
    // marker would leave the pointer.
    int64_t x = L, y = T, a = BT - 3;
    switch (Mode()) {
    case ModeCouleur::Teinte:
        // The product is rounded, then the division's fraction is dropped: with W = 256 and a
        // saturation of 50, 12750 / 100 places the marker 127 pixels from L.
        x += arrondi((W - 1) * CurrentHsb.Saturation) / 100;
        y += arrondi((100 - CurrentHsb.Brightness) * (H - 1)) / 100;
        a += arrondi((359 - CurrentHsb.Hue) * (N - 1)) / 359;
        break;
    case ModeCouleur::Saturation:
        x += arrondi((W - 1) * CurrentHsb.Hue) / 359;
        y += arrondi((100 - CurrentHsb.Brightness) * (H - 1)) / 100;
        a += arrondi((100 - CurrentHsb.Saturation) * (N - 1)) / 100;
        break;
    case ModeCouleur::Luminosite:
        x += arrondi((W - 1) * CurrentHsb.Hue) / 359;
        y += arrondi((100 - CurrentHsb.Saturation) * (H - 1)) / 100;
        a += arrondi((100 - CurrentHsb.Brightness) * (N - 1)) / 100;
        break;
    case ModeCouleur::Rouge:
        x += c.Green * (W - 1) / 255;
        y += (255 - c.Blue) * (H - 1) / 255;
        a += (255 - c.Red) * (N - 1) / 255;
        break;
    case ModeCouleur::Vert:
        x += c.Red * (W - 1) / 255;
        y += (255 - c.Blue) * (H - 1) / 255;
        a += (255 - c.Green) * (N - 1) / 255;
        break;
    case ModeCouleur::Bleu:
        x += c.Red * (W - 1) / 255;
        y += (255 - c.Green) * (H - 1) / 255;
        a += (255 - c.Blue) * (N - 1) / 255;
        break;
    }

    // A ring of m between two rings of the other colour shows on light and dark colours alike.
    const bool clair = 0.299 * c.Red + 0.587 * c.Green + 0.114 * c.Blue > 127;
    // Pure yellow weighs about 226 and gets a black middle ring; pure blue weighs about 29 and
    // gets a white one.
    const int32_t m = clair ? kNoir : kBlanc;
    const int32_t autre = clair ? kBlanc : kNoir;
    const auto cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
    // The rings reach five pixels from the centre, so at the field's border they overlap its
    // frame.
    s.DrawEllipse(cx - 3, cy - 3, cx + 3, cy + 3, autre);
    s.DrawEllipse(cx - 4, cy - 4, cx + 4, cy + 4, m);
    s.DrawEllipse(cx - 5, cy - 5, cx + 5, cy + 5, autre);
    if (ArrowsIcon_) s.PaintPicture(*ArrowsIcon_, BL - 5, static_cast<int32_t>(a));
    s.Destroy();
}
