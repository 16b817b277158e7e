// The client's remote folders: the current folder, a file's size and the listing.

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "ftp/cls_ftp.h"
#include "ftp/dates_ftp.h"
#include "ftp/journal_ftp.h"

using namespace inet;

namespace {

// Entries read between two yields of a listing.
constexpr int32_t EntreesEntreCessions = 500;

// The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. High 1 and low 5 give 4294967301 bytes.
int64_t Taille(const WIN32_FIND_DATAA& entree) {
    return static_cast<int64_t>((static_cast<uint64_t>(entree.nFileSizeHigh) << 32) | entree.nFileSizeLow);
}

// The name up to its first NUL.
QByteArray NomEntree(const WIN32_FIND_DATAA& entree) {
    const qsizetype nul = entree.cFileName.indexOf('\0');
    return nul < 0 ? entree.cFileName : entree.cFileName.left(nul);
}

} // namespace

// An empty result is the failure sign here; Echec has then stored the text and raised ErreurFTP.
QString cFTP::GetFTPDirectory() {
    Procedure p(QStringLiteral("Cls_FTP:GetFTPDirectory"));
    QByteArray dossier;
    if (FtpGetCurrentDirectoryA(connexion_, dossier)) return DepuisServeur(dossier);
    Echec(GetLastError(), QStringLiteral("FtpGetCurrentDirectory"),
          QStringLiteral("Err: FTP: FtpGetCurrentDirectory: "));
    return {};
}

bool cFTP::SetFTPDirectory(const QString& dossier) {
    Procedure p(QStringLiteral("Cls_FTP:SetFTPDirectory"));
    // A blank name is refused before the server is asked: no log line, no new error text, and
    // ErreurFTP stays as it was.
    if (TrimBlancs(dossier).isEmpty()) return false;
    if (FtpSetCurrentDirectoryA(connexion_, VersServeur(dossier))) {
        JournalFTPEncadre(QStringLiteral("FTP: FtpSetCurrentDirectory Ok: '") + dossier + u'\'');
        return true;
    }
    // Read straight after the failed call, before another call can replace the number.
    const uint32_t erreur = GetLastError();
    // Above the server's root there is nothing: the caller learns it from the result alone.
    if (dossier == u"..") {
        ErrorOut(erreur, QStringLiteral("FtpSetCurrentDirectory"));
        return false;
    }
    Echec(erreur, QStringLiteral("FtpSetCurrentDirectory"),
          QStringLiteral("Err: FTP: FtpSetCurrentDirectory: ") + dossier + QStringLiteral(": "));
    return false;
}

// The name goes to the server as a search pattern, so several entries may come back; the loop
// keeps the one whose bytes equal the last part of the path.
int64_t cFTP::GetFTPFileSize(const QString& distant) {
    Procedure p(QStringLiteral("Cls_FTP:GetFTPFileSize"));
    const QByteArray nom = VersServeur(distant);
    WIN32_FIND_DATAA entree;
    const HINTERNET recherche = FtpFindFirstFileA(connexion_, nom, &entree, 0, 0);
    const uint32_t erreur = GetLastError();
    if (!recherche) {
        // No match is an ordinary answer, so ErreurFTP is not raised; only -2 goes with a logged
        // failure.
        if (erreur == ERROR_NO_MORE_FILES) return -1;
        Echec(erreur, QStringLiteral("FtpFindFirstFile"),
              QStringLiteral("Err: FTP: FtpFindFirstFile: GetFTPFileSize: "));
        return -2;
    }
    // The entry of exactly that name, letter case counting: never a neighbour that the pattern also takes.
    const QByteArray base = nom.mid(nom.lastIndexOf('/') + 1);
    // Stays -1 when the search returned entries but none has exactly this name.
    int64_t taille = -1;
    do {
        if (NomEntree(entree) == base) {
            taille = Taille(entree);
            break;
        }
    } while (InternetFindNextFileA(recherche, &entree));
    // The search handle is released before the caller goes on: FTPDownloadFile opens its transfer
    // on this same connection right after.
    InternetCloseHandle(recherche);
    return taille;
}

// Joins the two halves, moves the time to local time and counts it in days since 30 December 1899.
// Local midnight of 1 January 1970 is 134774 days after 1601, less 109205, which gives 25569.
double cFTP::Win32ToVbTime(const FILETIME& heure) {
    Procedure p(QStringLiteral("Cls_FTP:Win32ToVbTime"));
    const uint64_t utc = (static_cast<uint64_t>(heure.dwHighDateTime) << 32) | heure.dwLowDateTime;
    uint32_t erreur = 0;
    const std::optional<uint64_t> locale = ConversionHeureCourante().VersHeureLocale(utc, erreur);
    if (!locale) {
        MessageBoite(QString::number(erreur), BoutonsMsg::Critique, TitreFenetrePrincipale());
        // 0 stands for 30 December 1899 at 00:00, so a listing goes on with that date after the
        // message box.
        return 0;
    }
    return DateDepuisHeureLocale(*locale);
}

std::shared_ptr<cDirList> cFTP::GetDirectoryListing(const QString& filtre) {
    Procedure p(QStringLiteral("Cls_FTP:GetDirectoryListing"));
    // The former list is let go first, so a search that finds nothing leaves no stale entries; a
    // caller still holding its shared pointer keeps the old list.
    directory_.reset();
    WIN32_FIND_DATAA entree;
    const HINTERNET recherche = FtpFindFirstFileA(connexion_, VersServeur(filtre), &entree, 0, 0);
    const uint32_t erreur = GetLastError();
    if (!recherche) {
        if (erreur != ERROR_NO_MORE_FILES)
            Echec(erreur, QStringLiteral("FtpFindFirstFile"),
                  QStringLiteral("Err: FTP: FtpFindFirstFile: GetDirectoryListing: "));
        return nullptr;
    }
    // Counting starts at 1 because the find call already delivered the first entry; the yields
    // fall at entries 500, 1000 and so on.
    for (int32_t lues = 1;; ++lues) {
        // A folder of tens of thousands of files is read with the events let run now and then.
        if (lues % EntreesEntreCessions == 0) Cede();
        const double creation = Win32ToVbTime(entree.ftCreationTime);
        const double acces = Win32ToVbTime(entree.ftLastAccessTime);
        const double ecriture = Win32ToVbTime(entree.ftLastWriteTime);
        // Directory() makes the list on first use after the reset above, then returns the same one
        // for the following entries.
        Directory()->Add(static_cast<int32_t>(entree.dwFileAttributes), creation, acces, ecriture,
                         Taille(entree), DepuisServeur(NomEntree(entree)));
        entree.cFileName.clear();
        if (InternetFindNextFileA(recherche, &entree)) continue;
        // Taken before the handle is closed, which could replace the number. Only
        // ERROR_NO_MORE_FILES means that the listing is complete.
        const uint32_t fin = GetLastError();
        if (fin == ERROR_NO_MORE_FILES) {
            InternetCloseHandle(recherche);
            return Directory();
        }
        // The text must be stored before the log line below, which quotes derniereErreur_.
        ErrorOut(fin, QStringLiteral("InternetFindNextFile"));
        InternetCloseHandle(recherche);
        JournalFTPEncadre(QStringLiteral("Err: FTP: InternetFindNextFile: ") + derniereErreur_);
        ErreurFTP = true;
        return nullptr;
    }
}
