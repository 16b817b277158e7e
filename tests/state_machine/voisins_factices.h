#pragma once
// A recording double of everything the state machine asks above it (state_machine/voisins_machine.h):
// the messages, outputs, history calls and button actions land in `appels` as "Name(args)"; the
// console's lamps, the level mailbox, the Edit label and the recorder's song are what the test sets.

#include "state_machine/voisins_machine.h"

#include <QSet>
#include <QStringList>
#include <functional>

class VoisinsFactices : public MurMachine,
                        public GPIOMachine,
                        public ReseauMachine,
                        public ConducteurMachine,
                        public EnregistreurMachine {
public:
    explicit VoisinsFactices(QStringList& appels) : appels_(appels) {}

    // Installs this double for the gpio, network, running-order and recorder neighbours, and the
    // wall's side through InstalleMurDesTests; Desinstalle puts the defaults back.
    void Installe();
    static void Desinstalle();

    // ---- What the test sets ----------------------------------------------------------------------------
    std::function<void(int16_t cartouche, const QString& texte)> surNiveau; // EcritLabelCartoucheLevel
    std::function<void(int16_t cartouche)> surEdit;                         // LabelStartCartouche_Click
    QSet<int16_t> editionActive;                                            // LabelStartCartoucheActif
    bool consoleConnectee = false;
    std::function<bool(int16_t colonne, int16_t ligne)> lampeAllumee;
    std::function<void(int16_t colonne, int16_t ligne)> basculeLampe;
    std::function<void(int16_t pipe)> surOublieContact;
    std::function<bool()> conducteurAffiche = [] { return true; };
    std::function<QString()> codeEnregistreur;
    std::function<void(int16_t cartouche, bool avecSpectre)> surSpectre; // AfficherSpectreSpecifique
    std::function<void(int16_t cartouche, int16_t code)> surGestionBtn;
    // The real wall's colour of a song's nature, in the main window's tests that show its tiles.
    std::function<uint32_t(const QString& code, uint32_t defaut)> couleurNature;
    std::function<void(const QString& id, int16_t etat)> surStatut; // SendUDPStatus, after it is noted

    // ---- The wall
    // -------------------------------------------------------------------------------------------
    void AfficheTextesEtatCartouche(int16_t, int16_t) override {}
    void AfficheEtatCartouche(int16_t, int16_t, bool) override {}
    void MarqueEnregistrementCartouche(int16_t, bool) override {}
    void MarqueurEnregistreur() override {}
    void VideEnregistreur() override {}
    // The wall's own ids: column letter and line, "A1" to "D8".
    QString LabelIdCartouche(int16_t c) override;
    void NumeroteCartoucheArmee(int16_t, int) override {}
    void SouligneLienCartouche(int16_t, bool) override {}
    bool LabelStartCartoucheActif(int16_t c) override { return editionActive.contains(c); }
    void InfoBullePlay(int16_t, const QString&) override {}
    void EcritLabelCartoucheLevel(int16_t c, const QString& texte) override;
    void LabelStartCartouche_Click(int16_t c) override;
    // Noted, then the start command, as the wall's handler runs it.
    void ImagePlayGris_Click(int16_t c) override;
    void AfficheDureeDeJeuCartouche(int16_t) override {}
    void AfficherSpectreSpecifique(int16_t c, bool avecSpectre) override {
        if (surSpectre) surSpectre(c, avecSpectre);
    }
    void GestionBtn(int16_t c, int16_t code) override;

    // ---- GPIO and console
    // -----------------------------------------------------------------------------------
    void LeveSortieP8R8(int16_t k) override;
    void LeveSortieAxia(int16_t k) override;
    void LeveSortieWheatstone(int16_t k) override;
    void GestionFinContactContinu(int16_t p, int16_t s, int16_t lig, const QString& sub) override;
    void OublieCartoucheContactPipe(int16_t p) override;
    bool ConsoleRAMIConnectee() override { return consoleConnectee; }
    bool LampeRAMIAllumee(int16_t c, int16_t l) override { return lampeAllumee && lampeAllumee(c, l); }
    void BasculeLampeRAMI(int16_t c, int16_t l) override;

    // ---- Network
    // ---------------------------------------------------------------------------------------------
    void SendUDPONAIR(bool on) override;
    void SendUDPInfosOnAir(int16_t c, int16_t station, const QString& id, const QString& timing,
                           bool archiver) override;
    void SendUDPStatus(const QString& id, int16_t etat) override;
    void GestionMaitreEsclave(int16_t c, const QString& action, int16_t banque) override;

    // ---- Running order, recorder -------------------------------------------------------------------------
    bool ConducteurAffiche() override { return conducteurAffiche && conducteurAffiche(); }
    void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque) override;
    void ReconciliationHistorisation(const DiffusionCartouche& d) override;
    // What the last take-off handed over for the broadcast history.
    DiffusionCartouche diffusion;
    QString CodeMorceauEnregistreur() override { return codeEnregistreur ? codeEnregistreur() : QString(); }

private:
    QStringList& appels_;
};

// The wall and main window as a test program sees them, chosen by the test program at link time: the
// state machine's tests answer with the double itself; the main window's tests (which look at the
// tiles) put the real wall's tiles behind it, its calls still noted by the double.
void InstalleMurDesTests(VoisinsFactices& voisins);
