#include "wall/spectre_cartouche.h"

#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "state_machine/machine_etats.h"
#include "wall/cache_energie.h"
#include "wall/dessin_energie.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"
#include "wall/vue_mur.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>

namespace Mur {

namespace {
constexpr uint32_t CouleurOnde = 0x404040;
// How soon held questions are looked at again when work from outside still runs.
constexpr int IntervalleDemandesMs = 50;
// Not the armed picture's back colour (0x306ABA), so that the bars stay visible on it.
constexpr uint32_t CouleurOndeArmee = 0x1E4376;
constexpr uint32_t CouleurIntro = 0x425755;

// The level buffer every face shares.
std::vector<uint8_t>& TamponNiveaux() {
    static std::vector<uint8_t> tampon;
    return tampon;
}

bool LigneExiste(int ligne) {
    return ligne >= Tableur().FixedRows() && ligne < Tableur().Rows();
}

// The sound of each cart whose removal the operator refused: the question is not asked again about
// it until the cart holds another sound.
std::array<QString, NbTuiles>& SonsGardes() {
    static std::array<QString, NbTuiles> sons;
    return sons;
}

QString SonDeLaCartouche(int16_t cartouche) {
    const int ligne = TableurCartouches::Ligne(cartouche);
    if (!LigneExiste(ligne)) return {};
    const TableurCartouches& t = Tableur();
    return t.TextMatrix(ligne, ColCart::Morceau) + u'|' + t.TextMatrix(ligne, ColCart::Fichier) + u'|' +
           t.TextMatrix(ligne, ColCart::FichierLocal) + u'|' + t.TextMatrix(ligne, ColCart::DateFichier);
}

// Where the held questions stand: one is open (asked, waiting for the operator), the asking of those
// held is due on the event loop, and the cart whose held question is being asked now.
struct Demandes {
    bool ouverte = false;
    bool prevue = false;
    int16_t demandee = -1;
};

Demandes& LesDemandes() {
    static Demandes d;
    return d;
}

bool DesQuestionsRetenues() {
    return std::ranges::any_of(QuestionsSuppressionRetenues, [](bool r) { return r; });
}

// Asks the held questions on a later turn of the event loop, outside whatever work held them.
void PrevoitDemandes(int delaiMs = 0) {
    Demandes& d = LesDemandes();
    if (d.prevue || !QCoreApplication::instance()) return;
    d.prevue = true;
    QTimer::singleShot(delaiMs, QCoreApplication::instance(), [] {
        LesDemandes().prevue = false;
        DemandeSuppressionsRetenues();
    });
}

void DemandeSuppression(int16_t cartouche) {
    const QString son = SonDeLaCartouche(cartouche);
    QString& garde = SonsGardes()[static_cast<size_t>(cartouche)];
    if (!son.isEmpty() && garde == son) return;
    Demandes& d = LesDemandes();
    const bool demarrage = Voisin<FrmMainMur>().DemarrageEnCours();
    // The question waits for the operator: asked now, it would hold the start, or the remote command
    // (the contact, the timer) that met it and every command queued behind it. It is held and asked
    // from the event loop once nothing waits on it; once one is held, so are those met before they are
    // asked (the window's first layout, as it is shown), and one open holds the next.
    if (demarrage || d.ouverte ||
        (d.demandee != cartouche && (OperateurAbsent() || DesQuestionsRetenues()))) {
        bool& retenue = QuestionsSuppressionRetenues[static_cast<size_t>(cartouche)];
        if (!retenue)
            TraceLog(-1, -1, -1,
                     QStringLiteral("Sound file not found: cart ") +
                         Tuile(cartouche).LabelIdCartouche.Caption +
                         (demarrage ? QStringLiteral(": asked once the start-up has ended")
                                    : QStringLiteral(": asked when the operator can answer")),
                     false, true);
        retenue = true;
        if (!demarrage) PrevoitDemandes();
        return;
    }
    d.demandee = -1;
    garde.clear();
    const TuileCartouche& t = Tuile(cartouche);
    const QString question = QStringLiteral("Fichier son non trouvé pour la cartouche: ") +
                             t.LabelIdCartouche.Caption + QStringLiteral(": ") +
                             t.LabelCartoucheTitre.Caption + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Voulez-vous supprimer la cartouche ?");
    // "Non", which keeps the cart, is the default: an Enter meant for the wall must not remove it.
    d.ouverte = true;
    const int reponse =
        MessageBoite(question, BoutonsMsg::OuiNon | BoutonsMsg::Exclamation | BoutonsMsg::DefautBouton2,
                     CaptionFenetrePrincipale);
    d.ouverte = false;
    // The station went on while the question was open: a cart that holds another sound now is not the
    // one the operator was asked about.
    if (SonDeLaCartouche(cartouche) != son)
        TraceLog(-1, -1, -1,
                 QStringLiteral("Sound file not found: cart ") + t.LabelIdCartouche.Caption +
                     QStringLiteral(": it holds another sound since the question: answer not applied"),
                 false, true);
    else if (reponse == ReponseMsg::Oui)
        Voisin<MachineEtats>().EjecterCartouche(cartouche);
    else if (reponse == ReponseMsg::Non)
        garde = son;
    if (DesQuestionsRetenues()) PrevoitDemandes();
}

void Redessine(Procedure& p, int16_t cartouche) {
    const int ligne = TableurCartouches::Ligne(cartouche);
    TuileCartouche& t = Tuile(cartouche);
    const bool existe = LigneExiste(ligne);
    uint32_t couleur = CouleurOnde;
    p.Etape(10, [&] {
        if (existe && Tableur().Nombre(ligne, ColCart::Etat) == 2) couleur = CouleurOndeArmee;
    });
    CaleIntroSurOnde(t);
    ControleTuile& intro = t.PictureBMPCartoucheIntro;

    QString fichier;
    p.Etape(30, [&] {
        bool relire = false;
        fichier = SelectionFichierSon(static_cast<int16_t>(ligne), true, relire);
    });
    int64_t duree = 0, pointIntro = 0;
    p.Etape(40, [&] {
        if (!existe) return;
        duree = ArrondiEntier(Tableur().Nombre(ligne, ColCart::Duree));
        pointIntro = ArrondiEntier(Tableur().Nombre(ligne, ColCart::IntroPos));
    });
    if (TrimBlancs(fichier).isEmpty() || duree <= 0) {
        // A sound whose folder cannot be reached measured 0 when its cart was loaded: it is missing all
        // the same, and the operator is asked about it.
        bool introuvable = false;
        if (!TrimBlancs(fichier).isEmpty())
            p.Etape(50, [&] { introuvable = DossierSonIntrouvable(fichier); });
        if (introuvable) {
            p.Etape(62, [&] { DemandeSuppression(cartouche); });
            return;
        }
        t.PictureBMPCartouche.Visible = false;
        intro.Visible = false;
        return;
    }
    int32_t n = 0;
    bool abandon = false;
    std::vector<uint8_t>& niveaux = TamponNiveaux();
    p.Etape(61, [&] { EnergieLit(n, fichier, static_cast<int32_t>(duree), niveaux, abandon); });
    if (abandon) {
        p.Etape(62, [&] { DemandeSuppression(cartouche); });
        return;
    }
    float zoom = 1;
    p.Etape(63, [&] { EnergieAffiche(t.PictureBMPCartouche, n, zoom, 0, niveaux, couleur); });
    p.Etape(64, [&] { AffichePointeurs(cartouche); });
    t.ShapeProgressBarre.Visible = true;
    t.PictureBMPCartouche.Visible = true;
    intro.Visible = false;
    const int64_t k =
        ArrondiEntier(static_cast<double>(n) / static_cast<double>(duree) * static_cast<double>(pointIntro));
    if (k > 0) {
        zoom = 1;
        p.Etape(66, [&] { EnergieAffiche(intro, static_cast<int32_t>(k), zoom, 0, niveaux, CouleurIntro); });
    }
}
} // namespace

void OublieOndesDessinees() {
    SonsGardes() = {};
    LesDemandes().ouverte = false;
    LesDemandes().demandee = -1;
    OublieOndesAffichees();
    OublieCachesEnergieLus();
    OublieTextesDisposes();
}

void DemandeSuppressionsRetenues() {
    Demandes& d = LesDemandes();
    // The open question's end asks for the next; the start's end asks for them all.
    if (d.ouverte || Voisin<FrmMainMur>().DemarrageEnCours()) return;
    // Run inside work started from outside (a command that yields): asked once that work is over.
    if (OperateurAbsent()) {
        PrevoitDemandes(IntervalleDemandesMs);
        return;
    }
    const std::array<bool, NbTuiles> retenues = QuestionsSuppressionRetenues;
    QuestionsSuppressionRetenues = {};
    for (int16_t c = 0; c < NbTuiles; ++c) {
        if (!retenues[static_cast<size_t>(c)]) continue;
        // Drawn again: a sound back meanwhile asks nothing, a cart emptied neither.
        d.demandee = c;
        AfficherSpectreSpecifique(c, true);
        d.demandee = -1;
    }
}

void CaleIntroSurOnde(TuileCartouche& t) {
    ControleTuile& intro = t.PictureBMPCartoucheIntro;
    intro.Left = t.PictureBMPCartouche.Left;
    intro.Top = t.PictureBMPCartouche.Top;
    intro.Height = t.PictureBMPCartouche.Height;
    intro.Width = t.PictureBMPCartouche.Width;
    intro.BackColor = t.PictureBMPCartouche.BackColor;
}

void AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens) {
    Procedure p(QStringLiteral("FrmMain:AfficherSpectreSpecifique"));
    if (NoCartouche < 0 || NoCartouche >= NbTuiles) {
        p.Signale(1, NumErreur::IndiceHorsLimites);
        return;
    }
    TuileCartouche& t = Tuile(NoCartouche);
    if (Sens) {
        Redessine(p, NoCartouche);
    } else {
        t.ShapeProgressBarre.Visible = false;
        t.PictureBMPCartouche.Visible = false;
        t.PictureBMPCartoucheIntro.Visible = false;
    }
    ProgressionAffichee[static_cast<size_t>(NoCartouche)] = 0;
    ProgressionAfficheeIntro[static_cast<size_t>(NoCartouche)] = 0;
    SignaleTuileModifiee(NoCartouche);
}

} // namespace Mur
