// The load of a cart into the cue editor: its sound (a Layer II copy in the pipe's local folder when
// the sound needs one), the waveform, the cue points with their defaults, the time scale, the loop and
// hook modes and the song's saved cue values.

#include "audio/pipes_carte.h"
#include "carts/copie_locale.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/pointeurs.h"
#include "conversion/convertisseur_son.h"
#include "editors/controles_editeur.h"
#include "editors/dessin_editeur.h"
#include "editors/frm_start.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"
#include "wall/cache_energie.h"
#include "wall/dessin_energie.h"
#include "wall/voisins_mur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <cstdlib>

namespace {

const QString Nom = QStringLiteral("FrmStart:LabelCodeMorceau_Change");
// A cached length this far from the cart's is that of another sound: the copy is made again.
constexpr int64_t EcartLongueurToleree = 48;

QString Cellule(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne);
}

// The length a waveform cache was built for (the first ten characters of its first record); 0 when
// the cache is missing or empty.
int64_t LongueurCache(const QString& cache) {
    const auto natif = CheminNatif(cache);
    if (!natif) return 0;
    QFile f(*natif);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int64_t(Val(QString::fromLatin1(f.read(10))));
}

// The copy of the source can be used again: it is there, its source has not changed since it was
// made (not newer), and its cache was made for this length. A copy of another sound of the same name
// differs in length; one whose source was replaced is older than it.
bool CopieAJour(const QString& source, const QString& copie, int32_t longueurSon) {
    if (std::llabs(LongueurCache(CheminCacheEnergie(copie)) - longueurSon) > EcartLongueurToleree)
        return false;
    const auto natifSource = CheminNatif(source), natifCopie = CheminNatif(copie);
    if (!natifSource || !natifCopie) return false;
    const FicheFichier s = FicheDe(*natifSource), c = FicheDe(*natifCopie);
    return c.fichier && c.taille > 0 && s.date <= c.date;
}

// The list a saved pointer's kind goes in; -1 for a kind the editor does not list.
int ListeDuType(QChar type) {
    switch (type.unicode()) {
    case u'0':
        return 0; // Fade In
    case u'1':
        return 5; // Fade Out
    case u'2':
        return 2; // Hook
    case u'4':
        return 1; // Intro
    case u'5':
        return 4; // Start Next
    case u'9':
        return 3; // Loop
    default:
        return -1;
    }
}

} // namespace

void FrmStart::LabelCodeMorceau_Change() {
    if (ApplicationEnFermeture) return;
    Procedure p(Nom);
    ModeleEditeur& m = modele_;
    p.Etape(10, [&] { StopSong(); });
    const int16_t noCartouche = NoCartouche();
    const int ligne = noCartouche + 1;
    m.LongueurSon = 0;
    p.Etape(30, [&] {
        bool relire = false;
        m.FichierSon = SelectionFichierSon(int16_t(ligne), true, relire);
    });
    if (!File_Exist(m.FichierSon, Nom)) return;
    QString code;
    p.Etape(50, [&] {
        code = Cellule(ligne, ColCart::Morceau);
        m.LongueurSon = Entier32(Val(Cellule(ligne, ColCart::Duree)));
    });
    p.Etape(60, [&] {
        checkLoop_->setChecked(Cellule(ligne, ColCart::LoopOk) == u"1");
        checkHook_->setChecked(Cellule(ligne, ColCart::HookOk) == u"1");
    });

    // The copy: never for the card's own files, nor for a copy already in the pipe's local folder.
    bool candidat = true;
    bool copieLocale = false; // a Layer II file this program wrote in the pipe's local folder
    int pipe = -1;
    int16_t base = 0;
    const EnregRepFicExt parts = EclateRepFicExt(m.FichierSon);
    p.Etape(70, [&] {
        pipe = int(Val(Cellule(ligne, ColCart::Pipe)));
        base = int16_t(Val(Mur::FrmStart.LabelNoPipe));
    });
    const QString extension = parts.Extension.toLower();
    if (pipe < 0 || pipe > 3 || TrimBlancs(DossierSonLocal[size_t(std::clamp(pipe, 0, 3))]).isEmpty()) {
        candidat = false;
    } else if (extension == u".s48") {
        candidat = false;
    } else if (extension == u".mp2" && parts.Repertoire == DossierSonLocal[size_t(pipe)]) {
        candidat = false;
        copieLocale = true;
    }
    int32_t frequence = 48000;
    QString cible;
    if (candidat) {
        PCXPipeOutRecord& enreg = PCXPipeOut[size_t(pipe)];
        if (enreg.Frequency == -1) enreg.Frequency = 48000;
        frequence = enreg.Frequency;
        cible = DossierSonLocal[size_t(pipe)] + NomSansSeparateur(parts.Fichier) + QStringLiteral(".mp2");
    }
    bool converti = true;
    bool nouvelleCopie = false;
    p.Etape(110, [&] {
        if (!candidat) return;
        if (CopieAJour(m.FichierSon, cible, m.LongueurSon)) return;
        const QString titre = windowTitle();
        setWindowTitle(QStringLiteral("Conversion en cours..."));
        converti = Voisin<ConversionMur>().ConvertSon(frequence, m.FichierSon, cible, true, false);
        nouvelleCopie = converti;
        setWindowTitle(titre);
    });
    // A failed conversion leaves the cart's own file in use, whatever an older copy holds.
    if (converti && candidat && File_Exist(cible, Nom, true)) {
        m.FichierSon = cible;
        copieLocale = true;
    }
    p.Etape(140, [&] {
        bool abandon = false;
        // The copy's frames carry the levels the converter measured: the waveform is the sound's own.
        if (copieLocale)
            EnergieLitCopie(m.NbEchantillons, m.FichierSon, m.LongueurSon, m.Energie, abandon, nouvelleCopie);
        else
            EnergieLit(m.NbEchantillons, m.FichierSon, m.LongueurSon, m.Energie, abandon);
        if (abandon) {
            m.NbEchantillons = 0;
            m.Energie.clear();
        }
    });
    p.Etape(150, [&] {
        picture_.BackColor = 0;
        PrepareImage(picture_);
        float zoom = 1.0f;
        EnergieAffiche(picture_, m.NbEchantillons, zoom, 0, m.Energie,
                       uint32_t(::Setup().TexteCouleur[25].Couleur()));
    });
    InitPositionnePointeur(m, picture_.Image, 0, int16_t(ligne));
    RedessineVue();
    p.Etape(170, [&] {
        const int32_t pas = Entier32(m.LongueurSon / 10.0);
        int64_t t = 0;
        for (int k = 0; k <= 10; ++k) {
            labelsPosDuree_[size_t(k)]->setText(
                TrimBlancs(DureeSecTexte(Entier32(double(t) / 1000.0), 3, QString())));
            t += pas;
        }
        AfficheGraduations();
    });
    p.Etape(180, [&] {
        for (int k = 0; k < 6; ++k) {
            combosPtx_[size_t(k)]->clear();
            combosPtx_[size_t(k)]->hide();
            combosValeur_[size_t(k)].clear();
        }
    });
    const int32_t station = std::max<int32_t>(1, NoStationBase[size_t(std::clamp<int>(base, 0, 3))]);
    p.Etape(190, [&] { ChargeValeursEnregistrees(base, station, code); });
    for (int k = 0; k < 6; ++k)
        labels1_[size_t(k)]->setVisible(!combosPtx_[size_t(k)]->isHidden());
}

void FrmStart::ChargeValeursEnregistrees(int16_t base, int32_t station, const QString& code) {
    if (TrimBlancs(code).isEmpty()) return;
    for (const PointeurEnregistre& e : PointeursDuMorceau(base, station, Cadrer(code, QString(), 8), Nom)) {
        const int liste = ListeDuType(e.Type);
        if (liste < 0) continue;
        const bool duree = liste != 1 && liste != 4;
        QString texte = DureeMsTexte(e.Valeur1, 2, QStringLiteral("0"));
        QString valeur = N2S(e.Valeur1, 15, 0, QStringLiteral("0"));
        if (duree) {
            texte += u' ' + DureeMsTexte(e.Valeur2, 0, QStringLiteral("0"));
            valeur += N2S(e.Valeur2, 15, 0, QStringLiteral("0"));
        }
        combosPtx_[size_t(liste)]->addItem(texte);
        combosValeur_[size_t(liste)] << valeur;
        combosPtx_[size_t(liste)]->show();
    }
}
