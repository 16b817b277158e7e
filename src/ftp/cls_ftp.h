#pragma once
// The program's FTP client: one session and one connection to one server at a time, a current remote
// folder, whole-file transfers both ways (in one call, or block by block with progress), file and folder
// operations, a remote file's size, the remote listing, and a readable text for the last failure.
//
// Every failing operation logs that text (module "Cls_FTP") and raises ErreurFTP, which the caller tests
// after each step; only the FTP window's "Connecter" clears it. Local paths are the program's path texts.
// Each call waits for the server while the program's events run (the internet layer yields): a handler
// may close the connection meanwhile, which ends the call under way as a failure.

#include "ftp/cls_dir_list.h"
#include "platform/inet/wininet.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

// Set by every failing FTP client operation; cleared only by the browser's "Connecter".
inline bool ErreurFTP = false;

// The port of a port text, read as a leading number: 0 (the default port, 21) when it holds none or 0;
// a number beyond the ports throws the overflow error (6).
uint16_t PortFTP(const QString& texte);

class cFTP : public QObject {
    Q_OBJECT
public:
    cFTP();
    ~cFTP() override;

    // The list of the last listing; an empty list, kept, when the client holds none.
    std::shared_ptr<cDirList> Directory();
    QString GetLastErrorMessage() const { return derniereErreur_; }
    bool IsOpenConnection() const { return connexion_ != 0; }

    // The port text is read as a leading number: none or 0 is the default port 21.
    bool OpenConnection(const QString& serveur, const QString& port, const QString& utilisateur,
                        const QString& motDePasse);
    void CloseConnection();

    bool SimpleFTPPutFile(const QString& local, const QString& distant);
    bool RenameFTPFile(const QString& existant, const QString& nouveau);
    bool CreateFTPDirectory(const QString& dossier);
    bool RemoveFTPDirectory(const QString& dossier);
    bool DeleteFTPFile(const QString& distant);
    // Block by block (256 bytes), with FileTransferProgress after each whole block; an upload waits
    // 100 ms after each block, yielding.
    bool FTPUploadFile(const QString& local, const QString& distant);
    // In blocks of 64 KiB, yielding and raising FileTransferProgress after each whole block, up to the
    // size the server announced: data that ends sooner is the whole file, data that goes on past it
    // fails. The local file is replaced only once the transfer completed.
    bool FTPDownloadFile(const QString& local, const QString& distant);
    bool SimpleFTPGetFile(const QString& local, const QString& distant);
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& dossier);
    // The size of the remote file of exactly that name; -1 when there is none, -2 on failure.
    int64_t GetFTPFileSize(const QString& distant);
    // Lists the current remote folder into Directory; nothing when no name matches or on failure.
    std::shared_ptr<cDirList> GetDirectoryListing(const QString& filtre);
    void SetTransferASCII() { typeTransfert_ = inet::FTP_TRANSFER_TYPE_ASCII; }
    void SetTransferBinary() { typeTransfert_ = inet::FTP_TRANSFER_TYPE_BINARY; }
    void SetModeActive() { modeConnexion_ = 0; }
    void SetModePassive() { modeConnexion_ = inet::INTERNET_FLAG_PASSIVE; }

signals:
    // Bytes transferred so far and the file's total.
    void FileTransferProgress(qint64 transferes, qint64 total);

private:
    // One WinInet call's failure: its text as the last error text, its framed log line, ErreurFTP.
    void Echec(uint32_t numero, const QString& appel, const QString& ligne);
    // A one-call operation's outcome: true when done, else its failure as Echec makes it.
    bool Resultat(bool fait, const QString& appel, const QString& ligne);
    void ErrorOut(uint32_t numero, const QString& appel);
    double Win32ToVbTime(const inet::FILETIME& heure);
    QByteArray VersServeur(const QString& nom) const;
    QString DepuisServeur(const QByteArray& octets) const;

    inet::HINTERNET session_ = 0;
    inet::HINTERNET connexion_ = 0;
    uint32_t typeTransfert_ = inet::FTP_TRANSFER_TYPE_ASCII;
    uint32_t modeConnexion_ = 0;
    QString derniereErreur_;
    std::shared_ptr<cDirList> directory_;
};
