// The FTP window opened on a settings row, the import of a remote file into a cart, the unattended
// download of one file, and the FTP subsystem's answers to the settings window.

#include "carts/import_exterieur.h"
#include "foundation/attente.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/journal_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdlib>

namespace {

// Index 1 is passive mode, 0 the other. Qt's setChecked does not emit clicked(), so the click
// handler is called here by hand.
void ChoisitMode(FrmSetupFTPUpload& f, bool passif) {
    const int16_t i = passif ? 1 : 0;
    f.OptionCnx[static_cast<size_t>(i)]->setChecked(true);
    f.OptionCnx_Click(i);
}

// Lets the settings window reach FTPConnect through the ImportsFTP interface. The leading "::"
// matters: without it the method would find its own name first and call itself without end.
class FTPPourSetup final : public ImportsFTP {
public:
    void FTPConnect(int16_t index, bool connecter, int16_t cartouche) override {
        ::FTPConnect(index, connecter, cartouche);
    }
};

} // namespace

// Copies one settings row into the window's fields, shows the window and connects if asked. An
// Index outside 0 to 3 returns before the window is even loaded.
void FTPConnect(int16_t Index, bool Connect, int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmSetup:FTPConnect"));
    if (Index < 0 || Index > 3) return;
    const auto i = static_cast<size_t>(Index);
    FrmSetupFTPUpload& f = ChargeFrmSetupFTPUpload();
    FrmSetup& s = Setup();
    p.Etape(20, [&] {
        f.TxtServer->setText(s.TexteFTPServeur[i].Texte());
        f.TexteNoPort->setText(s.TexteFTPNoPort[i].Texte());
        f.TxtUser->setText(s.TexteFTPUser[i].Texte());
        f.TxtPassword->setText(s.TexteFTPPW[i].Texte());
    });
    // List entry 1 is passive; with another entry, or none chosen, the mode is the other one.
    p.Etape(30, [&] { ChoisitMode(f, s.ComboFTPCnx[i].ListIndex() == 1); });
    p.Etape(40, [&] {
        f.TextDossierFTP->setText(s.TexteFTPDossier[i].Texte());
        // Emptied so that a name left by an earlier use of the window does not stay beside the new
        // row's folder.
        f.TextFichierFTP->setText(QString());
        f.LabelNocartouche->setText(QString::number(NoCartouche));
        f.LabelOrigine->setText(QString::number(Index));
    });
    p.Etape(70, [&] {
        f.show();
        f.raise();
        f.activateWindow();
    });
    // The connection comes last, once the row's values are in the fields.
    if (Connect) p.Etape(80, [&] { f.CommandFTP_Click(0); });
}

// Works from the connection fields already filled in the window. Each road ends by closing the
// window, and a negative cartouche means a download with no import.
bool FrmSetupFTPUpload::TransfertVersCartouche(int16_t cartouche, const QString& fichier) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:TransfertVersCartouche"));
    bool resultat = false;
    const QString connexion = TxtServer->text() + QStringLiteral(" |Port: ") + TexteNoPort->text() +
                              QStringLiteral(" |User: ") + TxtUser->text();
    if (!ConnectDownload()) {
        JournalFTPEncadre(QStringLiteral("Err: Unable to Open FTP for Server: ") + connexion);
    } else {
        JournalFTP(QStringLiteral("Open FTP connection for Server: ") + connexion);
        int64_t taille = 0;
        if (!LancerTelecharger(true, taille)) {
            JournalFTPEncadre(QStringLiteral("Err: Download file '") + fichier + QStringLiteral("' aborted"));
        } else {
            // Set before the import, whose outcome is not read: true means that the file was
            // downloaded, not that the cart took it.
            resultat = true;
            JournalFTP(QStringLiteral("Download file '") + fichier + QStringLiteral("' done"));
            if (cartouche >= 0)
                p.Etape(50, [&] {
                    QString titre, artiste;
                    ImportFichierExterieur(cartouche, DossierDownload[0] + fichier, true, titre, artiste,
                                           QStringLiteral("FrmSetupFTPUpload:TransfertVersCartouche"), true);
                });
        }
        // Reached after a failed download as well as a good one, but not when the connection
        // itself failed.
        p.Etape(60, [&] { Deconnexion(); });
    }
    p.Etape(70, [&] { close(); });
    return resultat;
}

// Drives the same window as the operator's: fills its fields, then loops over connect, download,
// size check and disconnect until a pass succeeds or no retry is due. The window is unloaded at
// the end, whatever the result.
bool DownloadFTP(const QString& Server, const QString& NoPort, const QString& User, const QString& PW,
                 const QString& Passive, const QString& Dossier, const QString& Fichier,
                 const QString& FTPRetry) {
    Procedure p(QStringLiteral("FrmMain:DownloadFTP"));
    FrmSetupFTPUpload& f = ChargeFrmSetupFTPUpload();
    p.Etape(20, [&] {
        f.TxtServer->setText(Server);
        f.TexteNoPort->setText(NoPort);
        f.TxtUser->setText(User);
        f.TxtPassword->setText(PW);
        // The comparison is exact: "o" or "Oui" would select the non-passive mode.
        ChoisitMode(f, Passive == u"O");
        f.TextDossierFTP->setText(Dossier);
        f.TextFichierFTP->setText(Fichier);
    });
    p.Etape(30, [&] {
        f.setWindowState(Qt::WindowMinimized);
        f.SSTab1->setCurrentIndex(1);
        f.setWindowState(Qt::WindowMinimized);
    });
    p.Etape(40, [&] {
        QWidget* principale = FenetrePrincipale();
        // This return leaves the step only, not DownloadFTP: with the main window minimized the
        // transfer goes on with no FTP window shown. Otherwise the FTP window is shown and a
        // visible main window is activated again.
        if (principale && principale->isMinimized()) return;
        f.show();
        if (principale && principale->isVisible()) principale->activateWindow();
    });
    int compteur = 0;
    bool resultat = false;
    const QString local = DossierDownload[0] + Fichier;
    const QString tentative =
        Server + QStringLiteral(" |User: ") + User + QStringLiteral(" |Retry: ") + FTPRetry;
    for (;;) {
        // Cleared at each pass, so that a size error in one attempt does not earn a retry for a
        // different failure in the next.
        bool erreurTaille = false;
        if (compteur > 0) {
            // compteur holds the failed attempts: at 1, 2 and 3 a retry follows, at 4 the first
            // attempt and its three retries are spent.
            if (compteur > 3) {
                JournalFTP(QStringLiteral("Open FTP connection for Server: Nb max tries: ") +
                           QString::number(compteur) + QStringLiteral(", reached"));
                break;
            }
            JournalFTPEncadre(QStringLiteral("Open FTP connection for Server: Try #") +
                              QString::number(compteur));
            WaitOnDuration(10000);
        }
        if (!f.ConnectDownload()) {
            JournalFTPEncadre(QStringLiteral("Err: Unable to Open FTP connection for Server: ") + tentative);
            resultat = false;
            // Nothing was opened, so both ways out of this block skip Deconnexion.
            if (FTPRetry != u"O") break;
            ++compteur;
            continue;
        }
        JournalFTP(QStringLiteral("Open FTP connection for Server: ") + tentative);
        int64_t tailleServeur = 0;
        if (f.LancerTelecharger(true, tailleServeur)) {
            InfosFichier infos;
            InformationsFichier(local, infos, false, true);
            const std::optional<QString> natif = CheminNatif(local);
            const bool existe = natif && QFileInfo(*natif).isFile();
            // The size read above counts only if the file is really there; a missing file is
            // logged as 0.
            const int64_t tailleLocale = existe ? infos.Taille : 0;
            JournalFTP(QStringLiteral("Download file: ") + local + QStringLiteral(" done |Size: ") +
                       QString::number(tailleLocale));
            // A server size of 0 counts as not given, so a file with data passes. This test must
            // come first: 5000 bytes received against 0 would fail the 2048-byte tolerance below.
            if (existe && tailleServeur == 0 && tailleLocale > 0) {
                JournalFTPEncadre(QStringLiteral("FTP File Size: ") + QString::number(tailleServeur) +
                                  QStringLiteral(" |Downloaded File Size: ") + QString::number(tailleLocale));
                resultat = true;
            } else if (!existe || (tailleLocale == 0 && tailleServeur > 0) ||
                       std::abs(tailleServeur - tailleLocale) > 2048) {
                // A missing file, or an empty one for data the server listed, never passes.
                TraceLogEncadre(-1, -1, -1,
                                QStringLiteral("Err: FTP File Size: ") + QString::number(tailleServeur) +
                                    QStringLiteral(" <> Downloaded File Size: ") +
                                    QString::number(tailleLocale),
                                QStringLiteral("="), true);
                erreurTaille = true;
            } else {
                // Sizes up to 2048 bytes apart pass: 98000 received for 100000 is accepted, 97000
                // is not. A file of 0 bytes for a size of 0 also ends here.
                resultat = true;
            }
        } else {
            TraceLogEncadre(-1, -1, -1,
                            TexteSansControle(QStringLiteral("Err: Download file: ") + local +
                                              QStringLiteral(" aborted")),
                            QStringLiteral("="), true);
            resultat = false;
        }
        p.Etape(80, [&] { f.Deconnexion(); });
        if (resultat) break;
        // A size mismatch is tried again even without "O" in FTPRetry; an aborted download then
        // stops at once.
        if (FTPRetry != u"O" && !erreurTaille) break;
        ++compteur;
    }
    // f refers to the window unloaded here and must not be used afterwards.
    p.Etape(90, [&] { DechargeFrmSetupFTPUpload(); });
    return resultat;
}

void InstalleFTP() {
    // Static, so that the address handed over stays valid after this function returns.
    static FTPPourSetup imports;
    InstalleVoisin<ImportsFTP>(&imports);
}
