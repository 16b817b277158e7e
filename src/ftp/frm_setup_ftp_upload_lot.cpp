// The FTP window's batch download: every ticked row of the engine's list into the download folder, in
// packets of 64 KiB, each written as it comes, up to the listed size (or a bound when none is listed),
// with the progress of the file and of the batch, the retries of failed reads and the "Stopper" button.
//
// Each file is written into a temporary file beside its name and takes that name only once it arrived
// whole (fichier_telecharge.h): a stopped, given-up or failed download leaves the earlier copy as it was
// and no cut file, and a killed one a temporary that the next download into the folder removes.

#include "foundation/attente.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/noms_fichiers.h"
#include "foundation/numeros_fichiers.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "ftp/couche_internet.h"
#include "ftp/fichier_telecharge.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/journal_ftp.h"
#include "ftp/telechargement_ftp.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Packets large enough that the yield after each one does not slow the download below the line's speed;
// each is written as it comes.
constexpr int64_t TaillePaquet = 64 << 10;
constexpr qsizetype TailleEcriture = TaillePaquet;
// The progress is repainted after a packet no more often than this, in milliseconds.
constexpr int64_t IntervalleProgression = 50;

QString TexteErrno(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// The number of a size column: blanks trimmed, rounded to an integer.
int64_t TailleListee(const QString& texte) {
    return ArrondiEntier(Val(TrimBlancs(texte)));
}

QString Pourcentage(double valeur) {
    return N2S(valeur, 5, 1, QString()) + u'%';
}

int32_t Ms32(int64_t ms) {
    return static_cast<int32_t>(ms);
}

// A single-precision number in its general text form: up to seven significant digits, the system's
// decimal separator and no group separator ("10792.42", never "10,792.42").
QString TexteSimple(float valeur) {
    QLocale regional;
    regional.setNumberOptions(regional.numberOptions() | QLocale::OmitGroupSeparator);
    return regional.toString(static_cast<double>(valeur), 'g', 7);
}

} // namespace

bool NomDistantSimple(const QString& nom) {
    if (nom.isEmpty() || nom == u"." || nom == u"..") return false;
    for (const QChar c : nom)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.category() == QChar::Other_Control)
            return false;
    return true;
}

std::optional<QString> CheminTelechargement(const QString& nom) {
    if (!NomDistantSimple(nom)) {
        JournalFTPEncadre(QStringLiteral("Err: Download: not a plain file name, not downloaded: '") + nom +
                          u'\'');
        return std::nullopt;
    }
    const std::optional<QString> dossier = CheminNatif(DossierDownload[0]);
    const std::optional<QString> chemin = CheminNatif(DossierDownload[0] + nom);
    const QString canonique = dossier ? QDir(*dossier).canonicalPath() : QString();
    if (!chemin || canonique.isEmpty() || QFileInfo(*chemin).absoluteDir().canonicalPath() != canonique) {
        JournalFTPEncadre(QStringLiteral("Err: Download: outside the download folder, not downloaded: '") +
                          DossierDownload[0] + nom + u'\'');
        return std::nullopt;
    }
    return chemin;
}

struct FrmSetupFTPUpload::EtatLot {
    int64_t total = 0;
    int64_t recu = 0;
    double facteur = 0;
    int64_t debut = 0;
    float vitesse = 0;
    int64_t tailleFichier = 0;
    int64_t recuFichier = 0;
    double facteurFichier = 0;
    int64_t debutFichier = 0;
    float vitesseFichier = 0; // kept from one file to the next
    int64_t montre = -1;      // the batch's bytes when the progress was last shown
    int64_t dernierAffichage = std::numeric_limits<int64_t>::min() / 2;
};

bool FrmSetupFTPUpload::StartUpdate(const QString& ChaineURL) {
    return !ChaineURL.isEmpty();
}

bool FrmSetupFTPUpload::LancerTelecharger(bool ModeAuto, int64_t& TailleFichierFTP) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:LancerTelecharger"));
    // The browser's commands wait meanwhile; an unload asked for meanwhile comes once the batch ended.
    Appel appel(*this);
    p.Etape(10, [&] {
        CommandStop->setEnabled(true);
        CommandDownload->setEnabled(false);
        CommandDisconnect->setEnabled(false);
    });
    bool resultat = false;
    lotEnCours_ = true;
    p.Etape(20, [&] { resultat = FTPTelecharger(ModeAuto, TailleFichierFTP); });
    lotEnCours_ = false;
    return resultat;
}

bool FrmSetupFTPUpload::FTPTelecharger(bool, int64_t& TailleFichierFTP) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:FTPTelecharger"));
    bool resultat = false;
    JournalFTP(QStringLiteral("Download: Start"));
    EtatLot lot;
    lot.debut = GetTickCount64();
    QTreeWidget* vue = ListView1[0];
    const int lignes = vue->topLevelItemCount();
    for (int i = 0; i < lignes; ++i) {
        const QTreeWidgetItem* ligne = vue->topLevelItem(i);
        if (ligne && ligne->checkState(0) == Qt::Checked) lot.total += TailleListee(ligne->text(2));
    }
    lot.facteur = lot.total != 0 ? 100.0 / static_cast<double>(lot.total) : 0;
    const int nombre = vue->topLevelItemCount();
    for (int i = 0; i < nombre; ++i) {
        const QTreeWidgetItem* ligne = vue->topLevelItem(i);
        if (!ligne) break;
        if (ligne->checkState(0) != Qt::Checked) continue;
        bool arrive = false;
        p.Etape(50, [&] { arrive = TelechargeLigne(i, lot, TailleFichierFTP); });
        if (arrive) resultat = true;
        if (TelechargementStoppe) {
            TelechargementStoppe = false;
            resultat = false;
            break;
        }
    }
    p.Etape(60, [&] {
        CommandStop->setEnabled(false);
        CommandDownload->setEnabled(true);
        CommandDisconnect->setEnabled(true);
        for (QFrame* barre : ShapeProgressBarIn)
            barre->resize(0, barre->height());
    });
    JournalFTP(QStringLiteral("Download: Done"));
    return resultat;
}

bool FrmSetupFTPUpload::TelechargeLigne(int index, EtatLot& lot, int64_t& TailleFichierFTP) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:FTPTelecharger"));
    QTreeWidget* vue = ListView1[0];
    const QTreeWidgetItem* ligne = vue->topLevelItem(index);
    const QString nom = ligne->text(0);
    const QString dateWeb = ligne->text(1);
    const QString tailleWeb = ligne->text(2);
    const QString dossier = AjouteSlash(TextDossierFTP->text());
    if (!StartUpdate(AjouteSlash(TxtServer->text()) + dossier + nom)) return false;
    const QString local = DossierDownload[0] + nom;
    TailleFichierFTP = TailleListee(tailleWeb);
    JournalFTP(QStringLiteral("Download file: ") + local + QStringLiteral(" Date:") + dateWeb +
               QStringLiteral(" Size:") + QString::number(TailleFichierFTP));
    lot.tailleFichier = TailleListee(tailleWeb);
    lot.facteurFichier = lot.tailleFichier != 0 ? 100.0 / static_cast<double>(lot.tailleFichier) : 0;
    lot.recuFichier = 0;
    TexteCumul[0]->setText(QString::number(lot.total));
    TexteFichierEnCours[0]->setText(QString::number(lot.tailleFichier));

    // Nothing is asked of the server for a name that could be written outside the download folder.
    const std::optional<QString> natif = CheminTelechargement(nom);
    if (!natif) return false;

    const QString distant = dossier + nom;
    const inet::HINTERNET fichier =
        inet::FtpOpenFileA(HandleConnexion, NomVersServeur(HandleConnexion, distant), inet::GENERIC_READ,
                           inet::FTP_TRANSFER_TYPE_BINARY, 0);
    if (fichier == 0) {
        // Stopped while the server was asked: the stop said it all.
        if (TelechargementStoppe) return false;
        const uint32_t code = inet::GetLastError();
        if (isMinimized()) showNormal();
        JournalFTPEncadre(QStringLiteral("Err: Unable to download: '") + distant + QStringLiteral("' |Err:") +
                          QString::number(code) + QStringLiteral(" |") + FindInternetError(code));
        return false;
    }
    JournalFTP(QStringLiteral("Download: ") + distant);

    CheckFreeFile(QStringLiteral("FrmSetupFTPUpload:FTPTelecharger"), true);
    profile::WholeFileWriter sortie(*natif);
    bool ecrit = true; // false once the local file failed: the file then cannot count as arrived
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Creation)) {
        p.Signale(100, faute, QStringLiteral("Cannot create ") + local);
        ecrit = false;
    } else if (const int e = OuvreTelechargement(sortie)) {
        p.Signale(100, NumErreur::PermissionRefusee, TexteErrno(e) + QStringLiteral(": ") + local);
        ecrit = false;
    }
    ecritures_.clear();
    QByteArray tampon;
    const auto vide = [&] {
        if (tampon.isEmpty()) return;
        if (ecrit) {
            if (FautesCourantes().Faute(*natif, OperationFichier::Ecriture) != 0 ||
                sortie.Write(tampon.constData(), tampon.size()) != 0) {
                p.Signale(110, NumErreur::ErreurES, QStringLiteral("Cannot write ") + local);
                ecrit = false;
            } else {
                ecritures_.append(tampon.size());
            }
        }
        tampon.clear();
    };

    // The listed size bounds the file, never past the bound of one file (that bound alone when none was
    // listed) nor past the room its disk has left.
    const BorneTelechargement borne = BornePour(lot.tailleFichier, *natif);
    const int64_t limite = borne.octets;
    int16_t essais = 0;
    bool arrive = false;
    lot.debutFichier = GetTickCount64();
    lot.montre = -1;
    std::vector<char> paquet(TaillePaquet);
    const auto montre = [&] {
        lot.montre = lot.recu;
        lot.dernierAffichage = GetTickCount64();
        p.Etape(200, [&] { Progression(lot); });
    };
    for (;;) {
        // Once the limit is there, one more byte asked tells the end from a longer file.
        const auto demande =
            static_cast<uint32_t>(std::clamp<int64_t>(limite - lot.recuFichier, 1, TaillePaquet));
        uint32_t n = 0;
        const bool lu = inet::InternetReadFile(fichier, paquet.data(), demande, &n);
        if (!lu) n = 0;
        if (n > 0 && lot.recuFichier >= limite) {
            JournalFTPEncadre(QStringLiteral("Err: Download: '") + distant +
                              QStringLiteral("' goes on past ") + borne.raison +
                              QStringLiteral(": not downloaded"));
            break;
        }
        if (n != demande)
            JournalFTP(QStringLiteral("Download: LngRetournee: ") + QString::number(n) +
                       QStringLiteral(" TAILLE_PAQUET: ") + QString::number(TaillePaquet));
        tampon.append(paquet.data(), static_cast<qsizetype>(n));
        if (tampon.size() >= TailleEcriture) vide();
        // A disk that refuses the bytes ends the file at once: the rest would go nowhere.
        if (!ecrit) break;
        lot.recuFichier += n;
        lot.recu += n;
        // The bars follow the blocks, but repainting costs: at most every so often.
        if (GetTickCount64() - lot.dernierAffichage >= IntervalleProgression) montre();
        Cede();
        if (TelechargementStoppe) {
            JournalFTPEncadre(QStringLiteral("Err: Download: Transfert stopped"));
            break;
        }
        if (lu) {
            if (n == demande) essais = 0;
            // A block shorter than asked need not be the last one: only a read of nothing ends the data.
            if (n > 0) continue;
            arrive = true;
            break;
        }
        // A failed read: tried again a few times, then the file is given up.
        if (lot.montre != lot.recu) montre();
        const QString pourcent = LabelPourcentage[0]->text().remove(u'%');
        if (++essais > 3) {
            JournalFTP(QStringLiteral("Err: Download: LngRetournee = 0 but ") + pourcent +
                       QStringLiteral("% <> 100% |Nb max Tried left"));
            break;
        }
        JournalFTP(QStringLiteral("Err: Download: LngRetournee = 0 but ") + pourcent +
                   QStringLiteral("% <> 100% |Try again: ") + QString::number(essais) +
                   QStringLiteral(" |TailleRecue <> TailleFichier: ") + QString::number(lot.recuFichier) +
                   QStringLiteral(" <> ") + QString::number(lot.tailleFichier));
        WaitOnDuration(500);
    }
    // The last value is always shown, unless a stop cleared the bars.
    if (!TelechargementStoppe && lot.montre != lot.recu) montre();

    if (arrive) vide();
    if (arrive && ecrit) {
        if (const int e = sortie.Finish()) {
            p.Signale(120, NumErreur::ErreurES, TexteErrno(e) + QStringLiteral(": ") + local);
            ecrit = false;
        }
    }
    if (!arrive || !ecrit) sortie.Discard();
    inet::InternetCloseHandle(fichier);
    if (!arrive || !ecrit) return false;

    // The row is marked only when it is still the file's (nothing refilled the list meanwhile).
    QTreeWidgetItem* marquee = vue->topLevelItem(index);
    if (marquee && marquee->text(0) == nom) {
        marquee->setText(3, marquee->text(1));
        marquee->setText(4, marquee->text(2));
        marquee->setCheckState(0, Qt::Unchecked);
    }
    return true;
}

void FrmSetupFTPUpload::Progression(EtatLot& lot) {
    const auto barre = [this](int b, double pourcent) {
        QFrame* interieur = ShapeProgressBarIn[static_cast<size_t>(b)];
        const int largeur =
            static_cast<int>(ShapeProgressBarOut[static_cast<size_t>(b)]->width() * pourcent / 100);
        // Past the frame when more came than the list said.
        interieur->resize(largeur, interieur->height());
        LabelPourcentage[static_cast<size_t>(b)]->setText(Pourcentage(pourcent));
    };
    if (lot.facteurFichier != 0) barre(0, lot.facteurFichier * static_cast<double>(lot.recuFichier));
    if (lot.facteur != 0) barre(1, lot.facteur * static_cast<double>(lot.recu));
    TexteFichierEnCours[1]->setText(QString::number(lot.recuFichier));
    TexteCumul[1]->setText(QString::number(lot.recu));
    if (lot.recuFichier == 0) return;
    const int32_t tf = Ms32(GetTickCount64() - lot.debutFichier);
    const int32_t tb = Ms32(GetTickCount64() - lot.debut);
    if (tf == 0) return;
    lot.vitesseFichier =
        static_cast<float>((static_cast<double>(lot.vitesseFichier) +
                            (static_cast<double>(lot.recuFichier) / 1024.0) / (tf / 1000.0)) /
                           2);
    if (tb != 0)
        lot.vitesse = static_cast<float>(
            (static_cast<double>(lot.vitesse) + (static_cast<double>(lot.recu) / 1024.0) / (tb / 1000.0)) /
            2);
    TexteFichierEnCours[2]->setText(TexteSimple(lot.vitesseFichier));
    const auto reste = [](int64_t total, int64_t recu, float vitesse) {
        const auto secondes = static_cast<float>(static_cast<double>(total - recu) / 1024.0 / vitesse);
        return DureeMsHeureTexte(static_cast<int32_t>(std::lround(static_cast<double>(secondes) * 1000)),
                                 false);
    };
    if (lot.vitesseFichier != 0)
        TexteFichierEnCours[3]->setText(reste(lot.tailleFichier, lot.recuFichier, lot.vitesseFichier));
    TexteFichierEnCours[4]->setText(DureeMsHeureTexte(Ms32(GetTickCount64() - lot.debutFichier), false));
    if (lot.vitesse != 0) TexteCumul[3]->setText(reste(lot.total, lot.recu, lot.vitesse));
    TexteCumul[4]->setText(DureeMsHeureTexte(Ms32(GetTickCount64() - lot.debut), false));
}

void FrmSetupFTPUpload::CommandDownload_Click() {
    int64_t taille = 0;
    LancerTelecharger(false, taille);
}

void FrmSetupFTPUpload::CommandStop_Click() {
    Stopper();
    Connexion();
}

void FrmSetupFTPUpload::Stopper() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:Stopper"));
    p.Etape(10, [&] {
        CommandStop->setEnabled(false);
        CommandDownload->setEnabled(true);
        CommandDisconnect->setEnabled(true);
        for (QFrame* barre : ShapeProgressBarIn)
            barre->resize(0, barre->height());
    });
    p.Etape(20, [&] { StopperleTelechargement(); });
}

void FrmSetupFTPUpload::StopperleTelechargement() {
    FTPStopper();
    JournalFTP(QStringLiteral("Downkoad aborted"));
    TelechargementStoppe = true;
}
