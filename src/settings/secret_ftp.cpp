#include "settings/secret_ftp.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTailleCle = 32;
constexpr int kTailleNonce = 12;
constexpr int kTailleTag = 16;
const char kNomFichierCle[] = "cle_secrets_ftp";
// Bound to every protected value, so that a value of another scheme is never taken for one.
const QByteArray kDonneesAssociees = QByteArrayLiteral("ZQ3_Rotalier enc1");

QString& DossierTest() {
    static QString dossier;
    return dossier;
}

using Contexte = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Contexte NouveauContexte() {
    return Contexte(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

QString CheminCle() {
    return DossierCleSecrets() + QLatin1String(kNomFichierCle);
}

// The key of this account, or nothing when its file is missing or damaged. A file that others could
// read is closed to them again.
std::optional<QByteArray> LitCle() {
    const QByteArray chemin = QFile::encodeName(CheminCle());
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat etat {};
    if (::fstat(fd, &etat) == 0 && (etat.st_mode & 077) != 0) ::fchmod(fd, 0600);
    QByteArray cle(kTailleCle + 1, '\0');
    const ssize_t lus = ::read(fd, cle.data(), cle.size());
    ::close(fd);
    if (lus != kTailleCle) return std::nullopt;
    cle.resize(kTailleCle);
    return cle;
}

// Makes a new random key, written whole before it takes its name, so that two instances starting
// together never read half a key: the first to name its file wins and both then read that one.
std::optional<QByteArray> CreeCle() {
    const QString dossier = DossierCleSecrets();
    if (!QDir().mkpath(dossier)) return std::nullopt;
    ::chmod(QFile::encodeName(dossier).constData(), 0700);
    QByteArray cle(kTailleCle, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(cle.data()), kTailleCle) != 1) return std::nullopt;
    const QByteArray temporaire =
        QFile::encodeName(dossier + QStringLiteral(".cle_") + QUuid::createUuid().toString(QUuid::Id128));
    const int fd = ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    const bool ecrit = ::write(fd, cle.constData(), kTailleCle) == kTailleCle && ::fsync(fd) == 0;
    ::close(fd);
    if (ecrit) (void)::link(temporaire.constData(), QFile::encodeName(CheminCle()).constData());
    ::unlink(temporaire.constData());
    return LitCle();
}

QByteArray Chiffre(const QByteArray& cle, const QByteArray& clair) {
    QByteArray nonce(kTailleNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kTailleNonce) != 1) return {};
    Contexte ctx = NouveauContexte();
    QByteArray chiffre(clair.size(), '\0');
    QByteArray tag(kTailleTag, '\0');
    int n = 0;
    int fin = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(cle), u(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, u(kDonneesAssociees), kDonneesAssociees.size()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(chiffre.data()), &n, u(clair),
                          clair.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(chiffre.data()) + n, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTailleTag, tag.data()) != 1)
        return {};
    return nonce + chiffre + tag;
}

std::optional<QByteArray> Dechiffre(const QByteArray& cle, const QByteArray& paquet) {
    if (paquet.size() < kTailleNonce + kTailleTag) return std::nullopt;
    const QByteArray nonce = paquet.left(kTailleNonce);
    const QByteArray chiffre = paquet.mid(kTailleNonce, paquet.size() - kTailleNonce - kTailleTag);
    QByteArray tag = paquet.right(kTailleTag);
    Contexte ctx = NouveauContexte();
    QByteArray clair(chiffre.size(), '\0');
    int n = 0;
    int fin = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(cle), u(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, u(kDonneesAssociees), kDonneesAssociees.size()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(clair.data()), &n, u(chiffre),
                          chiffre.size()) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTailleTag, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(clair.data()) + n, &fin) != 1)
        return std::nullopt;
    return clair;
}

} // namespace

void DefinitDossierCleSecrets(const QString& dossierNatif) {
    DossierTest() =
        dossierNatif.isEmpty() || dossierNatif.endsWith(u'/') ? dossierNatif : dossierNatif + u'/';
}

QString DossierCleSecrets() {
    if (!DossierTest().isEmpty()) return DossierTest();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velmora/");
}

bool EstSecretProtege(const QString& stocke) {
    return stocke.startsWith(QStringView(kMarqueSecret));
}

std::optional<QString> ProtegeSecret(const QString& clair) {
    if (clair.isEmpty()) return QString();
    std::optional<QByteArray> cle = LitCle();
    if (!cle && !QFile::exists(CheminCle())) cle = CreeCle();
    if (!cle) return std::nullopt;
    const QByteArray paquet = Chiffre(*cle, clair.toUtf8());
    if (paquet.isEmpty()) return std::nullopt;
    return QStringView(kMarqueSecret).toString() + QString::fromLatin1(paquet.toBase64());
}

std::optional<QString> DevoileSecret(const QString& stocke) {
    if (!EstSecretProtege(stocke)) return stocke;
    const auto paquet = QByteArray::fromBase64Encoding(
        stocke.mid(QStringView(kMarqueSecret).size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!paquet) return std::nullopt;
    const std::optional<QByteArray> cle = LitCle();
    if (!cle) return std::nullopt;
    const std::optional<QByteArray> clair = Dechiffre(*cle, *paquet);
    if (!clair) return std::nullopt;
    return QString::fromUtf8(*clair);
}
