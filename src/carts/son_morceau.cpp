#include "carts/son_morceau.h"

#include "catalogue/btrieve.h"
#include "catalogue/code_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/format_son_entree.h"
#include "foundation/lecteur_son.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QHash>
#include <utility>

namespace {

constexpr int16_t FichierSons = 26;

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
        BTRieve(BaseCourante, OperationBTr::LectureEgale, cle, 0, FichierSons,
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

QString NomArtiste(const QString& codeArtiste1, const QString& codeArtiste2) {
    Procedure p(QStringLiteral("FrmMain:NomArtiste"));
    // Every row of a song list names its artists: the names found are kept while the artist lists stay
    // as they were. Main thread, as the lists are.
    static QHash<std::pair<QString, QString>, QString> noms;
    static std::pair<uint64_t, uint64_t> revisions{};
    constexpr qsizetype NomsMax = 8192;
    const std::pair<uint64_t, uint64_t> maintenant{ListeArtisteCodeEtLibelle[0].Revision(),
                                                   ListeArtisteCodeEtLibelle[1].Revision()};
    if (maintenant != revisions || noms.size() >= NomsMax) {
        noms.clear();
        revisions = maintenant;
    }
    const std::pair<QString, QString> codes{codeArtiste1, codeArtiste2};
    if (const auto it = noms.constFind(codes); it != noms.constEnd()) return *it;
    QString resultat;
    p.Etape(10, [&] {
        const int premier = ListeArtisteCodeEtLibelle[1].Trouve(codeArtiste1);
        if (premier < 0) return;
        resultat = ListeArtisteCodeEtLibelle[0].Item(premier);
        if (TrimBlancs(codeArtiste2).isEmpty()) return;
        const int second = ListeArtisteCodeEtLibelle[1].Trouve(codeArtiste2);
        if (second >= 0) resultat += QStringLiteral(" + ") + ListeArtisteCodeEtLibelle[0].Item(second);
    });
    // A name whose search failed on a step is not kept: the next call looks again.
    if (p.DerniereErreur() == 0) noms.insert(codes, resultat);
    return resultat;
}
