#pragma once
// The demo tool's station under a test's site root, laid out once a test process for each set of the
// tool's options and copied for every test after: the tool syncs each file it writes (some 700 syncs for
// the smallest station) and takes seconds under the sanitizers, where the copy takes milliseconds. The
// copy is the station the tool would have laid out (its output depends on its options and the day
// only, and holds no path of its root), every file the test's own; a station held on a catalogue
// server is laid out by the tool each time, since the copy of a folder would share its server's data.

#include <QString>
#include <QStringList>

// Lays the station out under `racine` with the tool `outil` and its `options`; false with the reason
// in `erreur`.
bool LaisseStationDemo(const QString& outil, const QString& racine, const QStringList& options,
                       QString& erreur);
