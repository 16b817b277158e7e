// The client's block transfers: an upload 256 bytes a call, a download 64 KiB a call, the events let
// run after each block.

#include "foundation/attente.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/numeros_fichiers.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "ftp/cls_ftp.h"
#include "ftp/fichier_telecharge.h"
#include "ftp/journal_ftp.h"
#include "ftp/telechargement_ftp.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

using namespace inet;

namespace {

constexpr uint32_t TailleBloc = 256;
// A download reads in blocks this large, so that the yield between two blocks does not slow it below
// the line's speed.
constexpr int64_t TailleBlocLecture = 64 << 10;
// The pause of the upload after each block, in milliseconds.
constexpr int32_t PauseEnvoi = 100;

QString Natif(const QString& chemin, OperationFichier operation) {
    const std::optional<QString> natif = CheminNatif(chemin);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (const int32_t faute = FautesCourantes().Faute(*natif, operation)) throw ErreurVB(faute);
    return *natif;
}

void OuvreLecture(QFile& fichier, const QString& chemin) {
    fichier.setFileName(Natif(chemin, OperationFichier::Lecture));
    if (!fichier.exists()) throw ErreurVB(NumErreur::FichierIntrouvable);
    if (!fichier.open(QIODevice::ReadOnly)) throw ErreurVB(NumErreur::ErreurAccesChemin);
}

// The local file of a download is written beside its place and put there once complete.
std::unique_ptr<profile::WholeFileWriter> OuvreEcriture(const QString& natif) {
    auto fichier = std::make_unique<profile::WholeFileWriter>(natif);
    if (OuvreTelechargement(*fichier) != 0) throw ErreurVB(NumErreur::ErreurAccesChemin);
    return fichier;
}

void Lit(QFile& fichier, char* tampon, qint64 taille) {
    if (fichier.read(tampon, taille) != taille) throw ErreurVB(NumErreur::ErreurES);
}

void Ecrit(profile::WholeFileWriter& fichier, const char* tampon, qint64 taille) {
    if (fichier.Write(tampon, taille) != 0) throw ErreurVB(NumErreur::ErreurES);
}

} // namespace

bool cFTP::FTPUploadFile(const QString& localBrut, const QString& distantBrut) {
    Procedure p(QStringLiteral("Cls_FTP:FTPUploadFile"));
    const QString local = TrimBlancs(localBrut);
    const QString distant = TrimBlancs(distantBrut);
    if (local.isEmpty() || distant.isEmpty()) return false;
    // The local file first: one that cannot be read leaves the remote side untouched.
    NumeroFichier place(CheckFreeFile(QStringLiteral("Cls_FTP:FTPUploadFile"), true));
    QFile fichier;
    if (!p.Etape(10, [&] { OuvreLecture(fichier, local); })) return false;
    const qint64 total = fichier.size();
    const HINTERNET transfert =
        FtpOpenFileA(connexion_, VersServeur(distant), GENERIC_WRITE, typeTransfert_, 0);
    if (!transfert) {
        Echec(GetLastError(), QStringLiteral("FtpOpenFile:PutFile"),
              QStringLiteral("Err: FTP: FtpOpenFile:PutFile: ") + distant + QStringLiteral(": "));
        return false;
    }
    char bloc[TailleBloc];
    qint64 envoyes = 0;
    // One block: false when the transfer ended (its failure logged or reported).
    auto envoie = [&](uint32_t taille, const QString& appel, const QString& ligne) {
        if (!p.Etape(20, [&] { Lit(fichier, bloc, taille); })) return false;
        uint32_t ecrits = 0;
        if (!InternetWriteFile(transfert, bloc, taille, &ecrits)) {
            Echec(GetLastError(), appel, ligne);
            return false;
        }
        Cede();
        WaitOnDuration(PauseEnvoi);
        return true;
    };
    for (qint64 i = 0; i < total / TailleBloc; ++i) {
        if (!envoie(TailleBloc, QStringLiteral("InternetWriteFile"),
                    QStringLiteral("Err: FTP: InternetWriteFile /A: "))) {
            InternetCloseHandle(transfert);
            return false;
        }
        envoyes += TailleBloc;
        emit FileTransferProgress(envoyes, total);
    }
    const auto reste = static_cast<uint32_t>(total % TailleBloc);
    if (reste != 0 && !envoie(reste, QStringLiteral("InternetWriteFile2"),
                              QStringLiteral("Err: FTP: InternetWriteFile /B: "))) {
        InternetCloseHandle(transfert);
        return false;
    }
    fichier.close();
    emit FileTransferProgress(total, total);
    // The server's verdict on the whole file comes with the end of the transfer.
    if (!InternetCloseHandle(transfert)) {
        Echec(GetLastError(), QStringLiteral("InternetCloseHandle:PutFile"),
              QStringLiteral("Err: FTP: InternetCloseHandle:PutFile: ") + distant + QStringLiteral(": "));
        return false;
    }
    return true;
}

bool cFTP::FTPDownloadFile(const QString& localBrut, const QString& distantBrut) {
    Procedure p(QStringLiteral("Cls_FTP:FTPDownloadFile"));
    const QString local = TrimBlancs(localBrut);
    const QString distant = TrimBlancs(distantBrut);
    if (local.isEmpty() || distant.isEmpty()) return false;
    // The listed size bounds what is taken (and the bound of one file, and the room on the disk): data
    // that ends sooner is the whole file, data that goes on past it is refused rather than left to fill
    // the disk.
    const int64_t taille = GetFTPFileSize(distant);
    if (taille < 1) return false;
    const HINTERNET transfert =
        FtpOpenFileA(connexion_, VersServeur(distant), GENERIC_READ, typeTransfert_, 0);
    if (!transfert) {
        Echec(GetLastError(), QStringLiteral("FtpOpenFile:GetFile"),
              QStringLiteral("Err: FTP: FtpOpenFile:GetFile: ") + distant + QStringLiteral(": "));
        return false;
    }
    NumeroFichier place(CheckFreeFile(QStringLiteral("Cls_FTP:FTPDownloadFile"), true));
    QString natif;
    std::unique_ptr<profile::WholeFileWriter> sortie;
    if (!p.Etape(40, [&] {
            natif = Natif(local, OperationFichier::Ecriture);
            sortie = OuvreEcriture(natif);
        })) {
        InternetCloseHandle(transfert);
        return false;
    }
    const auto abandonne = [&] {
        sortie->Discard();
        InternetCloseHandle(transfert);
        return false;
    };
    const BorneTelechargement borne = BornePour(taille, natif);
    std::vector<char> bloc(TailleBlocLecture);
    int64_t recus = 0;
    for (;;) {
        // Once the bound is there, one more byte asked tells the end from a longer file.
        const auto demande =
            static_cast<uint32_t>(std::clamp<int64_t>(borne.octets - recus, 1, TailleBlocLecture));
        uint32_t lus = 0;
        if (!InternetReadFile(transfert, bloc.data(), demande, &lus)) {
            const uint32_t erreur = GetLastError();
            sortie->Discard();
            const bool blocEntier = borne.octets - recus >= TailleBlocLecture;
            Echec(erreur,
                  blocEntier ? QStringLiteral("InternetReadFile") : QStringLiteral("InternetReadFile2"),
                  blocEntier ? QStringLiteral("Err: FTP: InternetReadFile: ")
                             : QStringLiteral("Err: FTP: InternetReadFile2: "));
            InternetCloseHandle(transfert);
            return false;
        }
        if (lus == 0) break;
        if (recus >= borne.octets) {
            derniereErreur_ = QStringLiteral("The remote file goes on past ") + borne.raison;
            JournalFTPEncadre(QStringLiteral("Err: FTP: FTPDownloadFile: ") + distant + QStringLiteral(": ") +
                              derniereErreur_);
            ErreurFTP = true;
            return abandonne();
        }
        if (!p.Etape(50, [&] { Ecrit(*sortie, bloc.data(), lus); })) return abandonne();
        recus += lus;
        // A short block is the end of the data, which the next read confirms.
        if (lus < demande) continue;
        Cede();
        emit FileTransferProgress(recus, taille);
    }
    if (!p.Etape(60, [&] {
            if (sortie->Finish() != 0) throw ErreurVB(NumErreur::ErreurAccesChemin);
        })) {
        InternetCloseHandle(transfert);
        return false;
    }
    emit FileTransferProgress(recus, recus);
    InternetCloseHandle(transfert);
    return true;
}
