#pragma once
// The demo station's sounds, shaped as a station's items sound, and the cue points that go with them:
// a song has a soft intro, a louder body and an ending that fades out; a jingle or a liner an attack
// and a tail; a news bed a fade-in, a steady body made of whole bars (so that it loops cleanly) and a
// tail. The tones and their envelopes are made by FFmpeg's generators; the cue points are worked out
// from the same shape, so they sit where the sound says.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace StationDemo {

// How many different sounds a nature has: song i of a nature plays sound (i - 1) modulo that count.
int VariantesNature(int nature);
// The length of sound v of a nature, in ms: its own length, or every sound that long when the
// caller asks for a fixed length (seconds > 0, what tests ask for to stay short).
int32_t DureeSonMs(int nature, int variante, double secondes);

// Where a sound's parts begin and end, in ms from its start.
struct FormeSon {
    int nature = 0;
    int variante = 0;
    int32_t duree = 0;
    int32_t fadeIn = 0;      // the sound rises from silence over this length
    int32_t intro = 0;       // the intro ends: the body starts
    int32_t finCorps = 0;    // the body ends: the sound fades from here to its end
    int32_t startNext = 0;   // the next item may start here, within the fade
    int32_t debutBoucle = 0; // a news bed's loop (whole bars), 0 long for other natures
    int32_t longueurBoucle = 0;
    int32_t debutHook = 0; // a song's most recognisable stretch, in its body
    int32_t longueurHook = 0;
};
FormeSon Forme(int nature, int variante, int32_t duree);
// The fade-out cue's length: from the body's end to a little before the sound's end.
int32_t LongueurFadeOut(const FormeSon& f);

// A sound to make: its shape, and the card file (".s48") it ends in.
struct SonAFaire {
    FormeSon forme;
    QByteArray carte; // filled by FabriqueSons
};
// An outside sound made as it is (a tone of that length and pitch, in the file's own format).
struct ExterieurAFaire {
    int frequence = 0;
    double secondes = 0;
    QString extension;  // "wav" or "mp3"
    QByteArray contenu; // filled by FabriqueSons
};

// Makes the sounds with FFmpeg (a few runs side by side, long sounds each in their own) and encodes the
// card files. False with the reasons in erreurs when a run or an encoding failed.
bool FabriqueSons(std::vector<SonAFaire>& sons, std::vector<ExterieurAFaire>& exterieurs,
                  QStringList& erreurs);

} // namespace StationDemo
