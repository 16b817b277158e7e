#include "foundation/fichiers_settings.h"

#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

// Opens a path text's file; throws the error the system would give.
void Ouvre(QFile& fichier, const QString& chemin, QIODevice::OpenMode mode, OperationFichier operation) {
    const auto natif = CheminNatif(chemin);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (const int32_t faute = FautesCourantes().Faute(*natif, operation)) throw ErreurVB(faute);
    fichier.setFileName(*natif);
    if (!fichier.open(mode))
        throw ErreurVB(operation == OperationFichier::Lecture ? NumErreur::FichierIntrouvable
                                                              : NumErreur::PermissionRefusee);
}

// Older versions kept the positions in the main file: its [FrmPos] section goes to "_Positions", the
// rest, in its order, to "_Tmp", which then replaces the main file.
void SepareLesPositions(Procedure& p, const QString& principal, const QString& positions,
                        const QString& temporaire) {
    const QString appelant = p.Nom();
    if (File_Exist(positions, appelant)) return;
    if (File_Exist(temporaire, appelant)) {
        File_Delete(temporaire);
        if (File_Exist(temporaire, appelant)) return;
    }
    if (!File_Exist(principal, appelant)) return;
    const bool separe = p.Etape(30, [&] {
        QFile source, versPositions, versReste;
        Ouvre(source, principal, QIODevice::ReadOnly, OperationFichier::Lecture);
        Ouvre(versPositions, positions, QIODevice::WriteOnly | QIODevice::Append, OperationFichier::Ecriture);
        Ouvre(versReste, temporaire, QIODevice::WriteOnly | QIODevice::Append, OperationFichier::Ecriture);
        QList<QByteArray> lignes = source.readAll().split('\n');
        if (!lignes.isEmpty() && lignes.back().isEmpty()) lignes.removeLast();
        QFile* sortie = &versReste;
        for (QByteArray& ligne : lignes) {
            if (ligne.endsWith('\r')) ligne.chop(1);
            if (ligne.startsWith('[')) sortie = ligne.startsWith("[FrmPos]") ? &versPositions : &versReste;
            if (sortie->write(ligne + "\r\n") < 0) throw ErreurVB(NumErreur::ErreurES);
        }
    });
    Cede();
    if (separe && File_Copy(temporaire, principal, DrapeauxFichier::CopieSilencieuseSansErreur))
        File_Delete(temporaire);
}

} // namespace

void DossierSettings() {
    (void)Essaie([] { RemplitInfoVersionSysteme(); });
    (void)Essaie([] {
        DossierDesSettings = AjouteBackslash(DossierApplication) + QStringLiteral("Settings\\ZQ3_Rotalier\\");
    });
    (void)Essaie([] { VerificationEtCreationRepertoire(DossierDesSettings, true); });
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
    const QString principal = NomFichierSettings();
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    const QString temporaire = NomFichierSettings(QStringLiteral("_Tmp"));
    if (!DeplacementPositionsTente) {
        p.Etape(20, [&] { SepareLesPositions(p, principal, positions, temporaire); });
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

void PositionFeuilleSauvegarde(QWidget* fenetre, const QString& prefixe) {
    Procedure p(QStringLiteral("Lib_Public:PositionFeuilleSauvegarde"));
    if (!fenetre) return;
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
