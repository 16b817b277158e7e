#pragma once
// Test doubles of the settings store's neighbours: each records its calls in one journal, in order,
// with the store's changed flag at that moment, so that a test sees what the load started and when.

#include "foundation/controles.h"
#include "settings/voisins_setup.h"

#include <QMap>
#include <QStringList>

struct JournalVoisins {
    QStringList appels;
    // Calls made while the settings were marked as changed.
    QStringList appelsSetupModifie;
    void Note(const QString& appel);
};

class AudioEspion : public AudioSetup {
public:
    explicit AudioEspion(JournalVoisins& j) : journal(j) {}
    bool ZEDOvudaEnregistre() const override { return enregistre; }
    int PCXNbSorties() const override { return nbSorties; }
    int TypeSortiePipe(int pipe) const override { return typesSortie.value(pipe, 0); }
    int RechercheStreamLibre(int pipe, bool fluxWeb) override;
    int StreamVolumeSet(int pipe, int stream, float volume, int constante) override;
    void AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                const QString& appelant, bool versIncidents) override;
    void InitGeneralZEDOvuda() override { journal.Note("InitGeneralZEDOvuda"); }
    void InitSortiesDirectX() override { journal.Note("InitSortiesDirectX"); }
    void ComboNatureTranche_Click(int pipe) override;
    void ComboNatureIn_Click() override { journal.Note("ComboNatureIn_Click"); }
    void ComboFluxWeb_Click(int element) override;
    std::optional<int16_t> DeviceDirectXPlayer(int pipe) const override {
        return Cherche(devicesDirectX, pipe);
    }
    std::optional<int16_t> DevicePCXPlayer(int pipe) const override { return Cherche(devicesPCX, pipe); }
    std::optional<NiveauxSetup> Niveaux(int pipe) const override { return Cherche(niveaux, pipe); }
    void DefinitNiveaux(int pipe, NiveauxSetup n) override { niveaux[pipe] = n; }

    template <class V> static std::optional<V> Cherche(const QMap<int, V>& table, int pipe) {
        if (!table.contains(pipe)) return std::nullopt;
        return table.value(pipe);
    }

    JournalVoisins& journal;
    // What the audio set-up holds: devices per pipe, levels per pipe (-1 the record input).
    QMap<int, int16_t> devicesDirectX;
    QMap<int, int16_t> devicesPCX;
    QMap<int, NiveauxSetup> niveaux;
    bool enregistre = false;
    int nbSorties = 0;
    QMap<int, int> typesSortie;
    int streamFluxWeb = 2;
    int resultatVolume = 0;
};

class GPIOEspion : public LiensGPIO {
public:
    explicit GPIOEspion(JournalVoisins& j) : journal(j) {}
    void CommandGPIOAxia_Click(int index) override;
    void CommandGPIOWheatstone_Click(int index) override;
    void CommandRAMICartII_Click(int index) override;
    void CheckGPIOAxia_Click() override { journal.Note("CheckGPIOAxia_Click"); }
    void CheckGPIOWheatstone_Click() override { journal.Note("CheckGPIOWheatstone_Click"); }
    void CheckRAMICART_Click() override { journal.Note("CheckRAMICART_Click"); }
    void CheckP8R8Presente_Click() override { journal.Note("CheckP8R8Presente_Click"); }
    // Enables the contact controls as the GPIO links do, so that the tables can be checked.
    void ComboModeStart_Click() override;
    void OptionModeContact_Click(int index) override;
    void LibereContactsPipes() override { journal.Note("LibereContactsPipes"); }
    void OuvreCarteES() override { journal.Note("OuvreCarteES"); }

    JournalVoisins& journal;
};

class ReseauEspion : public LiensReseau {
public:
    explicit ReseauEspion(JournalVoisins& j) : journal(j) {}
    void InitUDP() override;
    void CheckReseau_Click(int index) override;
    void AfficheModeFonctionnement(int onglet) override;

    JournalVoisins& journal;
    QString nom = QStringLiteral("STUDIO2");
    QString adresse = QStringLiteral("192.168.10.21");
};

class ListesEspion : public ListesFenetrePrincipale {
public:
    explicit ListesEspion(JournalVoisins& j);
    ControleCombo& ComboBanque() override { return banques; }
    ControleCombo& ComboFluxWeb() override { return fluxWeb; }

    JournalVoisins& journal;
    ControleCombo banques;
    ControleCombo fluxWeb;
};

class BureauEspion : public Bureau {
public:
    explicit BureauEspion(JournalVoisins& j) : journal(j) {}
    void AfficherBarreDeTache(bool afficher) override;
    void AfficheMoniteur(bool afficher) override;

    JournalVoisins& journal;
};

class CouleurEspion : public SelecteurCouleur {
public:
    explicit CouleurEspion(JournalVoisins& j) : journal(j) {}
    std::optional<int32_t> ChoisitCouleur(QWidget* proprietaire, int32_t couleur) override;

    JournalVoisins& journal;
    std::optional<int32_t> reponse; // nothing: the operator gives up
};

class PagesEspion : public EnregistreurSetup, public ConversionSetup {
public:
    explicit PagesEspion(JournalVoisins& j) : journal(j) {}
    void InitSettingsRecorder() override { journal.Note("InitSettingsRecorder"); }
    void InitSettingsConvert() override { journal.Note("InitSettingsConvert"); }
    void InitRegister() override { journal.Note("InitRegister"); }
    bool SaveSettingsConvert() override {
        journal.Note("SaveSettingsConvert");
        return reussite;
    }
    bool SaveSettingsRecorder() override {
        journal.Note("SaveSettingsRecorder");
        return reussite;
    }
    bool reussite = true;

    JournalVoisins& journal;
};

// All the doubles, installed for the test's length.
// The spies in place of the store's neighbours from Installe (after the test's reset, which puts every
// neighbour back to its defaults) until their end.
class VoisinsEspions {
public:
    VoisinsEspions() = default;
    ~VoisinsEspions();
    VoisinsEspions(const VoisinsEspions&) = delete;
    VoisinsEspions& operator=(const VoisinsEspions&) = delete;
    void Installe();

    JournalVoisins journal;
    AudioEspion audio{journal};
    GPIOEspion gpio{journal};
    ReseauEspion reseau{journal};
    ListesEspion listes{journal};
    BureauEspion bureau{journal};
    CouleurEspion couleur{journal};
    PagesEspion pages{journal};
};
