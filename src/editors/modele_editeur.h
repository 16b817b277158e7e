#pragma once
// The cue editor's model: the ten cue points of the cart it shows (as read and as edited), their x on
// the waveform, the sound's length and the scale, the handles' boxes, the drag and the pre-listen's
// state. One plain object, owned by the editor window; every procedure of the editor works on it. The
// editor has one waveform view, number 0: a view number that comes with an event is checked, and any
// other one is an out-of-range error of the procedure that got it.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Procedure;

// The ten cue points in the editor's form, ms from the start of the sound file.
struct PointsEditeur {
    int32_t StartPos = 0;   // column 42
    int32_t FinFadeIn = 0;  // 42 + 43
    int32_t EndPos = 0;     // 45
    int32_t FinFadeOut = 0; // 45 + 46
    int32_t Intro = 0;      // 44
    int32_t StartNext = 0;  // 47
    int32_t DebutLoop = 0;  // 48
    int32_t FinLoop = 0;    // 49
    int32_t DebutHook = 0;  // 50
    int32_t FinHook = 0;    // 51
    bool operator==(const PointsEditeur&) const = default;
};

// A handle's hit box, pixels of the waveform, edges included.
struct RectanglePoignee {
    int32_t Gauche = 0, Haut = 0, Droite = 0, Bas = 0;
    bool operator==(const RectanglePoignee&) const = default;
};

// The pointer during a press on the waveform: at the last applied drag step and at the press.
struct SuiviSourisEditeur {
    float XDernier = 0, YDernier = 0;
    float XPression = 0, YPression = 0;
};

// A marker line over the waveform (drawn over the picture, never into it).
struct LigneMarqueur {
    int32_t X = 0;
    bool Visible = false;
};

struct ModeleEditeur {
    PointsEditeur PtxCharges; // as read from the cart row or chosen in a saved-values list
    PointsEditeur PtxEdites;  // the working values: drawn, dragged, pre-listened, transferred
    // The intro the editor placed itself, 1000 ms after the start, on a cart whose row held none after
    // its start; nothing when the intro is the cart's own.
    std::optional<int32_t> IntroSupposee;
    PointsEditeur PtxPixels;  // x of each working value
    int32_t LongueurSon = 0;  // ms; 0 until a cart whose sound exists is loaded
    float EchellePixelMs = 0; // pixels per ms; 0 while the sound has no length
    QString FichierSon;       // the sound shown and pre-listened: the cart's file or its ".mp2" copy
    int32_t NbEchantillons = 0;
    std::vector<uint8_t> Energie; // levels 0..NbEchantillons, one per 24 ms frame
    int16_t PoigneeSelectionnee = -1;
    bool GlisserEnCours = false;
    float XDernierClic = 0;
    std::array<RectanglePoignee, 12> RectanglesPoignees{};
    SuiviSourisEditeur SuiviSouris;
    // The pre-listen's output (0 to 3 a pipe, 4 the pre-listen player) and stream; -1 while the
    // current pre-listen took none.
    int16_t NoPipeEcoute = -1;
    int16_t NoStreamEcoute = -1;
    int32_t PositionArretEcoute = 0; // a player's stop position, ms; below 1 none
    int32_t DureeApresFinEcoute = 0; // sound after the end of the range a card stream plays, ms

    // The start-next line is always shown; the others once their value is placed; the play head while
    // its mailbox holds a time.
    LigneMarqueur LineIntro, LineLoopStart, LineLoopEnd, LineHookStart, LineHookEnd;
    LigneMarqueur LineStartNext{0, true};
    LigneMarqueur LineTeteLecture;
};

constexpr int NbPoignees = 12;
// The waveform's size in pixels (12600 x 2160 twips).
constexpr int LargeurFormeOnde = 840;
constexpr int HauteurFormeOnde = 144;

// Throws the out-of-range error for any view but 0.
void VerifieVue(int16_t vue);

// A value rounded to the nearest, halves to the even neighbour, as a 32-bit integer; a result outside
// that range is an overflow error.
int32_t Entier32(double valeur);

// The cue value a handle moves (handles 1 and 3, 5 and 6 are two grips of one point); out of range
// for a number outside 0 to 11.
int32_t& ValeurPoignee(PointsEditeur& points, int poignee);
// The handle's hover text ("Start Next", "Début du Fade Out" ...).
QString TextePoignee(int poignee);
// The handle's centre y on a picture of height h.
int32_t YPoignee(int poignee, float h);

// The cue points of a cart row with the editor's defaults: the intro 1000 ms after the start when it
// is not after it, an end and a start-next of 0 set to the length, a loop or hook whose bounds are
// equal set to the start and end. colonne(n) is the numeric value of the row's column n. Nothing is
// held inside the sound. Each field is one step of the caller's procedure: a cell whose value does not
// fit in 32 bits is reported there and leaves that field as it was in p, the others read.
void PointsDepuisLigne(Procedure& etapes, PointsEditeur& p, const std::function<double(int colonne)>& colonne,
                       int32_t longueur);

// Time and pixels at the model's scale, rounded half to even; 0 while the scale is not above 0.
int32_t Tps2Pos(const ModeleEditeur& m, int16_t vue, int32_t ms);
int32_t Pos2Tps(const ModeleEditeur& m, int16_t vue, int32_t x);
int32_t Delta2Duree(const ModeleEditeur& m, int16_t vue, int32_t distance);
