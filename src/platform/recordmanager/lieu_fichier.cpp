#include "platform/recordmanager/lieu_fichier.h"

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <libpq-fe.h>

namespace {

struct DossierServeur {
    QString dossier; // cleaned native folder
    LieuServeur lieu;
};

QList<DossierServeur>& Dossiers() {
    static QList<DossierServeur> dossiers;
    return dossiers;
}

QString Nettoye(const QString& chemin) {
    return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
}

// The server's names hold 63 bytes; a file's table gives its name to its indexes and ranks' sequence
// with a suffix of up to five bytes (".rang").
constexpr size_t kLongueurNomMax = 63 - 5;

// A password in the connection string would sit in the clear in the site's file and in the log: libpq's
// password file or the service file hold it instead.
// Why a connection string cannot be taken; nothing when it can.
void MotifRefus(const std::string& connexion, QString& motif) {
    char* erreur = nullptr;
    PQconninfoOption* options = PQconninfoParse(connexion.c_str(), &erreur);
    if (!options) {
        motif = QStringLiteral("its connection string cannot be read: ") +
                QString::fromUtf8(erreur ? erreur : "out of memory").trimmed();
        PQfreemem(erreur);
        return;
    }
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            motif =
                QStringLiteral("its connection string holds a password, which belongs in libpq's password "
                               "file or service file");
    PQconninfoFree(options);
}

} // namespace

bool DeclareServeurRM(const QString& dossierNatif, const QString& connexion, const QString& schema,
                      QString* motif) {
    QString refus;
    const std::string texte = connexion.trimmed().toStdString();
    if (schema.isEmpty() || schema.toUtf8().size() > 63)
        refus = QStringLiteral("its schema name is empty or longer than 63 bytes");
    else
        MotifRefus(texte, refus);
    if (motif) *motif = refus;
    RetireServeurRM(dossierNatif);
    if (!refus.isEmpty()) {
        // Declared all the same, as a folder none of whose files opens: what lies on its disk is a
        // copy of another time, and a station that ran on it would write where no other studio reads.
        Dossiers().append({Nettoye(dossierNatif), {{}, {}, {}, refus, Nettoye(dossierNatif)}});
        return false;
    }
    Dossiers().append({Nettoye(dossierNatif), {texte, schema.toStdString(), {}, {}, Nettoye(dossierNatif)}});
    return true;
}

int16_t RefusDuLieu(const LieuServeur& lieu) {
    if (lieu.refus.isEmpty()) return StatutRM::Succes;
    static QSet<QString> dits;
    const QString cle = lieu.dossier + u'\n' + lieu.refus;
    if (!dits.contains(cle)) {
        dits.insert(cle);
        JournalDuRM().Ecrit(
            QStringLiteral(
                "Record manager: the files of folder %1 are opened nowhere, neither on a catalogue "
                "server nor from this machine's disk, since the line that holds the folder on its "
                "server is refused (%2): they answer status %3 (access denied) until it is mended")
                .arg(lieu.dossier, lieu.refus)
                .arg(StatutRM::AccesRefuse));
    }
    return StatutRM::AccesRefuse;
}

void RetireServeurRM(const QString& dossierNatif) {
    const QString dossier = Nettoye(dossierNatif);
    Dossiers().removeIf(
        [&](const DossierServeur& d) { return d.dossier.compare(dossier, Qt::CaseInsensitive) == 0; });
}

std::string NomSurServeur(const QString& nomFichier) {
    const QByteArray nom = nomFichier.toLower().toUtf8();
    if (nom.isEmpty() || static_cast<size_t>(nom.size()) > kLongueurNomMax) return {};
    return nom.toStdString();
}

std::optional<LieuServeur> LieuSurServeur(const QString& cheminNatif) {
    const auto& dossiers = Dossiers();
    if (dossiers.isEmpty() || cheminNatif.trimmed().isEmpty()) return std::nullopt;
    const QString chemin = Nettoye(cheminNatif);
    const QFileInfo info(chemin);
    for (const DossierServeur& d : dossiers) {
        if (chemin.compare(d.dossier, Qt::CaseInsensitive) == 0) return d.lieu;
        if (info.path().compare(d.dossier, Qt::CaseInsensitive) != 0) continue;
        LieuServeur lieu = d.lieu;
        lieu.nom = NomSurServeur(info.fileName());
        return lieu;
    }
    return std::nullopt;
}

QString SchemaServeurRM(const QString& dossierTexte) {
    // One folder however it is spelled: case, either separator and a final separator do not matter.
    QString canonique = dossierTexte.trimmed().toLower();
    canonique.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (canonique.endsWith(QLatin1Char('\\')))
        canonique.chop(1);
    const QByteArray plie = canonique.toUtf8();
    QByteArray nom;
    for (const char c : plie) {
        const bool garde = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (garde)
            nom += c;
        else if (!nom.isEmpty() && !nom.endsWith('_'))
            nom += '_';
    }
    while (nom.endsWith('_'))
        nom.chop(1);
    // The readable part alone would give one schema to folders that differ only by punctuation or accents
    // ("Base-1", "Base 1"): the digest of the whole folder keeps every base apart.
    uint32_t empreinte = 2166136261u;
    for (const char c : plie)
        empreinte = (empreinte ^ static_cast<uint8_t>(c)) * 16777619u;
    nom = "zq3_" + nom.left(63 - 4 - 9) + '_' + QByteArray::number(empreinte, 16).rightJustified(8, '0');
    return QString::fromLatin1(nom);
}
