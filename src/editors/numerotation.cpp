#include "editors/numerotation.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/textes.h"

#include <optional>

namespace {

const QString Appelant = QStringLiteral("FrmMorceau:New_Code");
const QString Section = QStringLiteral("Mus_Numerotation");
const QString PlageDefaut = QStringLiteral("00001ZZZZZ");
constexpr int16_t FichierMorceaux = 22;
// The check gives up after this many look-ups.
constexpr int MaxControles = 100;
// The search starts again from the top of the range at this try.
constexpr int EssaiRepriseHaut = 99;

// Prefix and key of each ComboNature index; music has no prefix and a fixed range.
struct Nature {
    const char16_t* prefixe;
    const char16_t* cle;
};
constexpr std::array<Nature, 5> Natures{
    {{u"", u"MorMus"}, {u"JIN", u"MorJin"}, {u"LIN", u"MorLin"}, {u"RUB", u"MorRub"}, {u"INF", u"MorInf"}}};
const PlageNumerotation PlageMusique{QStringLiteral("00000001"), QStringLiteral("00099999")};

// Digits, possibly with blanks around them.
bool EstChiffre(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool CommenceParChiffre(const QString& texte) {
    return !texte.isEmpty() && EstChiffre(texte.at(0));
}

bool LitCommeNombre(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!EstChiffre(c)) return false;
    return true;
}

bool SuiteDe9(const QString& texte) {
    return !texte.isEmpty() && texte == QString(texte.size(), u'9');
}

// The value of the leading digits, leading blanks skipped; 0 when the text begins otherwise.
qint64 ValeurEnTete(const QString& texte) {
    qint64 valeur = 0;
    int i = 0;
    while (i < texte.size() && texte.at(i) == u' ')
        ++i;
    for (; i < texte.size() && texte.at(i) >= u'0' && texte.at(i) <= u'9' && valeur < 1000000000LL; ++i)
        valeur = valeur * 10 + (texte.at(i).unicode() - u'0');
    return valeur;
}

QString CodeDuTampon() {
    return MorceauBTr().Lit(EnregMorceau::CodeMorceau);
}

// The code of the record in the buffer plus one: five digits after a prefix, eight without.
QString FormaterNumeroCode(const QString& prefixe) {
    const QString code = CodeDuTampon();
    if (prefixe.isEmpty()) return N2S(static_cast<double>(ValeurEnTete(code) + 1), 8, 0, QStringLiteral("0"));
    return N2S(static_cast<double>(ValeurEnTete(code.mid(3, 5)) + 1), 5, 0, QStringLiteral("0"));
}

int16_t Lecture(int16_t operation, QString& cle) {
    BTRieve(0, operation, cle, 0, FichierMorceaux, NoStationBase[0], Appelant);
    return AppelBTr.Statut;
}

void Signale(const QString& cle) {
    BTrErreur(0, FichierMorceaux, cle, Appelant);
}

// One allocation attempt for a prefix and its range; the bounds may widen to "z" during it.
class Allocation {
public:
    Allocation(QString prefixe, const PlageNumerotation& plage)
        : prefixe_(std::move(prefixe)), inferieure_(plage.inferieure), superieure_(plage.superieure) {}

    // Two passes (digits first, then the whole range) when the lower bound is a number below the top
    // of its digits and the upper bound is not a number.
    int NombrePasses() const {
        const bool deux = LitCommeNombre(inferieure_) && !LitCommeNombre(superieure_) &&
                          inferieure_ < QString(inferieure_.size(), u'9');
        return deux ? 2 : 1;
    }

    // The candidate of the passes; sets whether it came from pass 1 of 2.
    void Passes(int passes) {
        for (int p = 1; p <= passes; ++p) {
            const bool chiffres = p == 1 && passes == 2;
            const QString haut = prefixe_ + (chiffres ? QString(inferieure_.size(), u'9') : superieure_);
            Recherche(haut);
            if (candidat_) {
                trouveEnPassePartielle_ = chiffres;
                return;
            }
        }
    }

    // The free code checked by get-equal, or nothing.
    std::optional<QString> Controle();

    bool TrouveEnPassePartielle() const { return trouveEnPassePartielle_; }

private:
    QString CleBasse() const { return prefixe_ + inferieure_; }
    QString PartieNumero(const QString& code) const { return code.mid(prefixe_.size()); }
    void Elargit() { superieure_ = QString(superieure_.size(), u'z'); }

    // "99999" gives the first code of letters, "AAAAB".
    QString ApresSuiteDe9(const QString& partie) {
        Elargit();
        return DetermineNouveauCodePlusA(QString(partie.size(), u'A'), {});
    }

    void Recherche(const QString& haut);
    // The candidate of a code found; false to go on with the code below.
    bool Decide(const QString& code, int essai, const QString& haut);
    void RechercheArriere(const QString& haut);
    // One read of the search; false when it ends the pass: nothing at or below the key (the candidate
    // is the lower bound) or a failure (no candidate). The code found is noted.
    bool LitCode(int16_t operation, QString& cle);
    // The candidate after a number part: the first letter code after a run of "9", the next number
    // after another number, else the next in the sequence (the range then reaches up to "z").
    QString Apres(const QString& partie);
    // What the first code not stepped over backwards gives.
    void DecideArriere(const QString& code);
    std::optional<QString> Suivant(const QString& pris);

    QString prefixe_;
    QString inferieure_;
    QString superieure_;
    std::optional<QString> candidat_;
    QString dernierTrouve_;
    bool trouveEnPassePartielle_ = false;
};

void Allocation::Recherche(const QString& haut) {
    candidat_.reset();
    dernierTrouve_.clear();
    int16_t operation = OperationBTr::LectureInferieureOuEgale;
    QString cle = haut;
    for (int essai = 1;; ++essai) {
        if (!LitCode(operation, cle) || Decide(dernierTrouve_, essai, haut)) return;
        // A number part too short for the range: the code below decides, once from the top again.
        if (essai == EssaiRepriseHaut) {
            operation = OperationBTr::LectureInferieureOuEgale;
            cle = prefixe_ + superieure_;
        } else {
            operation = OperationBTr::LecturePrecedente;
        }
    }
}

bool Allocation::Decide(const QString& code, int essai, const QString& haut) {
    if (code < CleBasse()) {
        candidat_ = inferieure_;
        return true;
    }
    const QString partie = PartieNumero(code);
    if (LitCommeNombre(partie)) {
        if (SuiteDe9(partie)) {
            candidat_ = ApresSuiteDe9(partie);
            return true;
        }
        if (partie.trimmed().size() < inferieure_.size()) return false;
        candidat_ = FormaterNumeroCode(prefixe_);
        return true;
    }
    if (essai == 1 && CommenceParChiffre(partie))
        RechercheArriere(haut);
    else
        candidat_ = Apres(partie);
    return true;
}

// Codes whose number part begins with a digit but is no number (a hand-made "0001A") are stepped over.
// When nothing lies below them the range starts at its lower bound, as in the search itself.
void Allocation::RechercheArriere(const QString& haut) {
    QString cle = haut;
    int16_t operation = OperationBTr::LectureInferieureOuEgale;
    for (;;) {
        if (!LitCode(operation, cle)) return;
        const QString partie = PartieNumero(dernierTrouve_);
        if (LitCommeNombre(partie) || !CommenceParChiffre(partie)) {
            DecideArriere(dernierTrouve_);
            return;
        }
        operation = OperationBTr::LecturePrecedente;
    }
}

void Allocation::DecideArriere(const QString& code) {
    candidat_ = code < CleBasse() ? inferieure_ : Apres(PartieNumero(code));
}

bool Allocation::LitCode(int16_t operation, QString& cle) {
    const int16_t statut = Lecture(operation, cle);
    if (statut == StatutBTr::FinDeFichier) {
        candidat_ = inferieure_;
        return false;
    }
    if (statut != StatutBTr::Succes) {
        Signale(cle);
        return false;
    }
    dernierTrouve_ = CodeDuTampon();
    return true;
}

QString Allocation::Apres(const QString& partie) {
    if (LitCommeNombre(partie))
        return SuiteDe9(partie) ? ApresSuiteDe9(partie) : FormaterNumeroCode(prefixe_);
    Elargit();
    return DetermineNouveauCodePlusA(partie, {});
}

// The candidate after a taken one, from the number part of the code the search found last.
std::optional<QString> Allocation::Suivant(const QString& pris) {
    const QString suivant = Apres(PartieNumero(dernierTrouve_));
    // The same candidate again would be found taken again: looking it up up to a hundred times more
    // changes nothing but the time spent.
    if (suivant.isEmpty() || suivant == pris) return std::nullopt;
    return suivant;
}

std::optional<QString> Allocation::Controle() {
    for (int compteur = 0; candidat_ && !candidat_->isEmpty();) {
        const QString code = prefixe_ + *candidat_;
        // Below the lower bound only a carry out of the top ("ZZZZZ" + 1) can lead: never a code.
        if (code > prefixe_ + superieure_ || code < CleBasse() || compteur > MaxControles)
            return std::nullopt;
        QString cle = code;
        const int16_t statut = Lecture(OperationBTr::LectureEgale, cle);
        if (statut == StatutBTr::CleIntrouvable) return code;
        if (statut == StatutBTr::Succes)
            candidat_ = Suivant(*candidat_);
        else
            Signale(cle);
        ++compteur;
    }
    return std::nullopt;
}

void LitPlages() {
    PlagesNumerotation& etat = PlagesNature();
    for (size_t i = 0; i < Natures.size(); ++i) {
        const QString valeur = LireNumerotation(Section, QString::fromUtf16(Natures[i].cle), PlageDefaut);
        etat.plages[i] = {valeur.left(5), valeur.mid(5, 5)};
    }
    etat.lues = true;
}

// The number part of the new code, without the prefix; "" when none could be given.
QString New_Code(const QString& prefixe, const PlageNumerotation& defaut, size_t nature) {
    if (!PlagesNature().lues) LitPlages();
    const auto plage = [&] { return nature == 0 ? defaut : PlagesNature().plages[nature]; };
    Allocation premiere(prefixe, plage());
    const int passes = premiere.NombrePasses();
    premiere.Passes(passes);
    if (auto code = premiere.Controle()) return code->mid(prefixe.size());
    if (!premiere.TrouveEnPassePartielle()) return {};
    // The digits' candidate was taken: once more over the whole range, letters included.
    Allocation seconde(prefixe, plage());
    seconde.Passes(1);
    if (auto code = seconde.Controle()) return code->mid(prefixe.size());
    return {};
}

} // namespace

PlagesNumerotation& PlagesNature() {
    static PlagesNumerotation plages;
    return plages;
}

QString DetermineNouveauCodeMorceau(int indexNature) {
    TraceEntree(QStringLiteral("FrmMorceau:DeterminerPlageCode"));
    const size_t nature = indexNature >= 1 && indexNature <= 4 ? static_cast<size_t>(indexNature) : 0;
    const QString prefixe = QString::fromUtf16(Natures[nature].prefixe);
    if (nature == 0) return New_Code(prefixe, PlageMusique, nature);
    const QString n = New_Code(prefixe, {QStringLiteral("00001"), QStringLiteral("99999")}, nature);
    return n.isEmpty() ? QString() : prefixe + n;
}

QString DetermineNouveauCodePlusA(const QString& CodeRetour, const QString& EnteteCle) {
    QString code = CodeRetour;
    code.replace(u' ', u'0');
    for (qsizetype i = code.size() - 1; i >= 0; --i) {
        const char16_t c = code.at(i).unicode();
        if ((c >= u'0' && c <= u'8') || (c >= u'A' && c <= u'Y') || (c >= u'a' && c <= u'y')) {
            code[i] = QChar(c + 1);
            break;
        }
        if (c == u'9') {
            code[i] = u'A';
            break;
        }
        if (c != u'Z' && c != u'z') break;
        code[i] = u'0';
    }
    return EnteteCle + code;
}

QString LireNumerotation(const QString& section, const QString& cle, const QString& defaut) {
    const QString partage = DossierConfigBase[0] + QStringLiteral("QB_PRG.ini");
    const QString local =
        LectureIni(partage, QStringLiteral("Mus_Numerotation_Local"), cle, QStringLiteral("0FF"));
    const QString fichier =
        local == QStringLiteral("ON") ? DossierLocal + QStringLiteral("QB_LOC.ini") : partage;
    return Cadrer(LectureIni(fichier, section, cle, defaut), QStringLiteral("0"), 10);
}
