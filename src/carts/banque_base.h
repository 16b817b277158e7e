#pragma once
// A bank's contents kept in the workstation's secondary-key file (FRAD029): one entry per loaded cart
// position of the bank on the wall, holding the song code and a 42-character string of the cart's
// options, level and running-order key. An outside sound's file, title and artist go to the
// "_Sons_Exterieurs" settings file, in the station's section under the position's key.

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Station key of the workstation: "MURA" + the letter 65 + its station number (station 1: "MURAB").
QString CleStationBanque();
// Cart key of a wall position: "CT" + the letters of the bank, line and column (65 + each index).
QString CleCartoucheBanque(int banque, int ligne, int colonne);

// An outside sound of a bank position, as the "_Sons_Exterieurs" file keeps it.
struct SonExterieurBanque {
    QString fichier, titre, artiste;
};
// The position's key in that file: its cart key, unless an earlier bank's cart key differs from it
// only by letter case ("CTAAA" and "CTaAA": the file's keys ignore case). Such a bank gets a key of
// its own, "CT#" + its two digits + the line and column letters.
QString CleSonExterieur(int banque, int ligne, int colonne);
// Reads the position's outside sound under the station key; a bank with a key of its own falls back
// to its cart key, so that files written before still load.
SonExterieurBanque LectureSonExterieur(int banque, int ligne, int colonne);

// One key of an outside sound written into "_Sons_Exterieurs" (quoi names it in the log: "file",
// "title", "artist"). The file is in the station's code page: a text holding characters the page cannot
// hold is not written as "?", which would bring the bank back with another title or no sound; the key is
// emptied (the bank's load then names the sound after its file) and the log says which characters.
void EcritureSonExterieur(const QString& section, const QString& cle, const QString& texte, const char* quoi,
                          int indexCartouche);

// The column and line of a cart index, when that cart is on the wall as it is laid out now.
struct PositionMur {
    int colonne, ligne;
};
std::optional<PositionMur> PositionMurCartouche(int indexCartouche);
// The wall's name of a cart index, its column letter and line number ("A1" for 0, "D1" for 24).
QString NomCartoucheMur(int indexCartouche);

// The option string of a cart from its row. soloDepuisCartouche: -1 when the cart's Solo toggle
// stores it, 0 otherwise; outside a swap, any other store brings Solo to the station's default
// (column 29, the Solo label's colour).
QString OptionsCartouche(int indexCartouche, int16_t soloDepuisCartouche);

// Removes every entry of the cart's position in the current bank. Nothing while a bank loads.
void HistoBanqueDel(int16_t indexCartouche);

// Stores the cart: its position's entries replaced by one for the code (none for a blank code); an
// outside sound ("xxxxxxxx") also gets its file, and its title and artist when given, in
// "_Sons_Exterieurs". Nothing while a bank loads.
void HistoBanqueUpdate(int16_t indexCartouche, const QString& codeMorceau, const QString& titre,
                       const QString& artiste, const int16_t& soloDepuisCartouche);

// A position's entries that the disk could not take (removed or stored) are kept with a line in the log
// and written in their order once there is room: before the next position's, or by the main timer's try
// every ten seconds. A position's later record takes the place of its earlier one still waiting.
// The kept positions written in their order; false while some still wait.
bool EcritPositionsBanqueGardees();
// The main timer's try: at most every ten seconds while any wait.
void EssaiePositionsBanqueGardees();
// How many wait.
size_t PositionsBanqueGardees();
// As at start.
void OubliePositionsBanqueGardees();
// One line for each position waiting, for the engineer: the bank, the cart, its song, its key.
QStringList TextesPositionsBanqueGardees();
// The positions waiting, as the file that carries them to the next run holds them...
QJsonArray PositionsBanqueGardeesEnJson();
// ... and read back from it, in front of those kept since (a position kept since keeps its own); an
// entry that does not read as a whole record of this station is logged and given up.
void ReprisePositionsBanqueGardees(const QJsonArray& gardees);
