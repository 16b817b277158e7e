#pragma once
// The export of one catalogue song into a sound file of another format (wave, MP3, Ogg Vorbis, AIFF,
// WMA, Layer II), offered to callers: the caller sets the export values, then calls ExportSon with the
// song's code. The conversions of the settings window: its command-line one (ffmpeg encodes the
// format) and its automation one, and the watch of an export nobody waited for.

#include <QString>

// The export values: codes are texts read by their leading number, selecting a case only when it
// equals the case's whole value.
struct ValeursExport {
    QString ExportFichierSource; // the song's sound file
    QString ExportFormat;        // 0 wave, 1 MP3, 2 Ogg Vorbis, 3 AIFF, 4 WMA, 5 Layer II
    QString ExportQualite;       // by format
    QString ExportModeNom;       // 0 artist - title ... 5 the free name
    QString ExportNomLibre;
    QString ExportSiExistant; // 0 delete, 1 indexed name, 2 ask, 3 give up
    QString ExportDossier;    // put before the name: ends with "\"
    // Written by the export: the folder, name and extension planned, before any indexing.
    QString ExportFichierCible;
};
ValeursExport& ExportCourant();

// Exports the song of the code with the current export values. An unknown song, a format code that
// selects no format and a policy that gives up end it before anything is copied or deleted. The
// song's sound file and any file there before are never removed: only the export file its policy
// allows it to replace.
void ExportSon(const QString& codeMorceau);

// The temporary Layer II copy an export converts from: the source's folder and name with ".mp2",
// unless that is the source itself or a file already there, then the first free "~n" beside it.
QString TemporaireExport(const QString& source);

namespace FrmSetupConversion {
// Converts source into cible in the format of the export values (ffmpeg encoding it), with the
// settings page's effects; the error file is kept in FichierErreurConversion. Waited: true when cible
// now holds it. Not waited: the settings window's watch follows it; true when it started.
bool ConvertSonV13(const QString& programme, const QString& source, const QString& cible, bool attendre);
// The automation form: wave, MP3 and Layer II by the export values; cible comes back naming the
// produced file when the converter reported no error. True when it did convert.
bool ConvertSonV09(const QString& source, QString& cible, bool attendre);
} // namespace FrmSetupConversion
