#include "wall/vue_mur.h"

#include "foundation/vb.h"
#include "wall/couleurs_mur.h"
#include "wall/evenements_mur.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {
constexpr float Px = TwipsParPixel;

QRectF Rect(const ControleTuile& c) {
    return {c.Left / Px, c.Top / Px, c.Width / Px, c.Height / Px};
}

// The look of each state's background: a top and a bottom colour.
constexpr std::array<std::pair<uint32_t, uint32_t>, 6> FondsEtat{{{0x303030, 0x101010},
                                                                  {0x404040, 0x202020},
                                                                  {0x5A8A3A, 0x2E4A1C},
                                                                  {0x2E6AC8, 0x173666},
                                                                  {0xC89A3A, 0x5E4616},
                                                                  {0x6A9AA6, 0x36505A}}};

void Texte(QPainter& p, const ControleTuile& l, int retour = Qt::TextWordWrap) {
    if (!l.Visible || l.Caption.isEmpty()) return;
    p.setFont(PoliceQt(l.FontName, l.FontSize, l.FontBold, l.FontItalic, l.FontUnderline));
    p.setPen(l.Enabled ? CouleurQt(l.ForeColor) : QColor(0x80, 0x80, 0x80));
    const int alignement = l.Alignment == 1   ? Qt::AlignRight
                           : l.Alignment == 2 ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    p.drawText(Rect(l), alignement | Qt::AlignTop | retour, l.Caption);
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

void Fader(QPainter& p, const TuileCartouche& t) {
    if (t.PictureLevelFond.Visible) p.fillRect(Rect(t.PictureLevelFond), Qt::black);
    if (!t.PictureLevelBtn.Visible) return;
    const QRectF bouton(t.PictureLevelBtn.Left / Px,
                        t.PictureLevelBtn.Top / Px - Mur::PixelsBoutonNiveauAuDessus, 16, 8);
    p.fillRect(bouton, QColor(0xD0, 0xD0, 0xD0));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(bouton.adjusted(0, 0, -1, -1));
    p.drawLine(bouton.center() - QPointF(0, 3), bouton.center() + QPointF(0, 3));
}
} // namespace

QRectF BoiteTitre(const TuileCartouche& t) {
    const ControleTuile& titre = t.LabelCartoucheTitre;
    const float place = static_cast<float>(Mur::LimiteHauteurTitre(t.ImagePlayGris.Top, titre.Top));
    return {titre.Left / Px, titre.Top / Px, titre.Width / Px, std::max(titre.Height, place) / Px};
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
    Texte(p, t.LabelCartoucheArtiste);
    ControleTuile titre = t.LabelCartoucheTitre;
    titre.Height = static_cast<float>(BoiteTitre(t).height() * Px);
    Texte(p, titre);
    for (const ControleTuile* o :
         {&t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche, &t.LabelIntroCartouche,
          &t.LabelLoopCartouche, &t.LabelHookCartouche, &t.LabelSoloCartouche, &t.LabelLinkCartouche})
        Texte(p, *o, 0);
    if (t.ShapeRecordCartouche.Visible) {
        p.setBrush(CouleurQt(t.ShapeRecordCartouche.BackColor));
        p.setPen(Qt::NoPen);
        p.drawEllipse(Rect(t.ShapeRecordCartouche));
        p.setBrush(Qt::NoBrush);
    }
    Fader(p, t);
    Onde(p, t);
    if (t.ShapeProgressBarre.Visible) {
        p.setPen(QPen(CouleurQt(t.ShapeProgressBarre.BorderColor), 1));
        p.drawRect(Rect(t.ShapeProgressBarre).adjusted(0, 0, -1, -1));
    }
    ImagePlay(p, t.ImagePlayGris, QColor(0x90, 0x90, 0x90));
    ImagePlay(p, t.ImagePlayJaune, QColor(0xF0, 0xD0, 0x20));
    Texte(p, t.LabelNoCartoucheArmee, 0);
    Texte(p, t.LabelCartoucheChrono, 0);
    ControleTuile id = t.LabelIdCartouche;
    id.Width = std::max(id.Width, 1.0f);
    Texte(p, id, Qt::TextDontClip);
}

VueMur::VueMur(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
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
    // Drawn once: the faces' other font sizes load behind, from the next turns of the event loop.
    if (peintures_ == 0) LancePrechargePolices();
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
