#pragma once
// An export through the real converter, as the song export runs it: the tests of its formats and of the
// files it leaves share it.

#include <QString>

// Exports the source (a path text) into the target in the format and quality given by their codes, with
// the converter the program finds and its error file beside the log; true when the conversion succeeded.
bool ExporteParFfmpeg(const QString& source, const QString& cible, const QString& format,
                      const QString& qualite);
