// The probe of a catalogue server: one connection attempt at a time on a thread of its own, whose
// outcome the main thread takes when it asks again.

#include "platform/recordmanager/connexion_serveur.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/record_manager.h"

#include <map>
#include <memory>
#include <thread>

namespace {

class Sonde {
public:
    explicit Sonde(std::string connexion) : connexion_(std::move(connexion)) {}
    ~Sonde() {
        abandon_ = true;
        if (fil_.joinable()) fil_.join();
    }
    Sonde(const Sonde&) = delete;
    Sonde& operator=(const Sonde&) = delete;

    int16_t Demande() {
        if (fil_.joinable()) {
            if (!finie_.load(std::memory_order_acquire)) return -1;
            fil_.join();
            finie_ = false;
            if (statut_ == StatutRM::AccesRefuse)
                SignaleRefusLogin(connexion_, ServeurNommeRM(QString::fromStdString(connexion_)), pourquoi_);
            return statut_;
        }
        fil_ = std::thread([this] {
            // A connection string without a connect_timeout of its own waits this long at most.
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            if (PGconn* conn = TenteConnexionPg(connexion_, limite, statut_, pourquoi_, &abandon_))
                PQfinish(conn);
            finie_.store(true, std::memory_order_release);
        });
        return -1;
    }

private:
    std::string connexion_;
    // Written by the thread before it says it has finished, read by the main thread after.
    int16_t statut_ = StatutRM::ServeurInjoignable;
    QString pourquoi_;
    std::atomic<bool> abandon_{false}, finie_{false};
    std::thread fil_;
};

} // namespace

int16_t SondeServeurRM(const QString& dossierNatif) {
    const auto lieu = LieuSurServeur(dossierNatif);
    if (!lieu) return StatutRM::Succes;
    if (!lieu->refus.isEmpty()) return StatutRM::AccesRefuse;
    // One probe a server, kept for the process's life; the last one waits for its thread at the end.
    static std::map<std::string, std::unique_ptr<Sonde>> sondes;
    auto& sonde = sondes[lieu->connexion];
    if (!sonde) sonde = std::make_unique<Sonde>(lieu->connexion);
    return sonde->Demande();
}
