#pragma once
// The real program, a child on the demo station, with its outputs on real audio devices found by the
// names the settings save: pipe 0 on the sound card's pair 0 (column A), pipes 1 to 3 and pre-listen
// on the player control (columns B to D). A cart's song sounds as a tone of the test's own (1 kHz, half
// scale, the song's length), so that what a device received can be read back for its length, level and
// tone. Carts are loaded and played through a receive link; their statuses come back on the status
// link.

#include "main_window/programme_enfant.h"

#include <QMap>
#include <vector>

class ProgrammeAudioTest : public ProgrammeEnfantTest {
protected:
    // `secondes`: the demo's sounds' length.
    void Prepare(int secondes);
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur);
    // Every output of the program on the device of that name: the card pair by its name, the players
    // and pre-listen by their position `position` and the name beside it.
    static void SortiesSur(const QString& nom, int position = 0);
    // The song of cart `cart` ("A1"), rank `rang` of the music, loaded; false when its status did not
    // come.
    bool Charge(const QString& cart, int rang);
    bool Joue(const QString& cart);
    // Waits for a status text sent since `depuis` texts.
    bool AttendStatut(const QString& texte, qsizetype depuis = 0);
    bool AttendLog(const QString& texte);
    // The program wrote `nom` as card pair 0's device name in its settings (waited for).
    bool PaireGardeLeNom(const QString& nom);
    int NombreDansLeLog(const QString& texte) const;
    // The program answers a probe on its receive link.
    bool RepondSonde();
    // The tone the songs of the music sound as, and its length.
    double SecondesSon() const { return secondes_; }
    // A tone's length, level and frequency in what a device received (stereo, 48 kHz), the silence
    // around it left out.
    void EstLeSon(const std::vector<float>& lu, double secondes, int canaux = 2) const;
    // What the program holds of the system, as far as it is the program's own: its descriptors,
    // threads and the mappings of its own files (see MappingsDuProgramme).
    struct Ressources {
        int descripteurs = 0;
        QStringList projections; // the files mapped, one line a mapping, sorted
        int anonymes = 0;
        int fils = 0;
        QStringList noms; // the threads' names, sorted
    };
    Ressources RessourcesDuProgramme() const;
    // The mappings of a /proc/<pid>/maps text that say what the program keeps, for a comparison before
    // and after: `propres`, the program's own folders (its build tree, the station's root), where a
    // file removed under its mapping is the program's doing.
    static void MappingsDuProgramme(const QByteArray& maps, const QStringList& propres, Ressources& r);

    int port = PortLibre();
    PairUdp station{QStringLiteral("127.0.0.2")};

private:
    double secondes_ = 0;
};
