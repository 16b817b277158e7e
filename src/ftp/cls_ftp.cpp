// The client's connection, its one-call operations and the text of its failures.

#include "ftp/cls_ftp.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "ftp/couche_internet.h"
#include "ftp/fichier_telecharge.h"
#include "ftp/journal_ftp.h"

using namespace inet;

namespace {

const QByteArray Agent = QByteArrayLiteral("ZQ3_Rotalier");

// The text before its first NUL and, when a line break follows its first character, before that.
QString PremiereLigne(QString texte) {
    // The NUL is cut first, so a line break beyond it plays no part. The search for a break starts
    // at index 1, which leaves a text that opens with one from becoming empty.
    const qsizetype nul = texte.indexOf(QChar(u'\0'));
    if (nul >= 0) texte.truncate(nul);
    const qsizetype fin = texte.indexOf(QStringLiteral("\r\n"), 1);
    if (fin > 0) texte.truncate(fin);
    return texte;
}

// The local path's native place; nothing, reported, when the drive map cannot place it.
std::optional<QString> NatifLocal(Procedure& p, const QString& local) {
    const std::optional<QString> natif = CheminNatif(local);
    if (!natif) p.Signale(10, NumErreur::CheminIntrouvable);
    return natif;
}

} // namespace

// A text with no number gives 0 without an error. Otherwise the rounded value must fit 1 to 65535,
// tested while still a double so that narrowing cannot wrap it: "21.5" gives 22, while "0.3"
// rounds to 0 and throws, as does "70000".
uint16_t PortFTP(const QString& texte) {
    const double nombre = Val(texte);
    if (nombre == 0) return 0;
    const double port = ArrondiPair(nombre);
    if (port < 1 || port > 65535) throw ErreurVB(NumErreur::Debordement);
    return static_cast<uint16_t>(port);
}

cFTP::cFTP() {
    LieCoucheInternet();
}

cFTP::~cFTP() {
    CloseConnection();
}

// Built on the first request, so callers never get a null pointer; as the pointer is shared, a
// caller may keep the listing after the client is gone.
std::shared_ptr<cDirList> cFTP::Directory() {
    if (!directory_) directory_ = std::make_shared<cDirList>();
    return directory_;
}

QByteArray cFTP::VersServeur(const QString& nom) const {
    return NomVersServeur(connexion_, nom);
}

QString cFTP::DepuisServeur(const QByteArray& octets) const {
    return NomDepuisServeur(connexion_, octets);
}

// Builds the text of a failure in derniereErreur_, as call name, number and system message. For an
// extended error, the server's own reply then replaces that text.
void cFTP::ErrorOut(uint32_t numero, const QString& appel) {
    char tampon[257] = {};
    // At most 256 characters are asked for in a buffer of 257, and n gives the length actually
    // used.
    const uint32_t n = FormatMessageA(numero, tampon, 256);
    const QString texte = PremiereLigne(QString::fromLatin1(tampon, static_cast<qsizetype>(n)));
    derniereErreur_ = appel + QStringLiteral(" Err: ") + QString::number(numero) +
                      QStringLiteral(" Message: ") + TrimBlancs(texte);
    if (numero != ERROR_INTERNET_EXTENDED_ERROR) return;
    // The server's own reply: its first line, with its code.
    uint32_t code = 0;
    uint32_t longueur = 0;
    // Called twice: without a buffer to learn the reply's length, then with one of that size to
    // fetch it.
    InternetGetLastResponseInfoA(&code, nullptr, &longueur);
    QByteArray reponse(static_cast<qsizetype>(longueur), '\0');
    InternetGetLastResponseInfoA(&code, reponse.data(), &longueur);
    derniereErreur_ = TrimBlancs(PremiereLigne(DepuisServeur(reponse)));
}

// ErrorOut must run first, because the log line ends with the text it leaves in derniereErreur_.
// ErreurFTP is only raised here, not lowered again.
void cFTP::Echec(uint32_t numero, const QString& appel, const QString& ligne) {
    ErrorOut(numero, appel);
    JournalFTPEncadre(ligne + derniereErreur_);
    ErreurFTP = true;
}

// Opens the session, then the connection within it, after closing what an earlier call left open.
// A failure raises ErreurFTP and returns false. If the port or the connection fails, the session
// stays open until the next OpenConnection, CloseConnection or the destructor closes it.
bool cFTP::OpenConnection(const QString& serveur, const QString& port, const QString& utilisateur,
                          const QString& motDePasse) {
    Procedure p(QStringLiteral("Cls_FTP:OpenConnection"));
    // The connection is closed before the session it was opened from. Both members go back to 0,
    // so a failure further down cannot leave an old handle in use.
    if (connexion_) {
        InternetCloseHandle(connexion_);
        connexion_ = 0;
    }
    if (session_) {
        InternetCloseHandle(session_);
        session_ = 0;
    }
    if (!InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, 0)) {
        ErreurFTP = true;
        return false;
    }
    session_ = InternetOpenA(Agent, INTERNET_OPEN_TYPE_PRECONFIG, {}, {}, 0);
    if (!session_) {
        Echec(GetLastError(), QStringLiteral("InternetOpen"), QStringLiteral("Err: FTP: InternetOpen: "));
        return false;
    }
    uint16_t numeroPort = 0;
    // PortFTP throws on a port out of range; the step then returns false and no connection is
    // attempted.
    if (!p.Etape(10, [&] { numeroPort = PortFTP(port); })) {
        ErreurFTP = true;
        return false;
    }
    // The user and the password never reach a log line.
    const HINTERNET connexion =
        InternetConnectA(session_, VersCp1252(serveur), numeroPort, VersCp1252(utilisateur),
                         VersCp1252(motDePasse), INTERNET_SERVICE_FTP, modeConnexion_, 0);
    if (!connexion) {
        Echec(GetLastError(), QStringLiteral("InternetConnect"),
              QStringLiteral("Err: FTP: InternetConnect: "));
        return false;
    }
    // Stored only once known to be valid; until here connexion_ is 0.
    connexion_ = connexion;
    return true;
}

// Same order as in OpenConnection, the connection before its session. Zeroing the handles lets the
// destructor run after an explicit close without closing them twice.
void cFTP::CloseConnection() {
    if (connexion_) InternetCloseHandle(connexion_);
    connexion_ = 0;
    if (session_) InternetCloseHandle(session_);
    session_ = 0;
}

// Common ending of the one-call operations. The internet call has already run as the argument
// fait, so its error number is read at once, before another call can replace it.
bool cFTP::Resultat(bool fait, const QString& appel, const QString& ligne) {
    if (fait) return true;
    Echec(GetLastError(), appel, ligne);
    return false;
}

bool cFTP::SimpleFTPPutFile(const QString& local, const QString& distant) {
    Procedure p(QStringLiteral("Cls_FTP:SimpleFTPPutFile"));
    const std::optional<QString> natif = NatifLocal(p, local);
    // Without a native path the && stops before the transfer; NatifLocal has already reported the
    // reason.
    return natif && Resultat(FtpPutFileA(connexion_, *natif, VersServeur(distant), typeTransfert_, 0),
                             QStringLiteral("SimpleFtpPutFile"), QStringLiteral("Err: FTP: FTPPutFile: "));
}

bool cFTP::RenameFTPFile(const QString& existant, const QString& nouveau) {
    Procedure p(QStringLiteral("Cls_FTP:RenameFTPFile"));
    return Resultat(FtpRenameFileA(connexion_, VersServeur(existant), VersServeur(nouveau)),
                    QStringLiteral("RenameFTPFile"), QStringLiteral("Err: FTP: RenameFTPFile: "));
}

// Only a failure is logged here, as for renaming and removing a folder; DeleteFTPFile and
// SimpleFTPGetFile also log their success.
bool cFTP::CreateFTPDirectory(const QString& dossier) {
    Procedure p(QStringLiteral("Cls_FTP:CreateFTPDirectory"));
    return Resultat(FtpCreateDirectoryA(connexion_, VersServeur(dossier)),
                    QStringLiteral("CreateFTPDirectory"), QStringLiteral("Err: FTP: CreateFTPDirectory: "));
}

bool cFTP::RemoveFTPDirectory(const QString& dossier) {
    Procedure p(QStringLiteral("Cls_FTP:RemoveFTPDirectory"));
    return Resultat(FtpRemoveDirectoryA(connexion_, VersServeur(dossier)),
                    QStringLiteral("RemoveFTPDirectory"), QStringLiteral("Err: FTP: RemoveFTPDirectory: "));
}

bool cFTP::DeleteFTPFile(const QString& distant) {
    Procedure p(QStringLiteral("Cls_FTP:DeleteFTPFile"));
    // The remote name is added to the log prefix, so that a failed deletion tells which file it
    // concerned.
    if (!Resultat(FtpDeleteFileA(connexion_, VersServeur(distant)), QStringLiteral("DeleteFTPFile"),
                  QStringLiteral("Err: FTP: DeleteFTPFile: ") + distant + QStringLiteral(": ")))
        return false;
    JournalFTP(QStringLiteral("FTP >>>>>DeleteFTPFile Ok: '") + distant + u'\'');
    return true;
}

bool cFTP::SimpleFTPGetFile(const QString& local, const QString& distant) {
    Procedure p(QStringLiteral("Cls_FTP:SimpleFTPGetFile"));
    const std::optional<QString> natif = NatifLocal(p, local);
    // Runs before the transfer writes into the folder, and only with a native path to work from.
    if (natif) NettoieDossierTelechargement(*natif);
    // In WinInet's terms, false means an existing local file does not make the call fail, and the
    // reload flag asks for the server's copy rather than a cached one. A missing native path
    // returns false without reaching Resultat, so GetLastError is not consulted for a call that
    // never ran.
    if (!natif || !Resultat(FtpGetFileA(connexion_, VersServeur(distant), *natif, false,
                                        FILE_ATTRIBUTE_NORMAL, typeTransfert_ | INTERNET_FLAG_RELOAD, 0),
                            QStringLiteral("SimpleFtpGetFile"),
                            QStringLiteral("Err: FTP: SimpleFtpGetFile: ") + local + QStringLiteral(" / ") +
                                distant + QStringLiteral(": ")))
        return false;
    JournalFTP(QStringLiteral("FTP >>>>>SimpleFtpGetFile Ok: '") + local + QStringLiteral("' / '") + distant +
               u'\'');
    return true;
}
