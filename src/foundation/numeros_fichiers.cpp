/*
 * Tracks the slots in use in one bitset shared by the process. CheckFreeFile only finds the lowest
 * free number; the slot is taken when a NumeroFichier is built on it, and freed by its destructor.
 */
#include "foundation/numeros_fichiers.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

#include <bitset>

namespace {
constexpr int32_t kTropDeFichiers = 67;
std::bitset<NumeroFichierMax + 1>& Pris() {
    static std::bitset<NumeroFichierMax + 1> pris;
    return pris;
}
bool Valide(int16_t numero) {
    return numero >= 1 && numero <= NumeroFichierMax;
}
} // namespace

int16_t CheckFreeFile(const QString& appelant, bool journalise) {
    Procedure p(QStringLiteral("Lib_Public:CheckFreeFile"));
    int16_t numero = 1;
    while (numero <= NumeroFichierMax && Pris().test(numero))
        ++numero;
    if (numero > NumeroFichierMax) {
        numero = 0;
        p.Signale(20, kTropDeFichiers);
    }
    if (journalise && numero != 1)
        TraceLog(-1, -1, -1,
                 QStringLiteral("FreeFile #: ") + QString::number(numero) + QStringLiteral(" |Sub: ") +
                     appelant,
                 false, true);
    return numero;
}

// A number out of range or already taken gives a holder of 0, which frees nothing when destroyed.
NumeroFichier::NumeroFichier(int16_t numero) : numero_(Valide(numero) && !Pris().test(numero) ? numero : 0) {
    if (numero_) Pris().set(numero_);
}

NumeroFichier::~NumeroFichier() {
    if (numero_) Pris().reset(numero_);
}
