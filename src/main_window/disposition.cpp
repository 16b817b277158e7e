// The window's share of its layout: the reaction to a resize and the splitter between the left column
// and the wall.

#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "main_window/branchement_mur.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"

#include <cmath>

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
