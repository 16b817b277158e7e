#include "main_window/onglets_donnees.h"

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/seams.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/menus_barre.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "wall/clics_controles.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/mur.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace FrmMain {

namespace {

const QString On = QStringLiteral("ON");

void Signale() {
    if (OngletsModifies) OngletsModifies();
}

// A tab put back to closed (its panel cannot open): the stored state keeps what was written.
void Referme(int16_t i) {
    FenetreMur().TagOngletData[size_t(i)].clear();
    ColonneGauche().PictureOngletData[size_t(i)].Picture = ImageOngletFerme;
}

void Refuse(int16_t i, const QString& message) {
    MessageBoite(message, BoutonsMsg::OK + BoutonsMsg::Exclamation, TitreFenetrePrincipale());
    Referme(i);
}

void IncidentsEnNoir() {
    ColonneGauche().PictureOngletData[2].ForeColor = 0;
}

void OngletSelonPanneau(int16_t i, bool ouvert) {
    switch (i) {
    case 0:
        if (::Setup().CheckFluxWebActif.Cochee())
            Mur::AfficherMurColonneGauche(PvLLargeurMenu);
        else
            Refuse(i, QStringLiteral("Flux Web non paramétré dans les options"));
        break;
    case 1:
        // The recorder's set-up says whether a usable back-end is there.
        if (RecorderVisible)
            Mur::AfficherMurColonneGauche(PvLLargeurMenu);
        else
            Refuse(i, QStringLiteral("Recorder non paramétré dans les options"));
        break;
    case 2:
        NouvelIncident = false;
        IncidentsEnNoir();
        Mur::AfficherMur();
        break;
    case 3:
        HistoriqueVisible = ouvert;
        // The caption keeps its colour: only the blinking stops.
        NouvelIncident = false;
        ColonneGauche().FrameHistorique.Visible = ouvert;
        Mur::AfficherMurColonneGauche(PvLLargeurMenu);
        break;
    default:
        break;
    }
}

// The window's controls follow the tags: an open button or tab is shown sunken and lit. Closed, they
// have a light ground of their own: the strip's gradient runs from mid to dark grey, on which no text
// colour reads from end to end.
// Each thing set only when it changes: a style sheet or a frame set again restyles and lays out the
// widget and its neighbours even when it is the same, and the incidents tab's blink shows the state
// every half second for as long as an incident waits to be seen.
void DefinitStyle(QWidget* w, const QString& style) {
    if (w->styleSheet() != style) w->setStyleSheet(style);
}

void DefinitTag(QWidget* w, const QString& tag) {
    if (w->property("Tag").toString() != tag || !w->property("Tag").isValid()) w->setProperty("Tag", tag);
}

void AfficheEtat(Frm_Main& f) {
    for (size_t i = 0; i < f.PictureOngletData.size(); ++i) {
        const bool ouvert = FenetreMur().TagOngletData[i] == On;
        if (QWidget* w = f.PictureOngletData[i]) {
            DefinitTag(w, FenetreMur().TagOngletData[i]);
            DefinitStyle(w, ouvert ? QStringLiteral("background-color: #d8e4f8;")
                                   : QStringLiteral("background-color: #d0d0d0;"));
        }
        // The caption's colour in its palette, not in a style sheet: the incidents tab's blink then
        // draws its caption again, where a style sheet had the whole column drawn again each time.
        if (QLabel* l = f.LabelOngletData[i]) {
            const uint32_t c = ColonneGauche().PictureOngletData[i].ForeColor;
            const QColor couleur(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            QPalette palette = l->palette();
            if (palette.color(QPalette::WindowText) != couleur) {
                palette.setColor(QPalette::WindowText, couleur);
                l->setPalette(palette);
            }
        }
    }
    for (size_t i = 0; i < f.ImageBtnMenuDonnees.size(); ++i)
        if (QLabel* l = f.ImageBtnMenuDonnees[i]) {
            const bool ouvert = ColonneGauche().ImageBtnMenuDonnees[i].Tag == On;
            DefinitTag(l, ColonneGauche().ImageBtnMenuDonnees[i].Tag);
            const int cadre = ouvert ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame;
            if (l->frameStyle() != cadre) l->setFrameStyle(cadre);
            DefinitStyle(l, ouvert ? QStringLiteral("background-color: #d8e4f8; color: #000000;")
                                   : QStringLiteral("background-color: #d0d0d0; color: #000000;"));
        }
}

} // namespace

void GestionMenuData(int16_t Index, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:GestionMenuData"));
    if (Index < 0 || Index > 1) return;
    p.Etape(10, [&] {
        TraceLog(-1, -1, -1, QStringLiteral("GestionMenuData: From Sub: ") + SubAppelant, false, true);
    });
    ControleTuile& bouton = ColonneGauche().ImageBtnMenuDonnees[size_t(Index)];
    const bool ouvrir = bouton.Tag != On;
    p.Etape(20, [&] {
        bouton.Picture = static_cast<int16_t>(2 * Index + (ouvrir ? 2 : 1));
        bouton.Tag = ouvrir ? On : QString();
        Signale();
        Cede();
    });
    p.Etape(30, [&] {
        if (Index == 0) {
            ListesRecherche::Affiche(ouvrir);
            if (ouvrir) ListesRecherche::ViderLabelCodeListe();
        } else {
            RecherchesDuree::Affiche(ouvrir);
        }
    });
}

void GestionOngletData(int16_t Index) {
    Procedure p(QStringLiteral("FrmMain:GestionOngletData"));
    if (ApplicationEnFermeture || Index < 0 || Index > 3) return;
    QString& tag = FenetreMur().TagOngletData[size_t(Index)];
    p.Etape(20, [&] {
        const bool ouvrir = tag != On;
        ColonneGauche().PictureOngletData[size_t(Index)].Picture =
            ouvrir ? ImageOngletOuvert : ImageOngletFerme;
        tag = ouvrir ? On : QString();
    });
    // Written before the checks: a tab refused now is tried again at the next start.
    p.Etape(30, [&] {
        EcritureIni(NomFichierSettings(), QStringLiteral("Onglets"),
                    QStringLiteral("Idx_") + QString::number(Index), tag);
        Cede();
    });
    p.Etape(40, [&] { OngletSelonPanneau(Index, tag == On); });
    Signale();
}

void ImageBtnMenuDonnees_Click(int16_t Index) {
    GestionMenuData(Index, QStringLiteral("FrmMain:ImageBtnMenuDonnees_Click"));
}

void LabelOngletData_Click(int16_t Index) {
    GestionOngletData(Index);
}

void PictureOngletData_Click(int16_t Index) {
    GestionOngletData(Index);
}

void InstalleMenusOnglets(Frm_Main* fenetre) {
    if (!fenetre) {
        OngletsModifies = nullptr;
        DefinitRemiseCouleurOngletIncidents(nullptr);
        return;
    }
    for (size_t i = 0; i < fenetre->LabelMenu01.size(); ++i)
        ClicSurControle(fenetre->LabelMenu01[i], LabelMenu01_Click, int16_t(i));
    for (size_t i = 0; i < fenetre->ImageBtnMenuDonnees.size(); ++i)
        ClicSurControle(fenetre->ImageBtnMenuDonnees[i], ImageBtnMenuDonnees_Click, int16_t(i));
    for (size_t i = 0; i < fenetre->PictureOngletData.size(); ++i) {
        ClicSurControle(fenetre->LabelOngletData[i], LabelOngletData_Click, int16_t(i));
        ClicSurControle(fenetre->PictureOngletData[i], PictureOngletData_Click, int16_t(i));
    }
    QPointer<Frm_Main> f(fenetre);
    OngletsModifies = [f] {
        if (f) AfficheEtat(*f);
    };
    AfficheEtat(*fenetre);
    DefinitRemiseCouleurOngletIncidents([] {
        IncidentsEnNoir();
        Signale();
    });
}

} // namespace FrmMain
