#include "platform/recordmanager/ouvertures_annoncees.h"

#include "platform/recordmanager/chemin_rm.h"
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/record_manager.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A few threads at most: each open reads little (its header, description and layout), the whole file
// only after an end that was not clean.
constexpr size_t kFilsMax = 4;

struct Ouverture {
    int16_t statut = 0;
    std::string motif;
    std::unique_ptr<FichierSqlite> fichier;
};

// One announce: its files, opened in their order by the threads that take the next one left, each of
// which keeps the lot as long as it runs.
struct Lot {
    std::vector<std::string> chemins;
    std::vector<std::promise<Ouverture>> promesses;
    std::atomic<size_t> suivant{0};
};

// A file announced and not taken yet: what its open gives, once there. A file never taken stays open
// until the program ends.
struct Annonce {
    std::future<Ouverture> resultat;
};

std::mutex verrou;

std::map<std::string, Annonce>& Annonces() {
    static std::map<std::string, Annonce> annonces;
    return annonces;
}

void Travaille(Lot& lot, int delaiOccupationMs) {
    for (size_t i = lot.suivant++; i < lot.chemins.size(); i = lot.suivant++) {
        Ouverture o;
        o.statut = FichierSqlite::OuvreVerifie(lot.chemins[i], delaiOccupationMs, o.fichier, o.motif);
        lot.promesses[i].set_value(std::move(o));
    }
}

} // namespace

void AnnonceOuverturesRM(const QStringList& cheminsNatifs) {
    auto lot = std::make_shared<Lot>();
    {
        const std::lock_guard garde(verrou);
        for (const QString& natif : cheminsNatifs) {
            // Only files of this machine's disk that are there: the server's are opened by their calls.
            if (LieuSurServeur(natif)) continue;
            std::string chemin;
            if (VerifieFichierExistant(QFile::encodeName(natif).toStdString(), chemin) != 0) continue;
            if (Annonces().count(chemin) ||
                std::find(lot->chemins.begin(), lot->chemins.end(), chemin) != lot->chemins.end())
                continue;
            lot->chemins.push_back(chemin);
        }
        if (lot->chemins.empty()) return;
        lot->promesses.resize(lot->chemins.size());
        for (size_t i = 0; i < lot->chemins.size(); ++i)
            Annonces()[lot->chemins[i]] = {lot->promesses[i].get_future()};
    }
    // SQLite's process-wide settings, before any thread starts it.
    PrepareSqlite();
    const int delai = DelaiOccupationRM();
    const size_t fils =
        std::min({kFilsMax, lot->chemins.size(), std::max<size_t>(1, std::thread::hardware_concurrency())});
    for (size_t f = 0; f < fils; ++f)
        std::thread([lot, delai] { Travaille(*lot, delai); }).detach();
}

bool PrendOuvertureAnnonceeRM(const std::string& chemin, int16_t& statut, std::string& motif,
                              std::unique_ptr<FichierSqlite>& sortie) {
    std::future<Ouverture> resultat;
    {
        const std::lock_guard garde(verrou);
        const auto place = Annonces().find(chemin);
        if (place == Annonces().end()) return false;
        resultat = std::move(place->second.resultat);
        Annonces().erase(place);
    }
    Ouverture o = resultat.get();
    statut = o.statut;
    motif = std::move(o.motif);
    sortie = std::move(o.fichier);
    return true;
}
