#include "wall/dessin_energie.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "wall/couleurs_mur.h"

#include <QHash>
#include <deque>
#include <numeric>

namespace {
int32_t& EchecsImage() {
    static int32_t echecs = 0;
    return echecs;
}

// A failure to make a persistent image is reported the first time, then every hundredth time.
void CompteEchecImage(Procedure& p) {
    int32_t& echecs = EchecsImage();
    if (echecs % 100 == 0) {
        p.Signale(20, 480, QStringLiteral("Can't create AutoRedraw image"));
        echecs = 0;
    }
    ++echecs;
}

// A vertical line from y1 to y2, both ends drawn, clipped to the image.
void LigneVerticale(QImage& image, int x, int y1, int y2, QRgb couleur) {
    if (x < 0 || x >= image.width()) return;
    const int haut = std::max(0, std::min(y1, y2));
    const int bas = std::min(image.height() - 1, std::max(y1, y2));
    if (haut > bas) return;
    // The image's bits taken once per line, not once per pixel (each access checks for sharing).
    uchar* const bits = image.bits();
    const qsizetype pas = image.bytesPerLine();
    for (int y = haut; y <= bas; ++y)
        reinterpret_cast<QRgb*>(bits + y * pas)[x] = couleur;
}
} // namespace

int LargeurPixels(const ControleTuile& picture) {
    return TwipsVersPixels(picture.Width);
}

int HauteurPixels(const ControleTuile& picture) {
    return TwipsVersPixels(picture.Height);
}

bool PrepareImage(ControleTuile& picture) {
    const int w = LargeurPixels(picture), h = HauteurPixels(picture);
    if (picture.Image.isNull() || picture.Image.width() != w || picture.Image.height() != h) {
        picture.Image = (w > 0 && h > 0) ? (CreationImagePersistante ? CreationImagePersistante(w, h)
                                                                     : QImage(w, h, QImage::Format_RGB32))
                                         : QImage();
    }
    if (picture.Image.isNull()) {
        picture.AutoRedraw = false;
        return false;
    }
    picture.Image.fill(CouleurQt(picture.BackColor));
    return true;
}

namespace {
// The pictures drawn, by all that makes them (size, colours, start, levels): a face that shows the same
// levels again takes its picture as drawn. Kept within a bound.
QHash<QByteArray, QImage>& OndesAffichees() {
    static QHash<QByteArray, QImage> ondes;
    return ondes;
}

QByteArray CleOnde(const ControleTuile& picture, int32_t n, int32_t debut,
                   const std::vector<uint8_t>& niveaux, uint32_t couleur) {
    QByteArray cle;
    cle.reserve(static_cast<qsizetype>(niveaux.size()) + 32);
    auto nombre = [&](auto v) { cle.append(reinterpret_cast<const char*>(&v), sizeof v); };
    nombre(n);
    nombre(debut);
    nombre(picture.Width);
    nombre(picture.Height);
    // System colours as the desktop shows them now.
    nombre(CouleurQt(picture.BackColor).rgb());
    nombre(CouleurQt(couleur).rgb());
    cle.append(reinterpret_cast<const char*>(niveaux.data()), static_cast<qsizetype>(niveaux.size()));
    return cle;
}
} // namespace

void EnergieAffiche(ControleTuile& PictureGlobal, int32_t NbEchantillon, float& ZoomGlobal,
                    int32_t NoEchAffDeb, const std::vector<uint8_t>& TableEnergie, uint32_t CouleurSpectre) {
    Procedure p(QStringLiteral("FrmMain:EnergyDisplay"));
    if (NbEchantillon < 1) return;
    const int w = LargeurPixels(PictureGlobal), h = HauteurPixels(PictureGlobal);
    const int milieu = static_cast<int>(ArrondiEntier(h / 2.0));
    ZoomGlobal = static_cast<float>(w) / static_cast<float>(NbEchantillon);
    // A replaced image maker (a failing one in tests) draws each time: its result may differ.
    QByteArray cle;
    if (!CreationImagePersistante) {
        cle = CleOnde(PictureGlobal, NbEchantillon, NoEchAffDeb, TableEnergie, CouleurSpectre);
        const QHash<QByteArray, QImage>& ondes = OndesAffichees();
        if (const auto it = ondes.constFind(cle); it != ondes.constEnd()) {
            if (ZoomGlobal == 0) ZoomGlobal = 1;
            PictureGlobal.Image = *it;
            PictureGlobal.AutoRedraw = true;
            return;
        }
    }
    const bool image = PrepareImage(PictureGlobal);
    if (!image) CompteEchecImage(p);

    int32_t derniere = static_cast<int32_t>(ArrondiEntier(w + NoEchAffDeb));
    int32_t premiere = 1;
    if (NbEchantillon < derniere) {
        premiere = std::max<int32_t>(1, static_cast<int32_t>(ArrondiEntier(derniere - w)));
        derniere = std::max(derniere, premiere);
    }
    if (ZoomGlobal == 0) ZoomGlobal = 1;
    // About 650 twips draws at 1; each further 650 twips adds 0.15.
    const int16_t k = static_cast<int16_t>(ArrondiEntier(PictureGlobal.Height / 650.0));
    const float amplification = static_cast<float>(k - 1) * 0.15f + 1.0f;
    const QRgb couleur = CouleurQt(CouleurSpectre).rgb();

    std::deque<int64_t> fenetre;
    int x = 0;
    for (int32_t c = premiere; c <= derniere; ++c) {
        const int64_t n = ArrondiEntier(static_cast<double>(c) / ZoomGlobal);
        if (n > NbEchantillon || n >= static_cast<int64_t>(TableEnergie.size()) || n < 0) break;
        int64_t v = TableEnergie[static_cast<size_t>(n)];
        // A level of 1 stays one pixel whatever the height: silence shows as a thin line.
        if (v != 1)
            v = amplification > 0 ? ArrondiEntier((h * static_cast<double>(v)) / (100.0 / amplification)) : 0;
        fenetre.push_back(v);
        if (fenetre.size() > 3) fenetre.pop_front();
        v = std::accumulate(fenetre.begin(), fenetre.end(), int64_t{0}) /
            static_cast<int64_t>(fenetre.size());
        ++x;
        if (image)
            LigneVerticale(PictureGlobal.Image, x, milieu + static_cast<int>(v), milieu - static_cast<int>(v),
                           couleur);
    }
    if (image) PictureGlobal.AutoRedraw = true;
    if (!image || cle.isEmpty()) return;
    QHash<QByteArray, QImage>& ondes = OndesAffichees();
    constexpr qsizetype OndesMax = 128;
    if (ondes.size() >= OndesMax) ondes.clear();
    ondes.insert(cle, PictureGlobal.Image);
}

void OublieOndesAffichees() {
    OndesAffichees().clear();
}

void ReinitialiseDessinEnergie() {
    EchecsImage() = 0;
    OublieOndesAffichees();
    CreationImagePersistante = nullptr;
}
