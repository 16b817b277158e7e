/*
 * Bodies that answer a call without doing the work it asks for. Each passes its own qualified name
 * to NonRepondu, ignores its arguments, and returns a fixed neutral value where a result is due.
 * No state is kept between calls, so their order does not matter. A name passed as text does not
 * follow a rename and must be changed with the method.
 */
#include "audio/voisins_audio.h"

// The count is 32 rather than 0, so a caller that loops over the rows still goes through them, and
// gets an empty text from Cellule for each.
int CartouchesAudio::NbLignes() {
    NonRepondu("CartouchesAudio::NbLignes");
    return 32;
}
QString CartouchesAudio::Cellule(int, int) {
    NonRepondu("CartouchesAudio::Cellule");
    return {};
}
// Nothing is stored: a cell written here still reads back empty through Cellule.
void CartouchesAudio::EcritCellule(int, int, const QString&) {
    NonRepondu("CartouchesAudio::EcritCellule");
}
QString CartouchesAudio::LabelCartoucheCode(int) {
    NonRepondu("CartouchesAudio::LabelCartoucheCode");
    return {};
}
QString CartouchesAudio::LabelRecordCode() {
    NonRepondu("CartouchesAudio::LabelRecordCode");
    return {};
}
// The reference argument is not written, so the caller keeps the value it had set and must
// initialise it before the call.
QString CartouchesAudio::SelectionFichierSon(int16_t, bool, bool&) {
    NonRepondu("CartouchesAudio::SelectionFichierSon");
    return {};
}

void MachineAudio::TriggerRemove(int16_t, int16_t, int16_t, bool, const QString&) {
    NonRepondu("MachineAudio::TriggerRemove");
}
void MachineAudio::PlayNext(int16_t, int16_t, const QString&) {
    NonRepondu("MachineAudio::PlayNext");
}
void MachineAudio::CartoucheONAIR_Off(int16_t, int16_t, int16_t, int32_t, bool, const QString&) {
    NonRepondu("MachineAudio::CartoucheONAIR_Off");
}
void MachineAudio::CartoucheONAIR_OnTrigger(int16_t, int16_t, int16_t) {
    NonRepondu("MachineAudio::CartoucheONAIR_OnTrigger");
}
void MachineAudio::CheckStreamStatus(int16_t, int16_t, int16_t, const QString&) {
    NonRepondu("MachineAudio::CheckStreamStatus");
}
void MachineAudio::GestionEtatCartouche(int16_t, int16_t, bool) {
    NonRepondu("MachineAudio::GestionEtatCartouche");
}
void MachineAudio::StopperPlayers(int16_t, int16_t, const QString&) {
    NonRepondu("MachineAudio::StopperPlayers");
}
void MachineAudio::GestionFinContactContinu(int16_t, int16_t, int16_t, const QString&) {
    NonRepondu("MachineAudio::GestionFinContactContinu");
}
void MachineAudio::Amp3dj1_SoundStopped(int16_t, int16_t) {
    NonRepondu("MachineAudio::Amp3dj1_SoundStopped");
}
void MachineAudio::Amp3dj1_TriggerReached(int16_t, int16_t, int16_t) {
    NonRepondu("MachineAudio::Amp3dj1_TriggerReached");
}
void MachineAudio::Amp3dj1_RangeLoopDone(int16_t, int16_t, int32_t) {
    NonRepondu("MachineAudio::Amp3dj1_RangeLoopDone");
}
void MachineAudio::CartoucheDesarmer(int16_t) {
    NonRepondu("MachineAudio::CartoucheDesarmer");
}
// Like CartoucheDesarmer, this changes no cart state, so arming and then disarming leaves
// everything as it was.
void MachineAudio::CartoucheArmer(int16_t) {
    NonRepondu("MachineAudio::CartoucheArmer");
}

void MurAudio::AfficheDureeDeJeuCartouche(int16_t) {
    NonRepondu("MurAudio::AfficheDureeDeJeuCartouche");
}

void FenetreAudio::ComboBanque_Click() {
    NonRepondu("FenetreAudio::ComboBanque_Click");
}
// The answer is false whatever the window shows.
bool FenetreAudio::OngletDataOuvert() {
    NonRepondu("FenetreAudio::OngletDataOuvert");
    return false;
}

void GPIOAudio::FermeRelaisP8R8(int32_t) {
    NonRepondu("GPIOAudio::FermeRelaisP8R8");
}

void EditeurAudio::LabelTeteLecture(const QString&) {
    NonRepondu("EditeurAudio::LabelTeteLecture");
}
void EditeurAudio::RAZTeteDeLectureStartForm(int16_t, int16_t, int16_t) {
    NonRepondu("EditeurAudio::RAZTeteDeLectureStartForm");
}

// Nothing is set up here, so the caller finds the player tables as they were before the call.
void ServicesAudio::InitDirectXOut(int16_t, bool) {
    NonRepondu("ServicesAudio::InitDirectXOut");
}
void ServicesAudio::InitGeneralDirectX(bool) {
    NonRepondu("ServicesAudio::InitGeneralDirectX");
}
void ServicesAudio::InitDirectXPreEcoute(bool) {
    NonRepondu("ServicesAudio::InitDirectXPreEcoute");
}
// Returns 0 without applying the level, so the result does not prove that the volume changed.
int32_t ServicesAudio::StreamVolumeSet(int16_t, int16_t, float) {
    NonRepondu("ServicesAudio::StreamVolumeSet");
    return 0;
}
// The code and texts are dropped; only the method's name reaches NonRepondu.
void ServicesAudio::AfficherErreurRURidaza(int32_t, int16_t, int16_t, const QString&, const QString&, bool) {
    NonRepondu("ServicesAudio::AfficherErreurRURidaza");
}
void ServicesAudio::NiveauEntreeRecorder(int16_t, int16_t) {
    NonRepondu("ServicesAudio::NiveauEntreeRecorder");
}
