#include "catalogue/ecritures_gardees.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/tailles_fichiers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <vector>

namespace {

// Under it the catalogue's disk is taken for still full: the database needs pages, not bytes.
constexpr int64_t PlaceMinEssai = 256 * 1024;
// Far more than a day of kept writes: a bigger file is not one of ours.
constexpr qint64 TailleMax = 64 << 20;

QString NomFichier() {
    return QStringLiteral("EcrituresGardees_%1.json")
        .arg(NoStationBase[static_cast<size_t>(BaseCourante)], 2, 10, QLatin1Char('0'));
}

QString AvecSeparateur(const QString& dossier) {
    return dossier.endsWith(u'\\') ? dossier : dossier + u'\\';
}

// The places in the order they are tried: beside the catalogue's files, then the settings folder.
std::vector<QString> Places() {
    std::vector<QString> places;
    for (const QString& dossier : {DossierData[static_cast<size_t>(BaseCourante)], DossierDesSettings})
        if (!dossier.trimmed().isEmpty()) places.push_back(AvecSeparateur(dossier) + NomFichier());
    return places;
}

void Ligne(const QString& texte, bool erreur) {
    TraceLog(-1, -1, -1, texte, erreur, true);
}

bool Ecrit(const QString& natif, const QByteArray& octets, QString& raison) {
    if (const int32_t faute = FautesCourantes().Faute(natif, OperationFichier::Ecriture)) {
        raison = DescriptionErreur(faute);
        return false;
    }
    // Unbuffered: a full disk refuses the write itself, which a buffer's flush at the commit would not
    // tell; and the file that took the place is checked whole.
    QSaveFile f(natif);
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(octets) == octets.size() &&
        f.commit()) {
        if (QFileInfo(natif).size() == octets.size()) return true;
        QFile::remove(natif);
        raison = DescriptionErreur(NumErreur::DisquePlein);
        return false;
    }
    raison = f.errorString();
    f.cancelWriting();
    return false;
}

void MetDeCote(const QString& natif, const QString& place) {
    const QString suffixe = QStringLiteral(".Damaged-") +
                            HorlogeCourante().Maintenant().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool fait = QFile::rename(natif, natif + suffixe);
    Ligne(QStringLiteral("Err: Kept writes: the file of a previous run does not read, ") +
              (fait ? QStringLiteral("set aside as ") + place + suffixe
                    : QStringLiteral("left as it is: ") + place),
          true);
}

} // namespace

bool EssaiEcrituresGardeesDu(int64_t& dernierEssai) {
    const int64_t maintenant = GetTickCount64();
    if (dernierEssai != 0 && maintenant - dernierEssai < EssaiEcrituresGardeesMs) return false;
    dernierEssai = maintenant;
    // A disk known to be still full is not tried: each try would report its failure again.
    const auto natif = CheminNatif(DossierData[static_cast<size_t>(BaseCourante)]);
    if (!natif) return true;
    const int64_t libres = OctetsLibresNatif(*natif);
    return libres < 0 || libres >= PlaceMinEssai;
}

QString SauveEcrituresGardees(const QJsonObject& gardees) {
    const QByteArray octets = QJsonDocument(gardees).toJson(QJsonDocument::Indented);
    const std::vector<QString> places = Places();
    for (size_t i = 0; i < places.size(); ++i) {
        const auto natif = CheminNatif(places[i]);
        if (!natif) continue;
        QString raison;
        if (!Ecrit(*natif, octets, raison)) {
            Ligne(QStringLiteral("Err: Kept writes: ") + places[i] + QStringLiteral(" not written: ") +
                      raison,
                  true);
            continue;
        }
        // One file only: an older one elsewhere would bring its writes back a second time.
        for (size_t j = 0; j < places.size(); ++j)
            if (const auto autre = CheminNatif(places[j]); j != i && autre) QFile::remove(*autre);
        return places[i];
    }
    return {};
}

QJsonObject RelitEcrituresGardees() {
    QJsonObject tout;
    for (const QString& place : Places()) {
        const auto natif = CheminNatif(place);
        if (!natif || !QFileInfo(*natif).isFile()) continue;
        QFile f(*natif);
        QJsonParseError erreur{};
        const QJsonDocument document = f.size() <= TailleMax && f.open(QIODevice::ReadOnly)
                                           ? QJsonDocument::fromJson(f.readAll(), &erreur)
                                           : QJsonDocument();
        f.close();
        if (!document.isObject()) {
            MetDeCote(*natif, place);
            continue;
        }
        const QJsonObject lu = document.object();
        for (auto it = lu.begin(); it != lu.end(); ++it) {
            QJsonArray suite = tout.value(it.key()).toArray();
            for (const QJsonValue& v : it.value().toArray())
                suite.append(v);
            tout.insert(it.key(), suite);
        }
        Ligne(QStringLiteral("Kept writes: read what a previous run could not write: ") + place, false);
    }
    return tout;
}

void RetireEcrituresGardees() {
    for (const QString& place : Places())
        if (const auto natif = CheminNatif(place); natif && QFileInfo(*natif).isFile()) {
            if (QFile::remove(*natif))
                Ligne(QStringLiteral("Kept writes: all written, file removed: ") + place, false);
        }
}
