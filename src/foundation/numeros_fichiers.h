#pragma once
// The program's numbered file slots, 1 to 255: a procedure takes the lowest free number before opening
// a file, and the number stays taken while the file is open (NumeroFichier holds it).

#include <QString>
#include <cstdint>

constexpr int16_t NumeroFichierMax = 255;

// The lowest free slot number; 0 (with an error report) when every slot is taken. With journalise, a
// number other than 1 (some file is open) is logged with the caller's qualified name.
int16_t CheckFreeFile(const QString& appelant, bool journalise);

// Holds a slot for as long as it lives: made when the file is opened on it, dropped when it is closed.
class NumeroFichier {
public:
    explicit NumeroFichier(int16_t numero);
    ~NumeroFichier();
    NumeroFichier(const NumeroFichier&) = delete;
    NumeroFichier& operator=(const NumeroFichier&) = delete;
    int16_t Numero() const { return numero_; }

private:
    int16_t numero_;
};
