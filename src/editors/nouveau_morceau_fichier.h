#pragma once
// The recorder panel's "ZQ3" label: a sound file chosen (by default the recording just made), then the
// song editor opened to create a song with it (Yes) or to put it in place of an existing song's sound
// (No).

#include <QString>
#include <cstdint>

// The file chosen the last time the question was reached; the dialog's start when the panel offers none.
inline QString DernierFichierChoisi;

// The file dialog's filter: the eight sound kinds, then every file.
QString FiltreFichiersSon();

void LabelRecord2ZQ3_Click(int16_t Index);
