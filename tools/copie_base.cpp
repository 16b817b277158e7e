// Copies a base's record-manager files between this machine's disk (the SQLite files of a folder) and a
// PostgreSQL server (the schema of the data folder as the settings write it), file by file and record
// by record through the record manager itself: every record arrives as its byte image and is sorted
// there as the program sorts it. Each file is written in one transaction, then read back from the
// destination and verified: the same count and the same digest (SHA-256 of the images in the order of
// key 0). A destination file that holds records, or whose layout differs, is never written over:
// nothing is copied then. Onto the server, each local file whose copy is verified is set aside as
// "FRADA22.bt6.copie-serveur" (its -wal and -shm likewise), a name no program opens, so that no studio
// goes on running on a copy the others no longer see; back from the server, no file is written while
// such a copy set aside lies where it would go.
//
//   zq3_copie_base (--vers-serveur [--garder-local] | --depuis-serveur) FOLDER --serveur CONN
//                  --dossier-donnees TEXT
//
// Exit codes: 0 every file copied and verified; 1 a file could not be read, written, verified or set
// aside (its copy undone, or kept when only the setting aside failed); 2 a wrong command line or
// connection string; 3 refused, nothing written: a destination file not empty or of another layout,
// a local file open in another program, a copy set aside in the way, the server refusing the login
// or the access; 4 the server cannot be reached.

#include "base_serveur.h"
#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <map>
#include <vector>

namespace {

enum Sortie { Reussi = 0, Echec = 1, Usage = 2, Refus = 3, Injoignable = 4 };

// The native folder that stands for the server's side: a name only, never a place on this disk.
const QString kDossierServeur = QStringLiteral("/zq3-copie-base/serveur");

// What a local file copied onto the server is set aside as: not a name of the station's files.
const QString kMiseDeCote = QStringLiteral(".copie-serveur");

// The first file of a copy set aside of `chemin` that is there (the file or one of its side files);
// empty when none is.
QString MiseDeCote(const QString& chemin) {
    for (const char* annexe : {"", "-wal", "-shm", "-journal"}) {
        const QString nom = chemin + kMiseDeCote + QLatin1String(annexe);
        if (QFileInfo(nom).exists() || QFileInfo(nom).isSymLink()) return nom;
    }
    return {};
}

// The record manager's own lines (a damaged record passed over, the server away) go to standard error
// and mark the file being copied: a record it could not hand back would be missing from the copy.
class JournalCopie final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override {
        QTextStream(stderr) << ligne << Qt::endl;
        ++lignes;
    }
    // A server that answers again marks nothing.
    void Informe(const QString& ligne) override { QTextStream(stderr) << ligne << Qt::endl; }
    int lignes = 0;
};

bool StatutReseau(int16_t statut) {
    return statut == StatutRM::ServeurInjoignable || statut == StatutRM::ConnexionPerdue;
}

// One open file of a client, with buffers of its record and key lengths.
class Fichier {
public:
    Fichier(ClientRM& client, int32_t longueur) : client_(client), donnees_(size_t(longueur), '\0') {}
    ~Fichier() {
        if (ouvert_) Op(OperationRM::Fermeture);
    }
    Fichier(const Fichier&) = delete;
    Fichier& operator=(const Fichier&) = delete;

    int16_t Ouvre(const QString& chemin) {
        QByteArray nom = QFile::encodeName(chemin);
        nom.append('\0');
        int32_t longueur = 0;
        const int16_t s = client_.Appel(OperationRM::Ouverture, bloc_, nullptr, longueur, nom.data(),
                                        static_cast<int>(nom.size()), 0);
        ouvert_ = s == StatutRM::Succes;
        return s;
    }
    int16_t Op(int16_t operation) {
        int32_t longueur = static_cast<int32_t>(donnees_.size());
        return client_.Appel(operation, bloc_, donnees_.data(), longueur, cle_, sizeof cle_, 0);
    }
    std::string& Donnees() { return donnees_; }

private:
    ClientRM& client_;
    std::string donnees_;
    char bloc_[TailleBlocPosition] = {};
    char cle_[255] = {};
    bool ouvert_ = false;
};

// What a walk of key 0 met: the count and the digest of the images in order.
struct Empreinte {
    int64_t nombre = 0;
    QByteArray sha256;
};

// Walks a file along key 0, each record handed to `chaque` (which answers 0 or a status that stops
// the walk); 0 at the end, else the status that stopped it.
template <class F> int16_t Parcours(Fichier& f, Empreinte& e, F&& chaque) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int16_t s = f.Op(OperationRM::LecturePremier);
    for (; s == StatutRM::Succes; s = f.Op(OperationRM::LectureSuivante)) {
        hash.addData(QByteArrayView(f.Donnees().data(), static_cast<qsizetype>(f.Donnees().size())));
        ++e.nombre;
        if (const int16_t arret = chaque(f.Donnees())) return arret;
    }
    e.sha256 = hash.result().toHex();
    return s == StatutRM::FinDeFichier ? StatutRM::Succes : s;
}

// One file to copy: where it is read and where it is written.
struct Copie {
    QString nom, source, destination;
    DescriptionFichierRM description;
    bool aCreer = false;
};

// Which way the copy goes, and whether the local files stay in place after it.
struct Sens {
    bool versServeur = true;
    bool garderLocal = false;
};

class Copieur {
public:
    Copieur(QTextStream& sortie, QTextStream& erreurs, Sens sens)
        : sortie_(sortie), erreurs_(erreurs), sens_(sens) {
        InstalleJournalRM(&journal_);
    }
    ~Copieur() { InstalleJournalRM(nullptr); }

    // Every destination checked before anything is written.
    int Verifie(std::vector<Copie>& copies) {
        int pire = Reussi;
        std::map<std::string, QString> noms;
        for (Copie& c : copies) {
            const std::string nom = c.nom.toLower().toStdString();
            if (noms.count(nom)) {
                erreurs_ << "refused: " << c.nom << " and " << noms[nom]
                         << " are one file on the server, whose names are without regard to case" << Qt::endl;
                pire = std::max(pire, int(Refus));
            }
            noms[nom] = c.nom;
            pire = std::max(pire, VerifieLocal(c));
            pire = std::max(pire, VerifieDestination(c));
            if (pire == Injoignable) break;
        }
        return pire;
    }

    // Onto the server: the local file set aside once its copy is verified, unless it is to stay.
    int MetDeCote(const Copie& c) {
        if (!sens_.versServeur || sens_.garderLocal) return Reussi;
        if (const int16_t s = MetDeCoteFichierRM(c.source, kMiseDeCote)) {
            erreurs_ << "error " << s << ": " << c.nom
                     << " is copied and verified, but the local file cannot be set aside"
                     << (s == StatutRM::FichierOccupe ? " (another program opened it meanwhile)" : "")
                     << ": rename it (and its -wal and -shm) to " << c.nom << kMiseDeCote
                     << " once every program that uses it is stopped" << Qt::endl;
            return Echec;
        }
        sortie_ << "set aside: " << c.nom << " as " << c.nom << kMiseDeCote << Qt::endl;
        return Reussi;
    }

    int CopieEtVerifie(const Copie& c) {
        QElapsedTimer chrono;
        chrono.start();
        if (c.aCreer) {
            if (const int16_t s = CreeFichierRM(c.destination, c.description))
                return Faute(c, "cannot be created", s);
        }
        Empreinte lue;
        if (const int code = Ecrit(c, lue)) return code;
        // The server plans the stations' first searches on what the table now holds.
        if (const int16_t s = AnalyseFichierRM(c.destination))
            erreurs_ << "warning " << s << ": " << c.nom
                     << " is copied, but the server's statistics of it could not be taken: run ANALYZE on "
                        "its table"
                     << Qt::endl;
        // Read back through a client of its own, as another program would read it.
        Empreinte relue;
        ClientRM client;
        Fichier d(client, c.description.longueurEnregistrement);
        if (const int16_t s = d.Ouvre(c.destination)) return Faute(c, "cannot be read back", s);
        if (const int16_t s = Parcours(d, relue, [](const std::string&) { return int16_t(0); }))
            return Faute(c, "cannot be read back", s);
        if (relue.nombre != lue.nombre || relue.sha256 != lue.sha256) {
            erreurs_ << "verification failed: " << c.nom << ": " << lue.nombre << " records read, sha256 "
                     << lue.sha256 << "; " << relue.nombre << " read back, sha256 " << relue.sha256
                     << Qt::endl;
            return Echec;
        }
        sortie_ << "copied: " << c.nom << ": " << lue.nombre << " records, sha256 " << lue.sha256 << ", "
                << chrono.elapsed() << " ms" << Qt::endl;
        return Reussi;
    }

private:
    int Faute(const Copie& c, const char* quoi, int16_t statut) {
        erreurs_ << "error " << statut << ": " << c.nom << " " << quoi;
        if (StatutReseau(statut)) erreurs_ << " (the server cannot be reached)";
        if (statut == StatutRM::AccesRefuse)
            erreurs_ << " (access denied, the record manager says why above)";
        erreurs_ << Qt::endl;
        if (StatutReseau(statut)) return Injoignable;
        return statut == StatutRM::AccesRefuse ? Refus : Echec;
    }

    // The local side: a file to set aside is open in no other program and has no copy set aside before
    // it; a file to write has no copy set aside where it goes, which would be left to look current.
    int VerifieLocal(const Copie& c) {
        if (sens_.versServeur && sens_.garderLocal) return Reussi;
        const QString local = sens_.versServeur ? c.source : c.destination;
        if (const QString ancien = MiseDeCote(local); !ancien.isEmpty()) {
            erreurs_ << "refused: " << QFileInfo(ancien).fileName()
                     << (sens_.versServeur ? " is there already" : " is where the copy would go")
                     << ", a local copy that an earlier copy onto the server set aside: move it out of the "
                        "folder first"
                     << Qt::endl;
            return Refus;
        }
        if (sens_.versServeur && FichierLibreRM(local) == StatutRM::FichierOccupe) {
            erreurs_ << "refused: " << c.nom
                     << " is open in another program: stop every program that uses the base first"
                     << Qt::endl;
            return Refus;
        }
        return Reussi;
    }

    int VerifieDestination(Copie& c) {
        const int16_t existe = FichierExisteRM(c.destination);
        if (existe == StatutRM::FichierIntrouvable) {
            c.aCreer = true;
            return Reussi;
        }
        if (existe) return Faute(c, "cannot be checked at its destination", existe);
        DescriptionFichierRM d;
        if (const int16_t s = LitDescriptionFichierRM(c.destination, d))
            return Faute(c, "cannot be read at its destination", s);
        if (!(d == c.description)) {
            erreurs_ << "refused: " << c.nom << " is at its destination with another layout" << Qt::endl;
            return Refus;
        }
        ClientRM client;
        Fichier f(client, d.longueurEnregistrement);
        if (const int16_t s = f.Ouvre(c.destination))
            return Faute(c, "cannot be opened at its destination", s);
        const int16_t premier = f.Op(OperationRM::LecturePremier);
        if (premier == StatutRM::Succes) {
            erreurs_ << "refused: " << c.nom << " holds records at its destination" << Qt::endl;
            return Refus;
        }
        if (premier != StatutRM::FinDeFichier) return Faute(c, "cannot be read at its destination", premier);
        return Reussi;
    }

    // The records in one transaction of one client: the source's walk goes on from its batches between
    // the writes, and a failure leaves the destination as it was.
    int Ecrit(const Copie& c, Empreinte& lue) {
        ClientRM client;
        Fichier s(client, c.description.longueurEnregistrement),
            d(client, c.description.longueurEnregistrement);
        if (const int16_t st = s.Ouvre(c.source)) return Faute(c, "cannot be opened", st);
        if (const int16_t st = d.Ouvre(c.destination))
            return Faute(c, "cannot be opened at its destination", st);
        if (const int16_t st = d.Op(OperationRM::DebutTransaction))
            return Faute(c, "cannot begin its transaction", st);
        const int lignesAvant = journal_.lignes;
        int16_t echec = Parcours(s, lue, [&](const std::string& image) {
            d.Donnees() = image;
            return d.Op(OperationRM::Insertion);
        });
        if (echec == StatutRM::Succes && journal_.lignes != lignesAvant) {
            erreurs_ << "error: " << c.nom << ": the record manager reported the lines above during the copy"
                     << Qt::endl;
            d.Op(OperationRM::AbandonTransaction);
            return Echec;
        }
        if (echec == StatutRM::Succes) echec = d.Op(OperationRM::FinTransaction);
        if (echec == StatutRM::Succes) return Reussi;
        d.Op(OperationRM::AbandonTransaction);
        return Faute(c, "was not copied, nothing of it kept", echec);
    }

    QTextStream& sortie_;
    QTextStream& erreurs_;
    Sens sens_;
    JournalCopie journal_;
};

// The files of a folder on disk: every regular file that the record manager reads as one of its own.
std::vector<Copie> FichiersDisque(const QDir& dossier, QTextStream& erreurs) {
    std::vector<Copie> copies;
    for (const QFileInfo& info : dossier.entryInfoList(QDir::Files, QDir::Name)) {
        const QString nom = info.fileName();
        if (nom.endsWith("-wal") || nom.endsWith("-shm") || nom.endsWith("-journal") ||
            nom.endsWith(kMiseDeCote))
            continue;
        Copie c;
        c.nom = nom;
        c.source = info.absoluteFilePath();
        const int16_t s = LitDescriptionFichierRM(c.source, c.description);
        if (s == StatutRM::Succes)
            copies.push_back(c);
        else
            erreurs << "skipped, not a record-manager file (status " << s << "): " << nom << Qt::endl;
    }
    return copies;
}

// The files of the folder's schema on the server, from its description table; 0 or the exit code when
// the server cannot be asked. Their names come back as the layer keeps them, without regard to case:
// on disk they take the station's own form, the name in capitals before its extension ("FRADA22.bt6").
int FichiersServeur(const QString& schema, std::vector<Copie>& copies, QTextStream& erreurs) {
    std::vector<std::string> noms;
    const int16_t s = ListeFichiersServeurRM(kDossierServeur, noms);
    if (s == StatutRM::FichierIntrouvable) {
        erreurs << "the server holds no base in schema " << schema << Qt::endl;
        return Echec;
    }
    if (s) {
        erreurs << "error " << s << ": the server's files cannot be listed"
                << (StatutReseau(s) ? " (the server cannot be reached)" : "")
                << (s == StatutRM::AccesRefuse ? " (access denied, the record manager says why above)" : "")
                << Qt::endl;
        return StatutReseau(s) ? Injoignable : s == StatutRM::AccesRefuse ? Refus : Echec;
    }
    for (const std::string& n : noms) {
        Copie copie;
        const QString nom = QString::fromStdString(n);
        const qsizetype point = nom.lastIndexOf(u'.');
        copie.nom = point > 0 ? nom.left(point).toUpper() + nom.mid(point) : nom.toUpper();
        copies.push_back(copie);
    }
    return Reussi;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Copies a base's record-manager files from a folder on disk onto a PostgreSQL server, or back, "
        "record by record, and verifies each copy (count and SHA-256 digest). A destination file that "
        "holds records is never written over. Onto the server, each local file whose copy is verified is "
        "set aside as NAME.copie-serveur (its -wal and -shm likewise), a name no program opens; back from "
        "the server, nothing is written while such a file lies in the folder.\n\nExit codes: 0 copied "
        "and verified; 1 a file failed (its copy undone) or could not be set aside; 2 wrong command line "
        "or connection string; 3 refused, nothing written: a destination file not empty or of another "
        "layout, a local file open in another program, a copy set aside in the way, the server refusing "
        "the login or the access; 4 the server cannot be reached.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "The base's folder of SQLite files (a native path).");
    parser.addOption({"vers-serveur", "Copies the folder's files onto the server, then sets each local file "
                                      "aside as NAME.copie-serveur once its copy is verified."});
    parser.addOption({"garder-local",
                      "With --vers-serveur: leaves the local files under their own names. "
                      "A studio whose Lecteurs.ini holds the folder on the server never opens "
                      "them; any other program would run on a copy no studio sees."});
    parser.addOption({"depuis-serveur", "Copies the server's files into the folder (created when missing); "
                                        "refused while a file set aside by --vers-serveur lies there."});
    AjouteOptionsServeur(parser);
    parser.process(app);
    QTextStream sortie(stdout), erreurs(stderr);
    const bool versServeur = parser.isSet("vers-serveur");
    if (parser.positionalArguments().size() != 1 || versServeur == parser.isSet("depuis-serveur") ||
        !parser.isSet("serveur") || (parser.isSet("garder-local") && !versServeur)) {
        erreurs << parser.helpText();
        return Usage;
    }
    const QDir dossier(QDir(parser.positionalArguments()[0]).absolutePath());
    QString motif;
    if (!DeclareDossierServeur(parser, kDossierServeur, motif)) {
        erreurs << "cannot hold the folder on the server: " << motif << Qt::endl;
        return Usage;
    }
    std::vector<Copie> copies;
    if (versServeur) {
        if (!dossier.exists()) {
            erreurs << "no folder " << dossier.path() << Qt::endl;
            return Usage;
        }
        copies = FichiersDisque(dossier, erreurs);
        for (Copie& c : copies)
            c.destination = QDir(kDossierServeur).filePath(c.nom);
    } else {
        if (const int code =
                FichiersServeur(SchemaServeurRM(parser.value("dossier-donnees").trimmed()), copies, erreurs))
            return code;
        if (!dossier.mkpath(".")) {
            erreurs << "cannot create the folder " << dossier.path() << Qt::endl;
            return Echec;
        }
        for (Copie& c : copies) {
            c.source = QDir(kDossierServeur).filePath(c.nom);
            c.destination = dossier.filePath(c.nom);
            if (const int16_t s = LitDescriptionFichierRM(c.source, c.description)) {
                erreurs << "error " << s << ": " << c.nom << " cannot be read on the server" << Qt::endl;
                return StatutReseau(s) ? Injoignable : Echec;
            }
        }
    }
    if (copies.empty()) {
        erreurs << "no record-manager file to copy" << Qt::endl;
        return Echec;
    }
    Copieur copieur(sortie, erreurs, {versServeur, parser.isSet("garder-local")});
    if (const int refus = copieur.Verifie(copies)) return refus;
    QElapsedTimer chrono;
    chrono.start();
    int pire = Reussi;
    for (const Copie& c : copies) {
        int code = copieur.CopieEtVerifie(c);
        if (code == Reussi) code = copieur.MetDeCote(c);
        pire = std::max(pire, code);
        if (code == Injoignable) break;
    }
    sortie << (pire == Reussi ? "done: " : "ended with errors: ") << copies.size() << " files, "
           << chrono.elapsed() << " ms" << Qt::endl;
    return pire;
}
