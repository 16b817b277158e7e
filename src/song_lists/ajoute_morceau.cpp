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

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>

namespace Listes {

namespace {

constexpr int16_t FichierSons = 26;
constexpr int LignesEntreCessions = 20;

int32_t Station() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

// The key buffer of the rows' sound look-ups, kept from row to row; a look-up made while another one
// waits (a busy file's wait lets events in) takes one of its own.
class CleSon {
public:
    explicit CleSon(QByteArrayView code) : cle_(occupe_ ? propre_ : commune_), prise_(!occupe_) {
        occupe_ = true;
        cle_.resize(code.size());
        if (!code.isEmpty()) std::memcpy(cle_.data(), code.data(), static_cast<size_t>(code.size()));
    }
    ~CleSon() {
        if (prise_) occupe_ = false;
    }
    CleSon(const CleSon&) = delete;
    CleSon& operator=(const CleSon&) = delete;
    QByteArray& Octets() { return cle_; }

private:
    static inline QByteArray commune_;
    static inline bool occupe_ = false;
    QByteArray propre_;
    QByteArray& cle_;
    bool prise_;
};

// The duration shown (ms): the song record's, unless the song has a sound record whose duration is 0
// and whose sound file gives none, or the record's own is 0. The sound record is read by the song's code
// as the record holds it, in the code page's bytes.
int32_t DureeAffichee(QByteArrayView code, int32_t dureeEnregistrement, const QString& appelant) {
    int32_t valeur = dureeEnregistrement;
    CleSon cle(code);
    if (BTRieveBase(OperationBTr::LectureEgale, cle.Octets(), 0, FichierSons, Station(), appelant) ==
        StatutBTr::Succes) {
        valeur = MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
        if (valeur == 0) {
            QString fichier;
            int32_t duree = 0;
            int16_t courbe = 0;
            if (LectureDonneesSonMorceau(DepuisCp1252(code), fichier, duree, courbe)) {
                int32_t frequence = 0;
                valeur = Machine::VerificationDureeSon(fichier, frequence);
            }
        }
    }
    return valeur > 0 ? dureeEnregistrement : valeur;
}

// A duration as the list shows it; the rows share few, each written once.
QString TexteDuree(int32_t secondes) {
    static QHash<int32_t, QString> textes;
    constexpr qsizetype TextesMax = 4096;
    if (const auto it = textes.constFind(secondes); it != textes.constEnd()) return *it;
    if (textes.size() >= TextesMax) textes.clear();
    return *textes.insert(secondes, DureeSecTexte(secondes, 3));
}

// The song record as it was read, kept while the sound record is read: a copy on the stack, its fields
// read as views of its bytes.
class CopieMorceau {
public:
    explicit CopieMorceau(const EnregMorceau& m) : dureeMs_(m.DureeSecondes() * 1000) {
        std::memcpy(image_.data(), m.Image().constData(), image_.size());
    }
    QByteArrayView Octets(ChampTexte champ, int index = 0) const {
        return QByteArrayView(image_.data() + champ.position - 1 + index * champ.largeur, champ.largeur);
    }
    // A field of blanks only (a second artist, a version, most often) is the one text of blanks of its
    // width, shared.
    QString Texte(ChampTexte champ, int index = 0) const {
        const QByteArrayView octets = Octets(champ, index);
        if (!std::all_of(octets.begin(), octets.end(), [](char c) { return c == ' '; }))
            return DepuisCp1252(octets);
        static QHash<int, QString> blancs;
        auto place = blancs.find(champ.largeur);
        if (place == blancs.end()) place = blancs.insert(champ.largeur, QString(champ.largeur, u' '));
        return *place;
    }
    // The field without the blanks around it.
    QString TexteSansBlancs(ChampTexte champ) const {
        QByteArrayView octets = Octets(champ);
        while (!octets.isEmpty() && octets.front() == ' ')
            octets = octets.sliced(1);
        while (!octets.isEmpty() && octets.back() == ' ')
            octets.chop(1);
        return DepuisCp1252(octets);
    }
    int32_t DureeMs() const { return dureeMs_; }

private:
    std::array<char, EnregMorceau::TailleImage> image_;
    int32_t dureeMs_;
};

} // namespace

void AjouteMorceauListView(bool dateSon) {
    Procedure p(QStringLiteral("FrmMain:AjouteMorceauListView"));
    ListeMorceaux* liste = ListViewMorceaux(0);
    if (!liste) return;
    bool valide = false;
    p.Etape(10, [&] { valide = TestValiditeZone(Station()); });
    if (!valide) return;
    const CopieMorceau m(MorceauBTr());
    const QByteArrayView octetsCode = m.Octets(EnregMorceau::CodeMorceau);
    const QString code = DepuisCp1252(octetsCode);
    QStringList cellules(6), cles(6);
    p.Etape(20, [&] {
        const int32_t duree = DureeAffichee(octetsCode, m.DureeMs(), p.Nom());
        cellules[ColMorceau::Duree] = duree > 0 ? TexteDuree(duree / 1000) : QStringLiteral(" ");
    });
    p.Etape(30, [&] {
        // The title's blanks around it dropped first: the shown title drops them all the same.
        QString titre = TrimBlancs(TexteCleAffichage(m.TexteSansBlancs(EnregMorceau::TitreMorceau),
                                                     m.Texte(EnregMorceau::VersionTitre), true, false));
        if (titre.isEmpty()) titre = QStringLiteral("Titre: ") + code;
        cellules[ColMorceau::Titre] = titre;
    });
    p.Etape(40, [&] {
        cellules[ColMorceau::Artiste] = NomArtisteOctets(m.Octets(EnregMorceau::CodesArtistes, 0),
                                                         m.Octets(EnregMorceau::CodesArtistes, 1));
    });
    // The dates sort by their stored "yyyymmdd" form, not by the shown text that begins with the day.
    p.Etape(50, [&] {
        DateStockee(m.Octets(EnregMorceau::DateCreation), cellules[ColMorceau::Creation],
                    cles[ColMorceau::Creation]);
    });
    p.Etape(60, [&] {
        DateStockee(m.Octets(dateSon ? EnregMorceau::DateChangementSon : EnregMorceau::DateModification),
                    cellules[ColMorceau::Modification], cles[ColMorceau::Modification]);
    });
    cellules[ColMorceau::Id] = code;
    p.Etape(70, [&] { liste->Modele().Ajoute(cellules, cles); });
    if (liste->Modele().NbLignes() % LignesEntreCessions == 0) Cede();
}

} // namespace Listes
