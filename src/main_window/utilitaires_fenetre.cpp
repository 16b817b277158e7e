#include "main_window/utilitaires_fenetre.h"

#include "accessories/frm_start_box.h"
#include "accessories/veille.h"
#include "carts/services_cartouches.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "main_window/frm_main.h"
#include "platform/pointer/pointer.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "wall/souris_mur.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace {

constexpr uint32_t kBordFocus = 0x0000FF, kBordNormal = 0x808080;
constexpr int kItemRotalierAuDessus = 8;

// A tile control's place in the main window, twips: tile frame plus the control's own place.
QPoint PointEcranControle(int16_t c, const ControleTuile& controle) {
    const ControleTuile& cadre = Tuile(c).PictureCartouche;
    return FrmMain::PointEcranFenetre(cadre.Left + controle.Left, cadre.Top + controle.Top);
}

int Pixels(float twips) {
    return int(ArrondiPair(twips / float(TwipsParPixel)));
}

} // namespace

void PoseBulle(const ControleDeTuile& element, const QString& BulleAide, bool CustomMouse) {
    ControleTuile& c = Tuile(element.index).*element.controle;
    if (CustomMouse) c.MousePointer = 99;
    c.ToolTipText = BulleAide;
    SignaleTuileModifiee(element.index);
}

std::array<ControleDeTuile, NbTuiles> ControlesTuiles(ControleTuile TuileCartouche::*controle) {
    std::array<ControleDeTuile, NbTuiles> elements{};
    for (int i = 0; i < NbTuiles; ++i)
        elements[size_t(i)] = {i, controle};
    return elements;
}

namespace FrmMain {

QPoint PointEcranFenetre(float gaucheTwips, float hautTwips) {
    const QPoint local(Pixels(gaucheTwips), Pixels(hautTwips));
    const Frm_Main* f = FenetreFrmMain();
    const QWidget* client = f ? f->centralWidget() : nullptr;
    return client ? client->mapToGlobal(local) : local;
}

void GestionCurseur(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:GestionCurseur"), Procedure::Trace::Aucune);
    if (NoCartouche < 0 || NoCartouche >= NbTuiles) return;
    const TuileCartouche& t = Tuile(NoCartouche);
    p.Etape(10, [&] {
        pointer::Current().MoveTo(PointEcranControle(NoCartouche, t.PictureLevelBtn) + QPoint(8, 4));
    });
    p.Etape(30, [&] {
        const QPoint fond = PointEcranControle(NoCartouche, t.PictureLevelFond);
        const int largeur = Pixels(t.PictureLevelFond.Width), hauteur = Pixels(t.PictureLevelFond.Height);
        pointer::Current().Confine(QRect(fond.x() - 2, fond.y(), largeur + 4, hauteur));
    });
}

void LibereCurseur() {
    Procedure p(QStringLiteral("FrmMain:LibereCurseur"), Procedure::Trace::Aucune);
    p.Etape(10, [] { pointer::Current().Release(); });
}

void MiseEnVeilleForcee() {
    Procedure p(QStringLiteral("FrmMain:MiseEnVeilleForcee"), Procedure::Trace::Aucune);
    p.Etape(10, [] { ::MiseEnVeille(true, QStringLiteral("Velmora: Rotalier")); });
}

void MettreFocusSurCartouche(int16_t NoCartouche) {
    const QString nom = QStringLiteral("FrmMain:MettreFocusSurCartouche");
    // Its entry goes to the log only: the keyboard and the mouse call it often.
    Procedure p(nom, Procedure::Trace::Aucune);
    if (TraceProcLog) TraceLogDebug(nom);
    if (NoCartouche < 0 || NoCartouche >= NbTuiles) return;
    p.Etape(10, [] {
        if (CartoucheFocus < 0 || CartoucheFocus >= NbTuiles) return;
        Tuile(CartoucheFocus).ShapeProgressBarre.BorderColor = kBordNormal;
        SignaleTuileModifiee(CartoucheFocus);
    });
    if (NoCartouche == CartoucheFocus) {
        CartoucheFocus = -1;
        return;
    }
    // A failed colour change still moves the mark.
    p.Etape(30, [&] {
        Tuile(NoCartouche).ShapeProgressBarre.BorderColor = kBordFocus;
        SignaleTuileModifiee(NoCartouche);
    });
    CartoucheFocus = NoCartouche;
}

void StartBox() {
    Procedure p(QStringLiteral("FrmMain:StartBox"));
    FrmStartBox* box = FrmStartBox::Chargee();
    if (!box) return;
    QComboBox* liste = box->ComboCartouche();
    const int16_t index = box->CartoucheEntree(liste->currentIndex());
    // The click on the cart's grey play image, as the mouse gives it.
    p.Etape(10, [&] {
        if (index >= 0 && index < NbTuiles) Mur::ImagePlayGris_Click(index);
    });
    // The selection moves on by entry: an entry's cart is not its position below 8 lines. The box is
    // looked up again: the start yields, and the operator may close it meanwhile.
    p.Etape(20, [&] {
        box = FrmStartBox::Chargee();
        if (!box) return;
        liste = box->ComboCartouche();
        const int nombre = liste->count();
        if (nombre > 0)
            liste->setCurrentIndex(liste->currentIndex() + 1 < nombre ? liste->currentIndex() + 1 : 0);
    });
}

// The settings window stays loaded as the live settings store: it is only shown or hidden.
void SwapAffichageFrmSetup() {
    Procedure p(QStringLiteral("FrmMain:SwapAffichageFrmSetup"));
    if (ApplicationEnFermeture) return;
    QWidget* reglages = ::Setup().Fenetre;
    const bool visible = reglages && reglages->isVisible();
    p.Etape(20, [&] {
        Frm_Main* principale = FenetreFrmMain();
        if (principale && ::Setup().ListeComportement.Selectionne(kItemRotalierAuDessus))
            FeuillePremierPlan(principale, visible ? int16_t(-1) : int16_t(0));
    });
    p.Etape(30, [&] {
        if (reglages) reglages->setVisible(!visible);
    });
}

} // namespace FrmMain

void Frm_Main::SwapAffichageFrmSetup() {
    FrmMain::SwapAffichageFrmSetup();
}

void Frm_Main::StartRecordAuto(int16_t recorder) {
    if (ApplicationEnFermeture) return;
    ::StartRecordAuto(recorder);
}
