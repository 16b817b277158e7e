/*
 * Keeps one record buffer per file number and carries calls between these buffers and the record
 * manager. Cree makes the whole set, LesTampons holds it from the first use, and the named
 * accessors return a buffer under its real type. BTrAppel converts the key and hands over to
 * BTrAppelOctets, which prepares the buffer, makes the call and looks after PositionCourante. The
 * buffers are shared by the whole program, so a read on a file replaces what the previous one left
 * there.
 */
#include "catalogue/tampons_btr.h"

#include "catalogue/etat_btr.h"
#include "foundation/cp1252.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Tampons = std::array<std::unique_ptr<TamponEnreg>, NombreFichiersBTr>;

// A file served by a plain TamponEnreg without a layout: Vide fills it with blanks only, and it
// has no alignment bytes to clear.
struct Opaque {
    int fichier, tailleStockee, longueur;
};
// Files whose fields no procedure reads: the image size and record length of each.
constexpr Opaque Opaques[] = {
    {0, 1000, 1000}, {1, 300, 300},   {2, 100, 100},  {3, 904, 900},  {4, 104, 100},  {5, 148, 150},
    {7, 104, 100},   {9, 1000, 1000}, {10, 400, 400}, {12, 300, 300}, {13, 300, 300}, {14, 300, 300},
    {15, 100, 100},  {16, 100, 100},  {25, 250, 250}, {27, 50, 50},   {30, 250, 250}, {32, 250, 250},
    {33, 100, 100},  {34, 200, 200},  {36, 795, 800}, {38, 900, 0}};

// Numbers that get no buffer here keep a null pointer, which TamponFichierBTr passes on. The type
// created for a number must agree with the accessor for that number.
Tampons Cree() {
    Tampons t;
    for (const Opaque& o : Opaques)
        t[static_cast<size_t>(o.fichier)] = std::make_unique<TamponEnreg>(o.tailleStockee, o.longueur);
    t[6] = std::make_unique<EnregEnteteSpot>();
    t[20] = std::make_unique<EnregArtiste>();
    t[21] = std::make_unique<EnregTable>();
    t[22] = std::make_unique<EnregMorceau>();
    t[23] = std::make_unique<EnregPile>();
    t[24] = std::make_unique<EnregPile>();
    t[26] = std::make_unique<EnregMagnetophone>();
    t[28] = std::make_unique<EnregDiffuse>();
    t[29] = std::make_unique<EnregCleMorceau>();
    t[31] = std::make_unique<EnregPointeur>();
    t[35] = std::make_unique<EnregHistoEvenement>();
    t[37] = std::make_unique<EnregHistoEvenement>();
    t[47] = std::make_unique<EnregHistoDiffusion>();
    return t;
}

Tampons& LesTampons() {
    static Tampons tampons = Cree();
    return tampons;
}

// The cast is not checked at run time: T must be the type that Cree made for this number, and the
// number must have a buffer.
template <class T> T& Tampon(int fichier) {
    return static_cast<T&>(*LesTampons()[static_cast<size_t>(fichier)]);
}

// The width of a buffer's leading field or fields, where the record position of get position and get
// direct travels: the record manager reads and writes its first 4 bytes. Where the program does not
// know the fields of a file, the position alone.
int LargeurTete(int fichier) {
    // Every width is at least 4, so the position always fits. A wider head carries the bytes after
    // the position along, and they are written back with it.
    switch (fichier) {
    case 6:
        return 6;
    case 20:
    case 21:
    case 29:
        return 5;
    case 22:
    case 23:
    case 24:
    case 26:
    case 28:
    case 31:
    case 35:
    case 37:
        return 8;
    // This file has a plain image, but its leading width is known all the same.
    case 38:
        return 39;
    case 47:
        return 11;
    default:
        return 4;
    }
}

} // namespace

// The buffer still belongs to the table; the pointer is good until VideTamponsBTr.
TamponEnreg* TamponFichierBTr(int fichier) {
    if (fichier < 0 || fichier >= NombreFichiersBTr) return nullptr;
    return LesTampons()[static_cast<size_t>(fichier)].get();
}

EnregEnteteSpot& EnteteSpotBTr() {
    return Tampon<EnregEnteteSpot>(6);
}
EnregArtiste& ArtisteBTr() {
    return Tampon<EnregArtiste>(20);
}
EnregTable& TableBTr() {
    return Tampon<EnregTable>(21);
}
EnregMorceau& MorceauBTr() {
    return Tampon<EnregMorceau>(22);
}
EnregPile& PileSujetBTr() {
    return Tampon<EnregPile>(23);
}
EnregPile& PileCategorieBTr() {
    return Tampon<EnregPile>(24);
}
EnregMagnetophone& MagnetophoneBTr() {
    return Tampon<EnregMagnetophone>(26);
}
EnregDiffuse& DiffuseBTr() {
    return Tampon<EnregDiffuse>(28);
}
EnregCleMorceau& CleMorceauBTr() {
    return Tampon<EnregCleMorceau>(29);
}
EnregPointeur& PointeurBTr() {
    return Tampon<EnregPointeur>(31);
}
EnregHistoEvenement& HistoEvenementBTr() {
    return Tampon<EnregHistoEvenement>(35);
}
EnregHistoDiffusion& HistoDiffusionBTr() {
    return Tampon<EnregHistoDiffusion>(47);
}

void VideTamponsBTr() {
    // Replaces the buffers instead of blanking them: the old ones are destroyed, so references,
    // pointers and views obtained earlier must be fetched again.
    LesTampons() = Cree();
}

int16_t BTrAppelOctets(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur,
                       QByteArray& cle, int16_t noCle) {
    // Tested before the lookup: file 8 has no buffer and would otherwise be answered as not open.
    if (fichier == 8) return StatutBTr::Succes;
    TamponEnreg* tampon = TamponFichierBTr(fichier);
    if (!tampon) return StatutBTr::FichierNonOuvertProgramme;
    const int tete = LargeurTete(fichier);
    // PositionCourante is one value for all files, so a get direct must use the position taken
    // last, on the same file. It has to be in the buffer before the call, since the record manager
    // reads it there.
    if (operation == OperationBTr::LectureDirecte)
        tampon->EcritCaracteres(1, tete, PositionCourante.left(tete));
    tampon->NettoieAlignements();
    // Pads or cuts the block to its exact size, because the record manager receives a bare pointer
    // without a length for it.
    if (bloc.size() != TailleBlocPosition) bloc = bloc.leftJustified(TailleBlocPosition, ' ', true);
    // The record manager never writes beyond the length it is offered: never offer more than the buffer.
    longueur = std::clamp<int32_t>(longueur, 0, static_cast<int32_t>(tampon->Image().size()));
    // The key is offered at its present size and is not widened here, so the caller must pass it
    // long enough for what is to come back.
    const int16_t statut = RecordManagerBTr()(operation, bloc.data(), tampon->Image().data(), longueur,
                                              cle.data(), static_cast<int>(cle.size()), noCle);
    // After a failed call the head does not hold a position, so the earlier one is kept.
    if (operation == OperationBTr::LecturePosition && statut == StatutBTr::Succes)
        PositionCourante = tampon->Caracteres(1, tete);
    return statut;
}

int16_t BTrAppel(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur, QString& cle,
                 int16_t noCle) {
    QByteArray octets = VersCp1252(cle);
    const int16_t statut = BTrAppelOctets(fichier, operation, bloc, longueur, octets, noCle);
    // Done whatever the status, even when no call was made: a character that the code page cannot
    // hold comes back changed.
    cle = DepuisCp1252(octets);
    return statut;
}
