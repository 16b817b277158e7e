#include "catalogue/annonces_btr.h"

#include "catalogue/etat_btr.h"

#include <algorithm>

namespace {

bool RecordManagerDuProgramme() {
    using Appel = int16_t (*)(int16_t, char*, char*, int32_t&, char*, int, int16_t);
    const Appel* appel = RecordManagerBTr().target<Appel>();
    return appel && *appel == &BTRCALL;
}

// The station's block of a file this program opened, when the program's own record manager answers.
char* BlocStation(int16_t base, int16_t fichier, int32_t& station) {
    station = std::max(station, 1); // as the call entry takes a station below 1
    if (!RecordManagerDuProgramme() || !FichierOuvertBTr(base, fichier, station)) return nullptr;
    QByteArray& bloc =
        BlocsPosition[static_cast<size_t>(base)][static_cast<size_t>(fichier)][static_cast<size_t>(station)];
    return bloc.size() == TailleBlocPosition ? bloc.data() : nullptr;
}

} // namespace

// A hint that failed costs nothing more: each read then asks for itself, and reports its own failure.
void AnnonceEgalesBTr(int16_t base, int16_t fichier, int32_t station, int16_t noCle,
                      const std::vector<std::string>& cles) {
    if (char* bloc = cles.empty() ? nullptr : BlocStation(base, fichier, station))
        AnnonceEgalesRM(bloc, noCle, cles);
}

void AnnonceDepuisBTr(int16_t base, int16_t fichier, int32_t station, int16_t noCle, const std::string& cle,
                      int32_t lignes) {
    if (char* bloc = BlocStation(base, fichier, station)) AnnonceDepuisRM(bloc, noCle, cle, lignes);
}

void AnnonceJusquaBTr(QByteArray* bloc, int16_t noCle, const QByteArray& borne) {
    if (bloc && bloc->size() == TailleBlocPosition && RecordManagerDuProgramme())
        AnnonceJusquaRM(bloc->data(), noCle, borne.toStdString());
}

void AnnonceDebutBTr(QByteArray* bloc, int16_t noCle, const QByteArray& debut) {
    if (bloc && bloc->size() == TailleBlocPosition && RecordManagerDuProgramme())
        AnnonceDebutRM(bloc->data(), noCle, debut.toStdString());
}

std::vector<std::string> LuesDAvanceBTr(QByteArray* bloc, size_t debut, size_t longueur) {
    std::vector<std::string> images;
    if (bloc && bloc->size() == TailleBlocPosition && RecordManagerDuProgramme())
        LuesDAvanceRM(bloc->data(), images, debut, longueur);
    return images;
}
