// The FTP window's download engine: its own connection (apart from the browser's client), the remote
// folder's listing with a tick box per file, and the report of a failed internet call.

#include "foundation/aides_fenetres.h"
#include "foundation/catalogue_messages.h"
#include "foundation/erreurs.h"
#include "foundation/noms_fichiers.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "ftp/couche_internet.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/journal_ftp.h"
#include "ftp/telechargement_ftp.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

const QByteArray AgentUpload = QByteArrayLiteral("Velmora FTP");
// The five headings in InitListView and the inner size of LargeurColonne must match this count,
// because the loops below index both up to it.
constexpr int NombreColonnes = 5;

// The number at the start of a port text (leading blanks skipped), 0 when it does not begin with one.
int64_t NombreEnTete(const QString& texte) {
    // Reading stops at the first character that is not a digit, so " 21abc" gives 21, while "abc",
    // "-5" and an empty text give 0.
    const QString t = texte.trimmed();
    int64_t n = 0;
    for (const QChar c : t) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        // Stopping here keeps a long run of digits from overflowing the 64-bit number:
        // "99999999999" leaves the loop at 9999999. The value is then only good for showing that
        // the port is out of range, which is how the caller uses it.
        if (n > 1000000) break;
    }
    return n;
}

// A file time as the calendar date and time it holds, to the second, with no change of zone.
QDateTime DateFichier(const inet::FILETIME& ft) {
    // A FILETIME counts steps of 100 nanoseconds from 1 January 1601, split into two unsigned
    // 32-bit halves. Both are widened before joining, otherwise the shift would lose the high
    // half.
    const uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    static const QDateTime origine(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    // Ten million steps make a second and the rest is dropped: 864000000000 steps are 86400
    // seconds, which gives 2 January 1601 at 00:00:00. A zero time gives the origin itself.
    // Counting in UTC keeps daylight saving changes out of the sum.
    return origine.addSecs(static_cast<qint64>(t / 10000000ULL));
}

} // namespace

QString TexteDateDistante(const QDateTime& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The result is read from the two handles once everything has run, so it also reflects the
// listing: an error there that makes AffichageDesErreurs call FTPStopper clears both handles and
// gives false, although the connection had opened.
bool FrmSetupFTPUpload::ConnectDownload() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:ConnectDownload"));
    p.Etape(10, [&] { CommandFTP_Click(5); });
    p.Etape(20, [&] { Connexion(); });
    return HandleSession != 0 && HandleConnexion != 0;
}

void FrmSetupFTPUpload::CommandConnect_Click() {
    // The flag reaches two methods further down: LectureDesFichiersSurServeurFTP then lists the
    // whole folder without looking for the file asked for, and AddLineToListView ticks each row.
    // It must be lowered afterwards, or a later automatic connection would fetch the whole folder.
    ConnexionManuelle = true;
    ConnectDownload();
    ConnexionManuelle = false;
}

void FrmSetupFTPUpload::CommandDisconnect_Click() {
    Deconnexion();
}

void FrmSetupFTPUpload::Connexion() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:Connexion"));
    p.Etape(10, [&] {
        JournalFTP(QStringLiteral("Connection to the server: ") + TxtServer->text() + u':' +
                   TexteNoPort->text());
    });
    // The session comes first because the connection is made under it; when it could not be
    // opened, FTPConnexionOuvrir returns without trying.
    p.Etape(20, [&] {
        FTPOuvrir();
        FTPConnexionOuvrir();
    });
    // After a failed attempt the buttons stay as they were and no folder is read.
    if (HandleSession == 0 || HandleConnexion == 0) return;
    p.Etape(40, [&] {
        CommandDisconnect->setEnabled(true);
        CommandDownload->setEnabled(true);
        CommandConnect->setEnabled(false);
    });
    QString dossier = TextDossierFTP->text();
    // A closing slash is dropped, so "/pub/" becomes "/pub", but the root "/" must keep its own or
    // the path would be empty.
    if (dossier != u"/" && dossier.size() > 1 && dossier.endsWith(u'/')) dossier.chop(1);
    // The prefix is built exactly as TestValiditeDuDossierFTP builds it to strip it again; a
    // change to one must be made to the other.
    p.Etape(60, [&] { LectureDesFichiersSurServeurFTP(AjouteSlash(TxtServer->text()) + dossier); });
}

void FrmSetupFTPUpload::FTPOuvrir() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:FTPOuvrir"));
    LieCoucheInternet();
    // An open connection lives under the session it was made in: keep both. A session left by a
    // failed attempt is closed before the new one opens, so that none is lost.
    if (ConnexionOuverte && HandleSession != 0) return;
    if (HandleSession != 0) {
        inet::InternetCloseHandle(HandleSession);
        HandleSession = 0;
    }
    HandleSession = inet::InternetOpenA(AgentUpload, inet::INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0);
    if (HandleSession == 0)
        AffichageDesErreurs(inet::GetLastError(), QString(), QStringLiteral("InternetOpen"));
}

void FrmSetupFTPUpload::FTPConnexionOuvrir() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:FTPConnexionOuvrir"));
    // An open connection is kept as it is, so changed fields take effect only after a
    // disconnection.
    if (ConnexionOuverte || HandleSession == 0) return;
    // Without the passive flag the connection is an active one, where the server opens the data
    // channel back to this machine.
    const uint32_t drapeaux = OptionCnx[1]->isChecked() ? inet::INTERNET_FLAG_PASSIVE : 0;
    // A text with no leading number gives 0, which WinINet takes as the default port of the
    // service.
    const int64_t port = NombreEnTete(TexteNoPort->text());
    if (port > 65535) {
        // No such port: the connect fails as a failed conversion does. (Ports above 32767 are valid,
        // and servers' passive and test ports often lie there.)
        ConnexionOuverte = false;
        p.Signale(30, NumErreur::Debordement, QStringLiteral("Overflow"));
        return;
    }
    const QByteArray serveur = TxtServer->text().toUtf8();
    // The check above makes the cast to 16 bits lossless; without it, port 70000 would silently
    // become 4464.
    HandleConnexion =
        inet::InternetConnectA(HandleSession, serveur, static_cast<uint16_t>(port), TxtUser->text().toUtf8(),
                               TxtPassword->text().toUtf8(), inet::INTERNET_SERVICE_FTP, drapeaux, 0);
    ConnexionOuverte = HandleConnexion != 0;
    if (!ConnexionOuverte)
        AffichageDesErreurs(inet::GetLastError(), QString(), QStringLiteral("InternetConnect"));
}

// Closes the connection only and leaves the session open. Setting the handle to 0 lets this be
// called again without closing it twice.
void FrmSetupFTPUpload::FTPConnexionStopper() {
    if (HandleConnexion != 0) {
        inet::InternetCloseHandle(HandleConnexion);
        HandleConnexion = 0;
    }
    ConnexionOuverte = false;
}

// The connection is closed before the session that owns it. Either handle may already be 0, so
// this also cleans up after an attempt that failed halfway.
void FrmSetupFTPUpload::FTPStopper() {
    FTPConnexionStopper();
    if (HandleSession != 0) {
        inet::InternetCloseHandle(HandleSession);
        HandleSession = 0;
    }
    ConnexionOuverte = false;
}

void FrmSetupFTPUpload::Deconnexion() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:Deconnexion"));
    p.Etape(10, [&] {
        FTPConnexionStopper();
        FTPStopper();
    });
    // The mirror of the button changes in Connexion: connecting is offered again only once both
    // handles are gone.
    p.Etape(20, [&] {
        if (HandleSession == 0 && HandleConnexion == 0) {
            CommandConnect->setEnabled(true);
            CommandDisconnect->setEnabled(false);
            CommandDownload->setEnabled(false);
        }
    });
    p.Etape(30, [&] { ListView1[0]->clear(); });
}

void FrmSetupFTPUpload::TestValiditeDuDossierFTP(const QString& chemin) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:TestValiditeDuDossierFTP"));
    const QString prefixe = AjouteSlash(TxtServer->text());
    // With "srv/" as prefix, "srv//pub" gives "/pub", and "srv/" alone gives an empty text, which
    // the next line turns into the root. A path without the prefix is used as it stands.
    QString dossier = !prefixe.isEmpty() && chemin.contains(prefixe) ? chemin.mid(prefixe.size()) : chemin;
    if (dossier.isEmpty()) dossier = QStringLiteral("/");
    // This does more than test: it makes the folder the current one, and the listing that follows
    // uses patterns relative to it.
    if (!inet::FtpSetCurrentDirectoryA(HandleConnexion, NomVersServeur(HandleConnexion, dossier)))
        AffichageDesErreurs(inet::GetLastError(), QString(), QStringLiteral("TestValiditeDuDossierFTP"));
}

void FrmSetupFTPUpload::LectureDesFichiersSurServeurFTP(const QString& chemin) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:LectureDesFichiersSurServeurFTP"));
    p.Etape(10, [&] { ListView1[0]->clear(); });
    if (!chemin.isEmpty()) p.Etape(20, [&] { TestValiditeDuDossierFTP(chemin); });
    // Copied only after the folder change, because an error reported there can close the
    // connection and set the handle to 0.
    const inet::HINTERNET connexion = HandleConnexion;
    inet::WIN32_FIND_DATAA entree;
    inet::HINTERNET liste = 0;
    if (ConnexionManuelle) {
        liste = inet::FtpFindFirstFileA(connexion, "*.*", &entree, 0, 0);
    } else {
        // The automatic case first asks for the wanted file alone, which spares reading a large
        // folder. If that finds nothing, the failure is not reported and the whole folder is
        // listed instead.
        liste = inet::FtpFindFirstFileA(connexion, NomVersServeur(connexion, TextFichierFTP->text()), &entree,
                                        0, 0);
        if (liste == 0) liste = inet::FtpFindFirstFileA(connexion, "*.*", &entree, 0, 0);
    }
    if (liste == 0) {
        const uint32_t code = inet::GetLastError();
        // An empty folder ends the search with this code; it is no error and simply leaves the
        // list empty.
        if (code != inet::ERROR_NO_MORE_FILES)
            AffichageDesErreurs(code, QString(), QStringLiteral("FtpFindFirstFile"));
        return;
    }
    // A folder of any size writes the log lines of its first rows and one line for the rest.
    LotListe.emplace();
    // The first entry came with the opening of the search, so each turn handles the entry in hand
    // before asking for the next.
    for (;;) {
        if (entree.dwFileAttributes != inet::FILE_ATTRIBUTE_DIRECTORY) {
            const QString nom = NomDepuisServeur(connexion, entree.cFileName);
            // The low half is unsigned, so sizes beyond 4 GB come out right: high 1 and low 0 give
            // 4294967296 bytes.
            const int64_t taille = (static_cast<int64_t>(entree.nFileSizeHigh) << 32) |
                                   static_cast<int64_t>(entree.nFileSizeLow);
            p.Etape(50, [&] { AddLineToListView(0, nom, DateFichier(entree.ftLastWriteTime), taille); });
        }
        if (!inet::InternetFindNextFileA(liste, &entree)) {
            const uint32_t code = inet::GetLastError();
            // Running out of entries is the normal end. Any other code is reported, and the rows
            // read so far stay in the list.
            if (code != inet::ERROR_NO_MORE_FILES)
                AffichageDesErreurs(code, QString(), QStringLiteral("InternetFindNextFile"));
            break;
        }
    }
    ElargitColonnesAuContenu(ListView1[0]);
    if (const int64_t omises = LotListe->Termine())
        JournalFTP(QStringLiteral("Found File: %1 more files not logged").arg(omises));
    // The count of omitted lines had to be read before this. With no batch object,
    // AddLineToListView logs each row it is given.
    LotListe.reset();
    inet::InternetCloseHandle(liste);
}

void FrmSetupFTPUpload::AddLineToListView(int16_t liste, const QString& nom, const QDateTime& date,
                                          int64_t taille) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:AddLineToListView"));
    if (liste != 0) return;
    const QString texteDate = TexteDateDistante(date);
    // Asked once per row and kept, so that both log lines of a row share one decision.
    const bool ecrit = !LotListe || LotListe->Admet();
    if (ecrit)
        JournalFTP(QStringLiteral("Found File: ") + nom + QStringLiteral(" Date: ") + texteDate +
                   QStringLiteral(" Size: ") + QString::number(taille));
    // A name that is not a plain file name could lead a download outside the download folder.
    if (!NomDistantSimple(nom)) {
        if (ecrit)
            JournalFTPEncadre(QStringLiteral("Err: Download: not a plain file name, not listed: '") + nom +
                              u'\'');
        return;
    }
    QTreeWidget* vue = ListView1[0];
    auto* ligne = new QTreeWidgetItem;
    ligne->setText(0, TrimBlancs(nom));
    ligne->setText(1, texteDate);
    ligne->setText(2, N2S(static_cast<double>(taille), 10, 0, QString()));
    ligne->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ligne->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    ligne->setFlags(ligne->flags() | Qt::ItemIsUserCheckable);
    // Outside "Connecter" only the file asked for is ticked: a name that merely contains the text is
    // another file, which must not be fetched over a local file of its name. An empty text ticks all.
    const QString texte = TextFichierFTP->text();
    const bool coche =
        ConnexionManuelle || texte.isEmpty() || TrimBlancs(nom).compare(texte, Qt::CaseInsensitive) == 0;
    ligne->setCheckState(0, coche ? Qt::Checked : Qt::Unchecked);
    // Added only when complete, because a sorted list places the row by its texts on insertion.
    // The list owns the row from here on.
    vue->addTopLevelItem(ligne);
}

void FrmSetupFTPUpload::InitListView(int16_t premiere, int16_t derniere) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:InitListView"));
    for (int16_t i = premiere; i <= derniere; ++i) {
        // Both bounds are included, and indexes without a list are passed over.
        if (i < 0 || i >= static_cast<int16_t>(ListView1.size())) continue;
        QTreeWidget* vue = ListView1[static_cast<size_t>(i)];
        p.Etape(10, [&] {
            // Leaves this step only: columns are created once, while headings, widths and sorting
            // are applied again on each call.
            if (ColonnesCreees[static_cast<size_t>(i)]) return;
            vue->setColumnCount(NombreColonnes);
            vue->setHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D"), QStringLiteral("E")});
            // A provisional width, replaced below by the one from LargeurColonne.
            for (int c = 0; c < NombreColonnes; ++c)
                vue->setColumnWidth(c, TwipsVersPixels(100));
            vue->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            vue->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            ColonnesCreees[static_cast<size_t>(i)] = true;
        });
        if (i == 0)
            p.Etape(20, [&] {
                // Columns 0 to 4 take messages 8 to 12 of the "Internet" group.
                for (int c = 0; c < NombreColonnes; ++c)
                    vue->headerItem()->setText(c, TexteMessageNumero(QStringLiteral("Internet"), 8 + c));
            });
        p.Etape(30, [&] {
            for (int c = 0; c < NombreColonnes; ++c)
                vue->setColumnWidth(c, TwipsVersPixels(LargeurColonne[static_cast<size_t>(i)][c]));
        });
        p.Etape(40, [&] {
            TriColonneListView(i, ColonneTri[static_cast<size_t>(i)]);
            // Its headings whole, the sort mark beside one of them.
            ElargitColonnesAuContenu(vue);
        });
    }
}

void FrmSetupFTPUpload::TriColonneListView(int16_t liste, int16_t colonne) {
    if (liste < 0 || liste >= static_cast<int16_t>(ListView1.size())) return;
    // Remembered so that a later InitListView sorts by the same column.
    ColonneTri[static_cast<size_t>(liste)] = colonne;
    QTreeWidget* vue = ListView1[static_cast<size_t>(liste)];
    // Ascending at start; afterwards the order stays as it is.
    const Qt::SortOrder ordre =
        vue->isSortingEnabled() ? vue->header()->sortIndicatorOrder() : Qt::AscendingOrder;
    // Enabling sorting sorts at once by the header's current mark, so the order had to be settled
    // before this call.
    vue->setSortingEnabled(true);
    vue->sortByColumn(colonne, ordre);
}

// ---- Error reports --------------------------------------------------------------------------------

QString FrmSetupFTPUpload::LibInternetError(uint32_t code) {
    // A code outside this list gives an empty text, and the log line then shows empty brackets
    // after the number.
    switch (code) {
    case 12002:
        return QStringLiteral("TimeOut");
    case 12029:
        return QStringLiteral("Cannot Connect");
    case 12030:
        return QStringLiteral("Connection aborted");
    case 12031:
        return QStringLiteral("Internal Network Error");
    case 12032:
        return QStringLiteral("Force Retry");
    case 12033:
        return QStringLiteral("Invalid Proxy Request");
    case 12034:
        return QStringLiteral("Need UI");
    default:
        return {};
    }
}

QString FrmSetupFTPUpload::GetWinInetErrDesc(uint32_t code) {
    char tampon[256] = {};
    const uint32_t n = inet::FormatMessageA(code, tampon, sizeof tampon);
    // System messages end with a carriage return and a line feed, which are cut off: 20 characters
    // give 18. A failed call returns 0, and this test also keeps the subtraction from going below
    // zero.
    if (n <= 2) return {};
    return QString::fromUtf8(tampon, static_cast<qsizetype>(n - 2));
}

namespace {

// The server's last reply: its code and its text, every control character made a blank.
QString DerniereReponse(uint32_t& codeReponse) {
    uint32_t longueur = 0;
    // With no buffer, this call only asks for the length of the reply.
    inet::InternetGetLastResponseInfoA(&codeReponse, nullptr, &longueur);
    // One byte more than the length, for the closing zero: a reply of 30 characters gets 31. The
    // zero filling means the text reads as empty if the second call writes nothing.
    QByteArray tampon(static_cast<qsizetype>(longueur) + 1, '\0');
    uint32_t taille = longueur + 1;
    inet::InternetGetLastResponseInfoA(&codeReponse, tampon.data(), &taille);
    return TexteSansControle(QString::fromUtf8(tampon.constData())).trimmed();
}

} // namespace

QString FrmSetupFTPUpload::FindInternetError(uint32_t code) {
    // Only this code means that the server itself answered, so only here is there a reply to
    // fetch.
    if (code == inet::ERROR_INTERNET_EXTENDED_ERROR) {
        uint32_t reponse = 0;
        const QString texte = DerniereReponse(reponse);
        return QStringLiteral("Err: Internet: ") + QString::number(reponse) + QStringLiteral(" (") + texte +
               u')';
    }
    return GetWinInetErrDesc(code);
}

// The description is ignored; the text comes from the code or from the server's reply.
void FrmSetupFTPUpload::AffichageDesErreurs(uint32_t code, const QString&, const QString& contexte) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:AffichageDesErreurs"));
    p.Etape(10, [&] {
        if (isMinimized()) showNormal();
    });
    p.Etape(20, [&] {
        // The server refused a command but is still talking, so both handles are kept and the
        // caller can go on.
        if (code == inet::ERROR_INTERNET_EXTENDED_ERROR) {
            uint32_t reponse = 0;
            const QString texte = DerniereReponse(reponse);
            JournalFTP(contexte + QStringLiteral(" Err: ") + QString::number(reponse) + u' ' + texte);
        } else if (code == inet::ERROR_INTERNET_NAME_NOT_RESOLVED) {
            JournalFTPEncadre(QStringLiteral("Err: Unable to open connection (Err:") + QString::number(code) +
                              QStringLiteral(" (") + LibInternetError(code) + QStringLiteral("))"));
            // Closed, not only forgotten: the next attempt starts a new session.
            FTPStopper();
        } else {
            JournalFTPEncadre(contexte + QStringLiteral(" Err: ") + QString::number(code) +
                              QStringLiteral(" (") + LibInternetError(code) + u')');
            // Clearing both handles is also how callers learn of the failure, since this method
            // returns nothing.
            FTPStopper();
        }
    });
}
