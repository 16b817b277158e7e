/*
 * Supplies the internet layer with the program's yield, clock and log, and converts remote names
 * to and from the server's bytes. LieCoucheInternet hands over one shared adapter, through which
 * the layer calls back. The name functions ask the connection for its encoding at each call, so
 * both directions agree.
 */
#include "ftp/couche_internet.h"

#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/systeme_info.h"
#include "ftp/journal_ftp.h"

namespace {

class EnvironnementProgramme : public inet::Environment {
public:
    void Yield() override { Cede(); }
    int64_t Milliseconds() override { return GetTickCount64(); }
    void Notify(Notice avis, const QByteArray& serveur) override {
        const QString nom = DepuisCp1252(serveur);
        if (avis == Notice::ClearLogin)
            JournalFTP(QStringLiteral("FTP: ") + nom +
                       QStringLiteral(": the server offers no TLS: the login went in clear"));
        else
            JournalFTP(QStringLiteral("FTP: ") + nom +
                       QStringLiteral(": active mode runs passive under TLS"));
    }
};

} // namespace

void LieCoucheInternet() {
    // Static, so the address handed over stays valid after this function returns.
    static EnvironnementProgramme environnement;
    inet::InternetSetEnvironment(&environnement);
}

QByteArray NomVersServeur(inet::HINTERNET connexion, const QString& nom) {
    return inet::FtpNamesAreUtf8(connexion) ? nom.toUtf8() : VersCp1252(nom);
}

QString NomDepuisServeur(inet::HINTERNET connexion, const QByteArray& octets) {
    return inet::FtpNamesAreUtf8(connexion) ? QString::fromUtf8(octets) : DepuisCp1252(octets);
}
