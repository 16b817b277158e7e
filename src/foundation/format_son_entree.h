#pragma once
// The format of the sound files the workstation names for the songs, chosen in its sound-card settings
// file "QB_PCX.ini" (local folder, section [Format_Son]): read once per run, the answers kept.

#include <QString>
#include <array>
#include <cstdint>

struct EtatFormatSon {
    std::array<QString, 4> extensions;
    std::array<bool, 4> extensionsChargees{};
    int32_t frequence = 0;
    bool frequenceChargee = false;
};
inline EtatFormatSon FormatSonCharge;

// The extension with its dot: ".mp3", ".wav", or the card's own ".s44" / ".s48". The song code and the
// last argument are accepted for the callers and not used.
QString FormatSonEntree(int16_t poste, const QString& codeMorceau = {}, int32_t inutilise = 0);

// 44100 or 48000.
int32_t FormatSonEntreeFrequence();
