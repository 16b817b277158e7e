#pragma once
// Handing a document or a folder to the desktop, which opens it with the program that the desktop
// associates with it. Failures are named as the station's shell named them (its result codes and
// French messages). A program is never started this way: programs are started by name with a list of
// arguments (ProcessusCourant().Lance), never through a shell, and an executable file given here is
// refused.

#include <QString>
#include <cstdint>

class QWidget;

// A shell result: above 32 is a success; the failures are the shell's codes (2 file not found, 3 path
// not found, 5 access denied, 31 no association, ...).
constexpr int32_t ShellReussi = 42;
constexpr int32_t ShellFichierIntrouvable = 2;
constexpr int32_t ShellCheminIntrouvable = 3;
constexpr int32_t ShellAccesRefuse = 5;
constexpr int32_t ShellSansAssociation = 31;

// The error number and French message of a failed shell result; the number of a component error is
// BaseErreurComposant + 1048 + the result, which the reporter shows as 1048 + the result.
struct ErreurShell {
    int32_t numero;
    QString message;
};
ErreurShell ErreurResultatShell(int32_t resultat);

// Opens the document or folder (a path text) with the desktop's opener, for the verbs "open" and
// "explore" (any case, or none). The parameters, working folder, show command and owner window of
// the shell are not used: a document takes none. True when the desktop took the request; a failure is
// reported as the shell's, under Lib_Systeme:ShellEx.
bool ShellEx(const QString& fichier, int32_t affichage, const QString& parametres, const QString& dossier,
             const QString& verbe, QWidget* proprietaire = nullptr);

// The same opening, answered with the shell's result; a failure is reported under
// Lib_Systeme:ExecuterProgrammeExterne and shown to the operator with the file's path.
int32_t ExecuterProgrammeExterne(QWidget* proprietaire, const QString& verbe, const QString& fichier,
                                 const QString& parametres, const QString& dossier, int32_t affichage);
