#pragma once
// The wall's answer to the cart state machine: each cart's tile shows its state, markers, captions and
// level, as the state machine asks (state_machine/voisins_machine.h). Installed by InstalleMur.

#include "state_machine/voisins_machine.h"

class MurPourMachine : public MurMachine {
public:
    // The look steps of the state machine's GestionEtatCartouche, reported under its name: the texts'
    // colours and drag mode before its status, the rest after. The face is drawn again or hidden
    // through AfficherSpectreSpecifique.
    void AfficheTextesEtatCartouche(int16_t NoCartouche, int16_t Etat) override;
    void AfficheEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) override;
    void MarqueEnregistrementCartouche(int16_t NoCartouche, bool visible) override;
    void MarqueurEnregistreur() override;
    void VideEnregistreur() override;
    QString LabelIdCartouche(int16_t NoCartouche) override;
    void NumeroteCartoucheArmee(int16_t NoCartouche, int numero) override;
    void SouligneLienCartouche(int16_t NoCartouche, bool souligne) override;
    bool LabelStartCartoucheActif(int16_t NoCartouche) override;
    void InfoBullePlay(int16_t NoCartouche, const QString& texte) override;
    void EcritLabelCartoucheLevel(int16_t NoCartouche, const QString& texte) override;
    void LabelStartCartouche_Click(int16_t NoCartouche) override;
    void ImagePlayGris_Click(int16_t NoCartouche) override;
    void AfficheDureeDeJeuCartouche(int16_t NoCartouche) override;
    void AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens) override;
    void GestionBtn(int16_t NoCartouche, int16_t code) override;

protected:
    // The text colour of a song's nature (the wall's own choice by the settings).
    virtual uint32_t CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut);

private:
    void CouleursTextes(int16_t cartouche, int ligne);
    void VideFace(int16_t cartouche);
    void ImagesPlay(int16_t cartouche, int16_t etat);
};

// The wall's one answer, which InstalleMur installs.
MurPourMachine& ObjetMurPourMachine();
