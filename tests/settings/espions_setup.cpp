/*
 * Records what the settings store asks of its neighbours, as text made of the method's name and
 * its arguments, in one journal shared by the doubles, so that the order of calls can be checked
 * across them. A few doubles also act: the audio one returns results chosen by the test, the
 * network one fills the computer's name and address, and the GPIO one enables contact lists. They
 * are reached through the neighbour registry from Installe until VoisinsEspions is destroyed.
 */
#include "espions_setup.h"

#include "settings/setup.h"

void JournalVoisins::Note(const QString& appel) {
    appels << appel;
    // The flag is read at the instant of the call, so a change marked later does not bring earlier
    // calls into the second list.
    if (Setup().SetupModifie) appelsSetupModifie << appel;
}

int AudioEspion::RechercheStreamLibre(int pipe, bool fluxWeb) {
    journal.Note(QStringLiteral("RechercheStreamLibre(%1,%2)").arg(pipe).arg(fluxWeb));
    return streamFluxWeb;
}

int AudioEspion::StreamVolumeSet(int pipe, int stream, float volume, int constante) {
    journal.Note(
        QStringLiteral("StreamVolumeSet(%1,%2,%3,%4)").arg(pipe).arg(stream).arg(volume).arg(constante));
    return resultatVolume;
}

void AudioEspion::AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                         const QString& appelant, bool) {
    // The last two texts go in with one arg call, which fills both places in a single pass: a
    // percent sign inside the first cannot be taken for a place marker.
    journal.Note(QStringLiteral("AfficherErreurRURidaza(%1,%2,%3,%4,%5)")
                     .arg(code)
                     .arg(pipe)
                     .arg(stream)
                     .arg(operation, appelant));
}

void AudioEspion::ComboNatureTranche_Click(int pipe) {
    journal.Note(QStringLiteral("ComboNatureTranche_Click(%1)").arg(pipe));
}

void AudioEspion::ComboFluxWeb_Click(int element) {
    journal.Note(QStringLiteral("ComboFluxWeb_Click(%1)").arg(element));
}

void GPIOEspion::CommandGPIOAxia_Click(int index) {
    journal.Note(QStringLiteral("CommandGPIOAxia_Click(%1)").arg(index));
}

void GPIOEspion::CommandGPIOWheatstone_Click(int index) {
    journal.Note(QStringLiteral("CommandGPIOWheatstone_Click(%1)").arg(index));
}

void GPIOEspion::CommandRAMICartII_Click(int index) {
    journal.Note(QStringLiteral("CommandRAMICartII_Click(%1)").arg(index));
}

// The family each mode uses: the card for the card, keyboard and mouse modes, none for the console.
void GPIOEspion::ComboModeStart_Click() {
    const int mode = Setup().ComboModeStart.ListIndex();
    journal.Note(QStringLiteral("ComboModeStart_Click(%1)").arg(mode));
    FrmSetup& s = Setup();
    // Mode 3 gives family 1: lists 12 to 23 are enabled, the other 24 disabled, and
    // OptionModeContact_Click(2) follows. Mode 4 gives -1, which matches no list, so the 36 are
    // disabled and no contact step follows.
    const int famille = mode <= 2 ? 0 : mode == 3 ? 1 : mode == 5 ? 2 : -1;
    for (int k = 0; k < 36; ++k)
        s.ComboPeriphGPIO[k].DefinitActive(k / 12 == famille);
    if (famille >= 0) OptionModeContact_Click(2 * famille);
}

void GPIOEspion::OptionModeContact_Click(int index) {
    journal.Note(QStringLiteral("OptionModeContact_Click(%1)").arg(index));
    FrmSetup& s = Setup();
    const int famille = index / 2;
    // The index only selects the family; the choice itself is read from the control. With option 3
    // chosen, family 1 is not continuous, so lists 12, 15, 18 and 21 are disabled and the rest of
    // 12 to 23 enabled.
    const bool continu = s.OptionModeContact.Choisi() == 2 * famille;
    for (int k = 12 * famille; k < 12 * famille + 12; ++k)
        s.ComboPeriphGPIO[k].DefinitActive((k % 3 == 0) == continu);
}

void ReseauEspion::InitUDP() {
    journal.Note("InitUDP");
    Setup().TexteComputerNameAdresse[0].DefinitTexte(nom);
    Setup().TexteComputerNameAdresse[1].DefinitTexte(adresse);
}

void ReseauEspion::AfficheModeFonctionnement(int onglet) {
    journal.Note(QStringLiteral("AfficheModeFonctionnement(%1)").arg(onglet));
}

void ReseauEspion::CheckReseau_Click(int index) {
    journal.Note(QStringLiteral("CheckReseau_Click(%1)").arg(index));
}

ListesEspion::ListesEspion(JournalVoisins& j) : journal(j) {
    // The callbacks hold this object's address, so it must stay where it was built.
    banques.SurClick = [this] {
        journal.Note(QStringLiteral("ComboBanque_Click(%1)").arg(banques.ListIndex()));
    };
    fluxWeb.SurClick = [this] {
        journal.Note(QStringLiteral("ComboFluxWeb_Click(%1)").arg(fluxWeb.ListIndex()));
    };
}

void BureauEspion::AfficherBarreDeTache(bool afficher) {
    journal.Note(QStringLiteral("AfficherBarreDeTache(%1)").arg(afficher));
}

void BureauEspion::AfficheMoniteur(bool afficher) {
    journal.Note(QStringLiteral("AfficheMoniteur(%1)").arg(afficher));
}

std::optional<int32_t> CouleurEspion::ChoisitCouleur(QWidget*, int32_t couleur) {
    journal.Note(QStringLiteral("ChoisitCouleur(%1)").arg(couleur));
    return reponse;
}

void VoisinsEspions::Installe() {
    InstalleVoisin<AudioSetup>(&audio);
    InstalleVoisin<LiensGPIO>(&gpio);
    InstalleVoisin<LiensReseau>(&reseau);
    InstalleVoisin<ListesFenetrePrincipale>(&listes);
    InstalleVoisin<Bureau>(&bureau);
    InstalleVoisin<SelecteurCouleur>(&couleur);
    // One object serves two interfaces, so it is registered once for each.
    InstalleVoisin<EnregistreurSetup>(&pages);
    InstalleVoisin<ConversionSetup>(&pages);
}

VoisinsEspions::~VoisinsEspions() {
    // The destructor's body runs before the members are destroyed, so the registry lets go of the
    // doubles while they still exist.
    InstalleVoisin<AudioSetup>(nullptr);
    InstalleVoisin<LiensGPIO>(nullptr);
    InstalleVoisin<LiensReseau>(nullptr);
    InstalleVoisin<ListesFenetrePrincipale>(nullptr);
    InstalleVoisin<Bureau>(nullptr);
    InstalleVoisin<SelecteurCouleur>(nullptr);
    InstalleVoisin<EnregistreurSetup>(nullptr);
    InstalleVoisin<ConversionSetup>(nullptr);
}
