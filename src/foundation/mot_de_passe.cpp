/*
 * Makes stored verifiers from passwords and checks typed text against a stored value. Lit parses a
 * verifier and refuses a malformed one; MotDePasseCorrespond then derives the digest again with
 * the salt and count found in it, and compares. A value that Lit refuses is compared as plain text
 * instead.
 */
#include "foundation/mot_de_passe.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

const QString Schema = QStringLiteral("pbkdf2-sha256");
// Used for new verifiers only: each stored one carries its own count, so changing this leaves the
// old ones valid.
constexpr int Iterations = 100000;
constexpr int LongueurSel = 16;
// Lit demands exactly this size, so changing it would make it refuse the verifiers already stored.
constexpr int LongueurEmpreinte = 32;
// Without padding, the 16-byte salt takes 22 characters and the 32-byte digest 43.
constexpr auto Base64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

struct Verificateur {
    int iterations = 0;
    QByteArray sel;
    QByteArray empreinte;
};

std::optional<QByteArray> Decode(const QString& texte) {
    const auto r =
        QByteArray::fromBase64Encoding(texte.toLatin1(), Base64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!r || texte.isEmpty()) return std::nullopt;
    return r.decoded;
}

std::optional<Verificateur> Lit(const QString& valeur) {
    const QStringList parts = valeur.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != Schema) return std::nullopt;
    bool ok = false;
    Verificateur v;
    v.iterations = parts[1].toInt(&ok);
    // The count comes from the stored text, so it is bounded before any derivation runs on it.
    if (!ok || v.iterations < 1000 || v.iterations > 10000000) return std::nullopt;
    const auto sel = Decode(parts[2]);
    const auto empreinte = Decode(parts[3]);
    if (!sel || sel->size() < 8 || !empreinte || empreinte->size() != LongueurEmpreinte) return std::nullopt;
    v.sel = *sel;
    v.empreinte = *empreinte;
    return v;
}

QByteArray Empreinte(const QString& motDePasse, const QByteArray& sel, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, motDePasse.toUtf8(), sel,
                                              iterations, LongueurEmpreinte);
}

// Every byte is compared whatever the first difference, so that the time taken tells nothing.
bool EgauxTempsConstant(const QByteArray& a, const QByteArray& b) {
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    // On unequal sizes a is compared with itself: the loop still runs in full, and the 1 already
    // set cannot be cleared by OR.
    const QByteArray& reference = a.size() == b.size() ? b : a;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ reference[i]);
    return difference == 0;
}

} // namespace

QString VerificateurMotDePasse(const QString& motDePasse) {
    QByteArray sel(LongueurSel, Qt::Uninitialized);
    // Filled as four 32-bit words, so the salt length must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sel.data()), LongueurSel / 4);
    return Schema + u'$' + QString::number(Iterations) + u'$' + QString::fromLatin1(sel.toBase64(Base64)) +
           u'$' + QString::fromLatin1(Empreinte(motDePasse, sel, Iterations).toBase64(Base64));
}

bool EstVerificateur(const QString& valeur) {
    return Lit(valeur).has_value();
}

bool MotDePasseCorrespond(const QString& saisie, const QString& stocke) {
    if (const auto v = Lit(stocke))
        return EgauxTempsConstant(Empreinte(saisie, v->sel, v->iterations), v->empreinte);
    return EgauxTempsConstant(saisie.toUtf8(), stocke.toUtf8());
}

bool VerrouStockeActif(const QString& stocke) {
    const QString t = stocke.trimmed();
    return !t.isEmpty() && t != u"*";
}
