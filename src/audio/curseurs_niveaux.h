#pragma once
// The level sliders of the settings window set from a level: the code's setting moves the slider
// without the operator's scroll action (which would write the rounded value back into the levels).

class ControleCurseur;

// Rounded to a whole dB, halves to the even neighbour; a value outside the slider's range is refused
// with error 380 as the slider refuses it.
void PlaceCurseur(ControleCurseur& curseur, double niveau);
// The same, a level beyond the slider's range showing the slider at its nearest end.
void PlaceCurseurDansSaPlage(ControleCurseur& curseur, double niveau);
