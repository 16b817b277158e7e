#pragma once
// A walk's own position block on one file of a base and station. A walk reads a file record after
// record and lets other handlers run on the way; through a block of its own, what those handlers do
// with the station's block of the file (a cart load reads the songs file) never moves the walk, and the
// walk never has to take its place back. The record manager keeps each block's place in the key's
// order, so that what another program adds or deletes meanwhile is met, or not, as it then stands.
//
// A block is opened on the path and mode of the file's own open the first time a walk needs one, kept
// for the run as the files are, and handed from one walk to the next; walks nested through a yield
// each get their own.

#include <QByteArray>
#include <cstdint>

class BlocParcoursBTr {
public:
    // A free block of the file for the base and station, or one opened now. None when this program has
    // not opened the file itself or the new open was refused: the walk then reads through the station's
    // block.
    BlocParcoursBTr(int16_t base, int16_t fichier, int32_t station);
    ~BlocParcoursBTr();
    BlocParcoursBTr(const BlocParcoursBTr&) = delete;
    BlocParcoursBTr& operator=(const BlocParcoursBTr&) = delete;

    // The block, nullptr when there is none.
    QByteArray* Bloc() { return disponible_ ? &bloc_ : nullptr; }

private:
    int16_t base_;
    int16_t fichier_;
    int32_t station_;
    QByteArray bloc_;
    bool disponible_ = false;
    uint64_t generation_ = 0;
};
