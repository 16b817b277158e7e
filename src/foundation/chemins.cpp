#include "foundation/chemins.h"

#include "foundation/cp1252.h"
#include "foundation/journal_record_manager.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "platform/recordmanager/record_manager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <dirent.h>
#include <optional>

namespace {

struct CarteLecteurs {
    bool chargee = false;
    QString racine;
    QHash<QChar, QString> lecteurs;            // upper-case letter -> native folder
    QHash<QString, QString> partages;          // "SERVER\SHARE" upper case -> native folder
    QString adresseLocale;                     // [Reseau] AdresseLocale
    QList<QPair<QString, QString>> catalogues; // [Catalogues] data folder text -> connection string
};

CarteLecteurs& Carte() {
    static CarteLecteurs carte;
    return carte;
}

QString Absolu(const QString& racine, const QString& valeur) {
    const QString v = valeur.trimmed();
    return QDir::cleanPath(QDir::isAbsolutePath(v) ? v : racine + u'/' + v);
}

void Charge(CarteLecteurs& carte) {
    carte = CarteLecteurs{};
    carte.chargee = true;
    carte.racine = RacineSite();
    QFile fichier(carte.racine + QStringLiteral("/Lecteurs.ini"));
    if (!fichier.open(QIODevice::ReadOnly)) return;
    QString section;
    const QStringList lignes = DepuisFichierTexte(fichier.readAll()).split(u'\n');
    for (QString ligne : lignes) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u';')) continue;
        if (ligne.startsWith(u'[') && ligne.endsWith(u']')) {
            section = ligne.mid(1, ligne.size() - 2).trimmed().toUpper();
            continue;
        }
        const auto egal = ligne.indexOf(u'=');
        if (egal <= 0) continue;
        const QString cle = ligne.left(egal).trimmed();
        if (section == u"RESEAU") {
            if (cle.compare(u"AdresseLocale", Qt::CaseInsensitive) == 0)
                carte.adresseLocale = ligne.mid(egal + 1).trimmed();
            continue;
        }
        if (section == u"CATALOGUES") {
            carte.catalogues.append({cle, ligne.mid(egal + 1).trimmed()});
            continue;
        }
        const QString valeur = Absolu(carte.racine, ligne.mid(egal + 1));
        if (section == u"LECTEURS" && cle.size() >= 1 && cle[0].isLetter())
            carte.lecteurs.insert(cle[0].toUpper(), valeur);
        else if (section == u"PARTAGES")
            carte.partages.insert(QString(cle).replace(u'/', u'\\').remove(QStringLiteral("\\\\")).toUpper(),
                                  valeur);
    }
}

std::optional<QString> Place(const QString& texteBrut);

// The native folders that the map's [Catalogues] declared to the record manager.
QStringList& CataloguesDeclares() {
    static QStringList declares;
    return declares;
}

// The folders of a former reading go back to disk.
void RetireCatalogues() {
    for (const QString& dossier : std::as_const(CataloguesDeclares()))
        RetireServeurRM(dossier);
    CataloguesDeclares().clear();
}

// The record manager holds the files of each data folder of [Catalogues] on its server, under the
// folder's native place by this map; a folder whose line it refuses opens none of its files.
void DeclareCatalogues(const CarteLecteurs& carte) {
    QStringList& declares = CataloguesDeclares();
    for (const auto& [texte, connexion] : carte.catalogues) {
        const std::optional<QString> natif = Place(texte);
        if (!natif) continue; // refused with its log line
        QString motif;
        const QString schema = SchemaServeurRM(texte);
        // A refused line is withdrawn by the next reading too.
        declares << *natif;
        if (DeclareServeurRM(*natif, connexion, schema, &motif)) {
            // The engineer reads at each start where the base's files are.
            TraceLog(
                -1, -1, -1,
                QStringLiteral("Lecteurs.ini [Catalogues] %1: the folder's files are held on the catalogue "
                               "server (%2), schema %3")
                    .arg(texte, ServeurNommeRM(connexion), schema),
                false, true);
        } else
            TraceLog(
                -1, -1, -1,
                QStringLiteral("Err: Lecteurs.ini [Catalogues] %1: the line is refused (%2): the folder's "
                               "files are opened neither on a server nor from this machine's disk until it "
                               "is mended")
                    .arg(texte, motif),
                false, true);
    }
}

const CarteLecteurs& CarteChargee() {
    CarteLecteurs& carte = Carte();
    if (!carte.chargee) {
        Charge(carte);
        InstalleJournalRecordManager();
        DeclareCatalogues(carte);
    }
    return carte;
}

// Folder of a drive letter, or empty when the map has none.
QString DossierLecteur(const CarteLecteurs& carte, QChar lettre) {
    const QChar l = lettre.toUpper();
    if (auto it = carte.lecteurs.constFind(l); it != carte.lecteurs.constEnd()) return it.value();
    if (l == u'Z') return QStringLiteral("/");
    const QString defaut = carte.racine + u'/' + l;
    if (l == u'C' || FicheDe(defaut).dossier) return defaut;
    return {};
}

QString DossierPartage(const CarteLecteurs& carte, const QString& serveur, const QString& partage) {
    const QString cle = (serveur + u'\\' + partage).toUpper();
    if (auto it = carte.partages.constFind(cle); it != carte.partages.constEnd()) return it.value();
    const QString defaut = carte.racine + QStringLiteral("/UNC/") + serveur + u'/' + partage;
    if (FicheDe(defaut).dossier) return defaut;
    // A differently spelt server or share folder.
    const QString unc = carte.racine + QStringLiteral("/UNC");
    for (const QString& s : QDir(unc).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (s.compare(serveur, Qt::CaseInsensitive) == 0)
            for (const QString& p : QDir(unc + u'/' + s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (p.compare(partage, Qt::CaseInsensitive) == 0) return unc + u'/' + s + u'/' + p;
    return {};
}

// The entry of the folder named as nom without regard to case. The folder's names are read as they
// come, without a sorted listing (a waveform cache not yet built is looked for in a folder of hundreds
// of sounds, for each cart of a bank); where several spellings exist, the first of the sorted listing.
std::optional<QString> VarianteCasse(const QString& dossier, const QString& nom) {
    QStringList variantes;
    if (DIR* d = opendir(QFile::encodeName(dossier).constData())) {
        while (const dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            const QString entree = QFile::decodeName(e->d_name);
            if (entree.compare(nom, Qt::CaseInsensitive) == 0) variantes << entree;
        }
        closedir(d);
    }
    if (variantes.isEmpty()) return std::nullopt;
    if (variantes.size() == 1) return variantes.front();
    const QStringList entrees =
        QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entrees)
        if (e.compare(nom, Qt::CaseInsensitive) == 0) return e;
    return std::nullopt;
}

// Appends the components under base, taking the spelling that exists when the exact one does not.
QString Resout(const QString& base, const QStringList& composants) {
    // The exact spelling usually exists: one look-up then settles the whole path, where a walk takes
    // one per component (a bank change resolves a few hundred paths).
    if (!composants.isEmpty()) {
        const QString exact = (base.endsWith(u'/') ? base : base + u'/') + composants.join(u'/');
        if (FicheDe(exact).existe) return exact;
    }
    QString chemin = base;
    bool existe = FicheDe(base).dossier;
    for (const QString& c : composants) {
        const QString dossier = chemin.endsWith(u'/') ? chemin : chemin + u'/';
        QString suivant = dossier + c;
        if (existe && !FicheDe(suivant).existe) {
            const std::optional<QString> variante = VarianteCasse(chemin, c);
            existe = variante.has_value();
            if (existe) suivant = dossier + *variante;
        }
        chemin = suivant;
    }
    return chemin;
}

// Splits the rest of a path text into components, resolving "." and "..", never above the root.
QStringList Composants(const QString& reste) {
    QStringList sortie;
    for (const QString& c : reste.split(u'\\', Qt::SkipEmptyParts)) {
        if (c == u".") continue;
        if (c == u"..") {
            if (!sortie.isEmpty()) sortie.removeLast();
            continue;
        }
        sortie << c;
    }
    return sortie;
}

void Refuse(const QString& texte, const char* raison) {
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: Path '%1' cannot be placed: %2").arg(texte, QLatin1String(raison)), false,
             true);
}

} // namespace

QString RacineSite() {
    const QString env = qEnvironmentVariable("VELMORA_ROOT");
    if (!env.trimmed().isEmpty()) return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/Quenbrel/Velmora");
}

void RechargeCarteLecteurs() {
    Carte().chargee = false;
    RetireCatalogues();
    OublieFichiersMemorises();
}

QString AdresseLocaleSite() {
    return CarteChargee().adresseLocale;
}

bool LecteurPresent(QChar lettre) {
    const QString dossier = DossierLecteur(CarteChargee(), lettre);
    return !dossier.isEmpty() && FicheDe(dossier).dossier;
}

std::optional<QString> CheminNatif(const QString& texteBrut) {
    if (auto connu = NatifMemorise(texteBrut)) return connu;
    std::optional<QString> natif = Place(texteBrut);
    // Only what was placed is kept: a refusal is logged each time it is asked.
    if (natif) MemoriseNatif(texteBrut, *natif);
    return natif;
}

namespace {

std::optional<QString> Place(const QString& texteBrut) {
    const CarteLecteurs& carte = CarteChargee();
    QString texte = texteBrut.trimmed();
    texte.replace(u'/', u'\\');
    if (texte.isEmpty()) {
        Refuse(texteBrut, "empty path");
        return std::nullopt;
    }
    if (texte.startsWith(QStringLiteral("\\\\"))) {
        const QStringList parts = texte.mid(2).split(u'\\', Qt::SkipEmptyParts);
        if (parts.size() < 2) {
            Refuse(texteBrut, "no share named");
            return std::nullopt;
        }
        const QString base = DossierPartage(carte, parts[0], parts[1]);
        if (base.isEmpty()) {
            Refuse(texteBrut, "share not in the drive map");
            return std::nullopt;
        }
        return Resout(base, Composants(parts.mid(2).join(u'\\')));
    }
    if (texte.size() >= 2 && texte[1] == u':' && texte[0].isLetter() && texte[0].unicode() < 128) {
        const QString base = DossierLecteur(carte, texte[0]);
        if (base.isEmpty()) {
            Refuse(texteBrut, "drive not in the drive map");
            return std::nullopt;
        }
        return Resout(base, Composants(texte.mid(2)));
    }
    // A relative path text is taken from the program's drive root, as the program's current folder.
    const QString base = DossierLecteur(carte, u'C');
    return Resout(base, Composants(texte));
}

} // namespace

QString TexteDepuisNatif(const QString& natifBrut) {
    const CarteLecteurs& carte = CarteChargee();
    const QString natif = QDir::cleanPath(QFileInfo(natifBrut).absoluteFilePath());
    auto sous = [&](const QString& dossier, QString& reste) {
        const QString d = QDir::cleanPath(dossier);
        if (natif == d) {
            reste.clear();
            return true;
        }
        if (natif.startsWith(d + u'/')) {
            reste = natif.mid(d.size() + 1);
            return true;
        }
        return false;
    };
    QString reste;
    for (auto it = carte.partages.constBegin(); it != carte.partages.constEnd(); ++it)
        if (sous(it.value(), reste))
            return QStringLiteral("\\\\") + it.key() + u'\\' + QString(reste).replace(u'/', u'\\');
    for (auto it = carte.lecteurs.constBegin(); it != carte.lecteurs.constEnd(); ++it)
        if (sous(it.value(), reste))
            return QString(it.key()) + QStringLiteral(":\\") + QString(reste).replace(u'/', u'\\');
    if (sous(carte.racine + QStringLiteral("/UNC"), reste))
        return QStringLiteral("\\\\") + QString(reste).replace(u'/', u'\\');
    for (QChar l = u'A'; l <= u'Y'; l = QChar(l.unicode() + 1))
        if (!carte.lecteurs.contains(l)) {
            const QString d = DossierLecteur(carte, l);
            if (!d.isEmpty() && sous(d, reste))
                return QString(l) + QStringLiteral(":\\") + QString(reste).replace(u'/', u'\\');
        }
    return QStringLiteral("Z:\\") + QString(natif.mid(1)).replace(u'/', u'\\');
}
