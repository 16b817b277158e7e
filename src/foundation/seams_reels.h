#pragma once
// The real implementations of the seams: the system clock, the real disk, Qt dialogs, real processes.

#include "foundation/seams.h"

#include <QMessageBox>

class HorlogeSysteme : public Horloge {
public:
    QDateTime Maintenant() const override;
    uint32_t Tick32() const override;
};

class AucuneFauteFichier : public FautesFichiers {
public:
    int32_t Faute(const QString&, OperationFichier) const override { return 0; }
};

class DialoguesQt : public Dialogues {
public:
    int MsgBox(const QString& texte, int style, const QString& titre) override;
    std::optional<QString> InputBox(const QString& invite, const QString& titre, const QString& defaut,
                                    bool masque, std::optional<QPoint> position = std::nullopt) override;
    std::optional<QString> ChoixFichier(const DemandeFichier& demande) override;
    std::optional<QStringList> ChoixFichiers(const DemandeFichier& demande) override;
    std::optional<QString> ChoixDossier(const QString& titre, const QString& dossierInitial) override;
};

class ProcessusSysteme : public Processus {
public:
    int64_t Lance(const QString& programme, const QStringList& arguments, const QString& dossier) override;
    int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                             const QString& fichierErreurNatif) override;
    bool Arrete(int64_t id) override;
    bool EnCours(int64_t id) override;
    std::optional<int32_t> CodeSortie(int64_t id) override;
    bool OuvreDocument(const QString& cheminNatif) override;
    bool RedemarreSysteme() override;
    bool RegleHorlogeSysteme(const QDateTime& heure) override;
    void TermineProgramme(int32_t code) override;
};

// The standard buttons and dialogs of Qt (Oui, Non, Annuler, Ouvrir...) in French, as the station's desktop
// shows them; Qt's own translation file when installed, else its English texts with one log line.
void InstalleTraductionsDialogues();

// The icon of a message box style (its 0x70 part).
QMessageBox::Icon IconePour(int style);
// The box wide enough for its whole title, in the bold face title bars use: the window manager cuts a
// longer one ("Erreur: Rotalier Version …" lost its version).
void LargeurPourTitre(QMessageBox& boite);
