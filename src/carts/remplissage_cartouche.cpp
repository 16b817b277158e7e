/*
 * Loads a catalogue song into a cart's row and onto its face on the wall. TableurUpdate reads the
 * song record and writes the descriptive columns, then reads the sound record; FichierEtCopie
 * settles which file plays and whether to order a local copy, and the cue points are worked out on
 * that file. The announcing functions name beforehand the records that such a load will read.
 * Several results come through globals, such as the last Btrieve status and the last file size,
 * and must be read before another call replaces them.
 */
#include "carts/remplissage_cartouche.h"

#include "carts/boite_code_cartouche.h"
#include "carts/copie_locale.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "catalogue/annonces_btr.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cp1252.h"
#include "foundation/eclate_chemin.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <algorithm>

namespace {

const QString AppelantRemplissage = QStringLiteral("FrmMain:TableurUpdate");
const QString CodeExterieurRemplissage = QStringLiteral("xxxxxxxx");
constexpr int16_t FichierMorceauxRemplissage = 22;
// Day zero of Visual Basic dates, used here to mean that the server file's date is not known.
const QDateTime DateZeroRemplissage(QDate(1899, 12, 30), QTime(0, 0));

// The song record in the buffer, read when the buffer holds another song; false when it cannot be.
bool LitMorceau(const QString& code) {
    // A record already in the buffer is used as it stands, without a new read.
    if (MorceauBTr().Lit(EnregMorceau::CodeMorceau) == code) return true;
    QString cle = code;
    BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxRemplissage,
                NoStationBase[static_cast<size_t>(BaseCourante)], AppelantRemplissage);
    // A key not found is an ordinary answer and gives false without a report; other failures are
    // reported as well.
    const int16_t statut = AppelBTr.Statut;
    if (statut != StatutBTr::Succes && statut != StatutBTr::CleIntrouvable)
        BTrErreur(BaseCourante, FichierMorceauxRemplissage, cle, AppelantRemplissage);
    return statut == StatutBTr::Succes;
}

void Ecrit(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

// Without a sound record nothing of the previous song's file, copy or cue points may stay: the cart
// would play the previous song.
void VideColonnesSon(int ligne) {
    // Relies on the column numbers: whatever lies between Fichier and Courbe is emptied, so a
    // column added in that range is too. SendOn and SendStart are outside it and are cleared
    // separately.
    for (int c = ColCart::Fichier; c <= ColCart::Courbe; ++c)
        Ecrit(ligne, c, QString());
    Ecrit(ligne, ColCart::SendOn, QString());
    Ecrit(ligne, ColCart::SendStart, QString());
}

// The server file out of reach (its share away, the file gone): the local copy that its date file says
// was ordered from it plays in its place, as it played before the restart. Its columns filled; false
// when there is no such copy.
bool CopieSansServeur(int ligne, const QString& local, const QString& fichier, const QString& fichierDate) {
    if (!File_Exist(local, AppelantRemplissage)) return false;
    const QString commandee =
        LectureIni(fichierDate, QStringLiteral("Dates"), QStringLiteral("Modification"), {});
    // An empty entry means that no copy was ordered. The zero date means that one was ordered
    // while the server file could not be dated, so nothing ties the copy to that file.
    if (commandee.trimmed().isEmpty() || commandee == TexteDateCartouche(DateZeroRemplissage)) return false;
    const QDateTime dateLocale = DateModificationFichier(local);
    // The size belongs to the file dated just above and must be taken before another file is
    // dated. An empty copy is refused.
    const int64_t tailleLocale = DerniereTailleFichier;
    if (tailleLocale <= 0) return false;
    Ecrit(ligne, ColCart::FichierLocal, local);
    Ecrit(ligne, ColCart::DateLocal, TexteDateCartouche(dateLocale));
    Ecrit(ligne, ColCart::TailleLocal, QString::number(tailleLocale));
    TraceLog(-1, static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe))), -1,
             QStringLiteral("Warning: Sound file not found: %1 |Its local copy plays in its place: %2")
                 .arg(fichier, local),
             false, true);
    return true;
}

// The server file, its local copy and the decision to copy it; the file the cart plays when its
// server file is away and its local copy takes its place, else the server file.
QString FichierEtCopie(int ligne, int pipe, const QString& code, const QString& fichier, int32_t duree) {
    const FrmSetup& s = Setup();
    // The limit is set in seconds and the duration is in milliseconds: a limit of 30 allows 25000
    // but not 30000, as the comparison is strict.
    const bool copieVoulue =
        s.CheckSoundCopy[0].Cochee() && Val(s.TexteDureeMaxCopieLocal.Texte()) * 1000 > duree;
    const QString dossierLocal = DossierSonLocal[static_cast<size_t>(std::clamp(pipe, 0, 3))];
    // One date file per song code in the pipe's local folder; it records the server date for which
    // the copy was ordered.
    const QString fichierDate =
        dossierLocal + QStringLiteral("Date_") + code.trimmed() + QStringLiteral(".ini");
    bool copieValide = false;
    QString joue;
    int64_t tailleServeur = 0;
    QDateTime dateServeur = DateZeroRemplissage;
    if (File_Exist(fichier, AppelantRemplissage)) {
        const EnregRepFicExt morceaux = EclateRepFicExt(fichier);
        dateServeur = DateModificationFichier(fichier);
        // Set by the date call just above; the local file's date call below replaces it.
        tailleServeur = DerniereTailleFichier;
        const QString local = dossierLocal + morceaux.Fichier + morceaux.Extension;
        if (File_Exist(local, AppelantRemplissage)) {
            const QDateTime dateLocale = DateModificationFichier(local);
            const int64_t tailleLocale = DerniereTailleFichier;
            // A different size proves the copy is not this server file, so it is deleted. With
            // equal sizes the recorded date must match too; if it does not, the copy stays on disk
            // but is not used, and a new one may be ordered below.
            if (tailleLocale != tailleServeur) {
                File_Delete(local);
            } else if (LectureIni(fichierDate, QStringLiteral("Dates"), QStringLiteral("Modification"), {}) ==
                       TexteDateCartouche(dateServeur)) {
                Ecrit(ligne, ColCart::FichierLocal, local);
                Ecrit(ligne, ColCart::DateLocal, TexteDateCartouche(dateLocale));
                Ecrit(ligne, ColCart::TailleLocal, QString::number(tailleLocale));
                copieValide = true;
            }
        }
    } else if (const EnregRepFicExt morceaux = EclateRepFicExt(fichier);
               !TrimBlancs(morceaux.Fichier).isEmpty()) {
        // Reached only when the path contains a file name; otherwise the local path would be the
        // folder alone.
        const QString local = dossierLocal + morceaux.Fichier + morceaux.Extension;
        if (CopieSansServeur(ligne, local, fichier, fichierDate)) joue = local;
        copieValide = !joue.isEmpty();
    }
    // The row keeps the server's path even when the local copy plays; the automatic refresh
    // compares dates on this column.
    Ecrit(ligne, ColCart::Fichier, fichier);
    Ecrit(ligne, ColCart::DateFichier, TexteDateCartouche(DateModificationFichier(fichier)));
    // Falls back on the size left by the date call on the line above.
    if (tailleServeur == 0) tailleServeur = DerniereTailleFichier;
    Ecrit(ligne, ColCart::ACopier, QString());
    // The local columns are already filled, so this return must come before they are cleared.
    if (copieValide) return joue.isEmpty() ? fichier : joue;
    for (int c : {ColCart::FichierLocal, ColCart::DateLocal, ColCart::TailleLocal})
        Ecrit(ligne, c, QString());
    // No usable copy and none wanted: the cart plays the server file and nothing is ordered.
    if (!copieVoulue) return fichier;
    // The server date is recorded when the copy is ordered, not when it is complete. On a later
    // load the size test is what rejects a copy that differs from the server file.
    Ecrit(ligne, ColCart::ACopier, QStringLiteral("O"));
    // Written behind: a start fills every cart of the wall, each with a record of its own; reads see
    // the date at once.
    EcritureIniDifferee(fichierDate, QStringLiteral("Dates"), QStringLiteral("Modification"),
                        TexteDateCartouche(dateServeur));
    GestionCopieEnLocal(static_cast<int16_t>(ligne), static_cast<int32_t>(tailleServeur));
    return fichier;
}

} // namespace

void AnnonceLecturesCartouche(const QString& code) {
    AnnonceLecturesCartouches({code});
}

// An empty list announces nothing. Otherwise the codes are converted once to Windows-1252 bytes,
// and the same keys serve for the three files.
void AnnonceLecturesCartouches(const QStringList& codes) {
    if (codes.isEmpty()) return;
    constexpr int16_t FichierSons = 26, FichierPointeurs = 31;
    const int32_t station = NoStationBase[static_cast<size_t>(BaseCourante)];
    std::vector<std::string> cles;
    for (const QString& code : codes)
        cles.push_back(VersCp1252(code).toStdString());
    AnnonceEgalesBTr(BaseCourante, FichierMorceauxRemplissage, station, 0, cles);
    AnnonceEgalesBTr(BaseCourante, FichierSons, station, 0, cles);
    // The pointers' key is the code then the kind: every kind's lies past the code alone.
    for (const std::string& cle : cles)
        AnnonceDepuisBTr(BaseCourante, FichierPointeurs, station, 0, cle);
}

// erreur becomes true only when the song record cannot be read, and the row is then left
// untouched. A missing sound record leaves it false: the cart shows the song but its sound columns
// are emptied.
void TableurUpdate(int16_t indexCartouche, const QString& codeMorceau, bool& erreur) {
    Procedure p(AppelantRemplissage);
    if (ApplicationEnFermeture) return;
    erreur = false;
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    TableurCartouches& t = Tableur();
    const int pipe = static_cast<int>(Val(t.TextMatrix(ligne, ColCart::Pipe)));
    // Becomes false only when the sound record cannot be read, which also prevents the arming at
    // the end.
    bool sonLu = true;
    if (!TrimBlancs(codeMorceau).isEmpty() && codeMorceau != CodeExterieurRemplissage) {
        bool lu = false;
        p.Etape(10, [&] { lu = LitMorceau(codeMorceau); });
        if (!lu) {
            erreur = true;
            return;
        }
        const EnregMorceau& m = MorceauBTr();
        // Title, first artist and duration are copied out of the shared buffer, so the later steps
        // do not depend on what it holds then.
        const QString titre =
            TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
        const QString artiste1 = m.Lit(EnregMorceau::CodesArtistes, 0);
        const int32_t secondes = m.DureeSecondes();
        TextesFace face;
        p.Etape(20, [&] {
            face.titre = titre;
            face.artiste =
                QString(NomArtiste(artiste1, m.Lit(EnregMorceau::CodesArtistes, 1))).replace(u'-', u' ');
            // The face shows the song record's duration in seconds; the cue points below use the
            // sound record's own duration.
            face.chrono = DureeSecTexte(secondes, 3).trimmed();
            face.couleur = Voisin<MurCartouches>().CouleurArtisteTitre(codeMorceau, 0);
            Voisin<MurCartouches>().AfficheFaceCartouche(indexCartouche, face);
        });
        p.Etape(30, [&] {
            // Taken from the cart's label, which must therefore hold the code before this function
            // is called.
            Ecrit(ligne, ColCart::Morceau, TrimBlancs(LabelCartoucheCode(indexCartouche)));
            Ecrit(ligne, ColCart::Artiste, artiste1);
            Ecrit(ligne, ColCart::NoteTitre, QString());
            Ecrit(ligne, ColCart::NoteArtiste, QString());
            Ecrit(ligne, ColCart::Titre, TitreColonneCartouche(titre));
        });
        QString fichier;
        int32_t duree = 0;
        int16_t courbe = 0;
        p.Etape(40, [&] { sonLu = LectureDonneesSonMorceau(codeMorceau, fichier, duree, courbe); });
        if (!sonLu) {
            p.Etape(50, [&] {
                // Logged before anything else, while the Btrieve globals still describe the failed
                // read.
                TraceLog(-1, static_cast<int16_t>(pipe), -1,
                         QStringLiteral("Err: %1 NoFic: 26 Key: %2 NoKey: %3")
                             .arg(AppelBTr.Statut)
                             .arg(codeMorceau) // the key of that read
                             .arg(AppelBTr.NoCle),
                         false, true);
                VideColonnesSon(ligne);
            });
        } else {
            // The file measured is the one the cart plays: its local copy while the server's is away.
            QString mesure = fichier;
            p.Etape(60, [&] { mesure = FichierEtCopie(ligne, pipe, codeMorceau, fichier, duree); });
            // Clears what the previous play left in the row before the new cue points are written.
            p.Etape(70, [&] {
                for (int c :
                     {ColCart::TimingOnAir, ColCart::FinOnAir, ColCart::LinkOn, ColCart::TimingAnalyse})
                    Ecrit(ligne, c, QString());
            });
            p.Etape(80, [&] {
                TableurUpdatePtx(static_cast<int16_t>(ligne), codeMorceau, mesure, duree, false, courbe);
            });
            p.Etape(90, [&] {
                // Displayed only once the cue points of the new sound are in place.
                Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(indexCartouche);
                Voisin<MurCartouches>().AffichePointeurs(indexCartouche);
            });
        }
    }
    // An outside sound is armed by its import once its row holds its own file.
    if (!sonLu || codeMorceau == CodeExterieurRemplissage) return;
    p.Etape(100, [&] {
        // Needs both the always-armed setting and a pipe whose output is of type 2, the same
        // condition as for an imported file.
        if (Setup().CheckComportement[1].Cochee() && Voisin<AudioCartouches>().TypeSortiePipeAudio(pipe) == 2)
            Voisin<MachineCartouches>().ArmeSansDemarrer(indexCartouche);
    });
}
