#pragma once
// Test doubles of the seams: a clock the test sets, injected file faults, scripted dialog answers and
// recorded process launches.

#include "foundation/seams.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QThread>
#include <QVariant>
#include <deque>
#include <functional>
#include <utility>

class HorlogeFactice : public Horloge {
public:
    QDateTime Maintenant() const override { return maintenant; }
    uint32_t Tick32() const override { return tick; }
    // Every yield moves the clock on; the n-th one (counted from the last reset) also runs the test's
    // handler, nested inside the yield as an event of the window would be.
    void ApresCession() override {
        Avance(pasParCession);
        if (++cessions == cessionDeclenchee && pendantCession) {
            const auto gestionnaire = pendantCession;
            gestionnaire();
        }
    }
    void Dors(int32_t ms) override {
        sommeils.append(ms);
        Avance(ms);
    }
    // A wait's rest until an event or its time: the events run, the clock stays (the yield moves it on).
    // A real process that a wait watches ends in real time: each rest lasts one real millisecond, so
    // that the time this clock counts for such a wait never races far ahead of the process.
    void AttendEvenements(int32_t ms) override {
        repos.append(ms);
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // Moves both the date and the tick count on.
    void Avance(int64_t ms) {
        maintenant = maintenant.addMSecs(ms);
        tick = static_cast<uint32_t>(tick + ms);
    }

    QDateTime maintenant{QDate(2016, 12, 26), QTime(14, 5, 9, 42)};
    uint32_t tick = 1000000;
    // Milliseconds each yield lets pass, so that waits end without a real clock.
    int64_t pasParCession = 10;
    // Every blocking sleep asked for, in turn.
    QList<int32_t> sommeils;
    // Every rest until an event that a wait asked for, in turn.
    QList<int32_t> repos;
    // Yields seen, and the one (1 for the first, 0 none) at which pendantCession runs.
    int64_t cessions = 0;
    int64_t cessionDeclenchee = 0;
    std::function<void()> pendantCession;
    // The handler runs at the n-th yield from now on.
    void DeclencheA(int64_t n, std::function<void()> gestionnaire) {
        cessions = 0;
        cessionDeclenchee = n;
        pendantCession = std::move(gestionnaire);
    }
};

class FautesFichiersFactices : public FautesFichiers {
public:
    int32_t Faute(const QString& cheminNatif, OperationFichier operation) const override;
    // Every operation of this kind on this native path (or below it) fails with the number.
    void Ajoute(const QString& cheminNatif, OperationFichier operation, int32_t numero) {
        fautes.append({cheminNatif, operation, numero});
    }
    std::optional<int64_t> EspaceLibre(const QString& cheminNatif) const override;
    // The disk of this native path (and of every path below it) has only these free bytes.
    void LimiteEspace(const QString& cheminNatif, int64_t octets) { espaces.insert(cheminNatif, octets); }
    void Vide() {
        fautes.clear();
        espaces.clear();
    }

    struct Faute_ {
        QString chemin;
        OperationFichier operation;
        int32_t numero;
    };
    QList<Faute_> fautes;
    QMap<QString, int64_t> espaces;
};

class DialoguesFactices : public Dialogues {
public:
    int MsgBox(const QString& texte, int style, const QString& titre) override;
    std::optional<QString> InputBox(const QString& invite, const QString& titre, const QString& defaut,
                                    bool masque, std::optional<QPoint> position = std::nullopt) override;
    std::optional<QString> ChoixFichier(const DemandeFichier& demande) override;
    std::optional<QStringList> ChoixFichiers(const DemandeFichier& demande) override;
    std::optional<QString> ChoixDossier(const QString& titre, const QString& dossierInitial) override;

    // Answers given in turn; when none is left a message box answers OK (or its first button) and the
    // other dialogs are cancelled.
    std::deque<int> reponsesMsg;
    std::deque<std::optional<QString>> reponsesTexte;
    // The several-files chooser's answers, in turn; cancelled when none is left.
    std::deque<std::optional<QStringList>> reponsesFichiers;

    struct Question {
        QString genre; // "MsgBox", "InputBox", "ChoixFichier", "ChoixFichiers", "ChoixDossier"
        QString texte;
        QString titre;
        int style = 0;
    };
    QList<Question> questions;
    // Every input box's place (nothing: the window system's), in turn.
    QList<std::optional<QPoint>> positionsSaisie;
    // Every file chooser's request, in turn.
    QList<DemandeFichier> demandesFichier;
    // Called while each dialog is open (it may look at the windows, or throw to make the dialog fail).
    std::function<void(const Question&)> pendantQuestion;

private:
    void Pose(Question question);
};

class ProcessusFactice : public Processus {
public:
    int64_t Lance(const QString& programme, const QStringList& arguments, const QString& dossier) override {
        lances.append({programme, arguments, dossier});
        return reussite ? ++dernierId : -1;
    }
    int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                             const QString& fichierErreurNatif) override {
        fichiersErreur.insert(dernierId + 1, fichierErreurNatif);
        return Lance(programme, arguments, {});
    }
    bool Arrete(int64_t id) override {
        if (!enCours.value(id, false)) return false;
        enCours[id] = false;
        codesSortie.remove(id);
        arretes.append(id);
        return true;
    }
    bool EnCours(int64_t id) override { return enCours.value(id, false); }
    std::optional<int32_t> CodeSortie(int64_t id) override {
        if (enCours.value(id, false) || !codesSortie.contains(id)) return std::nullopt;
        return codesSortie.take(id);
    }
    bool OuvreDocument(const QString& cheminNatif) override {
        documents.append(cheminNatif);
        return reussite;
    }
    bool RedemarreSysteme() override {
        ++redemarrages;
        return reussite;
    }
    bool RegleHorlogeSysteme(const QDateTime& heure) override {
        heuresReglees.append(heure);
        return reussite;
    }
    // The program goes on: the caller must return right after asking for the end.
    void TermineProgramme(int32_t code) override { fins.append(code); }

    struct Lancement {
        QString programme;
        QStringList arguments;
        QString dossier;
    };
    QList<Lancement> lances;
    QStringList documents;
    QList<QDateTime> heuresReglees;
    QMap<int64_t, bool> enCours;
    QMap<int64_t, int32_t> codesSortie;
    QMap<int64_t, QString> fichiersErreur;
    QList<int64_t> arretes;
    QList<int32_t> fins;
    int redemarrages = 0;
    bool reussite = true;
    int64_t dernierId = 100;
};

// The doubles every test runs with, installed by the test main.
HorlogeFactice& Horloge_();
FautesFichiersFactices& Fautes_();
DialoguesFactices& Dialogues_();
ProcessusFactice& Processus_();
