// The record manager on a song file of 100 000 records: get equal by the song code, a full scan by
// get next, and single-record inserts as the program makes them (each its own commit).

#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/record_manager.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kNombreMorceaux = 100000;
constexpr int kLongueurMorceau = 900;

std::string Code(int n) {
    char code[16];
    std::snprintf(code, sizeof code, "%08d", n);
    return code;
}

// A song record with its keyed fields filled: artists, album, title, category.
std::string Morceau(int n, std::mt19937& alea) {
    static const char* mots[] = {"Love", "night", "Blue",  "river", "Dance",
                                 "fire", "Rain",  "heart", "Sun",   "road"};
    std::string image(kLongueurMorceau, ' ');
    auto place = [&](int position, const std::string& texte) {
        image.replace(position - 1, texte.size(), texte);
    };
    place(1, Code(n));
    place(9, Code(alea() % 5000).substr(3));
    place(19, Code(alea() % 20000).substr(3));
    place(24, std::string(mots[alea() % 10]) + " " + mots[alea() % 10] + " " + std::to_string(n));
    place(69, std::string(alea() % 4 ? "MUS" : "JIN") + std::to_string(alea() % 10) + "0");
    return image;
}

// The song file, filled once for the whole run.
class FichierMorceaux {
public:
    FichierMorceaux() {
        chemin_ = dossier_.filePath("FRADA22.bt6");
        CreeFichierRM(chemin_, DescriptionRM(ContenuTableFichiersBase()[22]));
        QByteArray nom = QFile::encodeName(chemin_) + " ";
        Appel(OperationRM::Ouverture, nullptr, nom.data(), nom.size());
        std::vector<int> ordre(kNombreMorceaux);
        for (int i = 0; i < kNombreMorceaux; ++i)
            ordre[i] = 10000000 + i * 3;
        std::mt19937 alea(22);
        std::shuffle(ordre.begin(), ordre.end(), alea);
        Appel(OperationRM::DebutTransaction);
        for (int n : ordre) {
            std::string image = Morceau(n, alea);
            Appel(OperationRM::Insertion, image.data());
        }
        Appel(OperationRM::FinTransaction);
        // Opened again, as the program finds the file: its write-ahead log merged into it.
        Appel(OperationRM::Fermeture);
        Appel(OperationRM::Ouverture, nullptr, nom.data(), nom.size());
        codes_ = ordre;
    }

    int16_t Appel(int16_t operation, char* donnees = nullptr, char* cle = nullptr, int longueurCle = 0,
                  int16_t numeroCle = 0) {
        int32_t longueur = donnees ? kLongueurMorceau : 0;
        return BTRCALL(operation, bloc_, donnees, longueur, cle, longueurCle, numeroCle);
    }

    const std::vector<int>& Codes() const { return codes_; }

private:
    QTemporaryDir dossier_;
    QString chemin_;
    char bloc_[TailleBlocPosition] = {};
    std::vector<int> codes_;
};

FichierMorceaux& Fichier() {
    static FichierMorceaux fichier;
    return fichier;
}

// Times each call on its own: a median says what one call costs, a mean what a run of them costs
// (with the log checkpoints that a write now and then takes on).
class Chrono {
public:
    template <class F> void Mesure(F&& appel) {
        const auto debut = std::chrono::steady_clock::now();
        appel();
        durees_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
    }
    void Rapporte(benchmark::State& etat) {
        std::sort(durees_.begin(), durees_.end());
        double somme = 0;
        for (double d : durees_)
            somme += d;
        etat.counters["mediane"] = durees_.empty() ? 0 : durees_[durees_.size() / 2];
        etat.counters["moyenne"] = durees_.empty() ? 0 : somme / static_cast<double>(durees_.size());
    }

private:
    std::vector<double> durees_;
};

void LectureEgaleCle0(benchmark::State& etat) {
    auto& f = Fichier();
    std::mt19937 alea(5);
    std::string donnees(kLongueurMorceau, ' ');
    Chrono chrono;
    for (auto _ : etat)
        for (int i = 0; i < 50000; ++i) {
            std::string cle = Code(f.Codes()[alea() % f.Codes().size()]);
            chrono.Mesure([&] {
                if (f.Appel(OperationRM::LectureEgale, donnees.data(), cle.data(), 8) != 0)
                    etat.SkipWithError("get equal failed");
            });
        }
    chrono.Rapporte(etat);
}

void BalayageSuivantCle0(benchmark::State& etat) {
    auto& f = Fichier();
    std::string donnees(kLongueurMorceau, ' '), cle(8, ' ');
    Chrono chrono;
    for (auto _ : etat) {
        int16_t statut = f.Appel(OperationRM::LecturePremier, donnees.data(), cle.data(), 8);
        int lus = 0;
        while (statut == 0) {
            ++lus;
            chrono.Mesure(
                [&] { statut = f.Appel(OperationRM::LectureSuivante, donnees.data(), cle.data(), 8); });
        }
        if (statut != StatutRM::FinDeFichier || lus != kNombreMorceaux)
            etat.SkipWithError("the scan did not read every record");
    }
    chrono.Rapporte(etat);
}

void Insertion(benchmark::State& etat) {
    auto& f = Fichier();
    std::mt19937 alea(7);
    std::string cle(8, ' ');
    Chrono chrono;
    int prochain = 90000000;
    for (auto _ : etat)
        for (int i = 0; i < 10000; ++i) {
            std::string image = Morceau(prochain++, alea);
            chrono.Mesure([&] {
                if (f.Appel(OperationRM::Insertion, image.data(), cle.data(), 8) != 0)
                    etat.SkipWithError("insert failed");
            });
        }
    chrono.Rapporte(etat);
}

BENCHMARK(LectureEgaleCle0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BalayageSuivantCle0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Insertion)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints each figure as "name: value unit" and checks it against its goal.
class Rapport : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                std::printf("%s: failed (%s)\n", r.benchmark_name().c_str(), r.error_message.c_str());
                objectifsTenus = false;
                continue;
            }
            const std::string nom = r.run_name.function_name;
            const double mediane = r.counters.at("mediane").value, moyenne = r.counters.at("moyenne").value;
            if (nom == "LectureEgaleCle0") {
                Ligne("lecture_egale_cle0_mediane", mediane, 20);
                Ligne("lecture_egale_cle0_moyenne", moyenne, 0);
            } else if (nom == "BalayageSuivantCle0") {
                Ligne("balayage_suivant_cle0_mediane", mediane, 0);
                Ligne("balayage_suivant_cle0_par_enregistrement", moyenne, 10);
            } else {
                Ligne("insertion_mediane", mediane, 100);
                Ligne("insertion_moyenne", moyenne, 0);
            }
        }
    }
    bool objectifsTenus = true;

private:
    // A goal of 0: the figure is shown, not judged.
    void Ligne(const char* nom, double micro, double objectif) {
        std::printf("%s: %.2f us\n", nom, micro);
        if (objectif > 0 && micro > objectif) {
            std::printf("%s: above its goal of %.0f us\n", nom, objectif);
            objectifsTenus = false;
        }
    }
};

// What one system call costs here: each call above makes a few (file locks, a page read), so this
// says how far the machine, not the layer, sets the figures.
double CoutAppelSysteme() {
    struct stat infos {};
    constexpr int kFois = 100000;
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < kFois; ++i)
        fstat(0, &infos);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count() /
           kFois;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("records: %d\n", static_cast<int>(Fichier().Codes().size()));
    std::printf("appel_systeme_fstat: %.2f us\n", CoutAppelSysteme());
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return rapport.objectifsTenus ? 0 : 1;
}
