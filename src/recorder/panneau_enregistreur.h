#pragma once
// The recorder panel and its song: the panel set up for its back-end, a dragged song placed in it
// (refused while a recording is under way), the song's code as a mailbox whose change loads the song
// or empties the panel, the eject, the card's two-bar level meter, and the record button's refusals.
//
// The recorder's busy state is the record pipe's (PCXPipeIn(0)): RecordPret from the start of a
// recording to the end of its stop processing, RecordEnCours until a stop succeeded, RecordDemarre
// once the recording really runs.

#include <QString>
#include <cstdint>

// Sets the panel up for the recorder's back-end and sets RecorderVisible.
void InitGeneralRecorder();

// True when no recording is under way; with afficherMessage a refusal is shown to the operator.
bool PlacerMorceauRecorderPossible(bool afficherMessage);

// A song dragged from a song list (its code in DragDropCodeMorceau) dropped on the title or the artist
// line. The dragged code is cleared either way.
void LabelRecordTitre_OLEDragDrop();
void LabelRecordArtiste_OLEDragDrop();

// The song code's mailbox: writing a different text runs the change at once ("*" is a placeholder the
// change ignores; an empty text empties the panel).
void EcritLabelRecordCode(const QString& texte);

// Empties the recorder, unless a recording is under way.
void LabelRecordEject_Click();

// The card's meter: the two covers' heights (twips) for the levels in dB; genre 0 analog, 1 digital.
void AfficherVuMetre(int16_t recorder, int16_t genre, int32_t gauche, int32_t droite);
// The height of one cover for a level in dB (the bar is 1395 twips, -60 dB to +18 dB).
int32_t HauteurCouvercleVuMetre(double niveau);

// The record button: refused when a cart holding the recorder song is armed or on air, else code 11.
void ImageRecordGris_Click();
// A recording started without the operator: the record button with its refusals, then for the card
// the lit pause image, which releases the armed recording.
void StartRecordAuto(int16_t recorder);

// Ties the recorder control's three events to their handlers (once the control exists).
void BrancheEvenementsRecorder();
