#pragma once
// The FTP window "Connexion au serveur FTP": a modeless window kept on top, with two tabs. "Paramétrage"
// holds the connection fields and the browser, built on the FTP client: connect, list, enter and leave
// folders, download one file, delete, and copy the connection back into a settings row ("Transférer").
// "Download" holds the batch download engine's controls, which that engine drives.
//
// The window is loaded once (ChargeFrmSetupFTPUpload) and unloaded by "Fermer", its close box or the end
// of an import; the next load starts afresh. While one of its FTP calls waits for the server the window's
// FTP commands are disabled; closing it then cancels the call and unloads it once the call has returned.
// It sees every key before its controls and hands it to the program's keyboard handling.

#include "foundation/journal_borne.h"
#include "ftp/cls_ftp.h"
#include "platform/inet/wininet.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class FrmSetupFTPUpload : public QWidget {
    Q_OBJECT
public:
    explicit FrmSetupFTPUpload(QWidget* parent = nullptr);
    ~FrmSetupFTPUpload() override;

    // ---- Tab "Paramétrage" --------------------------------------------------------------------------
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* TxtServer = nullptr;
    QLineEdit* TexteNoPort = nullptr;
    QLineEdit* TxtUser = nullptr;
    QLineEdit* TxtPassword = nullptr;
    std::array<QRadioButton*, 2> OptionCnx{}; // "Active", "Passive"
    QLineEdit* TextDossierFTP = nullptr;
    QLineEdit* TextFichierFTP = nullptr;
    QPushButton* CommandTransferer = nullptr;
    QTreeWidget* lv = nullptr;
    // "Connecter", "Actualiser", "Uploader", "Downloader", "Détruire", "Déconnecter".
    std::array<QPushButton*, 6> CommandFTP{};
    QLabel* LabelNocartouche = nullptr;    // hidden: the cart to import into, "-1" for none
    QLabel* LabelOrigine = nullptr;        // hidden: the settings row, "-1" for none
    QLineEdit* TxtFichier = nullptr;       // hidden: the local file to upload
    QLineEdit* TextDossierCible = nullptr; // hidden: the remote folder to upload into

    // ---- Tab "Download" (the download engine's) ----------------------------------------------------
    std::array<QTreeWidget*, 1> ListView1{};
    QPushButton* CommandConnect = nullptr;
    QPushButton* CommandDisconnect = nullptr;
    QPushButton* CommandDownload = nullptr;
    QPushButton* CommandStop = nullptr;
    QGroupBox* Frame1 = nullptr;
    // The outer bar and the black fill drawn over its left end, whose width the engine sets.
    std::array<QFrame*, 2> ShapeProgressBarOut{};
    std::array<QFrame*, 2> ShapeProgressBarIn{};
    std::array<QLabel*, 2> LabelPourcentage{};
    std::array<QLineEdit*, 5> TexteFichierEnCours{};
    std::array<QLineEdit*, 5> TexteCumul{}; // index 2 does not exist: the batch has no speed
    QPushButton* CommandFermer = nullptr;

    // Column widths of the download lists, in twips, and whether their columns exist.
    std::array<std::array<int32_t, 5>, 1> LargeurColonne{};
    std::array<bool, 1> ColonnesCreees{};

    // The browser's FTP client, made when the window loads.
    std::unique_ptr<cFTP> PvTFTP;

    // ---- The download engine: its own connection, its listing and its batch -----------------------
    inet::HINTERNET HandleSession = 0;
    inet::HINTERNET HandleConnexion = 0;
    bool ConnexionOuverte = false;
    bool ConnexionManuelle = false; // only while "Connecter" runs: list and tick every file
    // While a folder is listed: its rows' log lines, of which only the first are written.
    std::optional<JournalBorne> LotListe;
    bool TelechargementStoppe = false;
    std::array<int16_t, 1> ColonneTri{};

    // Closes the browser's connection, opens the engine's and lists the folder; true when connected.
    bool ConnectDownload();
    void CommandConnect_Click();
    void CommandDisconnect_Click();
    void Deconnexion();
    void Connexion();
    void FTPOuvrir();
    void FTPConnexionOuvrir();
    void FTPConnexionStopper();
    void FTPStopper();
    void TestValiditeDuDossierFTP(const QString& chemin);
    void LectureDesFichiersSurServeurFTP(const QString& chemin);
    // Adds one row (list 0 only). The date is the server's, shown as it came.
    void AddLineToListView(int16_t liste, const QString& nom, const QDateTime& date, int64_t taille);
    void InitListView(int16_t premiere, int16_t derniere);
    void TriColonneListView(int16_t liste, int16_t colonne);

    // Reports a failed call of the connection or the listing; ends the connection except for 12003.
    void AffichageDesErreurs(uint32_t code, const QString& description, const QString& contexte);
    // The server's reply for 12003, the layer's text for any other code.
    static QString FindInternetError(uint32_t code);
    static QString GetWinInetErrDesc(uint32_t code);
    static QString LibInternetError(uint32_t code);

    // The batch: every ticked row into the download folder. True when a file arrived whole and no stop
    // came; tailleFichierFTP gets the listed size of the last file started.
    bool LancerTelecharger(bool ModeAuto, int64_t& TailleFichierFTP);
    bool FTPTelecharger(bool ModeAuto, int64_t& TailleFichierFTP);
    void CommandDownload_Click();
    void CommandStop_Click();
    void Stopper();
    void StopperleTelechargement();
    static bool StartUpdate(const QString& ChaineURL);

    // Downloads the remote file and loads it into the cart (none for -1); true when the file arrived.
    // The window is unloaded whatever the outcome.
    bool TransfertVersCartouche(int16_t cartouche, const QString& fichier);

    // The sizes of the local writes of the last file the batch wrote, in turn.
    const QList<int64_t>& EcrituresDernierFichier() const { return ecritures_; }
    // True while a batch runs.
    bool LotEnCours() const { return lotEnCours_; }

    // Runs a browser command as if its button were pressed (0 "Connecter" to 5 "Déconnecter").
    void CommandFTP_Click(int16_t Index);
    void lv_DblClick();
    void CommandTransferer_Click();
    void OptionCnx_Click(int16_t Index);
    void CommandFermer_Click();

    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_KeyUp(int KeyCode, int Shift);

    void RafraichirListeView();
    void SelectFolder(const QString& dossier);
    static QString ClearDossierFTP(const QString& dossier);
    static QString NettoieLibErr(const QString& texte);
    // The attribute text of a listing entry: nine fields " X" or " -" in the order A C D H N O R S T.
    static QString TexteAttributs(const cDirItem& entree);

    // True while one of the window's FTP calls waits for the server.
    bool AppelEnCours() const { return appels_ > 0; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    // Held for the length of an FTP call of the window: the commands are disabled meanwhile, and an
    // unload asked for during the call happens once it has returned.
    class Appel {
    public:
        explicit Appel(FrmSetupFTPUpload& fenetre);
        ~Appel();

    private:
        FrmSetupFTPUpload& fenetre_;
    };

    void ConstruitParametrage(QWidget* onglet);
    void ConstruitDownload(QWidget* onglet);
    void Form_Load();
    void Form_Unload();
    void InitGeneral();
    void InitGeneralFTP();
    void InitListViewPosLargeur(int16_t premiere, int16_t derniere);
    void CommandeConnecter();
    void CommandeUploader();
    void CommandeDownloader();
    void CommandeDetruire();
    QTreeWidgetItem* LigneChoisie() const;
    bool EstDossier(const QString& nom);
    // One row of the remote listing, not yet in the list: the caller adds the rows all at once.
    QTreeWidgetItem* NouvelleLigne(const QString& nom, bool dossier, const QString& taille,
                                   const QString& date, const QString& attributs);
    void ActiveCommandes(bool actives);

    struct EtatLot;
    void Progression(EtatLot& lot);
    // One ticked row of the batch.
    bool TelechargeLigne(int ligne, EtatLot& lot, int64_t& TailleFichierFTP);

    int appels_ = 0;
    QList<int64_t> ecritures_;
    // The listing's two icons, loaded once: the style's loading costs about a millisecond each time.
    QIcon iconeDossier_;
    QIcon iconeFichier_;
    bool lotEnCours_ = false;
    bool dechargementDemande_ = false;
    bool decharge_ = false;
};

// The window, loaded when it is not; the window loaded, or nullptr.
FrmSetupFTPUpload& ChargeFrmSetupFTPUpload();
FrmSetupFTPUpload* FrmSetupFTPUploadChargee();
// Unloads the window when it is loaded (as "Fermer" does).
void DechargeFrmSetupFTPUpload();
