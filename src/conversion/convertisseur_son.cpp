/*
 * Runs an outside converter process to make a Layer II card file or an export, and puts the result
 * in the target's place once it is complete. A Conversion goes through an optional analysis run,
 * then the conversion run, then Fini; Suit polls it and Attends waits for it, and both pass an
 * ended run's code to Fin, which starts the second run or finishes. A conversion that is not
 * waited for belongs to a SurveillanceConversion, whose timer calls Suit until it is over.
 * ConvertSon chooses between this road and the automation form. Demarre has to come before Suit or
 * Attends, which return at once in the phase Rien.
 */
#include "conversion/convertisseur_son.h"

#include "conversion/conversion_automation.h"
#include "conversion/temporaires_conversion.h"
#include "foundation/attente.h"
#include "foundation/chemins.h"
#include "foundation/convertisseur.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "platform/audioengine/card_file.h"
#include "platform/profile/finished_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstring>
#include <vector>

namespace {

// Frames read from the decoded samples at a time.
constexpr int TrameLecture = 4096;

void LigneConvertisseur(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void Echec(const QString& appelant, const QString& pourquoi) {
    LigneConvertisseur(QStringLiteral("Convert: Failed: ") + pourquoi + QStringLiteral(" |Sub: ") + appelant);
}

// A file made empty beside the target, whose name the caller then owns (it removes it). The target's
// folder is first cleared of what killed conversions left there.
std::optional<QString> FichierTemporaire(const QFileInfo& cible, const QString& suffixe) {
    // This runs before each temporary is made, so also while the conversion's own .tmp already
    // exists: the clearing has to spare the files of conversions still alive.
    NettoieDossierCible(cible.absolutePath());
    return CreeTemporaireConversion(cible.absolutePath(), cible.fileName(), suffixe);
}

// Encodes the decoded samples into the card file; true when it holds them all.
bool EncodeCarte(const QString& pcm, const QString& carte, int32_t frequence, QString& pourquoi) {
    QFile entree(pcm);
    if (!entree.open(QIODevice::ReadOnly)) {
        pourquoi = QStringLiteral("the decoded sound cannot be read");
        return false;
    }
    audioengine::CardFileWriter ecrivain;
    if (!ecrivain.open(carte, frequence, &pourquoi)) return false;
    // 4096 frames of two floats make a block of 32768 bytes.
    std::vector<float> bloc(size_t(TrameLecture) * 2);
    const qint64 tailleBloc = qint64(bloc.size() * sizeof(float));
    while (true) {
        const qint64 lu = entree.read(reinterpret_cast<char*>(bloc.data()), tailleBloc);
        if (lu < 0) {
            pourquoi = QStringLiteral("the decoded sound cannot be read");
            return false;
        }
        // Only whole frames are written: a last read of 20 bytes gives 2 frames of 8 bytes, and
        // the 4 bytes left are dropped.
        const int trames = int(lu / qint64(2 * sizeof(float)));
        if (trames > 0 && !ecrivain.write(bloc.data(), trames)) {
            pourquoi = QStringLiteral("the card file cannot be written");
            return false;
        }
        // A read shorter than the block is taken as the end. When the file's size is an exact
        // multiple of the block, one more read returning 0 ends the loop.
        if (lu < tailleBloc) break;
    }
    // A decoder can end without error and yet give no samples; that must not become an empty card
    // file.
    if (ecrivain.framesWritten() < 1) {
        pourquoi = QStringLiteral("the converter gave no sound");
        return false;
    }
    // The close can still fail, so its answer is the function's answer.
    return ecrivain.close(&pourquoi);
}

QString TexteCode(std::optional<int32_t> code) {
    return code ? QString::number(*code) : QStringLiteral("(none)");
}

} // namespace

// The state shared by the two runs. The phase Analyse is skipped when the effects need no measure.
// An empty name among the three temporaries means there is nothing to remove, so whoever deletes
// or moves one must also clear its name.
struct Conversion::Etat {
    enum class Phase { Rien, Analyse, Conversion, Fini };
    DemandeConversion d;
    EffetsFfmpeg effets;
    MesureSon mesure;
    QString programme, natifSource, natifCible, natifErreur;
    QString rapport, pcm, temporaire; // native temporary files beside the target
    Phase phase = Phase::Rien;
    int64_t id = -1;
    // Set once in Demarre and not again for the second run, so the limit of 900000 ms (15 minutes)
    // covers the analysis and the conversion together.
    int64_t debut = 0;

    bool Place() {
        const auto s = CheminNatif(d.source), c = CheminNatif(d.cible);
        // A program text without a backslash is kept as it stands, as a bare command name and not
        // a path to translate.
        const auto p =
            d.programme.contains(u'\\') ? CheminNatif(d.programme) : std::optional<QString>(d.programme);
        if (!s || !c || !p) return false;
        natifSource = *s;
        natifCible = *c;
        programme = *p;
        // An error file that cannot be placed does not stop the conversion: natifErreur stays
        // empty and the converter's messages are thrown away.
        if (!d.fichierErreur.isEmpty()) {
            if (const auto e = CheminNatif(d.fichierErreur)) natifErreur = *e;
        }
        return true;
    }

    void Nettoie() {
        for (QString* f : {&rapport, &pcm, &temporaire}) {
            if (!f->isEmpty()) QFile::remove(*f);
            f->clear();
        }
    }

    QString Erreurs() const { return natifErreur.isEmpty() ? QStringLiteral("/dev/null") : natifErreur; }

    // The measure is read from the converter's error output, which is why that output goes to
    // rapport here and not to the operator's error file. The phase moves on even when the launch
    // fails, so the caller must then set Fini.
    bool LanceAnalyse() {
        const QFileInfo info(natifCible);
        const auto r = FichierTemporaire(info, QStringLiteral(".log"));
        if (!r) return false;
        rapport = *r;
        id = ProcessusCourant().LanceAvecErreurs(programme, ArgumentsAnalyse(natifSource, effets), rapport);
        phase = Phase::Analyse;
        return id >= 0;
    }

    bool LanceConversion() {
        const QFileInfo info(natifCible);
        QStringList a = ArgumentsCommuns(natifSource);
        const QString filtres = FiltresFfmpeg(effets, mesure);
        if (!filtres.isEmpty()) a << QStringLiteral("-af") << filtres;
        const auto t = FichierTemporaire(info, QStringLiteral(".tmp"));
        if (!t) return false;
        temporaire = *t;
        // An export is encoded straight into temporaire. For a card file ffmpeg fills pcm instead,
        // and temporaire stays empty until EncodeCarte writes it in Termine. The "file:" prefix
        // keeps ffmpeg from reading a colon in the name as a protocol. If the second temporary
        // cannot be made, the first is left for the caller's Nettoie.
        if (d.exportation) {
            a << (d.encodeur.isEmpty() ? ArgumentsEncodeur(*d.exportation) : d.encodeur)
              << QStringLiteral("file:") + temporaire;
        } else {
            const auto p = FichierTemporaire(info, QStringLiteral(".pcm"));
            if (!p) return false;
            pcm = *p;
            // Raw stereo samples at the card's rate, for the card writer.
            a << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-ar")
              << QString::number(FrequenceConversion(d.frequence)) << QStringLiteral("-c:a")
              << QStringLiteral("pcm_f32le") << QStringLiteral("-f") << QStringLiteral("f32le")
              << QStringLiteral("file:") + pcm;
        }
        id = ProcessusCourant().LanceAvecErreurs(programme, a, Erreurs());
        phase = Phase::Conversion;
        return id >= 0;
    }

    // Puts the complete temporary file in the target's place.
    bool Remplace(QString& pourquoi) {
        // Any fault reported for the rename ends the matter before the target is touched.
        if (const int32_t faute = FautesCourantes().Faute(natifCible, OperationFichier::Renommage)) {
            pourquoi = QStringLiteral("the target cannot be replaced (%1)").arg(faute);
            return false;
        }
        // Made private as temporaries are, it lands with the mode any other file of the folder gets.
        if (const int e = profile::PlaceFinishedFile(temporaire, natifCible)) {
            pourquoi =
                QStringLiteral("the target cannot be replaced: ") + QString::fromLocal8Bit(std::strerror(e));
            return false;
        }
        // The file now stands under the target's name, so Nettoie must no longer look for it under
        // the old one.
        temporaire.clear();
        return true;
    }

    // After the conversion run: the target replaced by the complete file.
    bool Termine(std::optional<int32_t> code, QString& pourquoi) {
        // A run whose code could not be learnt counts as failed, as does any code other than 0.
        if (code.value_or(-1) != 0) {
            pourquoi = QStringLiteral("the converter ended with the code ") + TexteCode(code);
            return false;
        }
        if (d.exportation) {
            if (QFileInfo(temporaire).size() <= 0) {
                pourquoi = QStringLiteral("the converter wrote nothing");
                return false;
            }
            return Remplace(pourquoi);
        }
        if (!EncodeCarte(pcm, temporaire, FrequenceConversion(d.frequence), pourquoi)) return false;
        // The finished card file is read back before it may replace the old target; no levels at
        // all means it is unusable.
        if (audioengine::readCardFileLevels(temporaire, &pourquoi).empty()) {
            pourquoi = QStringLiteral("the card file does not read back: ") + pourquoi;
            return false;
        }
        return Remplace(pourquoi);
    }

    // An empty error file is removed; one with text stays for the operator.
    void RangeErreurs() {
        if (natifErreur.isEmpty()) return;
        const QFileInfo info(natifErreur);
        if (info.exists() && info.size() == 0) QFile::remove(natifErreur);
    }

    // Keeps the analysis's report as the error file when the analysis failed.
    void GardeRapport() {
        // Must run before Nettoie, which deletes the report and clears its name. The old error
        // file is removed first because QFile::copy does not overwrite.
        if (natifErreur.isEmpty() || rapport.isEmpty()) return;
        QFile::remove(natifErreur);
        QFile::copy(rapport, natifErreur);
    }
};

Conversion::Conversion(DemandeConversion demande) : e_(std::make_unique<Etat>()) {
    e_->d = std::move(demande);
}

Conversion::~Conversion() {
    // A conversion destroyed midway stops its process before the temporaries that process may be
    // writing are removed.
    if (e_->phase == Etat::Phase::Analyse || e_->phase == Etat::Phase::Conversion)
        ProcessusCourant().Arrete(e_->id);
    e_->Nettoie();
}

// Each failure leaves the phase at Fini, so a later Suit or Attends ends at once and the
// destructor has no process to stop.
bool Conversion::Demarre() {
    Etat& e = *e_;
    e.debut = GetTickCount64();
    if (!e.Place()) {
        Echec(e.d.appelant, QStringLiteral("a path cannot be placed"));
        e.phase = Etat::Phase::Fini;
        return false;
    }
    // An effect that cannot be read is logged and left out; the conversion goes on with the
    // others.
    e.effets = LitEffets(e.d.reglages);
    for (const QString& erreur : e.effets.erreurs)
        LigneConvertisseur(QStringLiteral("Err: Convert: effect left out: ") + erreur);
    const bool lance = e.effets.Analyse() ? e.LanceAnalyse() : e.LanceConversion();
    if (!lance) {
        Echec(e.d.appelant, QStringLiteral("the converter did not start"));
        e.Nettoie();
        e.phase = Etat::Phase::Fini;
        return false;
    }
    return true;
}

// False can mean the run is still going or that Fin has just started the second one; either way
// the caller asks again later. A run at exactly the limit gets one more turn.
bool Conversion::Suit() {
    Etat& e = *e_;
    if (e.phase == Etat::Phase::Fini || e.phase == Etat::Phase::Rien) return true;
    Processus& processus = ProcessusCourant();
    if (processus.EnCours(e.id)) {
        if (GetTickCount64() - e.debut <= LimiteConversionMs) return false;
        Abandonne();
        return true;
    }
    return Fin(processus.CodeSortie(e.id));
}

// The process is stopped before its files are removed. reussie_ is not touched and so stays false,
// and an error file that already holds text is kept.
void Conversion::Abandonne() {
    Etat& e = *e_;
    ProcessusCourant().Arrete(e.id);
    Echec(e.d.appelant,
          QStringLiteral("the converter did not end within %1 ms: stopped").arg(LimiteConversionMs));
    e.Nettoie();
    e.RangeErreurs();
    e.phase = Etat::Phase::Fini;
}

bool Conversion::Fin(std::optional<int32_t> code) {
    Etat& e = *e_;
    if (e.phase == Etat::Phase::Analyse) {
        QFile f(e.rapport);
        std::optional<MesureSon> mesure;
        // The report is parsed only after an exit code of 0; a failed run and a report without a
        // usable measure then take the same way out.
        if (code.value_or(-1) == 0 && f.open(QIODevice::ReadOnly))
            mesure = LitAnalyse(QString::fromUtf8(f.readAll()), e.effets);
        if (!mesure) {
            e.GardeRapport();
            Echec(e.d.appelant,
                  QStringLiteral("the sound cannot be measured (the converter ended with the code %1)")
                      .arg(TexteCode(code)));
            e.Nettoie();
            e.phase = Etat::Phase::Fini;
            return true;
        }
        // The measure has to be stored before LanceConversion, which builds the filters from it.
        // False tells the caller that a second run is now under way.
        e.mesure = *mesure;
        QFile::remove(e.rapport);
        e.rapport.clear();
        if (e.LanceConversion()) return false;
        Echec(e.d.appelant, QStringLiteral("the converter did not start"));
        e.Nettoie();
        e.phase = Etat::Phase::Fini;
        return true;
    }
    QString pourquoi;
    reussie_ = e.Termine(code, pourquoi);
    // The size is looked at before RangeErreurs, so the message names the error file only when it
    // holds text. Without an error file the size is 0 and nothing is added.
    if (!reussie_)
        Echec(e.d.appelant,
              pourquoi + (QFileInfo(e.natifErreur).size() > 0
                              ? QStringLiteral(" (its errors in ") + e.d.fichierErreur + QStringLiteral(")")
                              : QString()));
    e.Nettoie();
    e.RangeErreurs();
    e.phase = Etat::Phase::Fini;
    return true;
}

void Conversion::Attends() {
    Etat& e = *e_;
    // Loops because Fin may start a second run, which then gets what is left of the limit: after
    // an analysis of 200000 ms, 700000 remain. With nothing left the wait is skipped and the run
    // is treated as still active, hence abandoned.
    while (e.phase == Etat::Phase::Analyse || e.phase == Etat::Phase::Conversion) {
        const int64_t reste = LimiteConversionMs - (GetTickCount64() - e.debut);
        const int32_t code =
            reste > 0 ? AttenteFinProcessusExterne(e.id, int32_t(reste)) : CodeProcessusActif;
        if (code == CodeProcessusActif) {
            Abandonne();
            return;
        }
        // An unknown code is passed on as no code, which Fin treats as a failure and reports as
        // "(none)".
        Fin(code == CodeProcessusInconnu ? std::nullopt : std::optional<int32_t>(code));
    }
}

int32_t FrequenceConversion(int32_t frequence) {
    return frequence == 44100 ? 44100 : 48000;
}

// Both kinds of separator become underscores, so a\b/c gives a_b_c. Dots are replaced only when
// the whole name is "." or "..", the latter giving "__"; a name such as a..b is kept.
QString NomSansSeparateur(const QString& nom) {
    QString sur = nom;
    sur.replace(u'\\', u'_').replace(u'/', u'_');
    if (sur == u"." || sur == u"..") sur.replace(u'.', u'_');
    return sur;
}

QString FichierErreurPour(const QString& cible) {
    return DossierLog + NomSansSeparateur(EclateRepFicExt(cible).Fichier) +
           QStringLiteral("_Err_Convert.Log");
}

bool ConvertitEnMp2(const QString& source, const QString& cible, int32_t frequence, bool attendre,
                    const QString& appelant) {
    int16_t genre = 0;
    QString programme;
    if (!ConvertSonDetermineVersion(genre, programme, false)) {
        Echec(appelant, QStringLiteral("no converter"));
        return false;
    }
    DemandeConversion d;
    d.programme = programme;
    d.source = source;
    d.cible = cible;
    d.frequence = frequence;
    d.appelant = appelant;
    // No error file is named in the request, so the converter's error text is not kept on this
    // road. Without waiting, true means only that the converter started: the watch then owns the
    // conversion.
    auto c = std::make_unique<Conversion>(d);
    if (!c->Demarre()) return false;
    if (!attendre) {
        SurveillanceFrmMain().Surveille(std::move(c), programme);
        return true;
    }
    c->Attends();
    return c->Reussie();
}

// The watch ---------------------------------------------------------------------------------------

struct SurveillanceConversion::Etat {
    bool exportation = false;
    bool occupe = false;
    QTimer* timer = nullptr;
    std::vector<std::unique_ptr<Conversion>> conversions;
};

// The tick's handler holds this, so the object must stay at its address for as long as the timer
// can fire; the two instances below are function statics.
SurveillanceConversion::SurveillanceConversion(bool exportation) : e_(std::make_shared<Etat>()) {
    e_->exportation = exportation;
    e_->timer = new QTimer;
    e_->timer->setInterval(500);
    QObject::connect(e_->timer, &QTimer::timeout, [this] { TimerConvert_Timer(); });
}

// Expects a conversion already started: one that never started would be dropped at the next tick.
// A non-empty ConvertisseurEnCours also tells the tick that an end line is still owed.
void SurveillanceConversion::Surveille(std::unique_ptr<Conversion> conversion, const QString& programme) {
    e_->conversions.push_back(std::move(conversion));
    ConvertisseurEnCours = programme;
    e_->timer->start();
}

bool SurveillanceConversion::Actif() const {
    return e_->timer->isActive();
}

void SurveillanceConversion::TimerConvert_Timer() {
    Procedure p(e_->exportation ? QStringLiteral("FrmSetup:TimerConvert_Timer")
                                : QStringLiteral("FrmMain:TimerConvert_Timer"),
                e_->exportation ? Procedure::Trace::Complete : Procedure::Trace::Aucune);
    // A tick arriving inside another would erase from the list while the outer loop holds an
    // iterator into it.
    if (e_->occupe) return;
    e_->occupe = true;
    auto& liste = e_->conversions;
    for (auto it = liste.begin(); it != liste.end();)
        it = (*it)->Suit() ? liste.erase(it) : it + 1;
    // The end is told once for the whole batch, when the last conversion has left the list;
    // clearing the name keeps it from being told twice.
    if (liste.empty()) {
        if (!ConvertisseurEnCours.isEmpty()) {
            LigneConvertisseur((e_->exportation ? QStringLiteral("Planning: End export for ")
                                                : QStringLiteral("Planning: End convert for ")) +
                               PlanningFichier + QStringLiteral(" |Ouvrelle: ") + PlanningCodeMorceau);
            ConvertisseurEnCours.clear();
            if (e_->exportation) {
                const QFileInfo info(CheminNatif(FichierErreurConversion).value_or(QString()));
                if (info.exists() && info.size() == 0) QFile::remove(info.filePath());
            } else {
                // Raised by the main window's watch alone, and without asking Reussie: it says the
                // conversions are over, not that they succeeded.
                ConversionTerminee = true;
            }
        }
        e_->timer->stop();
    }
    e_->occupe = false;
}

// Built at the first call, and its timer ticks in the event loop of the thread that made that
// call.
SurveillanceConversion& SurveillanceFrmMain() {
    static SurveillanceConversion s(false);
    return s;
}

SurveillanceConversion& SurveillanceFrmSetup() {
    static SurveillanceConversion s(true);
    return s;
}

// The main window's command-line conversion ------------------------------------------------------

bool ConvertSonV13(const QString& programme, int32_t frequence, const QString& source, const QString& cible,
                   bool attendre) {
    Procedure p(QStringLiteral("FrmMain:ConvertSonV13"));
    if (ApplicationEnFermeture) return false;
    DemandeConversion d;
    d.programme = programme;
    d.source = source;
    d.cible = cible;
    d.frequence = frequence;
    d.reglages = ReglagesConversionCourants();
    d.fichierErreur = FichierErreurPour(cible);
    d.appelant = p.Nom();
    // This text is for the log only; the run itself is built from the request's fields as an
    // argument list.
    LigneConvertisseur(QStringLiteral("Convert Parameters: ") +
                       LigneCommandeImport(programme, source, cible, d.fichierErreur, frequence, d.reglages));
    auto c = std::make_unique<Conversion>(d);
    if (!c->Demarre()) return false;
    if (!attendre) {
        SurveillanceFrmMain().Surveille(std::move(c), programme);
        return true;
    }
    c->Attends();
    return c->Reussie();
}

bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                bool actionPlanning) {
    Q_UNUSED(actionPlanning);
    Procedure p(QStringLiteral("Lib_Public:ConvertSon"));
    // Only 0 is replaced here. The command-line road later turns any rate but 44100 into 48000, so
    // 32000 becomes 48000, while the automation form receives the value as given.
    const int32_t f = frequence == 0 ? 48000 : frequence;
    LigneConvertisseur(QStringLiteral("Convert: Source file: ") + source);
    LigneConvertisseur(QStringLiteral("Convert: Target file: ") + cible);
    int16_t genre = 0;
    QString programme;
    if (!ConvertSonDetermineVersion(genre, programme, true)) {
        Echec(p.Nom(), QStringLiteral("no converter"));
        return false;
    }
    if (genre == GenreConvertisseur::LigneDeCommande)
        return ConvertSonV13(programme, f, source, cible, attendre);
    // Any other kind of converter ends in failure without a run.
    if (genre != GenreConvertisseur::Automation) return false;
    // The automation form produces the source's name in the target's folder, then moved onto it.
    QString produit = cible;
    // produit goes in as the wanted target, whose folder is used, and comes back as the file
    // really made.
    if (!ConversionAutomation::ConvertSonV09(f, source, produit, attendre)) return false;
    // When both names are equal the move must be skipped: DeplaceProduitConverti deletes the
    // target first, which here would be the new file itself.
    if (produit == cible) return true;
    return DeplaceProduitConverti(produit, cible, QStringLiteral(" /B"), true);
}
