#include "recorder/nom_fichier.h"

#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "main_window/dossiers_station.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "wall/mesure_texte.h"
#include "wall/tuile_cartouche.h"

#include <QFileInfo>
#include <filesystem>

namespace {

const QString Nom = QStringLiteral("FrmMain:DetermineNomDuFichierAEnregistrer");

struct MiseDeCote {
    QString original, copie;
};
MiseDeCote miseDeCote;

void Ligne(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

QString SansExtension(const QString& chemin) {
    const int point = chemin.lastIndexOf(u'.');
    const int separateur = chemin.lastIndexOf(u'\\');
    return point > separateur ? chemin.left(point) : chemin;
}

// A new name that no file holds yet: two recordings of the same second must not share one file.
QString NomLibre(const QString& dossier, const QString& base, const QString& extension) {
    QString nom = base + extension;
    for (int n = 2; File_Exist(dossier + nom, Nom); ++n)
        nom = base + QStringLiteral("_%1").arg(n) + extension;
    return nom;
}

void AfficheNom(const QString& nom) {
    ControleTuile& titre = PanneauEnregistreur().LabelRecordTitre;
    titre.Caption = nom;
    try {
        titre.FontSize = DetermineFontSize(24, 10, nom, titre, 0.96f, 0);
    } catch (...) {
        // A fit that fails keeps the size the label has.
    }
}

bool RenommeNatif(const QString& source, const QString& cible) {
    const auto de = CheminNatif(source), vers = CheminNatif(cible);
    if (!de || !vers) return false;
    std::error_code erreur;
    std::filesystem::rename(de->toStdString(), vers->toStdString(), erreur);
    return !erreur;
}

// Sets the song's sound aside next to it: moved when the recording replaces it, copied when the card
// records into it (append, replace between positions, cut).
bool MetDeCote(const QString& fichier, bool deplace) {
    const QString copie = fichier + QStringLiteral(".precedent");
    if (File_Exist(copie, Nom)) File_Delete(copie);
    const bool ok = deplace ? RenommeNatif(fichier, copie) : File_Copy(fichier, copie);
    if (!ok) {
        Ligne(QStringLiteral("Recorder: previous sound not set aside: ") + fichier);
        return false;
    }
    miseDeCote = {fichier, copie};
    Ligne(QStringLiteral("Recorder: previous sound set aside: ") + copie);
    return true;
}

bool Demande(const QString& chemin) {
    const int reponse =
        MessageBoiteSimple(QStringLiteral("Fichier '") + chemin + QStringLiteral("' existant. Ecraser ?"),
                           BoutonsMsg::OuiNon | BoutonsMsg::Question, CaptionFenetrePrincipale);
    return reponse == ReponseMsg::Oui;
}

void DestructionImpossible() {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(QStringLiteral("Destruction impossible"),
                       BoutonsMsg::Critique | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
    FeuillesPremierPlan(0);
}

// The overwrite question for an existing target (policy "ask"); the song's own sound is moved aside
// rather than deleted.
bool Ecrase(const QString& chemin, bool sonDuMorceau) {
    if (!Demande(chemin)) return false;
    Ligne(QStringLiteral("Delete (H): ") + chemin);
    if (sonDuMorceau)
        MetDeCote(chemin, true);
    else
        File_Delete(chemin);
    if (!File_Exist(chemin, Nom)) return true;
    DestructionImpossible();
    return false;
}

} // namespace

QString ExtensionEnregistrement() {
    if (TypeEntreeRecorder[0] == 1) {
        switch (DirectXRecorder[0].Format) {
        case 2:
            return QStringLiteral(".mp3");
        case 3:
            return QStringLiteral(".wma");
        case 4:
            return QStringLiteral(".ogg");
        case 5:
            return QStringLiteral(".aac");
        default:
            return QStringLiteral(".wav");
        }
    }
    const FrmSetup& s = Setup();
    if (s.ComboRecordFormatCompression.ListIndex() != 0) return QStringLiteral(".wav");
    switch (s.ComboRecordFormatLayer.ListIndex()) {
    case 0:
        return QStringLiteral(".mp2");
    case 1:
        return QStringLiteral(".mp3");
    default:
        return {};
    }
}

bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier) {
    Procedure p(Nom);
    if (ApplicationEnFermeture) return false;
    bool resultat = true;
    PanneauEnregistreurTuile& panneau = PanneauEnregistreur();
    const QString dossier = DossiersRecord[0];
    const bool morceau = !TrimBlancs(panneau.LabelRecordCode.Caption).isEmpty();
    Q_UNUSED(recorder); // the program's one recorder
    const int32_t type = TypeEntreeRecorder[0];
    QString compagnon;
    p.Etape(20, [&] {
        const QString stamp = HorlogeCourante().Maintenant().toString(QStringLiteral("yyyyMMdd_hhmmss"));
        const QString extension = ExtensionEnregistrement();
        if (type == 2 && !morceau && extension.isEmpty()) {
            // No name can be formed: the card would be handed the bare folder.
            Ligne(QStringLiteral("Recorder: no layer chosen for MPEG: nothing to record into"));
            AfficheNom({});
            fichier = dossier;
            resultat = false;
            return;
        }
        if (type == 1) {
            panneau.LabelRecordFichierSonDirectX.Caption.clear();
            const QString nom = NomLibre(dossier, stamp, extension);
            if (!morceau) {
                AfficheNom(nom);
                panneau.LabelRecordFichierSon.Caption = dossier + nom;
            } else {
                panneau.LabelRecordFichierSonDirectX.Caption = dossier + nom;
            }
            fichier = dossier + nom;
        } else if (type == 2) {
            if (!morceau) {
                const QString nom = NomLibre(dossier, stamp, extension);
                AfficheNom(nom);
                panneau.LabelRecordFichierSon.Caption = dossier + nom;
            }
            fichier = panneau.LabelRecordFichierSon.Caption;
        } else {
            resultat = false;
            return;
        }
        compagnon = SansExtension(fichier) + QStringLiteral(".gpx");
    });
    if (!resultat) return false;
    const bool sonDuMorceau = type == 2 && morceau;
    const int mode = Setup().OptionRecorderOverWrite.Choisi();
    p.Etape(50, [&] {
        if (!File_Exist(fichier, Nom)) return;
        if (mode == 0) {
            resultat = Ecrase(fichier, sonDuMorceau);
        } else if (sonDuMorceau) {
            // Erased by the card (1) or recorded into (2 to 4): the previous sound is kept aside.
            resultat = MetDeCote(fichier, mode == 1 || mode < 0);
            if (!resultat) Ligne(QStringLiteral("Recorder: recording refused, the song's sound is kept"));
        }
    });
    p.Etape(60, [&] {
        if (resultat && !compagnon.isEmpty() && File_Exist(compagnon, Nom)) File_Delete(compagnon);
    });
    return resultat;
}

void RemetSonPrecedent(const QString& raison) {
    if (miseDeCote.copie.isEmpty()) return;
    const MiseDeCote m = miseDeCote;
    miseDeCote = {};
    if (File_Exist(m.original, Nom)) File_Delete(m.original);
    if (RenommeNatif(m.copie, m.original))
        Ligne(QStringLiteral("Recorder: previous sound put back (") + raison + QStringLiteral("): ") +
              m.original);
    else
        Ligne(QStringLiteral("Recorder: previous sound not put back, it stays in ") + m.copie);
}

void OublieSonPrecedent() {
    if (miseDeCote.copie.isEmpty()) return;
    const QString copie = miseDeCote.copie;
    miseDeCote = {};
    File_Delete(copie);
}

QString SonPrecedentMisDeCote() {
    return miseDeCote.copie;
}
