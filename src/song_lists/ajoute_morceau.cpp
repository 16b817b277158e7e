#include "song_lists/ajoute_morceau.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "state_machine/duree_son.h"

namespace Listes {

namespace {

constexpr int16_t FichierSons = 26;
constexpr int LignesEntreCessions = 20;

int32_t Station() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

// The duration shown (ms): the song record's, unless the song has a sound record whose duration is 0
// and whose sound file gives none, or the record's own is 0.
int32_t DureeAffichee(const QString& code, int32_t dureeEnregistrement, const QString& appelant) {
    int32_t valeur = dureeEnregistrement;
    QString cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSons, Station(), appelant) ==
        StatutBTr::Succes) {
        valeur = MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
        if (valeur == 0) {
            QString fichier;
            int32_t duree = 0;
            int16_t courbe = 0;
            if (LectureDonneesSonMorceau(code, fichier, duree, courbe)) {
                int32_t frequence = 0;
                valeur = Machine::VerificationDureeSon(fichier, frequence);
            }
        }
    }
    return valeur > 0 ? dureeEnregistrement : valeur;
}

QString DateAffichee(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

void AjouteMorceauListView() {
    Procedure p(QStringLiteral("FrmMain:AjouteMorceauListView"));
    ListeMorceaux* liste = ListViewMorceaux(0);
    if (!liste) return;
    bool valide = false;
    p.Etape(10, [&] { valide = TestValiditeZone(Station()); });
    if (!valide) return;
    // The record's fields, before the sound record is read.
    const EnregMorceau m = MorceauBTr();
    const QString code = m.Lit(EnregMorceau::CodeMorceau);
    QStringList cellules(6), cles(6);
    p.Etape(20, [&] {
        const int32_t duree = DureeAffichee(code, m.DureeSecondes() * 1000, p.Nom());
        cellules[ColMorceau::Duree] = duree > 0 ? DureeSecTexte(duree / 1000, 3) : QStringLiteral(" ");
    });
    p.Etape(30, [&] {
        QString titre = TrimBlancs(TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau),
                                                     m.Lit(EnregMorceau::VersionTitre), true, false));
        if (titre.isEmpty()) titre = QStringLiteral("Titre: ") + code;
        cellules[ColMorceau::Titre] = titre;
    });
    p.Etape(40, [&] {
        cellules[ColMorceau::Artiste] =
            NomArtiste(m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1));
    });
    // The dates sort by their stored "yyyymmdd" form, not by the shown text that begins with the day.
    p.Etape(50, [&] {
        const QDate creation = TexteEnDate(m.Lit(EnregMorceau::DateCreation));
        cellules[ColMorceau::Creation] = DateAffichee(creation);
        cles[ColMorceau::Creation] = creation.toString(QStringLiteral("yyyyMMdd"));
    });
    p.Etape(60, [&] {
        const QDate modification = TexteEnDate(m.Lit(EnregMorceau::DateModification));
        cellules[ColMorceau::Modification] = DateAffichee(modification);
        cles[ColMorceau::Modification] = modification.toString(QStringLiteral("yyyyMMdd"));
    });
    cellules[ColMorceau::Id] = code;
    p.Etape(70, [&] { liste->Modele().Ajoute(cellules, cles); });
    if (liste->Modele().NbLignes() % LignesEntreCessions == 0) Cede();
}

} // namespace Listes
