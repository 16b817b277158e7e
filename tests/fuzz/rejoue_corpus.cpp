// Replays a fuzz entry's corpus: every file of the folders given, in name order, through the same
// entry function libFuzzer calls. A crash, a sanitizer report or an abort fails the test; so does an
// empty corpus, which would replay nothing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Fichiers(const std::filesystem::path& chemin) {
    std::vector<std::filesystem::path> fichiers;
    if (std::filesystem::is_directory(chemin)) {
        for (const auto& entree : std::filesystem::directory_iterator(chemin))
            if (entree.is_regular_file()) fichiers.push_back(entree.path());
        std::sort(fichiers.begin(), fichiers.end());
    } else if (std::filesystem::is_regular_file(chemin)) {
        fichiers.push_back(chemin);
    }
    return fichiers;
}

} // namespace

int main(int argc, char** argv) {
    int rejoues = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& fichier : Fichiers(argv[i])) {
            std::ifstream flux(fichier, std::ios::binary);
            const std::vector<char> octets{std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
            std::printf("%s\n", fichier.filename().c_str());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(octets.data()), octets.size());
            ++rejoues;
        }
    }
    std::printf("%d inputs replayed\n", rejoues);
    return rejoues > 0 ? 0 : 1;
}
