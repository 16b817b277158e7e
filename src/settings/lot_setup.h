#pragma once
// The keys of one save of the main settings file, gathered in the order the save visits the settings
// and written with one rewrite of the file. Each value is read under the save's error handling: a value
// that cannot be read is reported and its key left out (it keeps what the file holds).

#include "foundation/fichiers_ini.h"

#include <QString>
#include <functional>
#include <optional>

class ControleCase;
class ControleCombo;
class ControleOptions;
class ControleTexte;
class Procedure;

class LotSetup {
public:
    explicit LotSetup(Procedure& p) : p_(p) {}

    // The key with the value given; nothing leaves the key out.
    void Valeur(int etape, const QString& section, const QString& cle,
                const std::function<std::optional<QString>()>& valeur);
    // A check box: "0", "1" ("2" greyed).
    void Case(int etape, const QString& section, const QString& cle, const ControleCase& c);
    // A list's index ("-1" for none); a list that was never filled leaves the key out.
    void Index(int etape, const QString& section, const QString& cle, const ControleCombo& c);
    // A text as held.
    void Texte(int etape, const QString& section, const QString& cle, const ControleTexte& c);
    // The first button on; none leaves the key out.
    void Option(int etape, const QString& section, const QString& cle, const ControleOptions& c);
    void Nombre(int etape, const QString& section, const QString& cle, int valeur);

    // A key left out that should have been written.
    void Incomplet() { complet_ = false; }

    const QList<CleIni>& Cles() const { return cles_; }
    // False when a value could not be read or a key had to be left out.
    bool Complet() const { return complet_; }

private:
    Procedure& p_;
    QList<CleIni> cles_;
    bool complet_ = true;
};

// A level in dB as the settings file keeps it: at most seven significant digits, "." before the
// decimals, no trailing zeros ("-3", "0", "18.1").
QString TexteNiveauIni(float niveau);

class FrmSetup;

// The save's steps, in its order: station, pipes and wall; digital outputs; behaviour, log, folders,
// link, refresh and version; the audio devices, levels, formats, record input and pre-listen; on-air
// information; contacts, keys and network devices; Windows; the UDP links and the FTP rows.
void EnregistreMurEtPipes(const FrmSetup& s, LotSetup& lot);
void EnregistreSortiesNumeriques(const FrmSetup& s, LotSetup& lot);
void EnregistreComportementEtLog(const FrmSetup& s, LotSetup& lot);
void EnregistreAudio(const FrmSetup& s, LotSetup& lot);
void EnregistreInfosOnAir(const FrmSetup& s, LotSetup& lot);
void EnregistreContactsEtClavier(const FrmSetup& s, LotSetup& lot);
void EnregistreWindows(const FrmSetup& s, LotSetup& lot);
void EnregistreLiens(const FrmSetup& s, LotSetup& lot);
