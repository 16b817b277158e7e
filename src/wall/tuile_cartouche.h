#pragma once
// The cart wall's tiles kept as plain values: 32 groups of controls, one per cart index, and the
// recorder panel's labels. The state machine, the cart loading and the wall's own procedures write
// these; the wall's window paints them. Nothing here is ever created or destroyed at run time: tiles
// are only placed, sized, shown and hidden.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// One control of a tile: the properties the program reads or writes on it. Geometry is in twips
// relative to the tile frame (the frame's own is relative to the window); colours are 0x00BBGGRR.
struct ControleTuile {
    QString Caption;
    QString ToolTipText;
    uint32_t ForeColor = 0;
    uint32_t BackColor = 0;
    uint32_t BorderColor = 0;
    bool Visible = true;
    bool Enabled = true;
    float Left = 0, Top = 0, Width = 0, Height = 0;
    // A line's two ends (end 1 at X1, Y1), in the units of the picture that holds it.
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QString FontName;
    float FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    int16_t Alignment = 0; // 0 left, 1 right, 2 centre
    bool AutoSize = false;
    int16_t MousePointer = 0; // 0 default, 99 the hand
    int16_t DragMode = 0;     // 0 manual, 1 automatic
    int16_t OLEDropMode = 0;  // 0 none, 1 manual
    int16_t Picture = 0;      // index in the image list the control draws from, 0 none
    QString Tag;
    // A picture's persistent image (pixels; null until first drawn) and whether it is kept: what code
    // draws into a picture survives the window's repaints only while AutoRedraw is on.
    QImage Image;
    bool AutoRedraw = false;

    ControleTuile() = default;
    ControleTuile(float left, float top, float width, float height, const QString& caption = {})
        : Caption(caption), Left(left), Top(top), Width(width), Height(height) {}
};

// The controls of one cart tile, named after the window's control arrays.
struct TuileCartouche {
    ControleTuile PictureCartouche; // the tile frame
    ControleTuile ImageCartouche;   // the background picture, by cart state
    ControleTuile LabelCartoucheArtiste;
    ControleTuile LabelCartoucheTitre;
    ControleTuile LabelCartoucheChrono;
    ControleTuile LabelIdCartouche;
    ControleTuile LabelStartCartouche; // "Edit"
    ControleTuile LabelEjectCartouche;
    ControleTuile LabelAutoArmerCartouche;
    ControleTuile LabelIntroCartouche;
    ControleTuile LabelLoopCartouche;
    ControleTuile LabelHookCartouche;
    ControleTuile LabelSoloCartouche;
    ControleTuile LabelLinkCartouche;
    ControleTuile ImagePlayGris;
    ControleTuile ImagePlayJaune;
    ControleTuile LabelNoCartoucheArmee;
    ControleTuile ShapeProgressBarre;
    ControleTuile PictureBMPCartouche;      // the waveform
    ControleTuile PictureBMPCartoucheIntro; // the intro view of the waveform
    ControleTuile LineStartPosBMP;
    ControleTuile LineIntroBMP;
    ControleTuile LineEndPosBMP;
    ControleTuile LineStartNextBMP;
    ControleTuile PictureLevelFond; // level fader track
    ControleTuile PictureLevelBtn;  // level fader knob
    ControleTuile ShapeRecordCartouche;
    ControleTuile LabelCartoucheLevel; // hidden: the cart's level in dB, "." decimal separator

    TuileCartouche();
};

// The recorder panel's song labels and its marker (some cart holds the song being recorded).
struct PanneauEnregistreurTuile {
    ControleTuile LabelRecordArtiste;
    ControleTuile LabelRecordTitre;
    ControleTuile LabelRecordChrono;
    ControleTuile ShapeRecordCartoucheIn;
    // Hidden: the recorder's song code, the song's own sound file, the file the recorder control
    // records into, and the maximum duration (empty: no limit).
    ControleTuile LabelRecordCode;
    ControleTuile LabelRecordFichierSon;
    ControleTuile LabelRecordFichierSonDirectX;
    ControleTuile LabelRecordMaxDuration;

    PanneauEnregistreurTuile();
};

inline constexpr int NbTuiles = 32;

// The 32 tiles, by cart index 0 to 31, and the recorder panel (one element, the panel's number 0).
std::array<TuileCartouche, NbTuiles>& Tuiles();
TuileCartouche& Tuile(int indexCartouche);
PanneauEnregistreurTuile& PanneauEnregistreur();

// Back to the window's design values: used at start-up and by tests.
void ReinitialiseTuiles();

// Told after code changed a tile, so that the window showing it repaints (cart index, -1 the recorder
// panel). Writers that change many properties call it once at the end.
inline std::function<void(int indexCartouche)> TuileModifiee;
void SignaleTuileModifiee(int indexCartouche);
