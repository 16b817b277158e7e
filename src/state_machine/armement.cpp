#include "state_machine/armement.h"

#include "audio/flux_carte.h"
#include "audio/flux_libre.h"
#include "audio/lib_directx.h"
#include "audio/voisins_audio.h"
#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/mode_start_stop.h"
#include "state_machine/sortie_pipe.h"
#include "state_machine/voisins_machine.h"

#include <cmath>

namespace Machine {

namespace {

constexpr int ItemActivationDifferee = 7;
constexpr int64_t AgeMaxPointeurs = 300; // seconds
constexpr int32_t DecalageIntro = 24;    // ms

// The cart's pipe and stream in the line's second and third fields.
void Trace(int16_t pipe, int16_t flux, const QString& texte) {
    TraceLog(-1, pipe, flux, texte, false, true);
}

struct PointDeDepart {
    int32_t start = 0, fadeIn = 0, hookStart = 0, hookEnd = 0;
};

// Loop over Hook over Intro over the cart's start point with its fade-in.
PointDeDepart DepartSelonOptions(int ligne) {
    PointDeDepart d;
    if (Nombre(ligne, ColCart::Loop) == 1) return d;
    if (Nombre(ligne, ColCart::Hook) == 1) {
        d.hookStart = static_cast<int32_t>(Nombre(ligne, ColCart::HookStart));
        d.hookEnd = static_cast<int32_t>(Nombre(ligne, ColCart::HookEnd));
        d.start = d.hookStart;
        return d;
    }
    if (Nombre(ligne, ColCart::Intro) == 1) {
        d.start = static_cast<int32_t>(Nombre(ligne, ColCart::IntroPos)) + DecalageIntro;
        return d;
    }
    d.start = static_cast<int32_t>(Nombre(ligne, ColCart::StartPos));
    d.fadeIn = static_cast<int32_t>(Nombre(ligne, ColCart::FadeIn));
    return d;
}

// Cue points loaded more than 5 minutes ago are read again, unless the cue editor changed them.
void RafraichitPointeurs(int16_t ligne, int16_t pipe, int16_t flux, const QString& fichier, bool relire) {
    const auto date = LitDateCartouche(Cellule(ligne, ColCart::TimingPtx));
    if (!date) return;
    // Whole seconds, as the stamp is written.
    QDateTime maintenant = HorlogeCourante().Maintenant();
    maintenant = maintenant.addMSecs(-maintenant.time().msec());
    if (std::llabs(date->secsTo(maintenant)) <= AgeMaxPointeurs) return;
    if (Cellule(ligne, ColCart::Change) == QStringLiteral("1")) return;
    const auto courbe = static_cast<int16_t>(Nombre(ligne, ColCart::Courbe));
    Trace(pipe, flux, QStringLiteral("--> TableurUpdatePtx: Start"));
    TableurUpdatePtx(ligne, Cellule(ligne, ColCart::Morceau), fichier,
                     static_cast<int32_t>(Nombre(ligne, ColCart::Duree)), relire, courbe);
    Trace(pipe, flux, QStringLiteral("--> TableurUpdatePtx: End"));
}

// A player set up at its first use: that set-up is not a change of the settings.
void ActivationDifferee(int16_t pipe) {
    const bool modifie = Setup().SetupModifie;
    if (Setup().ListeComportement.Selectionne(ItemActivationDifferee)) {
        Voisin<ServicesAudio>().InitDirectXOut(pipe, true);
        Voisin<ServicesAudio>().InitGeneralDirectX(true);
        Voisin<ServicesAudio>().InitDirectXPreEcoute(true);
    }
    Setup().SetupModifie = modifie;
}

void FichierManquant(int ligne, int16_t cartouche, const QString& fichier) {
    MessageBoiteSimple(
        QStringLiteral("Pas de fichier son associé à la cartouche %1 (%2)\r\n\r\n%3")
            .arg(Voisin<MurMachine>().LabelIdCartouche(cartouche), Cellule(ligne, ColCart::Titre), fichier),
        BoutonsMsg::OK + BoutonsMsg::Critique + BoutonsMsg::PremierPlan, TitreFenetrePrincipale());
    // The console's lamp of this cart goes out; no other cart is touched.
    GPIOMachine& gpio = Voisin<GPIOMachine>();
    if (!gpio.ConsoleRAMIConnectee()) return;
    const auto colonne = static_cast<int16_t>(Nombre(ligne, ColCart::ColonneMur));
    const auto ligneBouton = static_cast<int16_t>(Nombre(ligne, ColCart::LigneMur));
    if (gpio.LampeRAMIAllumee(colonne, ligneBouton)) gpio.BasculeLampeRAMI(colonne, ligneBouton);
}

} // namespace

int16_t CartoucheArmer(int16_t NoLig, int16_t NoCartouche, int16_t NoStream, bool ChangerLook) {
    Procedure p(QStringLiteral("FrmMain:CartoucheArmer"));
    int16_t resultat = 0;
    if (ApplicationEnFermeture) return 0;
    int16_t pipe = 0;
    int16_t etat = 0;
    p.Etape(10, [&] {
        pipe = static_cast<int16_t>(Nombre(NoLig, ColCart::Pipe));
        etat = static_cast<int16_t>(Nombre(NoLig, ColCart::Etat));
    });
    // Already armed or on air: a second stream would leave the first one orphaned.
    if (etat == 2 || etat == 3) return 0;
    QString fichier;
    bool relire = false;
    p.Etape(20, [&] {
        Trace(pipe, NoStream, QStringLiteral("--> SelectionFichierSon: Start"));
        fichier = SelectionFichierSon(NoLig, false, relire);
        Trace(pipe, NoStream, QStringLiteral("--> SelectionFichierSon: End"));
        Trace(pipe, NoStream, QStringLiteral("--> SoundFile to Check: ") + fichier);
    });
    bool present = false;
    p.Etape(30, [&] { present = !fichier.isEmpty() && File_Exist(fichier, p.Nom(), true); });
    if (!present) {
        p.Etape(140, [&] { FichierManquant(NoLig, NoCartouche, fichier); });
        return 0;
    }
    Trace(pipe, NoStream, QStringLiteral("--> SoundFile checked"));
    p.Etape(60, [&] { RafraichitPointeurs(NoLig, pipe, NoStream, fichier, relire); });
    // A pipe whose player waits for its first use is set up before a stream of it can be chosen.
    const int16_t typeAvant = TypeSortieDuPipe(pipe);
    p.Etape(70, [&] {
        if (typeAvant == 0) ActivationDifferee(pipe);
        if (NoStream == -1) NoStream = RechercheStreamLibre(pipe, false);
    });
    if (NoStream < 0) return 0;
    PointDeDepart d;
    float niveau = 0;
    p.Etape(90, [&] {
        d = DepartSelonOptions(NoLig);
        niveau = static_cast<float>(Nombre(NoLig, ColCart::Level));
    });
    if (typeAvant == 1) Trace(pipe, NoStream, QStringLiteral("--> DirectXOutLoadSound: Start"));
    if (typeAvant == 2) Trace(pipe, NoStream, QStringLiteral("--> ZEDOvudaOutLoadSound: Start"));
    bool charge = false;
    bool surEnregistrement = false;
    p.Etape(120, [&] {
        const int16_t type = TypeSortieDuPipe(pipe);
        if (type == 1) {
            charge = DirectXOutLoadSound(NoLig, pipe, NoStream, fichier, d.start, d.fadeIn, niveau, 0);
            Trace(pipe, NoStream, QStringLiteral("--> DirectXOutLoadSound: End"));
        } else if (type == 2) {
            int32_t fin = 0, fadeOut = 0, loopStart = 0, loopEnd = 0;
            charge = ZEDOvudaOutLoadSound(NoLig, pipe, NoStream, fichier, d.start, d.fadeIn, niveau,
                                          surEnregistrement, fin, fadeOut, loopStart, loopEnd, d.hookStart,
                                          d.hookEnd) == -1;
            Trace(pipe, NoStream, QStringLiteral("--> ZEDOvudaOutLoadSound: End"));
        }
    });
    if (!charge) return 0;
    p.Etape(130, [&] {
        Ecrit(NoLig, ColCart::Stream, QString::number(NoStream));
        GestionEtatCartouche(NoCartouche, 2, ChangerLook);
        GestionListeArmement(pipe, NoCartouche, true);
        resultat = -1;
        Ecrit(NoLig, ColCart::RecArme, surEnregistrement ? QStringLiteral("1") : QString());
    });
    // A cart armed on the file being recorded starts at once in the keyboard and mouse modes, as a click
    // on its grey play image starts it.
    const int16_t mode = ModeStartStop();
    p.Etape(135, [&] {
        if (surEnregistrement && mode >= START_STOP_CLAVIER && mode <= START_STOP_SOURIS_SANS_ARMER)
            Voisin<MurMachine>().ImagePlayGris_Click(NoCartouche);
    });
    return resultat;
}

int16_t CartoucheDesarmer(int16_t NoLig, int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:CartoucheDesarmer"));
    int16_t resultat = 0;
    int16_t pipe = 0, flux = -1;
    p.Etape(10, [&] {
        pipe = static_cast<int16_t>(Nombre(NoLig, ColCart::Pipe));
        if (!Cellule(NoLig, ColCart::Stream).trimmed().isEmpty())
            flux = static_cast<int16_t>(Nombre(NoLig, ColCart::Stream));
    });
    p.Etape(20, [&] { GestionEtatCartouche(NoCartouche, 1, true); });
    // Every disarmed cart gives its stream back, whatever the mode: a stream kept by a loaded cart is
    // lost to the pipe, and a few disarms would leave no stream for any cart.
    if (flux < 0) {
        p.Etape(50, [&] { GestionListeArmement(pipe, NoCartouche, false); });
        return resultat;
    }
    p.Etape(30, [&] {
        const int16_t type = TypeSortieDuPipe(pipe);
        if (type == 1)
            DirectXOutStopSound(pipe, flux, 0);
        else if (type == 2)
            ZEDOvudaOutStopSound(pipe, flux, 0);
    });
    p.Etape(40, [&] {
        for (int c : {ColCart::Stream, ColCart::Statut, ColCart::LibStatut})
            Ecrit(NoLig, c, QString());
        resultat = -1;
        Voisin<MurMachine>().AfficheDureeDeJeuCartouche(NoCartouche);
        Voisin<MurMachine>().AfficherSpectreSpecifique(NoCartouche, false);
    });
    // Every disarm leaves the queue: a chain in armed order must never start a disarmed cart.
    p.Etape(50, [&] { GestionListeArmement(pipe, NoCartouche, false); });
    return resultat;
}

void GestionListeArmement(int16_t NoPipe, int16_t NoCartouche, bool Ajouter) {
    Procedure p(QStringLiteral("FrmMain:GestionListeArmement"));
    p.Etape(10, [&] {
        QStringList& liste = ComboListeArmement.at(static_cast<size_t>(NoPipe));
        const QString item = QString::number(NoCartouche);
        if (Ajouter)
            liste.append(item);
        else
            liste.removeAll(item);
        for (int i = 0; i < liste.size(); ++i)
            Voisin<MurMachine>().NumeroteCartoucheArmee(static_cast<int16_t>(liste.at(i).toInt()), i + 1);
    });
}

int16_t TeteListeArmement(int16_t NoPipe) {
    if (NoPipe < 0 || NoPipe >= static_cast<int16_t>(ComboListeArmement.size())) return -1;
    for (const QString& item : ComboListeArmement[static_cast<size_t>(NoPipe)]) {
        const int ligne = TableurCartouches::Ligne(item.toInt());
        if (static_cast<int>(Nombre(ligne, ColCart::Etat)) == 2 &&
            !Cellule(ligne, ColCart::Stream).trimmed().isEmpty())
            return static_cast<int16_t>(item.toInt());
    }
    return -1;
}

void ViderListesArmement() {
    for (QStringList& l : ComboListeArmement)
        l.clear();
}

} // namespace Machine
