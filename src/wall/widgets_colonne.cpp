#include "wall/widgets_colonne.h"

#include "foundation/vb.h"
#include "wall/couleurs_mur.h"
#include "wall/mesure_texte.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace Colonne {

namespace {

QRect Rect(const ControleTuile& c) {
    return {TwipsVersPixels(c.Left), TwipsVersPixels(c.Top), std::max(0, TwipsVersPixels(c.Width)),
            std::max(0, TwipsVersPixels(c.Height))};
}

} // namespace

bool Place(const ControleTuile& c) {
    return c.Visible && c.Left > Parque;
}

void Geometrie(QWidget* w, const ControleTuile& c) {
    if (w) w->setGeometry(Rect(c));
}

void Montre(QWidget* w, const ControleTuile& c, bool aussi) {
    if (!w) return;
    w->setGeometry(Rect(c));
    w->setVisible(aussi && Place(c));
}

void Police(QWidget* w, const ControleTuile& c) {
    if (!w || c.FontName.isEmpty() || c.FontSize <= 0) return;
    const QFont police = PoliceQt(c.FontName, c.FontSize, c.FontBold, c.FontItalic, c.FontUnderline);
    if (w->font() != police) w->setFont(police);
}

void Texte(QLabel* l, const ControleTuile& c) {
    if (!l) return;
    if (l->text() != c.Caption) l->setText(c.Caption);
    Police(l, c);
}

void Feuille(QWidget* w, const QString& feuille) {
    if (w && w->styleSheet() != feuille) w->setStyleSheet(feuille);
}

QString FeuilleCouleurs(uint32_t texte, std::optional<uint32_t> fond) {
    QString feuille = QStringLiteral("color:%1").arg(CouleurQt(texte).name());
    if (fond) feuille += QStringLiteral(";background-color:%1").arg(CouleurQt(*fond).name());
    return feuille;
}

QLabel* Libelle(const QString& nom, QWidget* parent, const QString& texte) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* Zone(const QString& nom, QWidget* parent, uint32_t fond) {
    auto* w = new QWidget(parent);
    w->setObjectName(nom);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, CouleurQt(fond));
    w->setPalette(palette);
    return w;
}

void Images(std::array<QLabel*, 6>& images, const QString& prefixe, QWidget* parent) {
    static const char* const noms[] = {"PlayGris",   "PlayJaune", "PauseGris",
                                       "PauseJaune", "StopGris",  "StopJaune"};
    static const char* const signes[] = {"\u25B6", "\u25B6", "\u2016", "\u2016", "\u25A0", "\u25A0"};
    for (size_t k = 0; k < images.size(); ++k) {
        images[k] = Libelle(prefixe + QString::fromLatin1(noms[k]), parent, QString::fromUtf8(signes[k]));
        images[k]->setAlignment(Qt::AlignCenter);
        // Each image is a key of its own, dark whatever the panel's colour (the recorder's is the look
        // page's, a mid blue by default, on which a grey glyph read at 1.15 : 1): the idle glyph in light
        // grey on it reads at 8.8 : 1, the lit one in yellow at 9.7 : 1.
        images[k]->setStyleSheet(
            QStringLiteral("background-color:#282828;border-radius:4px;border:1px solid %1;color:%1")
                .arg(k % 2 == 0 ? QStringLiteral("#C8C8C8") : QStringLiteral("#F0D020")));
        // The lit images show only while their action runs.
        if (k % 2 == 1) images[k]->hide();
    }
}

} // namespace Colonne
