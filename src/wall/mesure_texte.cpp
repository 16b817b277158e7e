#include "wall/mesure_texte.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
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
    if (texte.trimmed().isEmpty()) return tailleMax;
    if (tailleMax == 0) return 0;
    ControleTuile& m = LabelTestLngTexte();
    m.FontName = label.FontName;
    m.FontBold = label.FontBold;
    m.Caption = texte;
    Mesure(m, tailleMax);
    const float hauteurMax = limite != 0 ? static_cast<float>(limite) : label.Height;
    float taille = tailleMax;
    while (!(m.Width <= label.Width * ratio && m.Height <= hauteurMax)) {
        taille -= 1;
        Mesure(m, taille);
        if (!(taille > tailleMin)) break;
    }
    return taille;
}

void PrechargePolices(const ControleTuile& label, float tailleMax, float tailleMin) {
    // Tests that measure with a measurer of their own draw no real text.
    if (!(tailleMax > 0) || MesureurTexte) return;
    // Once a run for each font and range: the fonts stay loaded.
    static QSet<QString> faites;
    const QString cle =
        QStringLiteral("%1|%2|%3|%4").arg(label.FontName).arg(label.FontBold).arg(tailleMax).arg(tailleMin);
    if (faites.contains(cle)) return;
    faites.insert(cle);
    // The characters of titles and names: their widths measured and their glyphs drawn at each size.
    static const QString echantillon = [] {
        QString t;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            t += QChar(c);
        return t + QStringLiteral("àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ’«»–");
    }();
    // A pixmap of the screen's own format: the glyphs kept are those the window draws with.
    QPixmap image(64, 32);
    QPainter peintre(&image);
    for (float taille = tailleMax;; taille -= 1) {
        const QFont police = PoliceQt(label.FontName, taille, label.FontBold);
        QFontMetricsF(police).horizontalAdvance(echantillon);
        peintre.setFont(police);
        // At the quarter-pixel places a tile's text may fall on: glyphs are kept per place.
        for (const qreal x : {0.0, 0.25, 0.5, 0.75})
            peintre.drawText(QPointF(x, 24), echantillon);
        if (!(taille > tailleMin)) break;
    }
}
