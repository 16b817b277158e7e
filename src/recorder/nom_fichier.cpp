#include "recorder/nom_fichier.h"

#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "carts/sons_en_place.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/tailles_fichiers.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station/dossiers_station.h"
#include "wall/mesure_texte.h"
#include "wall/tuile_cartouche.h"

namespace {

const QString Nom = QStringLiteral("FrmMain:DetermineNomDuFichierAEnregistrer");

// The recording under way beside a song's sound.
struct Acote {
    QString son, enregistrement;
};
Acote acote;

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

// Drops the file a recording was going into beside the song's sound; the song's sound is untouched.
void Abandonne(const QString& raison) {
    if (acote.enregistrement.isEmpty()) return;
    const Acote a = acote;
    acote = {};
    if (File_Exist(a.enregistrement, Nom)) File_Delete(a.enregistrement);
    Ligne(QStringLiteral("Recorder: recording dropped (") + raison +
          QStringLiteral("), the song keeps its sound: ") + a.son);
}

// The file beside the song's sound that the card records into: empty when the recording replaces the
// sound, a whole copy of it when the card records into it (append, replace between positions, cut).
bool PrepareAcote(const QString& son, bool recopie) {
    Abandonne(QStringLiteral("a new recording"));
    const QString fichier = SonEnregistreAcote(son);
    if (File_Exist(fichier, Nom)) File_Delete(fichier);
    if (recopie) {
        const int64_t taille = TailleDuFichier(son);
        if (!File_Copy(son, fichier) || TailleDuFichier(fichier) != taille) {
            if (File_Exist(fichier, Nom)) File_Delete(fichier);
            Ligne(QStringLiteral("Recorder: the song's sound not copied for the recording: ") + son);
            return false;
        }
    }
    acote = {son, fichier};
    Ligne(QStringLiteral("Recorder: recording beside the song's sound: ") + fichier);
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

// The overwrite question for an existing target (policy "ask").
bool Ecrase(const QString& chemin) {
    if (!Demande(chemin)) return false;
    Ligne(QStringLiteral("Delete (H): ") + chemin);
    File_Delete(chemin);
    if (!File_Exist(chemin, Nom)) return true;
    DestructionImpossible();
    return false;
}

// A card recording of the song goes into a file beside its sound, which takes the sound's place only
// once the recording stopped and decodes: the song's sound is whole at every moment. The policy "ask"
// asks about an existing sound; a sound erased by the card (1) is not copied, one recorded into (2 to
// 4) is.
bool AcoteDuMorceau(QString& fichier, int mode) {
    const bool existe = File_Exist(fichier, Nom);
    if (existe && mode == 0 && !Demande(fichier)) return false;
    if (!PrepareAcote(fichier, existe && mode >= 2)) {
        Ligne(QStringLiteral("Recorder: recording refused, the song's sound is kept"));
        return false;
    }
    fichier = acote.enregistrement;
    return true;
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
        if (sonDuMorceau)
            resultat = AcoteDuMorceau(fichier, mode);
        else if (mode == 0 && File_Exist(fichier, Nom))
            resultat = Ecrase(fichier);
    });
    p.Etape(60, [&] {
        if (resultat && !compagnon.isEmpty() && File_Exist(compagnon, Nom)) File_Delete(compagnon);
    });
    return resultat;
}

void AbandonneEnregistrementAcote(const QString& raison) {
    Abandonne(raison);
}

bool PlaceEnregistrementAcote() {
    if (acote.enregistrement.isEmpty()) return false;
    const Acote a = acote;
    acote = {};
    if (MetSonEnPlace(a.enregistrement, a.son, Nom)) {
        Ligne(QStringLiteral("Recorder: the recording is the song's sound: ") + a.son);
        return true;
    }
    if (File_Exist(a.enregistrement, Nom)) File_Delete(a.enregistrement);
    Ligne(QStringLiteral("Recorder: the recording not put in place, the song keeps its sound: ") + a.son);
    return false;
}

QString EnregistrementAcote() {
    return acote.enregistrement;
}
