#pragma once
// What a test cannot control from outside sits behind these small interfaces: the clock and tick
// count, file-system faults, the operator's answers to dialogs and the launch of other programs. The
// real implementations are installed by default; tests install doubles once at start.

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Horloge {
public:
    virtual ~Horloge() = default;
    // Local date and time.
    virtual QDateTime Maintenant() const = 0;
    // Milliseconds since the machine started, on 32 bits: it wraps after 49.7 days.
    virtual uint32_t Tick32() const = 0;
    // Called by every wait that yields to the event loop; a test clock moves on here.
    virtual void ApresCession() {}
    // Blocks the calling thread for the duration without handling any event; a test clock moves on by
    // the duration instead.
    virtual void Dors(int32_t millisecondes);
    // Handles the pending events; when none is pending, the thread sleeps until one comes or the
    // duration has passed, whichever is first. A test clock handles the pending events without
    // sleeping: its time moves on in ApresCession() as every yield's does.
    virtual void AttendEvenements(int32_t millisecondes);
};

enum class OperationFichier { Lecture, Ecriture, Creation, Suppression, Renommage, Copie, CreationDossier };

class FautesFichiers {
public:
    virtual ~FautesFichiers() = default;
    // Error number that the given operation on the native path must fail with, 0 for none.
    virtual int32_t Faute(const QString& cheminNatif, OperationFichier operation) const = 0;
    // The free bytes the disk of the native path must be taken to have (a nearly full disk); nothing:
    // the disk's own.
    virtual std::optional<int64_t> EspaceLibre(const QString& cheminNatif) const {
        (void)cheminNatif;
        return std::nullopt;
    }
};

// Buttons and answers of a message box, as the station's programs number them.
namespace BoutonsMsg {
constexpr int OK = 0, OKAnnuler = 1, AbandonReessayerIgnorer = 2, OuiNonAnnuler = 3, OuiNon = 4,
              ReessayerAnnuler = 5;
constexpr int Critique = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefautBouton2 = 256, DefautBouton3 = 512;
constexpr int Modal = 4096;
// Brings the box to the foreground, above every other window.
constexpr int PremierPlan = 65536;
} // namespace BoutonsMsg
namespace ReponseMsg {
constexpr int OK = 1, Annuler = 2, Abandon = 3, Reessayer = 4, Ignorer = 5, Oui = 6, Non = 7;
}

struct DemandeFichier {
    QString titre;
    QString dossierInitial; // path text
    QString filtre;         // "Libellé|*.ext|Autre|*.a;*.b"
    int indexFiltre = 1;
    QString fichierPropose; // path text, or a bare name proposed in the initial folder
    bool enregistrer = false;
};

class Dialogues {
public:
    virtual ~Dialogues() = default;
    // Returns one of ReponseMsg.
    virtual int MsgBox(const QString& texte, int style, const QString& titre) = 0;
    // The text typed, or nothing when the operator cancelled. Without a position (in pixels) the box
    // takes the window system's place.
    virtual std::optional<QString> InputBox(const QString& invite, const QString& titre,
                                            const QString& defaut, bool masque,
                                            std::optional<QPoint> position = std::nullopt) = 0;
    // A path text, or nothing when cancelled.
    virtual std::optional<QString> ChoixFichier(const DemandeFichier& demande) = 0;
    // Several existing files chosen at once (path texts, in the chooser's order), or nothing when
    // cancelled.
    virtual std::optional<QStringList> ChoixFichiers(const DemandeFichier& demande) = 0;
    virtual std::optional<QString> ChoixDossier(const QString& titre, const QString& dossierInitial) = 0;
};

class Processus {
public:
    virtual ~Processus() = default;
    // Starts a native program with its arguments (never through a shell); its id, or -1.
    virtual int64_t Lance(const QString& programme, const QStringList& arguments, const QString& dossier) = 0;
    // The same, the program's error output written to a native file (made anew; empty when it wrote
    // nothing there). The program is a worker of this one: it ends when this one ends, killed or not.
    virtual int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                                     const QString& fichierErreurNatif) = 0;
    // Stops a started program that still runs (it gives no exit code then); false when it was not
    // running.
    virtual bool Arrete(int64_t id) = 0;
    // True while the started program still runs.
    virtual bool EnCours(int64_t id) = 0;
    // The exit code of a program started by Lance once it has ended (read once); nothing while it runs,
    // for a program not started here, or when it did not end by itself (killed).
    virtual std::optional<int32_t> CodeSortie(int64_t id) = 0;
    // Opens a native file or folder with the desktop's default program.
    virtual bool OuvreDocument(const QString& cheminNatif) = 0;
    // Asks the system for an ordinary restart; false when refused.
    virtual bool RedemarreSysteme() = 0;
    virtual bool RegleHorlogeSysteme(const QDateTime& heure) = 0;
    // Ends the program at once with the code: no window receives its closing events, nothing is saved.
    virtual void TermineProgramme(int32_t code) = 0;
};

Horloge& HorlogeCourante();
FautesFichiers& FautesCourantes();
Dialogues& DialoguesCourants();
Processus& ProcessusCourant();

// Installs a double; nullptr puts the real implementation back. The caller keeps ownership.
void InstalleHorloge(Horloge* horloge);
void InstalleFautesFichiers(FautesFichiers* fautes);
void InstalleDialogues(Dialogues* dialogues);
void InstalleProcessus(Processus* processus);
