#include "foundation/fichiers_settings.h"

#include "foundation/cache_ini.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/profile_text.h"
#include "platform/profile/whole_file.h"
#include "platform/profile/write_behind.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

const QString kSectionPositions = QStringLiteral("FrmPos");

QString NomDansDossier(const QString& dossier, const QString& suffixe) {
    QString nom = dossier + QStringLiteral("ZQ3_Rotalier");
    if (NumeroInstance != 0) nom += u'_' + QString::number(NumeroInstance);
    return nom + suffixe + QStringLiteral(".Ini");
}

QString ClePosition(const QWidget* fenetre, const QString& prefixe, const char* cote) {
    const QString debut = prefixe.isEmpty() ? QString() : prefixe + u'_';
    return debut + fenetre->objectName() + QLatin1String(cote);
}

// The native path of a path text's file, for the operation; throws the error the system would give.
QString NatifPour(const QString& chemin, OperationFichier operation) {
    const auto natif = CheminNatif(chemin);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (const int32_t faute = FautesCourantes().Faute(*natif, operation)) throw ErreurVB(faute);
    return *natif;
}

// The file's bytes, the keys written behind before them included, without waiting for their write.
QByteArray LitTout(const QString& chemin) {
    const QString natif = NatifPour(chemin, OperationFichier::Lecture);
    std::optional<QByteArray> octets = profile::ReadWithPending(natif);
    if (!octets) throw ErreurVB(NumErreur::FichierIntrouvable);
    return *std::move(octets);
}

// Replaces the file whole under its writers' lock, from its current bytes. What the move takes out of
// the file is the program's own doing: its copy follows.
void Remplace(const QString& chemin, const std::function<QByteArray(const QByteArray&)>& edition) {
    const QString natif = NatifPour(chemin, OperationFichier::Ecriture);
    // Keys written behind before the move go first: the move edits what they made.
    profile::WaitForWrites(natif);
    QByteArray ecrits;
    const auto fait = profile::RewriteFile(natif, [&](const QByteArray& actuel, bool) {
        ecrits = edition(actuel);
        return ecrits;
    });
    JournaliseVerrousRepris();
    if (fait != profile::Rewrite::Done) throw ErreurVB(NumErreur::PermissionRefusee);
    OublieFichierIni(natif);
    RemplaceCopieIni(natif, ecrits);
}

// An INI text as the move splits it, line by line: the [FrmPos] sections, and the rest in its order
// (lines before the first section included), each line ending with CR LF.
struct TexteSepare {
    QByteArray reste;
    QByteArray positions;
    bool aDesPositions = false;
};

TexteSepare Separe(const QByteArray& texte) {
    QList<QByteArray> lignes = texte.split('\n');
    if (!lignes.isEmpty() && lignes.back().isEmpty()) lignes.removeLast();
    TexteSepare s;
    QByteArray* sortie = &s.reste;
    for (QByteArray& ligne : lignes) {
        if (ligne.endsWith('\r')) ligne.chop(1);
        if (ligne.startsWith('[')) sortie = ligne.startsWith("[FrmPos]") ? &s.positions : &s.reste;
        sortie->append(ligne + "\r\n");
    }
    s.aDesPositions = !s.positions.isEmpty();
    return s;
}

// The main file once the positions are out of it. A main file that no longer holds them is kept, but
// for one that an older version's copy, cut short, left as the beginning of the temporary file's text:
// the temporary file holds it whole.
QByteArray PrincipalSansPositions(const QByteArray& actuel, const std::optional<QByteArray>& temporaire) {
    const TexteSepare s = Separe(actuel);
    if (s.aDesPositions) return s.reste;
    if (temporaire && actuel.size() < temporaire->size() && temporaire->startsWith(actuel))
        return *temporaire;
    return actuel;
}

// The positions file with the keys of the main file's [FrmPos] sections that it lacks (a move cut short
// by an older version may have written it in part); its own keys, newer, are kept. Bytes stay as they
// are: the positions are plain numbers, and other bytes pass through one character each.
QByteArray PositionsCompletees(const QByteArray& actuel, const QByteArray& depuisPrincipal) {
    QStringList lignes = profile::SplitLines(QString::fromLatin1(actuel));
    bool ajout = false;
    for (const QString& ligne : profile::SplitLines(QString::fromLatin1(depuisPrincipal))) {
        const auto egal = ligne.indexOf(u'=');
        if (ligne.startsWith(u'[') || ligne.startsWith(u';') || egal <= 0) continue;
        const QString cle = ligne.left(egal).trimmed();
        if (cle.isEmpty() || profile::FindValue(lignes, kSectionPositions, cle)) continue;
        profile::SetValue(lignes, kSectionPositions, cle, ligne.mid(egal + 1));
        ajout = true;
    }
    return ajout ? profile::JoinLines(lignes).toLatin1() : actuel;
}

// Ends a move of the positions that has written the positions file: the main file loses its [FrmPos]
// sections, and then the temporary file goes. A move cut short at any point (the temporary file still
// there beside the positions file) is ended so at the next start, and no key is lost: the main file
// is always whole, old or new, since each file is replaced whole.
void TermineDeplacement(Procedure& p, const QString& principal, const QString& positions,
                        const QString& temporaire, bool repris) {
    const QString appelant = p.Nom();
    std::optional<QByteArray> texteTemporaire;
    p.Etape(50, [&] { texteTemporaire = LitTout(temporaire); });
    if (!texteTemporaire) return;
    if (repris) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Warning: PositionFeuille: Move of the positions cut short, ended: ") +
                     principal,
                 false, true);
        const bool principalLu = p.Etape(55, [&] {
            const QByteArray depuisPrincipal =
                File_Exist(principal, appelant) ? Separe(LitTout(principal)).positions : QByteArray();
            if (!depuisPrincipal.isEmpty())
                Remplace(positions,
                         [&](const QByteArray& a) { return PositionsCompletees(a, depuisPrincipal); });
        });
        if (!principalLu) return;
    }
    const bool fait = p.Etape(60, [&] {
        Remplace(principal,
                 [&](const QByteArray& actuel) { return PrincipalSansPositions(actuel, texteTemporaire); });
    });
    if (fait) File_Delete(temporaire);
}

// Older versions kept the positions in the main file: its [FrmPos] section goes to "_Positions", the
// rest, in its order, to "_Tmp", which then replaces the main file. Every file is replaced whole
// (written beside, synced, renamed), in an order that a start can always end: "_Tmp" first, then
// "_Positions", then the main file, and "_Tmp" goes last.
void SepareLesPositions(Procedure& p, const QString& principal, const QString& positions,
                        const QString& temporaire) {
    const QString appelant = p.Nom();
    if (File_Exist(positions, appelant)) {
        if (File_Exist(temporaire, appelant)) TermineDeplacement(p, principal, positions, temporaire, true);
        return;
    }
    if (File_Exist(temporaire, appelant)) {
        File_Delete(temporaire);
        if (File_Exist(temporaire, appelant)) return;
    }
    if (!File_Exist(principal, appelant)) return;
    bool aDesPositions = false;
    const bool separe = p.Etape(30, [&] {
        const TexteSepare s = Separe(LitTout(principal));
        aDesPositions = s.aDesPositions;
        // A main file without positions is left as it is: only the (empty) positions file is made.
        if ((aDesPositions &&
             profile::ReplaceWhole(NatifPour(temporaire, OperationFichier::Ecriture), s.reste) != 0) ||
            profile::ReplaceWhole(NatifPour(positions, OperationFichier::Ecriture), s.positions) != 0)
            throw ErreurVB(NumErreur::ErreurES);
    });
    Cede();
    if (separe && aDesPositions) TermineDeplacement(p, principal, positions, temporaire, false);
}

// The files of this instance's family.
struct Famille {
    QString principal, positions, temporaire;
};

Famille FamilleSettings() {
    return {NomFichierSettings(), NomFichierSettings(QStringLiteral("_Positions")),
            NomFichierSettings(QStringLiteral("_Tmp"))};
}

// At start: what a writer killed in the middle left in the settings folder and beside the registry
// file is cleared, and a move of the positions cut short is ended, before any setting is read.
void ReprendFichiersSettings() {
    if (DossierDesSettings.trimmed().isEmpty()) return;
    Procedure p(QStringLiteral("Lib_Public:ReprendFichiersSettings"), Procedure::Trace::Aucune);
    p.Etape(10, [] {
        if (const auto natif = CheminNatif(DossierDesSettings)) {
            NettoieTemporairesAbandonnes(*natif);
            NettoieVerrousAbandonnes(*natif);
        }
        NettoieTemporairesAbandonnes(RacineSite());
        NettoieVerrousAbandonnes(RacineSite());
    });
    const Famille f = FamilleSettings();
    p.Etape(20, [&] {
        if (File_Exist(f.positions, p.Nom()) && File_Exist(f.temporaire, p.Nom()))
            TermineDeplacement(p, f.principal, f.positions, f.temporaire, true);
    });
}

} // namespace

void DossierSettings() {
    (void)Essaie([] { RemplitInfoVersionSysteme(); });
    (void)Essaie([] {
        DossierDesSettings = AjouteBackslash(DossierApplication) + QStringLiteral("Settings\\ZQ3_Rotalier\\");
    });
    (void)Essaie([] { VerificationEtCreationRepertoire(DossierDesSettings, true); });
    (void)Essaie([] { ReprendFichiersSettings(); });
}

QString NomFichierSettings(const QString& suffixe) {
    Procedure p(QStringLiteral("Lib_Public:NomFichierSettings"));
    if (DossierDesSettings.trimmed().isEmpty()) p.Etape(10, [] { DossierSettings(); });
    return NomDansDossier(DossierDesSettings, suffixe);
}

QString NomFichierSettingsBis(int16_t poste, const QString& sousDossier, const QString& suffixe) {
    QString dossier;
    if (poste >= 0 && poste < static_cast<int16_t>(DossiersConfigStation.size()))
        dossier = DossiersConfigStation[poste] + sousDossier;
    (void)Essaie([&] {
        if (!FolderFound(dossier)) VerificationEtCreationRepertoire(dossier, true);
    });
    return NomDansDossier(dossier, suffixe);
}

void PositionFeuille(QWidget* fenetre, const QString& prefixe) {
    Procedure p(QStringLiteral("Lib_Public:PositionFeuille"));
    if (!fenetre) return;
    const Famille f = FamilleSettings();
    const QString& positions = f.positions;
    if (!DeplacementPositionsTente) {
        p.Etape(20, [&] { SepareLesPositions(p, f.principal, f.positions, f.temporaire); });
        DeplacementPositionsTente = true;
    }

    // Edges in twips, as stored.
    double gauche =
        Val(LectureIni(positions, kSectionPositions, ClePosition(fenetre, prefixe, "_Left"), "0"));
    double haut = Val(LectureIni(positions, kSectionPositions, ClePosition(fenetre, prefixe, "_Top"), "0"));
    p.Etape(40, [&] {
        const QScreen* ecran = QGuiApplication::primaryScreen();
        const double hauteurEcran = ecran ? PixelsVersTwips(ecran->geometry().height()) : 0;
        const double hauteur = PixelsVersTwips(fenetre->frameGeometry().height());
        if (haut > hauteurEcran)
            haut = hauteurEcran / 2;
        else if (haut + hauteur < 100)
            haut = 0;
        if (gauche < -20000) gauche = 0;
    });
    fenetre->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
}

bool PositionFeuilleStockee(const QWidget* fenetre, const QString& prefixe) {
    if (!fenetre) return false;
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    for (const char* cote : {"_Left", "_Top"}) {
        const QString valeur =
            LectureIni(positions, kSectionPositions, ClePosition(fenetre, prefixe, cote), {});
        if (!valeur.trimmed().isEmpty()) return true;
    }
    return false;
}

void PositionFeuilleSauvegarde(QWidget* fenetre, const QString& prefixe) {
    Procedure p(QStringLiteral("Lib_Public:PositionFeuilleSauvegarde"));
    if (!fenetre) return;
    // A window that was never placed and never reached the screen in this run has no place to keep:
    // keeping the top left it was loaded at would open it there, over the menu bar, from then on.
    if (EnAttenteDePlace(fenetre)) return;
    // A minimised window keeps its place on the desktop: pos() is where it comes back.
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    p.Etape(10, [&] {
        EcritureIni(positions, kSectionPositions, ClePosition(fenetre, prefixe, "_Left"),
                    QString::number(PixelsVersTwips(fenetre->x())));
    });
    p.Etape(20, [&] {
        EcritureIni(positions, kSectionPositions, ClePosition(fenetre, prefixe, "_Top"),
                    QString::number(PixelsVersTwips(fenetre->y())));
    });
}
