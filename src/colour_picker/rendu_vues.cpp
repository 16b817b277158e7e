/*
 * Computes the picker's colour fields and bars pixel by pixel and returns them as pictures. Each
 * builder hands Tableau a function that fills one row; Tableau calls it from the bottom row up and
 * packs the rows into a padded array. PvExtractRect or PvExtractBar then draws that array on a
 * temporary surface and returns its image. An empty optional means that a size was refused or the
 * surface could not be set up. The snapping to web-safe steps sits in Rangee, so the builders'
 * formulas need not deal with it.
 */
#include "colour_picker/rendu_vues.h"

#include "colour_picker/aides_vues.h"
#include "colour_picker/cls_color_picker.h"
#include "foundation/vb.h"

#include <array>
#include <vector>

namespace {

// The scale of the sextant field: 3 bits below one colour step.
constexpr int32_t kEchelle = 2040;

// Maps each byte to itself, so that Pixel does the same lookup with or without snapping.
const std::array<uint8_t, 256>& Identite() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v] = static_cast<uint8_t>(v);
        return t;
    }();
    return table;
}

// One row of 3-byte pixels, each component passed through the snapping table on the way in.
class Rangee {
public:
    // The row keeps a reference to the table, which is sound because both tables are static and
    // outlive it.
    Rangee(int32_t largeur, bool webSafe)
        : octets_(static_cast<size_t>(3 * largeur)), table_(webSafe ? WebSafeTable() : Identite()) {}
    // Components must lie in 0 to 255: the cast keeps the index inside the table, but 256 would
    // wrap to 0.
    void Pixel(int32_t x, int32_t rouge, int32_t vert, int32_t bleu) {
        uint8_t* p = octets_.data() + 3 * x;
        p[0] = table_[static_cast<uint8_t>(bleu)];
        p[1] = table_[static_cast<uint8_t>(vert)];
        p[2] = table_[static_cast<uint8_t>(rouge)];
    }
    void Couleur(int32_t x, int32_t couleur) {
        const RgbColor c = PvRgb(couleur);
        Pixel(x, c.Red, c.Green, c.Blue);
    }
    // The first pixel copied over the rest of the row.
    void Etend() {
        // The copy must run forwards, as each byte is taken from the pixel written just before it.
        for (size_t i = 3; i < octets_.size(); ++i)
            octets_[i] = octets_[i - 3];
    }
    const uint8_t* Donnees() const { return octets_.data(); }

private:
    std::vector<uint8_t> octets_;
    const std::array<uint8_t, 256>& table_;
};

// The frame of every builder: the rows from the bottom up, each computed into the row buffer and
// copied into the pixel array as one block.
template <class Ligne>
QByteArray Tableau(int32_t largeur, int32_t hauteur, bool webSafe, Ligne&& calculeLigne) {
    const int32_t pas = PvPadScanline(3 * largeur);
    QByteArray pixels(static_cast<qsizetype>(pas) * hauteur, '\0');
    Rangee rangee(largeur, webSafe);
    int32_t position = 0;
    for (int32_t y = 0; y < hauteur; ++y) {
        // The same buffer serves all rows, so the function must write every pixel or the previous
        // row shows through.
        calculeLigne(y, rangee);
        std::copy_n(rangee.Donnees(), 3 * largeur, pixels.data() + position);
        // position is already a row start, so padding the running total gives the next one. With a
        // width of 5, rows hold 15 bytes and start at 0, 16, 32.
        position = PvPadScanline(position + 3 * largeur);
    }
    return pixels;
}

// The array must have been laid out for the same width and height, padding included, as the size
// is not checked here.
std::optional<ole::Picture> Extrait(int32_t largeur, int32_t hauteur, const QByteArray& pixels) {
    Cls_ColorPicker surface;
    if (!surface.Init(largeur, hauteur)) return std::nullopt;
    surface.SetDIBits(0, 0, largeur, hauteur, pixels);
    return surface.Image();
}

// Works in steps of 1/2040 so that the integer divisions lose little. pourcent must lie in 0 to
// 100; 50 becomes fixe 1020. The flag tells whether the held value is the saturation or the
// brightness, and the other one climbs with the rows.
std::optional<ole::Picture> RectSextants(const TaillesVues& t, bool webSafe, double pourcent,
                                         bool saturation) {
    const int32_t s6 = t.SextantWidth;
    const int32_t w = t.RectWidth, h = t.RectHeight;
    // The six writes per step fill the row exactly only when the width is six sextants, and a
    // height of 1 would divide by zero below.
    if (s6 <= 0 || w != 6 * s6 || h <= 1) return std::nullopt;
    const int32_t fixe = static_cast<int32_t>(ArrondiEntier(pourcent * kEchelle)) / 100;
    return PvExtractRect(t, Tableau(w, h, webSafe, [&](int32_t y, Rangee& r) {
                             const int32_t valeurLigne = y * kEchelle / (h - 1);
                             const int32_t s = saturation ? fixe : valeurLigne;
                             const int32_t v = saturation ? valeurLigne : fixe;
                             for (int32_t b = 0; b < s6; ++b) {
                                 const int32_t position = b * 256 / s6;
                                 const int32_t max = v / 8;
                                 // 522240 is 2040 * 256 and 4177920 is eight times that, which
                                 // brings the result back to a byte. With s 1020, v 2040 and
                                 // position 128 it gives 191, between min 127 and max 255. The
                                 // largest product, 522240 * 2040, still fits in 32 bits.
                                 const int32_t monte = ((522240 - s * (256 - position)) * v) / 4177920;
                                 const int32_t min = (v * (kEchelle - s)) / 16320;
                                 // Every second sextant is written from its right end, because the
                                 // moving component falls there instead of rising. With sextants
                                 // of 50, step 0 writes columns 0, 99, 100, 199, 200 and 299: red,
                                 // green twice, blue twice, red.
                                 r.Pixel(b, max, monte, min);
                                 r.Pixel(2 * s6 - 1 - b, monte, max, min);
                                 r.Pixel(2 * s6 + b, min, max, monte);
                                 r.Pixel(4 * s6 - 1 - b, min, monte, max);
                                 r.Pixel(4 * s6 + b, monte, min, max);
                                 r.Pixel(6 * s6 - 1 - b, max, min, monte);
                             }
                         }));
}

// A bar whose row y has the colour couleurLigne(y).
template <class Couleur>
std::optional<ole::Picture> Barre(const TaillesVues& t, bool webSafe, Couleur&& couleurLigne) {
    // A row has one colour, so it is computed once and spread over the width.
    return PvExtractBar(t, Tableau(LargeurBarre, t.BarHeight, webSafe, [&](int32_t y, Rangee& r) {
                            r.Couleur(0, couleurLigne(y));
                            r.Etend();
                        }));
}

// The varying value of row y of a bar, from 0 on the bottom row to m on the top one.
double ValeurBarre(const TaillesVues& t, int32_t y, double m) {
    // A bar of one row gets 0 rather than a division by zero.
    return t.BarHeight > 1 ? y * m / (t.BarHeight - 1) : 0;
}

} // namespace

std::optional<ole::Picture> PvCreateRectHue(const TaillesVues& t, bool webSafe, const HsbColor& hsb) {
    // The right edge runs up to hsb converted as it stands, so saturation and brightness must both
    // be 100 for the pure hue.
    const RgbColor c = PvRgb(PvHSBToRGB(hsb));
    const int32_t w = t.RectWidth, h = t.RectHeight;
    const int32_t d = (h - 1) * (w - 1);
    if (d <= 0) return std::nullopt;
    const std::array<int32_t, 3> composantes{c.Red, c.Green, c.Blue};
    return PvExtractRect(t, Tableau(w, h, webSafe, [&](int32_t y, Rangee& r) {
                             std::array<int32_t, 3> a{}, b{};
                             for (int i = 0; i < 3; ++i) {
                                 // a is the value at the right edge and b the gain per column to
                                 // the left, both still multiplied by d. Dividing once per pixel
                                 // keeps truncation from adding up. On the top row of a 300 by 302
                                 // field, a component of 0 reaches 85 at k 100 and 255 at the left
                                 // edge.
                                 a[i] = composantes[i] * y * (w - 1);
                                 b[i] = (255 - composantes[i]) * y;
                             }
                             for (int32_t k = 0; k < w; ++k)
                                 r.Pixel(w - 1 - k, (k * b[0] + a[0]) / d, (k * b[1] + a[1]) / d,
                                         (k * b[2] + a[2]) / d);
                         }));
}

std::optional<ole::Picture> PvCreateRectSaturation(const TaillesVues& t, bool webSafe, double saturation) {
    return RectSextants(t, webSafe, saturation, true);
}

std::optional<ole::Picture> PvCreateRectBrightness(const TaillesVues& t, bool webSafe, double brightness) {
    return RectSextants(t, webSafe, brightness, false);
}

std::optional<ole::Picture> PvCreateRectRGB(const TaillesVues& t, bool webSafe, int32_t valeur,
                                            int32_t composante) {
    const int32_t w = t.RectWidth, h = t.RectHeight;
    // Both axes divide by their size less one.
    if (w <= 1 || h <= 1) return std::nullopt;
    return PvExtractRect(t, Tableau(w, h, webSafe, [&](int32_t y, Rangee& r) {
                             const int32_t ligne = y * 255 / (h - 1);
                             for (int32_t x = 0; x < w; ++x) {
                                 const int32_t colonne = x * 255 / (w - 1);
                                 if (composante == 0)
                                     r.Pixel(x, valeur, colonne, ligne);
                                 else if (composante == 1)
                                     r.Pixel(x, colonne, valeur, ligne);
                                 else
                                     r.Pixel(x, colonne, ligne, valeur);
                             }
                         }));
}

std::optional<ole::Picture> PvCreateBarHue(const TaillesVues& t, bool webSafe) {
    // The hue stops at 359 because 360 would be red again; the top row is 255, 0, 4.
    return Barre(t, webSafe, [&](int32_t y) { return PvHSBToRGB({ValeurBarre(t, y, 359), 100, 100}); });
}

std::optional<ole::Picture> PvCreateBarSaturation(const TaillesVues& t, bool webSafe, double hue,
                                                  double brightness) {
    // The bottom row has saturation 0 and so is a grey of the given brightness, whatever the hue.
    return Barre(t, webSafe, [&](int32_t y) {
        return PvHSBToRGB({hue, ValeurBarre(t, y, 100), brightness});
    });
}

std::optional<ole::Picture> PvCreateBarBrightness(const TaillesVues& t, bool webSafe, double hue,
                                                  double saturation) {
    return Barre(t, webSafe, [&](int32_t y) {
        return PvHSBToRGB({hue, saturation, ValeurBarre(t, y, 100)});
    });
}

std::optional<ole::Picture> PvCreateBarRGB(const TaillesVues& t, bool webSafe, int32_t composante) {
    return Barre(t, webSafe, [&](int32_t y) {
        // Integer steps reach exactly 255 on the top row; with 302 rows, row 150 gives 127.
        const int32_t v = t.BarHeight > 1 ? y * 255 / (t.BarHeight - 1) : 0;
        return composante == 0   ? PvCouleur(v, 0, 0)
               : composante == 1 ? PvCouleur(0, v, 0)
                                 : PvCouleur(0, 0, v);
    });
}

std::optional<ole::Picture> PvExtractRect(const TaillesVues& t, const QByteArray& pixels) {
    return Extrait(t.RectWidth, t.RectHeight, pixels);
}

std::optional<ole::Picture> PvExtractBar(const TaillesVues& t, const QByteArray& pixels) {
    return Extrait(LargeurBarre, t.BarHeight, pixels);
}
