#pragma once
// The zip archive of the support mail's attachments. Zip() builds it from the attachment list through
// a Cls_ZipFiles, which collects the names and drives the archive writer of platform/zip (RunZipDll);
// every message of the writer is gathered in DernierMessageZip for the failure box.
//
// Only the listed files that exist go in (no placeholder name is ever handed over), stored without their
// folders; a build that fails returns a non-zero code and leaves its own reason in DernierMessageZip.

#include <QString>
#include <QStringList>
#include <cstdint>

// The messages of the last build, in their order; emptied when a build starts.
inline QString DernierMessageZip;

// The error numbers of the builder's list, as raised to its callers.
constexpr int32_t ErreurZipFichierExiste = -2147219503; // object-error base + 2001
constexpr int32_t ErreurZipFichierAbsent = -2147219502; // object-error base + 2002
// The result of a build that could not be started or failed on the way.
constexpr int32_t ResultatZipEchec = -99;
// The most files one archive takes.
constexpr int NombreMaxFichiersZip = 99;

class Cls_ZipFiles {
public:
    bool RecurseFolders() const { return recurse_ == 1; }
    void DefinitRecurseFolders(bool bRecurse) { recurse_ = bRecurse ? 1 : 0; }
    const QString& ZipFileName() const { return zipFileName_; }
    void DefinitZipFileName(const QString& sZipFileName) { zipFileName_ = sZipFileName; }
    // Stored for the callers; the archive is never encrypted and system files are never sought out.
    bool Encrypted() const { return encrypted_ == 1; }
    void DefinitEncrypted(bool bEncrypt) { encrypted_ = bEncrypt ? 1 : 0; }
    bool IncludeSystemFiles() const { return includeSystem_ == 1; }
    void DefinitIncludeSystemFiles(bool bInclude) { includeSystem_ = bInclude ? 1 : 0; }
    int ZipFileCount() const { return static_cast<int>(fichiers_.size()); }
    const QString& RootDirectory() const { return rootDirectory_; }
    void DefinitRootDirectory(const QString& sRootDir) { rootDirectory_ = sRootDir; }
    bool UpdatingZip() const { return updating_ == 1; }
    void DefinitUpdatingZip(bool bUpdating) { updating_ = bUpdating ? 1 : 0; }

    // Adds a path; one already listed (letter case aside) raises ErreurZipFichierExiste to the caller.
    void AddFile(const QString& chemin);
    // Removes a path; one not listed is reported here and changes nothing.
    void RemoveFile(const QString& chemin);
    // 0 when the archive was written, the writer's code when it failed, ResultatZipEchec when the build
    // could not be started (more than 99 files) or failed on the way.
    int32_t MakeZipFile();
    QString GetLastMessage() const { return DernierMessageZip; }

private:
    qsizetype Position(const QString& chemin) const;

    QStringList fichiers_;
    QString zipFileName_;
    int16_t recurse_ = 0;
    int16_t encrypted_ = 0;
    int16_t includeSystem_ = 0;
    QString rootDirectory_ = QStringLiteral("\\");
    int16_t updating_ = 0;
};

// What the writer is asked to do.
struct OptionsZip {
    bool nomsSansDossiers = true;
    bool recursion = false;
    bool miseAJour = false;
};

// Builds the archive (a path text) from the path texts through the archive writer; the writer's result.
// Empties DernierMessageZip first.
int32_t RunZipDll(const QStringList& noms, const QString& archive, const OptionsZip& options);

// The writer's message callback: appends the text (at most 4097 characters) to DernierMessageZip and
// lets the windows live once.
int32_t DLLPrnt(const QString& texte);

// Builds the archive at the path (a path text) from the list's rows; with messages on, the outcome is
// shown to the operator. Returns the build's result.
int32_t Zip(const QString& archive, const QStringList& lignes, bool messages);
