#include "main_window/disposition.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "main_window/branchement_mur.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// The hidden measuring label: its size in twips at a font and caption.
struct LabelTestLngTexte {
    QFont police;
    float Width(const QString& texte) const {
        return static_cast<float>(QFontMetricsF(police).boundingRect(texte).width() * TwipsParPixel);
    }
    float Height() const { return static_cast<float>(QFontMetricsF(police).height() * TwipsParPixel); }
};

} // namespace

float DetermineFontSize(float maxFontSize, float minFontSize, const QString& texte,
                        const LabelAMesurer& label, const float& ratio, const int32_t& maxHeight) {
    Procedure p(QStringLiteral("FrmMain:DetermineFontSize"));
    if (texte.trimmed().isEmpty()) return maxFontSize;
    if (maxFontSize == 0) return 0;
    float taille = maxFontSize;
    if (auto e = Essaie([&] {
            LabelTestLngTexte mesure{label.police};
            const float largeurPermise = label.largeur * ratio;
            const float hauteurPermise = maxHeight != 0 ? static_cast<float>(maxHeight) : label.hauteur;
            for (;;) {
                mesure.police.setPointSizeF(taille);
                if (mesure.Width(texte) <= largeurPermise && mesure.Height() <= hauteurPermise) return;
                taille -= 1;
                if (taille <= minFontSize || taille <= 0) return;
            }
        })) {
        p.Signale(10, ErreurVB(e->Numero(), e->Description() + QStringLiteral(" |MaxFontSize: ") +
                                                QString::number(maxFontSize)));
    }
    return taille;
}

void Frm_Main::Form_Resize() {
    if (formResizeEnCours_) return;
    formResizeEnCours_ = true;
    // Every failing step is skipped unreported; the flag is always cleared.
    (void)Essaie([&] {
        if (isMinimized()) return;
        DisposeZones();
        AfficheMurFenetre();
    });
    formResizeEnCours_ = false;
}

void Frm_Main::PictureSeparateur_MouseDown() {
    Procedure p(QStringLiteral("FrmMain:PictureSeparateur_MouseDown"));
    separateurEnDeplacement_ = true;
}

void Frm_Main::PictureSeparateur_MouseMove(float x) {
    Procedure p(QStringLiteral("FrmMain:PictureSeparateur_MouseMove"));
    if (!separateurEnDeplacement_) return;
    p.Etape(10, [&] {
        gaucheSeparateur_ = std::max(100.0f, gaucheSeparateur_ + x);
        PictureSeparateur()->move(TwipsVersPixels(gaucheSeparateur_), 0);
    });
}

void Frm_Main::PictureSeparateur_MouseUp() {
    Procedure p(QStringLiteral("FrmMain:PictureSeparateur_MouseUp"));
    if (!separateurEnDeplacement_) return;
    separateurEnDeplacement_ = false;
    p.Etape(10, [&] {
        gaucheSeparateur_ = std::max(100.0f, gaucheSeparateur_);
        PvLLargeurMenu = static_cast<int32_t>(ArrondiPair(gaucheSeparateur_));
    });
    p.Etape(20, [&] { Form_Resize(); });
}
