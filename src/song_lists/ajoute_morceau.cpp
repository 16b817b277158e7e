#include "song_lists/ajoute_morceau.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "state_machine/duree_son.h"

namespace FrmMain {

namespace {

constexpr int16_t FichierSons = 26;
constexpr int LignesEntreCessions = 20;

int32_t Station() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

// The duration shown (ms): the song record's, unless the song has a sound record whose duration is 0
// and whose sound file gives none, or the record's own is 0. The sound record is read by the song's code
// as the record holds it, in the code page's bytes.
int32_t DureeAffichee(const QByteArray& code, int32_t dureeEnregistrement, const QString& appelant) {
    int32_t valeur = dureeEnregistrement;
    QByteArray cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSons, Station(), appelant) ==
        StatutBTr::Succes) {
        valeur = MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
        if (valeur == 0) {
            QString fichier;
            int32_t duree = 0;
            int16_t courbe = 0;
            if (LectureDonneesSonMorceau(DepuisCp1252(code), fichier, duree, courbe)) {
                int32_t frequence = 0;
                valeur = VerificationDureeSon(fichier, frequence);
            }
        }
    }
    return valeur > 0 ? dureeEnregistrement : valeur;
}

// The fields a row shows, taken from the song buffer before the sound record is read.
struct ChampsLigne {
    QByteArray code;
    int32_t dureeMs = 0;
    QString titre, version, artiste1, artiste2;
    QByteArray creation, modification;
};

ChampsLigne Champs(const EnregMorceau& m) {
    const auto octets = [&m](ChampTexte champ) { return m.Octets(champ).toByteArray(); };
    return {octets(EnregMorceau::CodeMorceau),
            m.DureeSecondes() * 1000,
            m.Lit(EnregMorceau::TitreMorceau),
            m.Lit(EnregMorceau::VersionTitre),
            m.Lit(EnregMorceau::CodesArtistes, 0),
            m.Lit(EnregMorceau::CodesArtistes, 1),
            octets(EnregMorceau::DateCreation),
            octets(EnregMorceau::DateModification)};
}

} // namespace

void AjouteMorceauListView() {
    Procedure p(QStringLiteral("FrmMain:AjouteMorceauListView"));
    ListeMorceaux* liste = ListViewMorceaux(0);
    if (!liste) return;
    bool valide = false;
    p.Etape(10, [&] { valide = TestValiditeZone(Station()); });
    if (!valide) return;
    const ChampsLigne m = Champs(MorceauBTr());
    const QString code = DepuisCp1252(m.code);
    QStringList cellules(6), cles(6);
    p.Etape(20, [&] {
        const int32_t duree = DureeAffichee(m.code, m.dureeMs, p.Nom());
        cellules[ColMorceau::Duree] = duree > 0 ? DureeSecTexte(duree / 1000, 3) : QStringLiteral(" ");
    });
    p.Etape(30, [&] {
        QString titre = TrimBlancs(TexteCleAffichage(m.titre, m.version, true, false));
        if (titre.isEmpty()) titre = QStringLiteral("Titre: ") + code;
        cellules[ColMorceau::Titre] = titre;
    });
    p.Etape(40, [&] { cellules[ColMorceau::Artiste] = NomArtiste(m.artiste1, m.artiste2); });
    // The dates sort by their stored "yyyymmdd" form, not by the shown text that begins with the day.
    p.Etape(50, [&] { DateStockee(m.creation, cellules[ColMorceau::Creation], cles[ColMorceau::Creation]); });
    p.Etape(60, [&] {
        DateStockee(m.modification, cellules[ColMorceau::Modification], cles[ColMorceau::Modification]);
    });
    cellules[ColMorceau::Id] = code;
    p.Etape(70, [&] { liste->Modele().Ajoute(cellules, cles); });
    if (liste->Modele().NbLignes() % LignesEntreCessions == 0) Cede();
}

} // namespace FrmMain
