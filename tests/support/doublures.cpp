/*
 * Plays the file system's faults and the operator's replies from lists a test fills beforehand.
 * Each dialog method records its request and calls Pose, which runs the test's hook, before it
 * looks at its queue of answers, so a hook can still queue the reply to the dialog that is open.
 * InputBox, ChoixFichier and ChoixDossier draw on the same reponsesTexte, so their answers must be
 * queued in the order the dialogs open. The accessors at the end each hold one object for the
 * whole process: what one test leaves in it, the next one finds.
 */
#include "support/doublures.h"

int32_t FautesFichiersFactices::Faute(const QString& cheminNatif, OperationFichier operation) const {
    // The first entry added that matches wins. The added slash keeps the match on whole names: a
    // fault on "/a/b" hits "/a/b/c" but not "/a/bc".
    for (const Faute_& f : fautes)
        if (f.operation == operation && (cheminNatif == f.chemin || cheminNatif.startsWith(f.chemin + u'/')))
            return f.numero;
    return 0;
}

std::optional<int64_t> FautesFichiersFactices::EspaceLibre(const QString& cheminNatif) const {
    // The map runs in key order, so with limits on "/a" and "/a/b" the path "/a/b/c" gets the one
    // set for "/a".
    for (auto it = espaces.cbegin(); it != espaces.cend(); ++it)
        if (cheminNatif == it.key() || cheminNatif.startsWith(it.key() + u'/')) return it.value();
    return std::nullopt;
}

void DialoguesFactices::Pose(Question question) {
    questions.append(question);
    // The hook gets a reference into the list, good only until another question is appended. If it
    // throws, the question stays recorded and no answer is used up.
    if (pendantQuestion) pendantQuestion(questions.constLast());
}

int DialoguesFactices::MsgBox(const QString& texte, int style, const QString& titre) {
    Pose({QStringLiteral("MsgBox"), texte, titre, style});
    if (reponsesMsg.empty()) {
        // The low three bits hold the button set, so a style of 36 is looked up as 4.
        switch (style & 7) {
        case BoutonsMsg::AbandonReessayerIgnorer:
            return ReponseMsg::Abandon;
        case BoutonsMsg::OuiNonAnnuler:
        case BoutonsMsg::OuiNon:
            return ReponseMsg::Oui;
        case BoutonsMsg::ReessayerAnnuler:
            return ReponseMsg::Reessayer;
        default:
            return ReponseMsg::OK;
        }
    }
    const int r = reponsesMsg.front();
    reponsesMsg.pop_front();
    return r;
}

namespace {
std::optional<QString> Suivante(std::deque<std::optional<QString>>& reponses) {
    // An empty queue and a queued nullopt both read as a cancel, which lets a test script a cancel
    // between two answers.
    if (reponses.empty()) return std::nullopt;
    auto r = reponses.front();
    reponses.pop_front();
    return r;
}
} // namespace

std::optional<QString> DialoguesFactices::InputBox(const QString& invite, const QString& titre,
                                                   const QString&, bool masque,
                                                   std::optional<QPoint> position) {
    positionsSaisie.append(position);
    // The style field carries the mask flag here, and the proposed default is not recorded.
    Pose({QStringLiteral("InputBox"), invite, titre, masque ? 1 : 0});
    return Suivante(reponsesTexte);
}

std::optional<QString> DialoguesFactices::ChoixFichier(const DemandeFichier& demande) {
    demandesFichier.append(demande);
    Pose({QStringLiteral("ChoixFichier"), demande.fichierPropose, demande.titre, 0});
    return Suivante(reponsesTexte);
}

std::optional<QStringList> DialoguesFactices::ChoixFichiers(const DemandeFichier& demande) {
    demandesFichier.append(demande);
    Pose({QStringLiteral("ChoixFichiers"), demande.dossierInitial, demande.titre, 0});
    if (reponsesFichiers.empty()) return std::nullopt;
    auto r = reponsesFichiers.front();
    reponsesFichiers.pop_front();
    return r;
}

std::optional<QString> DialoguesFactices::ChoixDossier(const QString& titre, const QString& dossierInitial) {
    Pose({QStringLiteral("ChoixDossier"), dossierInitial, titre, 0});
    return Suivante(reponsesTexte);
}

HorlogeFactice& Horloge_() {
    static HorlogeFactice h;
    return h;
}
FautesFichiersFactices& Fautes_() {
    static FautesFichiersFactices f;
    return f;
}
DialoguesFactices& Dialogues_() {
    static DialoguesFactices d;
    return d;
}
ProcessusFactice& Processus_() {
    static ProcessusFactice p;
    return p;
}
