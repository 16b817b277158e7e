#include "mail/secret_mail.h"

#include "foundation/fichiers_settings.h"
#include "settings/secret_ftp.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One entry a line: its name, a tab, its protected value.
using Entrees = QMap<QString, QString>;

QByteArray NomNatif(const QString& chemin) {
    return QFile::encodeName(chemin);
}

Entrees Lit() {
    Entrees entrees;
    const int fd = ::open(NomNatif(FichierSecretsMail()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return entrees;
    QFile fichier;
    if (fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        for (const QByteArray& ligne : fichier.readAll().split('\n')) {
            const auto tab = ligne.indexOf('\t');
            if (tab > 0)
                entrees.insert(QString::fromUtf8(ligne.left(tab)), QString::fromUtf8(ligne.mid(tab + 1)));
        }
    } else {
        ::close(fd);
    }
    return entrees;
}

// The whole store is written to a new owner-only file that then takes the store's name, so that a
// failed write never leaves half a store and the file is never readable by others, even for a moment.
bool Ecrit(const Entrees& entrees) {
    const QString dossier = DossierCleSecrets();
    if (!QDir().mkpath(dossier)) return false;
    ::chmod(NomNatif(dossier).constData(), 0700);
    QByteArray contenu;
    for (auto it = entrees.cbegin(); it != entrees.cend(); ++it)
        contenu += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
    const QByteArray temporaire =
        NomNatif(dossier + QStringLiteral(".secrets_mail_") + QUuid::createUuid().toString(QUuid::Id128));
    const int fd = ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ecrit =
        ::write(fd, contenu.constData(), static_cast<size_t>(contenu.size())) == contenu.size() &&
        ::fsync(fd) == 0;
    ::close(fd);
    if (ecrit && ::rename(temporaire.constData(), NomNatif(FichierSecretsMail()).constData()) == 0)
        return true;
    ::unlink(temporaire.constData());
    return false;
}

} // namespace

QString FichierSecretsMail() {
    return DossierCleSecrets() + QStringLiteral("secrets_mail");
}

QString EntreeSecretMail() {
    return NomFichierSettings(QStringLiteral("_Mail")) + QStringLiteral("|PW");
}

LectureSecret LitSecretMail(const QString& entree, QString& clair) {
    clair.clear();
    const Entrees entrees = Lit();
    if (!entrees.contains(entree)) return LectureSecret::Absent;
    const QString stocke = entrees.value(entree);
    // A value without the protection mark was not written here: it is not taken as a password.
    if (!stocke.isEmpty() && !EstSecretProtege(stocke)) return LectureSecret::Illisible;
    const std::optional<QString> devoile = DevoileSecret(stocke);
    if (!devoile) return LectureSecret::Illisible;
    clair = *devoile;
    return LectureSecret::Lu;
}

bool EcritSecretMail(const QString& entree, const QString& clair) {
    if (entree.contains(u'\t') || entree.contains(u'\n')) return false;
    const std::optional<QString> protege = ProtegeSecret(clair);
    if (!protege) return false;
    Entrees entrees = Lit();
    entrees.insert(entree, *protege);
    return Ecrit(entrees);
}
