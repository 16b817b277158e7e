#include "wall/vue_mur.h"

#include "foundation/cession.h"
#include "foundation/vb.h"
#include "wall/couleurs_mur.h"
#include "wall/evenements_mur.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <optional>

namespace {
constexpr float Px = TwipsParPixel;

QRectF Rect(const ControleTuile& c) {
    return {c.Left / Px, c.Top / Px, c.Width / Px, c.Height / Px};
}

// The look of each state's background: a top and a bottom colour, light enough that the dark texts of
// a tile (black by default) read on them at 6 : 1 or better; light texts get a plate of their own.
constexpr std::array<std::pair<uint32_t, uint32_t>, 6> FondsEtat{{{0x303030, 0x101010},
                                                                  {0xA8A8A8, 0x8A8A8A},
                                                                  {0xA4D08C, 0x86B26C},
                                                                  {0x60C0F0, 0x40A0D8},
                                                                  {0xF0B48E, 0xD8946A},
                                                                  {0x8CBCC8, 0x6C9EAC}}};

// What a text of a tile needs against what is drawn behind it, with a margin for small sizes, whose
// smoothed strokes never reach the text's full colour.
constexpr double ContrasteLisible = 5;

double LuminanceRelative(const QColor& c) {
    auto lineaire = [](int composante) {
        const double v = composante / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(c.red()) + 0.7152 * lineaire(c.green()) + 0.0722 * lineaire(c.blue());
}

double ContrasteEntre(const QColor& a, const QColor& b) {
    const double la = LuminanceRelative(a), lb = LuminanceRelative(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Melange(const QColor& a, const QColor& b, double part) {
    auto m = [part](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * part)); };
    return {m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue())};
}

// The tile's background at a height (pixels from the tile's top).
QColor FondA(const TuileCartouche& t, double y) {
    if (!t.ImageCartouche.Visible) return Qt::black;
    const auto [haut, bas] = FondsEtat[static_cast<size_t>(std::clamp<int>(t.ImageCartouche.Picture, 0, 5))];
    const double h = std::max(1.0, static_cast<double>(t.ImageCartouche.Height / Px));
    return Melange(CouleurQt(haut), CouleurQt(bas), std::clamp(y / h, 0.0, 1.0));
}

// What a plate gives the text on it: a light caption of a few pixels (a yellow "In." at scale 1.25) has
// strokes whose cores stay a tenth short of its colour.
constexpr double ContrastePlaque = 6;

// A plate behind a text that does not read on the tile: the tile's colour taken towards white (a dark
// text) or black (a light one) until it reads there with the plate's margin.
std::optional<QColor> Plaque(const TuileCartouche& t, const QColor& couleur, const QRectF& place) {
    const QColor haut = FondA(t, place.top()), bas = FondA(t, place.bottom());
    if (std::min(ContrasteEntre(couleur, haut), ContrasteEntre(couleur, bas)) >= ContrasteLisible)
        return std::nullopt;
    const QColor fond = Melange(haut, bas, 0.5);
    const QColor vers = LuminanceRelative(couleur) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int k = 1; k < 20; ++k)
        if (const QColor c = Melange(fond, vers, k / 20.0); ContrasteEntre(couleur, c) >= ContrastePlaque)
            return c;
    return vers;
}

// The text cut after its last whole word that fits the box with "…"; a first word that does not fit
// alone is cut where it must.
QString CoupeAuMot(const QFontMetricsF& fm, const QRectF& boite, int drapeaux, const QString& texte) {
    const QString points = QStringLiteral("\u2026");
    auto tient = [&](const QString& s) {
        const QRectF r = fm.boundingRect(QRectF(0, 0, boite.width(), 1e6), drapeaux, s);
        return r.width() <= boite.width() + 0.01 && r.height() <= boite.height() + 0.01;
    };
    const QStringList mots = texte.simplified().split(u' ');
    QString meilleur;
    QString debut;
    for (const QString& mot : mots) {
        debut += (debut.isEmpty() ? QString() : QStringLiteral(" ")) + mot;
        if (!tient(debut + points)) break;
        meilleur = debut + points;
    }
    if (!meilleur.isEmpty()) return meilleur;
    return fm.elidedText(texte.simplified() + points, Qt::ElideRight, boite.width());
}

QColor CouleurTexte(const ControleTuile& l) {
    // A label that is off shows in dark grey, a plate behind it where the tile is too dark for it.
    return l.Enabled ? CouleurQt(l.ForeColor) : QColor(0x30, 0x30, 0x30);
}

int Alignement(const ControleTuile& l) {
    return l.Alignment == 1 ? Qt::AlignRight : l.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// One label's text laid out in a box: at its own size when it fits, otherwise at the largest size down
// to tailleMin that fits, otherwise cut at a word's end at that size.
std::optional<TexteTuile> Dispose(const TuileCartouche& t, const ControleTuile& l, const char* nom,
                                  QRectF boite, int retour, float tailleMin) {
    if (!l.Visible || l.Caption.isEmpty() || boite.width() <= 0 || boite.height() <= 0) return std::nullopt;
    const int drapeaux = Alignement(l) | Qt::AlignTop | retour;
    TexteTuile r;
    r.nom = QLatin1String(nom);
    r.boite = boite;
    r.drapeaux = drapeaux;
    r.couleur = CouleurTexte(l);
    r.texte = l.Caption;
    for (float taille = l.FontSize;; taille -= 1) {
        r.police = PoliceDessin(l.FontName, taille, l.FontBold, l.FontItalic, l.FontUnderline);
        const QFontMetricsF fm(r.police);
        const QRectF place = fm.boundingRect(boite, drapeaux, l.Caption);
        if (place.width() <= boite.width() + 0.01 && place.height() <= boite.height() + 0.01) break;
        if (taille - 1 < tailleMin || taille - 1 < 1) {
            r.texte = CoupeAuMot(fm, boite, drapeaux, l.Caption);
            break;
        }
    }
    r.place = QFontMetricsF(r.police).boundingRect(boite, drapeaux, r.texte).intersected(boite);
    r.place =
        r.place.intersected(QRectF(0, 0, t.PictureCartouche.Width / Px, t.PictureCartouche.Height / Px));
    if (r.place.isEmpty()) return std::nullopt;
    r.plaque = Plaque(t, r.couleur, r.place);
    return r;
}

// A line of text drawn on the device's own pixels, whatever the tile's place and the screen's scale:
// its font at the device's pixel size (not scaled after), its start and its top on whole pixels, and a
// small one unsmoothed, each stroke a whole pixel of the text's colour, as small captions of a desktop
// program are drawn. Laid where the tile's layout put it, to the nearest pixel.
void DessineSurGrille(QPainter& p, const TexteTuile& texte, const QTransform& versAppareil) {
    const QFont police = PoliceSurGrille(texte.police, versAppareil.m11());
    const QRectF boite = versAppareil.mapRect(texte.boite);
    const QRectF place = QFontMetricsF(police).boundingRect(boite, texte.drapeaux, texte.texte);
    const QPointF debut(std::round(place.left()), std::round(place.top()));
    p.save();
    // The world that makes the painter's coordinates the device's pixels: what lies between the world
    // and the device (the widget's place in the window drawn, the screen's scale) undone.
    p.setWorldTransform(versAppareil.inverted() * p.worldTransform());
    // What the box held at the layout's size it holds here: a pixel's rounding may spill over it.
    p.setClipRect(boite.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    p.setFont(police);
    p.setPen(texte.couleur);
    p.drawText(QRectF(debut, QSizeF(std::ceil(place.width()) + 1, std::ceil(place.height()) + 1)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, texte.texte);
    p.restore();
}

void Dessine(QPainter& p, const TexteTuile& texte) {
    if (texte.plaque) p.fillRect(texte.place, *texte.plaque);
    const QTransform versAppareil = p.deviceTransform();
    // Lines of one size that a scale or shear does not deform: on the pixel grid. A text in several lines
    // keeps the lines its layout measured.
    if (!(texte.drapeaux & Qt::TextWordWrap) && versAppareil.type() <= QTransform::TxScale &&
        versAppareil.m11() == versAppareil.m22() && versAppareil.m11() > 0) {
        DessineSurGrille(p, texte, versAppareil);
        return;
    }
    p.setFont(texte.police);
    p.setPen(texte.couleur);
    p.drawText(texte.boite, texte.drapeaux, texte.texte);
}

void ImagePlay(QPainter& p, const ControleTuile& image, QColor couleur) {
    if (!image.Visible) return;
    const QRectF r = Rect(image).adjusted(8, 4, -8, -4);
    QPainterPath triangle;
    triangle.moveTo(r.left(), r.top());
    triangle.lineTo(r.right(), r.center().y());
    triangle.lineTo(r.left(), r.bottom());
    triangle.closeSubpath();
    p.fillPath(triangle, couleur);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawPath(triangle);
}

void Onde(QPainter& p, const TuileCartouche& t) {
    const ControleTuile* onde = t.PictureBMPCartoucheIntro.Visible ? &t.PictureBMPCartoucheIntro
                                : t.PictureBMPCartouche.Visible    ? &t.PictureBMPCartouche
                                                                   : nullptr;
    if (!onde) return;
    // The picture sits on whole pixels: its drawing and its marker lines stay pixel-exact.
    const QRect r = Rect(*onde).toRect();
    if (!onde->Image.isNull())
        p.drawImage(r.topLeft(), onde->Image);
    else
        p.fillRect(r, CouleurQt(onde->BackColor));
    if (onde != &t.PictureBMPCartouche) return;
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    for (const ControleTuile* l :
         {&t.LineStartPosBMP, &t.LineIntroBMP, &t.LineEndPosBMP, &t.LineStartNextBMP}) {
        if (!l->Visible) continue;
        p.setPen(QPen(CouleurQt(l->ForeColor), 0));
        p.drawLine(QPoint(static_cast<int>(std::floor(l->X1)), static_cast<int>(l->Y1)),
                   QPoint(static_cast<int>(std::floor(l->X2)), static_cast<int>(l->Y2)));
    }
    p.restore();
}

void PisteNiveau(QPainter& p, const TuileCartouche& t) {
    if (t.PictureLevelFond.Visible) p.fillRect(Rect(t.PictureLevelFond), Qt::black);
}

void BoutonNiveau(QPainter& p, const TuileCartouche& t) {
    if (!t.PictureLevelBtn.Visible) return;
    // Where it is pressed: its own place, the size of its picture.
    const QRectF bouton(t.PictureLevelBtn.Left / Px, t.PictureLevelBtn.Top / Px, 16, 8);
    p.fillRect(bouton, QColor(0xD0, 0xD0, 0xD0));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(bouton.adjusted(0, 0, -1, -1));
    p.drawLine(bouton.center() - QPointF(0, 3), bouton.center() + QPointF(0, 3));
}
} // namespace

QRectF BoiteTitre(const TuileCartouche& t) {
    const ControleTuile& titre = t.LabelCartoucheTitre;
    // Down to the fader's knob (the room its font was fitted to), even when the label reaches lower.
    const float place = static_cast<float>(Mur::LimiteHauteurTitre(t.ImagePlayGris.Top, titre.Top));
    return {titre.Left / Px, titre.Top / Px, titre.Width / Px, (place > 0 ? place : titre.Height) / Px};
}

namespace {
// A label's place, widened and lengthened to its caption's line at its own font where that is larger.
QRectF BoiteAuTexte(const ControleTuile& l) {
    // Measured in the face it is drawn in.
    const QFontMetricsF fm(PoliceDessin(l.FontName, l.FontSize, l.FontBold, l.FontItalic, l.FontUnderline));
    QRectF boite = Rect(l);
    boite.setWidth(std::max(boite.width(), fm.horizontalAdvance(l.Caption) + 1));
    boite.setHeight(std::max(boite.height(), fm.height()));
    return boite;
}

// The layout itself: each label measured at its sizes down to the one that fits.
std::vector<TexteTuile> DisposeTextes(const TuileCartouche& t) {
    std::vector<TexteTuile> textes;
    auto ajoute = [&](std::optional<TexteTuile> texte) {
        if (texte) textes.push_back(std::move(*texte));
    };
    const std::pair<const ControleTuile*, const char*> options[] = {
        {&t.LabelStartCartouche, "Edit"},     {&t.LabelEjectCartouche, "Eject"},
        {&t.LabelAutoArmerCartouche, "Auto"}, {&t.LabelIntroCartouche, "Intro"},
        {&t.LabelLoopCartouche, "Loop"},      {&t.LabelHookCartouche, "Hook"},
        {&t.LabelSoloCartouche, "Solo"},      {&t.LabelLinkCartouche, "Link"}};
    // The option rows come closer than a label's height on a short tile: the captions of both rows keep
    // to the room between the rows' tops, so that they stay apart and of one size.
    const qreal entreRangs = (t.LabelLoopCartouche.Top - t.LabelStartCartouche.Top) / Px;
    for (const auto& [o, nom] : options) {
        QRectF boite = Rect(*o);
        boite.setHeight(std::min(boite.height(), entreRangs));
        ajoute(Dispose(t, *o, nom, boite, 0, std::min(o->FontSize, 6.0f)));
    }
    const std::optional<TexteTuile> chrono =
        Dispose(t, t.LabelCartoucheChrono, "Chrono", Rect(t.LabelCartoucheChrono), 0,
                t.LabelCartoucheChrono.FontSize);
    // The title keeps at least one line at its smallest size: on a short tile it rises into the artist's
    // room, and stops short of the options and the chrono it then comes beside.
    const ControleTuile& l = t.LabelCartoucheTitre;
    QRectF titre = BoiteTitre(t);
    const qreal sousTitre =
        t.PictureLevelFond.Visible ? t.PictureLevelBtn.Top / Px : t.PictureBMPCartouche.Top / Px;
    titre.setBottom(std::min(titre.bottom(), sousTitre));
    const double ligne =
        QFontMetricsF(PoliceQt(l.FontName, std::min(l.FontSize, 10.0f), l.FontBold)).height();
    if (titre.height() < ligne) titre.setTop(std::max(0.0, titre.bottom() - ligne));
    std::vector<QRectF> voisins;
    for (const TexteTuile& texte : textes)
        voisins.push_back(texte.place);
    if (chrono) voisins.push_back(chrono->place);
    for (const QRectF& v : voisins)
        if (v.bottom() > titre.top() && v.top() < titre.bottom() && v.left() > titre.left())
            titre.setRight(std::min(titre.right(), v.left() - 4));
    ajoute(Dispose(t, l, "Titre", titre, Qt::TextWordWrap, 10));
    QRectF artiste = Rect(t.LabelCartoucheArtiste);
    if (t.LabelCartoucheTitre.Visible && !t.LabelCartoucheTitre.Caption.isEmpty())
        artiste.setBottom(std::min(artiste.bottom(), titre.top() - 1));
    ajoute(Dispose(t, t.LabelCartoucheArtiste, "Artiste", artiste, Qt::TextWordWrap, 8));
    // The armed order and the id read whole at their own size: each box takes its text's room.
    const ControleTuile& armee = t.LabelNoCartoucheArmee;
    ajoute(Dispose(t, armee, "NoArmee", BoiteAuTexte(armee), 0, armee.FontSize));
    ajoute(chrono);
    const ControleTuile& id = t.LabelIdCartouche;
    ajoute(Dispose(t, id, "Id", BoiteAuTexte(id), 0, id.FontSize));
    return textes;
}

// Everything of the tile the layout reads: two tiles alike in all of it lay out alike.
QByteArray CleTextes(const TuileCartouche& t) {
    QByteArray cle;
    cle.reserve(1024);
    auto nombre = [&](auto v) { cle.append(reinterpret_cast<const char*>(&v), sizeof v); };
    auto texte = [&](const QString& s) {
        nombre(s.size());
        cle.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    };
    for (const ControleTuile* l :
         {&t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche, &t.LabelIntroCartouche,
          &t.LabelLoopCartouche, &t.LabelHookCartouche, &t.LabelSoloCartouche, &t.LabelLinkCartouche,
          &t.LabelCartoucheChrono, &t.LabelCartoucheTitre, &t.LabelCartoucheArtiste, &t.LabelNoCartoucheArmee,
          &t.LabelIdCartouche}) {
        for (float v : {l->Left, l->Top, l->Width, l->Height, l->FontSize})
            nombre(v);
        for (bool b : {l->Visible, l->Enabled, l->FontBold, l->FontItalic, l->FontUnderline})
            nombre(b);
        nombre(l->Alignment);
        nombre(CouleurTexte(*l).rgb());
        texte(l->FontName);
        texte(l->Caption);
    }
    for (float v : {t.PictureCartouche.Width, t.PictureCartouche.Height, t.ImageCartouche.Height,
                    t.PictureLevelBtn.Top, t.PictureBMPCartouche.Top, t.ImagePlayGris.Top})
        nombre(v);
    nombre(t.ImageCartouche.Visible);
    nombre(t.ImageCartouche.Picture);
    nombre(t.PictureLevelFond.Visible);
    return cle;
}

// The layouts made, by what they were made from: a bank shown again, a tile painted again unchanged,
// measure none of their texts again. Kept within a bound.
QHash<QByteArray, std::vector<TexteTuile>>& TextesDisposes() {
    static QHash<QByteArray, std::vector<TexteTuile>> memo;
    return memo;
}
} // namespace

std::vector<TexteTuile> TextesTuile(const TuileCartouche& t) {
    QHash<QByteArray, std::vector<TexteTuile>>& memo = TextesDisposes();
    const QByteArray cle = CleTextes(t);
    if (const auto it = memo.constFind(cle); it != memo.constEnd()) return *it;
    std::vector<TexteTuile> textes = DisposeTextes(t);
    constexpr qsizetype MemoMax = 512;
    if (memo.size() >= MemoMax) memo.clear();
    memo.insert(cle, textes);
    return textes;
}

void OublieTextesDisposes() {
    TextesDisposes().clear();
}

QImage ImageFondCartouche(int index, QSize taille) {
    static QHash<QPair<int, QPair<int, int>>, QImage> cache;
    const auto cle = qMakePair(index, qMakePair(taille.width(), taille.height()));
    if (auto it = cache.constFind(cle); it != cache.constEnd()) return *it;
    QImage image(taille.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const auto [haut, bas] = FondsEtat[static_cast<size_t>(std::clamp(index, 0, 5))];
    QPainter p(&image);
    QLinearGradient degrade(0, 0, 0, image.height());
    degrade.setColorAt(0, CouleurQt(haut));
    degrade.setColorAt(1, CouleurQt(bas));
    p.fillRect(image.rect(), degrade);
    p.setPen(CouleurQt(haut).lighter(130));
    p.drawRect(image.rect().adjusted(1, 1, -2, -2));
    p.end();
    if (cache.size() > 64) cache.clear();
    cache.insert(cle, image);
    return image;
}

void DessineTuile(QPainter& p, const TuileCartouche& t) {
    const QRectF cadre(0, 0, t.PictureCartouche.Width / Px, t.PictureCartouche.Height / Px);
    p.fillRect(cadre, Qt::black);
    if (t.ImageCartouche.Visible)
        p.drawImage(Rect(t.ImageCartouche).topLeft(),
                    ImageFondCartouche(t.ImageCartouche.Picture, Rect(t.ImageCartouche).size().toSize()));
    const std::vector<TexteTuile> textes = TextesTuile(t);
    // The texts over the waveform's row (the armed order, the chrono, the id) are drawn last.
    auto dessus = [](const TexteTuile& texte) {
        return texte.nom == u"NoArmee" || texte.nom == u"Chrono" || texte.nom == u"Id";
    };
    for (const TexteTuile& texte : textes)
        if (!dessus(texte)) Dessine(p, texte);
    if (t.ShapeRecordCartouche.Visible) {
        p.setBrush(CouleurQt(t.ShapeRecordCartouche.BackColor));
        p.setPen(Qt::NoPen);
        p.drawEllipse(Rect(t.ShapeRecordCartouche));
        p.setBrush(Qt::NoBrush);
    }
    PisteNiveau(p, t);
    Onde(p, t);
    if (t.ShapeProgressBarre.Visible) {
        p.setPen(QPen(CouleurQt(t.ShapeProgressBarre.BorderColor), 1));
        p.drawRect(Rect(t.ShapeProgressBarre).adjusted(0, 0, -1, -1));
    }
    ImagePlay(p, t.ImagePlayGris, QColor(0x90, 0x90, 0x90));
    ImagePlay(p, t.ImagePlayJaune, QColor(0xF0, 0xD0, 0x20));
    // The knob in front of the waveform's and the play image's edges it reaches (the mouse finds it
    // there too, evenements_mur.cpp).
    BoutonNiveau(p, t);
    for (const TexteTuile& texte : textes)
        if (dessus(texte)) Dessine(p, texte);
}

VueMur::VueMur(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // The pointer's shape follows the control under it, pressed or not.
    setMouseTracking(true);
    TuileModifiee = [this](int indexCartouche) { MontreTuileModifiee(indexCartouche); };
}

VueMur::~VueMur() {
    TuileModifiee = nullptr;
}

void VueMur::DefinitOrigine(float gaucheTwips, float hautTwips) {
    gauche_ = gaucheTwips;
    haut_ = hautTwips;
    update();
}

QRect VueMur::RectTuile(const TuileCartouche& t) const {
    return QRectF((t.PictureCartouche.Left - gauche_) / Px, (t.PictureCartouche.Top - haut_) / Px,
                  t.PictureCartouche.Width / Px, t.PictureCartouche.Height / Px)
        .toAlignedRect();
}

void VueMur::MontreTuileModifiee(int indexCartouche) {
    if (indexCartouche < 0 || indexCartouche >= NbTuiles) {
        update();
        return;
    }
    const QRect ici = RectTuile(Tuile(indexCartouche));
    update(ici | peintes_[static_cast<size_t>(indexCartouche)]);
}

void VueMur::paintEvent(QPaintEvent* event) {
    // Drawn once: the faces' other font sizes load behind, from the next turns of the event loop, with
    // what the program left for once its window is drawn.
    if (peintures_ == 0) {
        LancePrechargePolices();
        PremierAffichageFait();
    }
    ++peintures_;
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    for (size_t i = 0; i < Tuiles().size(); ++i) {
        const TuileCartouche& t = Tuiles()[i];
        if (!t.PictureCartouche.Visible) {
            peintes_[i] = {};
            continue;
        }
        const QRect place = RectTuile(t);
        peintes_[i] = place;
        if (!event->region().intersects(place)) continue;
        p.save();
        p.translate((t.PictureCartouche.Left - gauche_) / Px, (t.PictureCartouche.Top - haut_) / Px);
        p.setClipRect(QRectF(0, 0, t.PictureCartouche.Width / Px, t.PictureCartouche.Height / Px));
        DessineTuile(p, t);
        p.restore();
    }
}

bool VueMur::event(QEvent* e) {
    if (Mur::TraiteEvenementMur(*this, QPointF(gauche_, haut_), e)) return true;
    return QWidget::event(e);
}
