/*
 * Logs each unanswered method once and keeps the functions that put neighbours back to their
 * defaults. Both stores are function-local statics, built on first use, so they are ready
 * whichever file's initialisation calls first.
 */
#include "foundation/voisins.h"

#include "foundation/log_lignes.h"

#include <QSet>
#include <vector>

namespace {
QSet<QString>& DejaSignales() {
    static QSet<QString> noms;
    return noms;
}
std::vector<void (*)()>& Remises() {
    static std::vector<void (*)()> remises;
    return remises;
}
} // namespace

void NonRepondu(const char* methode) {
    const QString nom = QString::fromLatin1(methode);
    if (DejaSignales().contains(nom)) return;
    DejaSignales().insert(nom);
    TraceLog(-1, -1, -1, nom + QStringLiteral(": not answered"), false, true);
}

QStringList MethodesNonRepondues() {
    QStringList noms(DejaSignales().cbegin(), DejaSignales().cend());
    noms.sort();
    return noms;
}

void OublieNonRepondus() {
    DejaSignales().clear();
}

void voisins_detail::RetientRemise(void (*remet)()) {
    Remises().push_back(remet);
}

void RemetVoisins() {
    // The list is kept afterwards, because each Place registers its function only once.
    for (auto remet : Remises())
        remet();
}
