#pragma once
// The code of a new song: the next free code of its nature, taken from the codes already present in
// the song file (FRAD022) of base 0. Music codes are eight digits from "00000001" to "00099999";
// jingles, liners, rubriques and information items are "JIN", "LIN", "RUB" or "INF" followed by five
// characters from the station's range of that nature: digits first, letters once the digits are used
// up. The search steps past the highest code in use below the top of the range (gaps left by deleted
// songs are never filled), and a final get-equal makes sure the code is still free: a code is only
// taken by the save's insert, which another station may beat.

#include <QString>
#include <array>

// One nature's range of number parts: characters 1-5 of the stored value are the lower bound, 6-10
// the upper one ("00001ZZZZZ" by default).
struct PlageNumerotation {
    QString inferieure = QStringLiteral("00001");
    QString superieure = QStringLiteral("ZZZZZ");
};

// The ranges of keys MorMus, MorJin, MorLin, MorRub and MorInf, read once per run at the first
// allocation: a change of the range files takes effect at the next start.
struct PlagesNumerotation {
    std::array<PlageNumerotation, 5> plages{};
    bool lues = false;
};
PlagesNumerotation& PlagesNature();

// The new code for the nature of the editor's ComboNature index (0 music, 1 jingle, 2 liner,
// 3 rubrique, 4 information; any other index counts as music): 8 characters, or "" when no code of
// the range is free.
QString DetermineNouveauCodeMorceau(int indexNature);

// EnteteCle followed by CodeRetour moved one step on in the sequence 0-9, A-Z (blanks count as "0";
// "Z" and "z" carry to the left; any other character stops the step unchanged; a carry out of the
// first character is dropped, so "ZZZZZ" gives "00000").
QString DetermineNouveauCodePlusA(const QString& CodeRetour, const QString& EnteteCle);

// One range of a nature key: from the local "QB_LOC.ini" when [Mus_Numerotation_Local] of the base's
// "QB_PRG.ini" holds exactly "ON" for that key, else from "QB_PRG.ini"; padded with "0" or cut to 10.
QString LireNumerotation(const QString& section, const QString& cle, const QString& defaut);
