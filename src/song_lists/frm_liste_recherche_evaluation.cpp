// The evaluation of the search list shown: per rule, the criterion's candidate values are loaded,
// filtered by the rule's operation, and the songs of the ticked natures whose field holds a retained
// code are taken; the rules' songs are combined by the answer mode and the usable ones listed in the
// main window's song list. It is one fill of the song list: a newer fill, or "Stopper", ends it at its
// next yield; a stop before the transfer leaves the song list as it was.

#include "accessories/frm_msg.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/ajoute_morceau.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/parcours_cle.h"
#include "song_lists/remplissage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int16_t FichierArtistes = 20, FichierTables = 21, FichierMorceaux = 22;
// At this pace the 3600 durations of LireDurees give 180 yields. A larger number makes the
// evaluation slower to notice "Stopper" or a newer fill.
constexpr int CandidatsEntreCessions = 20;
const QString Appelant = QStringLiteral("FrmListeRecherche:Transferer");

int32_t StationEvaluation() {
    return NoStationBase[0];
}

// The song-code prefixes of the five natures, in the order of the nature boxes.
struct Plage {
    QString debut;
    QByteArray fin;
};
// Gives the lowest and highest key of a nature's songs. Five NUL characters after the prefix sort
// before any real ending, five 0xFF bytes after any, so "JIN" takes in the codes beginning with
// JIN. Music has numeric prefixes and spans 000 to 999. The index must be below 5.
Plage PlageNature(size_t nature) {
    static const char* prefixes[] = {"000", "JIN", "LIN", "RUB", "INF"};
    if (nature == 0)
        return {QStringLiteral("000") + QString(5, QChar(0)), QByteArray("999") + QByteArray(5, '\xFF')};
    const QString prefixe = QString::fromLatin1(prefixes[nature]);
    return {prefixe + QString(5, QChar(0)), prefixe.toLatin1() + QByteArray(5, '\xFF')};
}

// The number a text begins with (blanks ignored, 0 when none), written on the candidates' width.
QString NombreSurLargeur(const QString& texte, int16_t largeur) {
    // The leading zeros make the order of the texts agree with the order of the numbers: "90"
    // becomes "090" and sorts before "120", whereas "90" would sort after it.
    return N2S(std::trunc(Val(texte)), largeur, 0, QStringLiteral("0"));
}

} // namespace

// Joins the two reasons to stop: the user's request and a fill that has been interrupted. Both can
// change during a yield, so it is asked again after each one.
bool FrmListeRecherche::Arret() const {
    return StopperDemande || Listes::RemplissageInterrompu();
}

// Runs Transferer as a fill of the song list, with a message window and "Stopper" available
// meanwhile. Transferer simply returns when stopped, so the last step puts the buttons back after
// a stop as well as after a full run.
void FrmListeRecherche::CommandTester_Click() {
    Procedure p(QStringLiteral("FrmListeRecherche:CommandTester_Click"));
    Listes::DemandeRemplissage([this] {
        Procedure q(QStringLiteral("FrmListeRecherche:CommandTester_Click"));
        q.Etape(10, [&] {
            frmMsg_ = new FrmMsg(this);
            frmMsg_->show();
            // The yield lets the message window be drawn before the long work begins.
            Cede();
        });
        q.Etape(20, [&] {
            CommandTester->setVisible(false);
            StopperDemande = false;
            CommandStopper->setEnabled(true);
        });
        q.Etape(30, [&] { Transferer(); });
        q.Etape(40, [&] {
            CommandTester->setVisible(true);
            CommandStopper->setEnabled(false);
            // frmMsg_ is a QPointer: if the message window has already been destroyed, this
            // deletes a null pointer, which does nothing.
            delete frmMsg_.data();
        });
    });
}

// Works in three stages: each rule in use fills its own list of song codes, the lists are combined
// into ListeMorceauxGlobale, and only then is the song list rewritten. A stop during the first two
// stages returns before anything on screen has changed.
void FrmListeRecherche::Transferer() {
    Procedure p(Appelant);
    // A stop left over from an earlier run would otherwise end this one at its first check.
    StopperDemande = false;
    ListeMorceauxGlobale.Vide();
    for (ListeCachee& l : ListeMorceaux)
        l.Vide();
    for (int n = 1; n <= NbRegles; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        p.Etape(10, [] { Cede(); });
        // These four lists serve one rule at a time: 0 and 1 hold the candidates' labels and
        // codes, 2 and 3 those retained. Without emptying them, a rule would also accept the
        // values kept by the one before it.
        for (ListeCachee& l : Liste)
            l.Vide();
        const int critere = ComboCritere[i]->currentData().toInt();
        // This is the position in the box, not the operation's stored code: "est supérieur à"
        // gives 2 here although its code is 6. The two filter methods switch on that position.
        const auto operation = static_cast<int16_t>(ComboOperation[i]->currentIndex());
        // The row is copied before the loading starts, so typing during this rule's yields does
        // not alter it halfway. Rows further down are read when their turn comes.
        const QString valeur = TexteValeur[i]->text();
        const QString valeurSup = TexteValeurSup[i]->text();
        p.Etape(20, [&] {
            switch (critere) {
            case CodeCritere::Album:
                LoadAELDFLD(QStringLiteral("ALBUM"));
                break;
            case CodeCritere::Annee:
                LireAnnees();
                break;
            case CodeCritere::Artiste:
                LireArtistes();
                break;
            case CodeCritere::Auteur:
                LoadAELDFLD(QStringLiteral("AUTEU"));
                break;
            case CodeCritere::Categorie:
                LoadAELDFLD(QStringLiteral("CATEG"));
                break;
            case CodeCritere::Bpm:
                LireBPM();
                break;
            case CodeCritere::Compositeur:
                LoadAELDFLD(QStringLiteral("COMPO"));
                break;
            case CodeCritere::Interprete:
                LoadAELDFLD(QStringLiteral("INTER"));
                break;
            case CodeCritere::Sonorite:
                LoadAELDFLD(QStringLiteral("SONOR"));
                break;
            case CodeCritere::Titre:
                LireTitres();
                break;
            case CodeCritere::Voix:
                LoadAELDFLD(QStringLiteral("VOIX "));
                break;
            case CodeCritere::Duree:
                LireDurees();
                break;
            default:
                break;
            }
        });
        if (Arret()) return;
        p.Etape(30, [&] {
            // Numeric values are compared on the candidates' width (year 4, BPM 3, duration 4 digits);
            // a blank value stays blank and passes nothing.
            const auto largeur = static_cast<int16_t>(critere == CodeCritere::Bpm ? 3 : 4);
            const auto numerique = [&](const QString& texte) {
                return TrimBlancs(texte).isEmpty() ? texte : NombreSurLargeur(texte, largeur);
            };
            if (critere == CodeCritere::Annee || critere == CodeCritere::Bpm || critere == CodeCritere::Duree)
                FiltrerNumerique(operation, numerique(valeur), numerique(valeurSup));
            else if (critere >= 0 && critere <= 10)
                FiltrerChaine(operation, valeur);
        });
        if (Arret()) return;
        // Rules are numbered from 1 here; the called methods take 1 off to index ListeMorceaux.
        p.Etape(40, [&] { AjouterMorceaux(critere, n); });
        if (Arret()) return;
    }
    // A return inside the step leaves only the lambda, not Transferer. This flag carries the stop
    // out, so that a half-combined result is not transferred.
    bool complet = true;
    p.Etape(50, [&] {
        const int mode = ComboReponses->currentIndex();
        if (mode == 0) {
            // A song answering all rules must be in the first rule's list, so only that one is
            // walked and looked up in the others. With A, B, C for rule 1 and B, C, D for rule 2,
            // B and C remain. A rule that took no song, for instance because its value is blank,
            // empties the whole result.
            const ListeCachee& premiere = ListeMorceaux[0];
            for (int k = 0; k < premiere.NbItems(); ++k) {
                if (Arret()) return void(complet = false);
                const QString code = premiere.Item(k);
                bool partout = true;
                for (int r = 1; r < NbRegles && partout; ++r) {
                    if (Arret()) return void(complet = false);
                    partout = ListeMorceaux[static_cast<size_t>(r)].Trouve(code) >= 0;
                }
                if (partout) ListeMorceauxGlobale.Ajoute(code);
            }
        } else if (mode == 1) {
            // The lists are joined in rule order and a song already present is skipped: A, B, C
            // and B, C, D give A, B, C, D.
            for (int r = 0; r < NbRegles; ++r) {
                if (Arret()) return void(complet = false);
                const ListeCachee& regle = ListeMorceaux[static_cast<size_t>(r)];
                for (int k = 0; k < regle.NbItems(); ++k) {
                    if (Arret()) return void(complet = false);
                    if (ListeMorceauxGlobale.Trouve(regle.Item(k)) < 0)
                        ListeMorceauxGlobale.Ajoute(regle.Item(k));
                }
            }
        }
    });
    if (!complet || Arret()) return;
    p.Etape(60, [&] { TransfererMorceaux(); });
}

// Lists 0 and 1 are written together so that the same index gives a label and its code; the
// filters depend on it. Returns false when the loading must stop, and the callers then leave their
// loops at once.
bool FrmListeRecherche::AjouteCandidat(const QString& libelle, const QString& code) {
    Liste[0].Ajoute(libelle);
    Liste[1].Ajoute(code);
    if (Liste[0].NbItems() % CandidatsEntreCessions == 0) Cede();
    return !Arret();
}

void FrmListeRecherche::LireAnnees() {
    // The candidates bound what a rule can match: "est inférieur à" 1960 retains 1950 to 1959, and
    // a song of 1949 is not found. The year serves as both label and code.
    for (int annee = 1950; annee <= 2050; ++annee)
        if (!AjouteCandidat(QString::number(annee), QString::number(annee))) return;
}

void FrmListeRecherche::LireBPM() {
    // 121 candidates, "060" to "180". "est supérieur à" 150 therefore retains 151 to 180 and no
    // faster song.
    for (int bpm = 60; bpm <= 180; ++bpm) {
        const QString texte = N2S(bpm, 3, 0, QStringLiteral("0"));
        if (!AjouteCandidat(texte, texte)) return;
    }
}

void FrmListeRecherche::LireDurees() {
    // Durations are in seconds, "0001" to "3600": a song of more than an hour matches no
    // candidate, whatever the operation.
    for (int duree = 1; duree <= 3600; ++duree) {
        const QString texte = N2S(duree, 4, 0, QStringLiteral("0"));
        if (!AjouteCandidat(texte, texte)) return;
    }
}

void FrmListeRecherche::LireArtistes() {
    ParcoursCle parcours(FichierArtistes, 0, Appelant);
    // The NUL and 0xFF bounds are five long and enclose any artist code, so the whole file is
    // walked. Label and code are taken from the record before AjouteCandidat may yield.
    for (bool lu = parcours.Debut(QString(5, QChar(0)), QByteArray(5, '\xFF')); lu; lu = parcours.Suivant()) {
        const EnregArtiste& a = ArtisteBTr();
        if (!AjouteCandidat(TrimBlancs(a.Lit(EnregArtiste::NomArtisteEnreg)),
                            TrimBlancs(a.Lit(EnregArtiste::CodeArtiste))))
            return;
    }
}

void FrmListeRecherche::LoadAELDFLD(const QString& type) {
    ParcoursCle parcours(FichierTables, 1, Appelant);
    // The type is the first part of the key and must be five characters long, which is why "VOIX "
    // is given with its blank. The ten NUL or 0xFF characters after it keep the walk within that
    // type.
    for (bool lu = parcours.Debut(type + QString(10, QChar(0)), VersCp1252(type) + QByteArray(10, '\xFF'));
         lu; lu = parcours.Suivant()) {
        const EnregTable& t = TableBTr();
        if (!AjouteCandidat(TrimBlancs(t.Lit(EnregTable::LibelleTable)),
                            TrimBlancs(t.Lit(EnregTable::CodeTable))))
            return;
    }
}

void FrmListeRecherche::LireTitres() {
    for (size_t nature = 0; nature < CheckNature.size(); ++nature) {
        // Titles are read only for the ticked natures, the same ones AjouterMorceaux walks
        // afterwards.
        if (!CheckNature[nature]->isChecked()) continue;
        const Plage plage = PlageNature(nature);
        ParcoursCle parcours(FichierMorceaux, 0, Appelant);
        for (bool lu = parcours.Debut(plage.debut, plage.fin); lu; lu = parcours.Suivant()) {
            const EnregMorceau& m = MorceauBTr();
            if (!AjouteCandidat(TrimBlancs(m.Lit(EnregMorceau::TitreMorceau)),
                                TrimBlancs(m.Lit(EnregMorceau::CodeMorceau))))
                return;
        }
        if (Arret()) return;
    }
}

// Copies the candidates that satisfy a text operation from lists 0 and 1 to lists 2 and 3. Case is
// ignored. A blank value retains nothing, even for "ne contient pas" and "n'est pas", so such a
// rule takes no song.
void FrmListeRecherche::FiltrerChaine(int16_t operation, const QString& valeurTapee) {
    const QString valeur = TrimBlancs(valeurTapee);
    if (valeur.isEmpty()) return;
    for (int k = 0; k < Liste[0].NbItems(); ++k) {
        const QString libelle = Liste[0].Item(k);
        bool passe = false;
        switch (operation) {
        case 0:
            passe = libelle.contains(valeur, Qt::CaseInsensitive);
            break;
        case 1:
            passe = !libelle.contains(valeur, Qt::CaseInsensitive);
            break;
        case 2:
            passe = libelle.toUpper() == valeur.toUpper();
            break;
        case 3:
            passe = libelle.toUpper() != valeur.toUpper();
            break;
        case 4:
            passe = libelle.startsWith(valeur, Qt::CaseInsensitive);
            break;
        case 5:
            passe = TrimBlancs(libelle).endsWith(valeur, Qt::CaseInsensitive);
            break;
        default:
            break;
        }
        // Only the codes in list 3 are compared with the songs later; the label is kept beside its
        // code at the same index.
        if (passe) {
            Liste[2].Ajoute(libelle);
            Liste[3].Ajoute(Liste[1].Item(k));
        }
    }
}

// Compares texts, not numbers, which works because the candidates and the typed values have been
// brought to the same width by leading zeros. The case numbers are positions in the numeric
// operations, so 0 means "est" here and "contient" in FiltrerChaine.
void FrmListeRecherche::FiltrerNumerique(int16_t operation, const QString& valeurTapee,
                                         const QString& valeurSup) {
    const QString valeur = TrimBlancs(valeurTapee);
    if (valeur.isEmpty()) return;
    for (int k = 0; k < Liste[0].NbItems(); ++k) {
        const QString libelle = Liste[0].Item(k);
        bool passe = false;
        switch (operation) {
        case 0:
            passe = libelle == valeur;
            break;
        case 1:
            passe = libelle != valeur;
            break;
        case 2:
            passe = libelle > valeur;
            break;
        case 3:
            passe = libelle < valeur;
            break;
        case 4:
            // Both ends are included: 090 to 120 retains 31 BPM values. An empty upper value
            // retains nothing, since no candidate sorts before it.
            passe = valeur <= libelle && libelle <= valeurSup;
            break;
        default:
            break;
        }
        if (passe) {
            Liste[2].Ajoute(libelle);
            Liste[3].Ajoute(Liste[1].Item(k));
        }
    }
}

// Walks the songs of the ticked natures and gives the rule those whose field holds a code retained
// in list 3. For an artist rule, the filter has kept artist codes and each song's artist fields
// are looked up among them. For a title rule, the song's own code is looked up.
void FrmListeRecherche::AjouterMorceaux(int critere, int regle) {
    if (critere < 0 || critere > 11) return;
    ListeCachee& morceaux = ListeMorceaux.at(static_cast<size_t>(regle - 1));
    int lus = 0;
    for (size_t nature = 0; nature < CheckNature.size(); ++nature) {
        if (!CheckNature[nature]->isChecked()) continue;
        const Plage plage = PlageNature(nature);
        ParcoursCle parcours(FichierMorceaux, 0, Appelant);
        for (bool lu = parcours.Debut(plage.debut, plage.fin); lu; lu = parcours.Suivant()) {
            const EnregMorceau& m = MorceauBTr();
            const auto teste = [&](ChampTexte champ) {
                // A field may repeat, as the artists do. One retained code among them is enough,
                // and the loop stops there so that the song is taken once per rule.
                for (int v = 0; v < champ.nombre; ++v)
                    if (AjouterMorceauxTest(m.Lit(champ, v), regle)) return;
            };
            // Comparing the count before and after shows whether this song was taken, so that one
            // taken total, such as 20, does not cause a yield for each of the following songs that
            // fail.
            const int avant = morceaux.NbItems();
            switch (critere) {
            case CodeCritere::Album:
                teste(EnregMorceau::CodeAlbum);
                break;
            case CodeCritere::Annee:
                teste(EnregMorceau::Annee);
                break;
            case CodeCritere::Artiste:
                teste(EnregMorceau::CodesArtistes);
                break;
            case CodeCritere::Auteur:
                teste(EnregMorceau::CodesAuteurs);
                break;
            case CodeCritere::Categorie:
                teste(EnregMorceau::CodeCategorie);
                break;
            case CodeCritere::Bpm:
                teste(EnregMorceau::Bpm);
                break;
            case CodeCritere::Compositeur:
                teste(EnregMorceau::CodesCompositeurs);
                break;
            case CodeCritere::Interprete:
                teste(EnregMorceau::CodesInterpretes);
                break;
            case CodeCritere::Sonorite:
                teste(EnregMorceau::CodesSonorites);
                break;
            case CodeCritere::Titre:
                teste(EnregMorceau::CodeMorceau);
                break;
            case CodeCritere::Voix:
                teste(EnregMorceau::CodesVoix);
                break;
            case CodeCritere::Duree:
                // All the digits of a duration of 10000 s or more: it matches no candidate.
                AjouterMorceauxTest(QStringLiteral("%1").arg(m.DureeSecondes(), 4, 10, QLatin1Char('0')),
                                    regle);
                break;
            default:
                break;
            }
            // A yield after every twentieth song taken and every twentieth song read.
            const bool pris = morceaux.NbItems() != avant && morceaux.NbItems() % CandidatsEntreCessions == 0;
            if (pris || ++lus % CandidatsEntreCessions == 0) {
                Cede();
                if (Arret()) return;
            }
        }
    }
}

bool FrmListeRecherche::AjouterMorceauxTest(const QString& valeur, int regle) {
    // Codes are compared without their surrounding blanks on both sides, so that codes shorter than
    // five characters match.
    const QString cherchee = TrimBlancs(valeur);
    // An empty occurrence is refused here, before the lookup, so it cannot match a candidate whose
    // code is blank; the caller goes on to the next occurrence.
    if (cherchee.isEmpty()) return false;
    if (Liste[3].Trouve(cherchee) < 0) return false;
    // The code comes from the record the walk is standing on, so this must be called before the
    // walk moves on. It is stored untrimmed, because TransfererMorceaux uses it as the key of an
    // exact read.
    ListeMorceaux.at(static_cast<size_t>(regle - 1)).Ajoute(MorceauBTr().Lit(EnregMorceau::CodeMorceau));
    return true;
}

// Empties the song list and refills it with the combined result. From here on a stop no longer
// preserves the earlier content.
void FrmListeRecherche::TransfererMorceaux() {
    Procedure p(QStringLiteral("FrmListeRecherche:TransfererMorceaux"));
    p.Etape(10, [] { Listes::ListeMorceauxClear(); });
    p.Etape(20, [&] {
        PresentParcours present;
        for (int i = 0; i < ListeMorceauxGlobale.NbItems(); ++i) {
            QString cle = ListeMorceauxGlobale.Item(i);
            // The result holds only codes, so each song is read again by its key. The tests and
            // the adding that follow are not given the song, so nothing that could read another
            // record may come between.
            BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierMorceaux, StationEvaluation(), Appelant);
            // A song gone from the file (status 4) is left out without a word; the layer reports others.
            if (AppelBTr.Statut == StatutBTr::Succes && TestValiditeZone(StationEvaluation()) &&
                TestValiditeEtExclusion(0, present.Maintenant(), false))
                Listes::AjouteMorceauListView();
            if (i % 20 == 0) Cede();
            // Leaves only the loop: the rows already added stay, and the next step still runs.
            if (Arret()) break;
        }
    });
    p.Etape(30, [] {
        // The leading :: is needed: inside this class, ListeMorceaux alone names the member array
        // of rule lists, not the list component. The header counts the rows present, for example
        // "Titre (12)", so songs left out by the validity tests are not counted.
        if (::ListeMorceaux* liste = Listes::ListViewMorceaux(0))
            liste->Modele().DefinitEntete(Listes::ColMorceau::Titre,
                                          QStringLiteral("Titre (%1)").arg(liste->Modele().NbLignes()));
    });
}
