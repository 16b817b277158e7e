#include "wall/mesure_texte.h"

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <cmath>

namespace {
QString FamilleReelle(const QString& nom) {
    const QString n = nom.trimmed().toLower();
    if (n == QLatin1String("arial narrow")) return QStringLiteral("Liberation Sans Narrow");
    if (n == QLatin1String("arial") || n == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
    return nom;
}

// Whole pixels at 96 dots per inch, as the design's sizes show.
int PixelsPolice(float taille) {
    return std::max(1, static_cast<int>(std::lround(taille * 4.0 / 3.0)));
}

void Mesure(ControleTuile& l, float taille) {
    l.FontSize = taille;
    const TailleTexte t = MesureTexte(l);
    l.Width = t.Width;
    l.Height = t.Height;
}
} // namespace

QFont PoliceQt(const QString& nom, float taille, bool gras, bool italique, bool souligne) {
    QFont police(FamilleReelle(nom));
    police.setPixelSize(PixelsPolice(taille));
    police.setBold(gras);
    police.setItalic(italique);
    police.setUnderline(souligne);
    police.setHintingPreference(QFont::PreferNoHinting);
    return police;
}

QFont PoliceDessin(const QString& nom, float taille, bool gras, bool italique, bool souligne) {
    QFont police = PoliceQt(nom, taille, gras, italique, souligne);
    // Up to 16 pixels a stroke is one pixel wide or two: from there on a stroke's core reaches the text's
    // colour whatever its place.
    constexpr int PixelsTraitsFins = 16;
    if (police.pixelSize() < PixelsTraitsFins) police.setHintingPreference(QFont::PreferFullHinting);
    return police;
}

QFont PoliceSurGrille(QFont police, double echelle) {
    constexpr int PixelsTexteLisse = 16;
    if (police.pixelSize() <= 0) return police;
    police.setPixelSize(std::max(1, static_cast<int>(std::lround(police.pixelSize() * echelle))));
    if (police.pixelSize() < PixelsTexteLisse) police.setStyleStrategy(QFont::NoAntialias);
    return police;
}

TailleTexte MesureTexteReelle(const QString& police, float taille, bool gras, const QString& texte) {
    // A fit measures each title and artist at several sizes, at every load of a cart: a text measured
    // once in a font and pixel size measures the same for the whole run. Kept within a bound.
    static QHash<QString, TailleTexte> memo;
    constexpr qsizetype MemoMax = 8192;
    QString cle = police;
    cle += QChar(u'\x1f');
    cle += QString::number(PixelsPolice(taille));
    cle += gras ? u'G' : u'N';
    cle += texte;
    if (const auto it = memo.constFind(cle); it != memo.constEnd()) return *it;
    const QFontMetricsF fm(PoliceQt(police, taille, gras));
    const TailleTexte t{static_cast<float>(fm.horizontalAdvance(texte) * TwipsParPixel),
                        static_cast<float>(fm.height() * TwipsParPixel)};
    if (memo.size() >= MemoMax) memo.clear();
    memo.insert(cle, t);
    return t;
}

TailleTexte MesureTexte(const ControleTuile& l) {
    return MesureurTexte ? MesureurTexte(l.FontName, l.FontSize, l.FontBold, l.Caption)
                         : MesureTexteReelle(l.FontName, l.FontSize, l.FontBold, l.Caption);
}

ControleTuile& LabelTestLngTexte() {
    static ControleTuile label = [] {
        ControleTuile l;
        l.FontName = QStringLiteral("Arial Narrow");
        l.FontSize = 18;
        l.AutoSize = true;
        l.Visible = false;
        return l;
    }();
    return label;
}

float DetermineFontSize(float tailleMax, float tailleMin, const QString& texte, const ControleTuile& label,
                        float ratio, int32_t limite) {
    Procedure p(QStringLiteral("FrmMain:DetermineFontSize"));
    if (texte.trimmed().isEmpty()) return tailleMax;
    if (tailleMax == 0) return 0;
    float taille = tailleMax;
    // A failed measure is reported with the size asked for; the size reached so far is given.
    if (auto e = Essaie([&] {
            ControleTuile& m = LabelTestLngTexte();
            m.FontName = label.FontName;
            m.FontBold = label.FontBold;
            m.Caption = texte;
            Mesure(m, tailleMax);
            const float hauteurMax = limite != 0 ? static_cast<float>(limite) : label.Height;
            // One point less at a time; a size no longer above the minimum is given without measuring it.
            while (!(m.Width <= label.Width * ratio && m.Height <= hauteurMax)) {
                taille -= 1;
                m.FontSize = taille;
                if (!(taille > tailleMin)) break;
                Mesure(m, taille);
            }
        }))
        p.Signale(10, ErreurVB(e->Numero(), e->Description() + QStringLiteral(" |MaxFontSize: ") +
                                                QString::number(tailleMax)));
    return taille;
}

namespace {

// The fonts and ranges asked for, the sizes still to load in order, and whether the wall has been drawn
// once.
struct Prechargement {
    struct Taille {
        QString famille;
        bool gras;
        float taille;
        bool surGrille;
    };
    QSet<QString> faites;
    QList<Taille> enAttente;
    bool lance = false;
    bool programme = false;
};

Prechargement& EtatPrechargement() {
    static Prechargement e;
    return e;
}

// One size: the characters of titles and names, their widths measured and their glyphs drawn.
void ChargeTaille(const Prechargement::Taille& t) {
    static const QString echantillon = [] {
        QString texte;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            texte += QChar(c);
        return texte + QStringLiteral("àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ’«»–");
    }();
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const QFont police = t.surGrille ? PoliceSurGrille(PoliceDessin(t.famille, t.taille, t.gras),
                                                       ecran ? ecran->devicePixelRatio() : 1.0)
                                     : PoliceDessin(t.famille, t.taille, t.gras);
    QFontMetricsF(police).horizontalAdvance(echantillon);
    // A pixmap of the screen's own format: the glyphs kept are those the window draws with.
    QPixmap image(64, 32);
    QPainter peintre(&image);
    peintre.setFont(police);
    // At the quarter-pixel places a tile's text may fall on: glyphs are kept per place.
    for (const qreal x : {0.0, 0.25, 0.5, 0.75})
        peintre.drawText(QPointF(x, 24), echantillon);
}

// One size a turn of the idle event loop: whatever comes in the meantime (a click, a contact, a
// command) waits for one size at most, and an operation that yields meanwhile (a search just after the
// start) never runs them in its own yields.
void ProgrammeTaille() {
    Prechargement& e = EtatPrechargement();
    if (!e.lance || e.programme || e.enAttente.isEmpty()) return;
    e.programme = true;
    AuRepos([] {
        Prechargement& etat = EtatPrechargement();
        etat.programme = false;
        // A reset in the meantime (a new wall) waits for its own first paint again.
        if (!etat.lance || etat.enAttente.isEmpty()) return;
        ChargeTaille(etat.enAttente.takeFirst());
        ProgrammeTaille();
    });
}

} // namespace

void PrechargePolices(const ControleTuile& label, float tailleMax, float tailleMin, bool surGrille) {
    // Tests that measure with a measurer of their own draw no real text.
    if (!(tailleMax > 0) || MesureurTexte) return;
    // Once a run for each font and range: the fonts stay loaded.
    Prechargement& e = EtatPrechargement();
    const QString cle = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(label.FontName)
                            .arg(label.FontBold)
                            .arg(tailleMax)
                            .arg(tailleMin)
                            .arg(surGrille);
    if (e.faites.contains(cle)) return;
    e.faites.insert(cle);
    for (float taille = tailleMax;; taille -= 1) {
        e.enAttente.append({label.FontName, label.FontBold, taille, surGrille});
        if (!(taille > tailleMin)) break;
    }
    ProgrammeTaille();
}

void LancePrechargePolices() {
    EtatPrechargement().lance = true;
    ProgrammeTaille();
}

int PolicesEnAttente() {
    return static_cast<int>(EtatPrechargement().enAttente.size());
}

void ReinitialisePrechargePolices() {
    Prechargement& e = EtatPrechargement();
    e.faites.clear();
    e.enAttente.clear();
    e.lance = false;
}
