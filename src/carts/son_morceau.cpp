#include "carts/son_morceau.h"

#include "catalogue/btrieve.h"
#include "catalogue/code_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cp1252.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/format_son_entree.h"
#include "foundation/lecteur_son.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QHash>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int16_t FichierSonsMorceau = 26;

// Whole entries of DossiersSonsVerifies, without regard to case: a folder whose text lies inside
// another one already examined is still examined itself.
bool DossierDejaVerifie(const QString& dossier) {
    const QStringList entrees = DossiersSonsVerifies.split(u',', Qt::SkipEmptyParts);
    return entrees.contains(dossier, Qt::CaseInsensitive);
}

} // namespace

bool LectureDonneesSonMorceau(const QString& codeMorceau, QString& fichierSon, int32_t& duree,
                              int16_t& courbe) {
    Procedure p(QStringLiteral("FrmMain:LectureDonneesSonMorceau"));
    if (TrimBlancs(codeMorceau).isEmpty()) return false;
    const auto controle = CodeMorceauControle(codeMorceau, p.Nom());
    if (!controle) return false;
    const QString code = *controle;
    bool lu = false;
    p.Etape(10, [&] {
        QString cle = code;
        BTRieve(BaseCourante, OperationBTr::LectureEgale, cle, 0, FichierSonsMorceau,
                NoStationBase[static_cast<size_t>(BaseCourante)], p.Nom());
        lu = AppelBTr.Statut == StatutBTr::Succes;
    });
    if (!lu) return false;
    const EnregMagnetophone& son = MagnetophoneBTr();
    const int16_t type = IndexTypeSon(code.left(3));
    QString lecteur, dossier;
    p.Etape(20, [&] {
        lecteur = CheckDrive(BaseCourante, type, son.Lit(EnregMagnetophone::NoDossierSon), code);
    });
    p.Etape(30,
            [&] { dossier = DetermineDossierSon(BaseCourante, type, static_cast<int16_t>(Val(lecteur))); });
    p.Etape(40, [&] {
        fichierSon =
            dossier + DetermineCodeFichierSon(BaseCourante, code, 0) + FormatSonEntree(BaseCourante, code, 0);
    });
    p.Etape(50, [&] {
        duree = son.Lit(EnregMagnetophone::DureeReelle);
        courbe = static_cast<int16_t>(Val(son.Lit(EnregMagnetophone::Courbe)));
    });
    return true;
}

QString DetermineDossierSon(int16_t noPipe, int16_t noTypeRepertoire, int16_t noPath) {
    Procedure p(QStringLiteral("FrmMain:DetermineDossierSon"));
    QString dossier;
    p.Etape(10, [&] {
        if (noPipe < 0 || noPipe > 3 || noTypeRepertoire < 0 || noTypeRepertoire > 8 || noPath < 0 ||
            noPath > 9)
            throw ErreurVB(NumErreur::IndiceHorsLimites);
        dossier = AjouteBackslash(DossiersSonsStation[static_cast<size_t>(noPipe)][static_cast<size_t>(
            noTypeRepertoire)][static_cast<size_t>(noPath)]);
    });
    if (!dossier.isEmpty() && !DossierDejaVerifie(dossier))
        p.Etape(20, [&] {
            VerificationEtCreationRepertoire(dossier, true);
            DossiersSonsVerifies += dossier + QStringLiteral(",");
        });
    return dossier;
}

QString DetermineCodeFichierSon(int16_t, const QString& codeMorceau, double) {
    Procedure p(QStringLiteral("FrmMain:DetermineCodeFichierSon"));
    return TrimBlancs(codeMorceau);
}

namespace {

// True when the artist lists changed since the revisions noted, which are brought up to date.
bool ListesArtistesChangees(std::pair<uint64_t, uint64_t>& revisions) {
    const std::pair<uint64_t, uint64_t> maintenant{ListeArtisteCodeEtLibelle[0].Revision(),
                                                   ListeArtisteCodeEtLibelle[1].Revision()};
    if (maintenant == revisions) return false;
    revisions = maintenant;
    return true;
}

constexpr qsizetype NomsMax = 8192;

// The names found, kept while the artist lists stay as they were: every row of a song list names its
// artists. Main thread, as the lists are.
template <class Cle> class NomsTrouves {
public:
    const QString* Trouve(const Cle& cle) {
        if (ListesArtistesChangees(revisions_) || noms_.size() >= NomsMax) noms_.clear();
        const auto it = noms_.constFind(cle);
        return it == noms_.constEnd() ? nullptr : &*it;
    }
    void Garde(const Cle& cle, const QString& nom) { noms_.insert(cle, nom); }

private:
    QHash<Cle, QString> noms_;
    std::pair<uint64_t, uint64_t> revisions_{};
};

// The same by the two codes as numbers (CodeEnNombre), in one flat table whose slots hold each key
// beside its name: a row of a long list finds its artist in one step through memory, not three.
class NomsParCodes {
public:
    using Cle = std::pair<uint64_t, uint64_t>;
    const QString* Trouve(const Cle& cle) {
        if (ListesArtistesChangees(revisions_) || nombre_ >= NomsMax) Vide();
        if (cases_.empty()) return nullptr;
        for (size_t i = Place(cle);; i = (i + 1) & (cases_.size() - 1)) {
            const Case& c = cases_[i];
            if (!c.pleine) return nullptr;
            if (c.cle == cle) return &c.nom;
        }
    }
    void Garde(const Cle& cle, const QString& nom) {
        // Twice as many slots as names at the most: a probe soon meets an empty one. The table grows
        // with the names, so that a first list of a few rows does not write the slots of thousands.
        if (cases_.empty())
            cases_.resize(CasesDepart);
        else if (2 * (nombre_ + 1) > static_cast<qsizetype>(cases_.size()))
            Agrandit();
        cases_[Libre(cle)] = {cle, true, nom};
    }

private:
    struct Case {
        Cle cle{};
        bool pleine = false;
        QString nom;
    };
    static constexpr size_t CasesDepart = 256;

    // The slot that holds the key, or the empty one where it goes (counted as filled).
    size_t Libre(const Cle& cle) {
        size_t i = Place(cle);
        while (cases_[i].pleine && cases_[i].cle != cle)
            i = (i + 1) & (cases_.size() - 1);
        if (!cases_[i].pleine) ++nombre_;
        return i;
    }
    void Agrandit() {
        std::vector<Case> anciennes(cases_.size() * 2);
        anciennes.swap(cases_);
        nombre_ = 0;
        for (Case& c : anciennes)
            if (c.pleine) cases_[Libre(c.cle)] = std::move(c);
    }
    size_t Place(const Cle& cle) const {
        const uint64_t h = (cle.first * 0x9E3779B97F4A7C15ULL) ^ (cle.second * 0xC2B2AE3D27D4EB4FULL);
        return static_cast<size_t>(h >> 32) & (cases_.size() - 1);
    }
    void Vide() {
        cases_.clear();
        nombre_ = 0;
    }

    std::vector<Case> cases_;
    qsizetype nombre_ = 0;
    std::pair<uint64_t, uint64_t> revisions_{};
};

// The search itself, under the procedure's name; a name whose search failed on a step is not kept, so
// that the next call looks again.
template <class Noms, class Cle>
QString Cherche(Procedure& p, Noms& noms, const Cle& cle, const QString& codeArtiste1,
                const QString& codeArtiste2) {
    QString resultat;
    p.Etape(10, [&] {
        const int premier = ListeArtisteCodeEtLibelle[1].Trouve(codeArtiste1);
        if (premier < 0) return;
        resultat = ListeArtisteCodeEtLibelle[0].Item(premier);
        if (TrimBlancs(codeArtiste2).isEmpty()) return;
        const int second = ListeArtisteCodeEtLibelle[1].Trouve(codeArtiste2);
        if (second >= 0) resultat += QStringLiteral(" + ") + ListeArtisteCodeEtLibelle[0].Item(second);
    });
    if (p.DerniereErreur() == 0) noms.Garde(cle, resultat);
    return resultat;
}

// A code of up to 7 bytes with its length, as one number: two codes that differ never share one.
std::optional<uint64_t> CodeEnNombre(QByteArrayView code) {
    if (code.size() > 7) return std::nullopt;
    uint64_t valeur = static_cast<uint64_t>(code.size()) << 56;
    for (qsizetype i = 0; i < code.size(); ++i)
        valeur |= static_cast<uint64_t>(static_cast<uint8_t>(code[i])) << (8 * i);
    return valeur;
}

} // namespace

QString NomArtiste(const QString& codeArtiste1, const QString& codeArtiste2) {
    Procedure p(QStringLiteral("FrmMain:NomArtiste"));
    static NomsTrouves<std::pair<QString, QString>> noms;
    const std::pair<QString, QString> codes{codeArtiste1, codeArtiste2};
    if (const QString* nom = noms.Trouve(codes)) return *nom;
    return Cherche(p, noms, codes, codeArtiste1, codeArtiste2);
}

QString NomArtisteOctets(QByteArrayView codeArtiste1, QByteArrayView codeArtiste2) {
    const auto premier = CodeEnNombre(codeArtiste1), second = CodeEnNombre(codeArtiste2);
    if (!premier || !second) return NomArtiste(DepuisCp1252(codeArtiste1), DepuisCp1252(codeArtiste2));
    Procedure p(QStringLiteral("FrmMain:NomArtiste"));
    static NomsParCodes noms;
    const std::pair<uint64_t, uint64_t> codes{*premier, *second};
    if (const QString* nom = noms.Trouve(codes)) return *nom;
    return Cherche(p, noms, codes, DepuisCp1252(codeArtiste1), DepuisCp1252(codeArtiste2));
}
