#include "catalogue/annonces_btr.h"

#include "catalogue/etat_btr.h"

#include <algorithm>

namespace {

bool RecordManagerDuProgramme() {
    using Appel = int16_t (*)(int16_t, char*, char*, int32_t&, char*, int, int16_t);
    const Appel* appel = RecordManagerBTr().target<Appel>();
    return appel && *appel == &BTRCALL;
}

} // namespace

void AnnonceEgalesBTr(int16_t base, int16_t fichier, int32_t station, int16_t noCle,
                      const std::vector<std::string>& cles) {
    station = std::max(station, 1); // as the call entry takes a station below 1
    if (cles.empty() || !RecordManagerDuProgramme() || !FichierOuvertBTr(base, fichier, station)) return;
    QByteArray& bloc =
        BlocsPosition[static_cast<size_t>(base)][static_cast<size_t>(fichier)][static_cast<size_t>(station)];
    if (bloc.size() != TailleBlocPosition) return;
    // A hint that failed costs nothing more: each read then asks for itself, and reports its own failure.
    AnnonceEgalesRM(bloc.data(), noCle, cles);
}

std::vector<std::string> LuesDAvanceBTr(QByteArray* bloc) {
    std::vector<std::string> images;
    if (bloc && bloc->size() == TailleBlocPosition && RecordManagerDuProgramme())
        LuesDAvanceRM(bloc->data(), images);
    return images;
}
