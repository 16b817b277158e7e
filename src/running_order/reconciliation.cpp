#include "running_order/reconciliation.h"

#include "carts/banque_base.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/ecritures_gardees.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <deque>
#include <functional>

namespace Conducteur {

namespace {

const QString Appelant = QStringLiteral("FrmMain:ReconciliationHistorisation");
constexpr int16_t FichierArtistes = 20, FichierMorceaux = 22, FichierDiffusions = 28;
constexpr int32_t Plafond = 32500;
constexpr int32_t DeuxBlancs = 8224; // the count whose two bytes read as two blanks

int16_t Appel(int16_t operation, QString& cle, int16_t fichier) {
    return BTRieveBase(operation, cle, 0, fichier, NoStationBase[static_cast<size_t>(BaseCourante)],
                       Appelant);
}

QDateTime DateHeure(const QString& texte) {
    return QDateTime::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

int16_t Niveau(const QString& texte) {
    return static_cast<int16_t>(std::lround(Val(texte)));
}

QString DeuxChiffres(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

enum class Inscription { Faite, Abandonnee, DisquePlein };

// What of a broadcast is still to be written: its event, then the song's counters, then its artists'.
enum class Reste { Evenement = 0, Morceau = 1, Artistes = 2 };

// A broadcast that the disk could not take whole, with what its records need.
struct DiffusionGardee {
    QDateTime debut;
    QString code, titre;
    int64_t jouees = 0;
    int16_t cartouche = -1, pipe = 0, flux = 0;
    Reste reste = Reste::Evenement;
    // With Reste::Artistes: the song's two artists, and the first still to be counted.
    QString artistes[2];
    int artiste = 0;
};

// Many days of plays: past it a full disk loses the newest broadcasts, each with a line.
constexpr size_t GardeesMax = 10000;

std::deque<DiffusionGardee>& Gardees() {
    static std::deque<DiffusionGardee> g;
    return g;
}

int64_t& DernierEssaiGardees() {
    static int64_t t = 0;
    return t;
}

QString CeQuiReste(const DiffusionGardee& d) {
    switch (d.reste) {
    case Reste::Evenement:
        return QStringLiteral("its event and counters");
    case Reste::Morceau:
        return QStringLiteral("the song's and artists' counters");
    case Reste::Artistes:
        break;
    }
    return QStringLiteral("the artists' counters");
}

// The event of the broadcast, sequences "00" to "99" of its start second; a full disk writes nothing
// and is said to the caller, which keeps the broadcast.
Inscription InsereEvenement(const QDateTime& debut, const QString& code, const QString& titre, int64_t jouees,
                            int16_t pipe, int16_t flux) {
    const QString date = DateAAAAMMJJ(debut);
    const QTime t = debut.time();
    for (int sequence = 0; sequence <= 99; ++sequence) {
        EnregDiffuse& e = DiffuseBTr();
        e.Vide();
        using D = EnregDiffuse;
        e.Ecrit(D::DateDiffusion, date);
        e.Ecrit(D::HeureDiffusion, DeuxChiffres(t.hour()));
        e.Ecrit(D::MinuteDiffusion, DeuxChiffres(t.minute()));
        e.Ecrit(D::SecondeDiffusion, DeuxChiffres(t.second()));
        e.Ecrit(D::NoOrdre, DeuxChiffres(sequence));
        e.Ecrit(D::TitreDiffuse, titre);
        e.Ecrit(D::CodeMorceau, code);
        e.Ecrit(D::GenreDiffusion, QStringLiteral("M"));
        e.Ecrit(D::Reserve106, QStringLiteral(" "));
        e.Ecrit(D::Reserve107, QStringLiteral("**"));
        e.Ecrit(D::DateDiffusionCle2, date);
        e.Ecrit(D::HeureDiffusionCle2, DeuxChiffres(t.hour()));
        e.Ecrit(D::MinuteDiffusionCle2, DeuxChiffres(t.minute()));
        e.Ecrit(D::SecondeDiffusionCle2, DeuxChiffres(t.second()));
        e.EcritNombre(D::DureeDiffusee, jouees % 10000);
        QString cle(16, QLatin1Char(' '));
        const int16_t statut = Appel(OperationBTr::Insertion, cle, FichierDiffusions);
        if (statut == StatutBTr::Succes) {
            TraceLog(-1, pipe, flux,
                     QStringLiteral("Historization: Timing:") +
                         FormatDateHeure(debut, FormatDate + QStringLiteral(" hh:mm:ss")) +
                         QStringLiteral(" for ") + titre,
                     false, true);
            return Inscription::Faite;
        }
        if (statut == StatutBTr::CleEnDouble) continue;
        if (statut == StatutBTr::DisquePlein) return Inscription::DisquePlein;
        // Another failure would fail the same way for every sequence: one report, then given up.
        BTrErreur(BaseCourante, FichierDiffusions, cle, Appelant);
        return Inscription::Abandonnee;
    }
    TraceLog(-1, pipe, flux,
             QStringLiteral("Historization: every sequence of ") + date + DeuxChiffres(t.hour()) +
                 DeuxChiffres(t.minute()) + DeuxChiffres(t.second()) +
                 QStringLiteral(" used, event given up for ") + titre,
             true, true);
    return Inscription::Abandonnee;
}

bool Historise(Procedure& p, DiffusionGardee& d);
bool CompteDiffusion(Procedure& p, DiffusionGardee& d);

void CompteMorceau(EnregMorceau& m) {
    using M = EnregMorceau;
    int32_t compte = m.Lit(M::NombreDiffusionsJour);
    if (TexteEnDate(m.Lit(M::JourDiffusions)) == QDate(3001, 1, 1)) {
        m.Ecrit(M::JourDiffusions, DateAAAAMMJJ(HorlogeCourante().Maintenant()));
        compte = 1;
    } else {
        ++compte;
        if (compte == DeuxBlancs) compte = DeuxBlancs + 1;
        if (compte > Plafond) compte = Plafond;
    }
    m.Ecrit(M::NombreDiffusionsJour, static_cast<int16_t>(compte));
    if (m.Lit(M::DiffusionsComptees) == u"O") {
        const int64_t suivant = static_cast<int64_t>(m.LitNombre(M::CompteurDiffusions)) + 1;
        m.Ecrit(M::CompteurDiffusions, QString::number(suivant).left(1));
    }
}

// On-air times that are there but do not read: the play cannot be recorded, and the engineer is told
// which cart and what its cells held. Cells left empty (a cart taken off without a start of its own, a
// second call for one take-off) are no play.
void SignaleDatesIllisibles(const DiffusionCartouche& d, int16_t pipe, int16_t flux) {
    if (d.debut.trimmed().isEmpty() && d.fin.trimmed().isEmpty()) return;
    TraceLog(
        -1, pipe, flux,
        QStringLiteral("Err: Historization: cart %1: its on-air times do not read as dates (start \"%2\", "
                       "end \"%3\"): the play of %4 \"%5\" is not recorded")
            .arg(NomCartoucheMur(d.cartouche), d.debut, d.fin, d.code.trimmed(), d.titre.trimmed()),
        true, true);
}

} // namespace

bool NatureHistorisee(const QString& code) {
    const QString nature = code.left(3);
    return (nature >= u"000" && nature <= u"999") || nature == u"RUB" || nature == u"INF";
}

bool DiffusionComptee(int64_t jouees, int64_t prevues, int32_t minimum) {
    return jouees >= minimum || static_cast<double>(jouees) >= 0.9 * static_cast<double>(prevues) ||
           prevues < 60;
}

void ReconciliationHistorisation(const DiffusionCartouche& d) {
    Procedure p(Appelant);
    const QDateTime debut = DateHeure(d.debut), fin = DateHeure(d.fin);
    const int16_t pipe = Niveau(d.pipe), flux = Niveau(d.flux);
    if (!debut.isValid() || !fin.isValid()) {
        SignaleDatesIllisibles(d, pipe, flux);
        return;
    }
    // Timed on the tick count when the start was: the local times of the cells jump with a clock change
    // or a step of the clock, and the second 02:xx hour of an autumn night reads as the first.
    const int64_t jouees =
        d.jouees >= 0 ? d.jouees : std::llabs(debut.secsTo(HorlogeCourante().Maintenant()));
    const int64_t prevues = d.prevues >= 0 ? d.prevues : std::llabs(debut.secsTo(fin));
    if (!NatureHistorisee(d.code)) return;
    if (!DiffusionComptee(jouees, prevues, DureeMinimum)) {
        // A cut file's play ends early, as if whole: the engineer is told why it is no broadcast.
        if (!d.fichierTronque.isEmpty())
            TraceLog(
                -1, pipe, flux,
                QStringLiteral("Historization: cart %1: %2 s played of %3 \"%4\", whose sound file %5 was "
                               "cut short (the song lasts %6 s, a broadcast at least %7 s or nine tenths of "
                               "it): not recorded as a broadcast")
                    .arg(NomCartoucheMur(d.cartouche))
                    .arg(jouees)
                    .arg(d.code.trimmed(), d.titre.trimmed(), d.fichierTronque)
                    .arg(prevues)
                    .arg(DureeMinimum),
                false, true);
        return;
    }
    DiffusionGardee diffusion;
    diffusion.debut = debut;
    diffusion.code = d.code;
    diffusion.titre = d.titre;
    diffusion.jouees = jouees;
    diffusion.cartouche = d.cartouche;
    diffusion.pipe = pipe;
    diffusion.flux = flux;
    // The broadcasts kept earlier go first: the file and the counters take them in their order.
    if (EcritDiffusionsGardees() && Historise(p, diffusion)) return;
    std::deque<DiffusionGardee>& gardees = Gardees();
    if (gardees.size() >= GardeesMax) {
        TraceLog(-1, pipe, flux,
                 QStringLiteral("Err: Historization: Disk full: broadcast given up, too many kept: ") +
                     d.titre,
                 true, true);
        return;
    }
    gardees.push_back(diffusion);
    TraceLog(
        -1, pipe, flux,
        QStringLiteral("Err: Historization: Disk full: broadcast kept until there is room (%1 kept): %2, "
                       "%3 to write")
            .arg(gardees.size())
            .arg(d.titre, CeQuiReste(diffusion)),
        true, true);
}

bool EcritDiffusionsGardees() {
    std::deque<DiffusionGardee>& gardees = Gardees();
    if (gardees.empty()) return true;
    Procedure p(Appelant);
    DernierEssaiGardees() = GetTickCount64();
    while (!gardees.empty()) {
        if (!Historise(p, gardees.front())) return false;
        gardees.pop_front();
    }
    TraceLog(-1, -1, -1,
             QStringLiteral("Historization: every broadcast kept while the disk was full written"), false,
             true);
    return true;
}

void EssaieDiffusionsGardees() {
    if (Gardees().empty() || !EssaiEcrituresGardeesDu(DernierEssaiGardees())) return;
    (void)EcritDiffusionsGardees();
}

size_t DiffusionsGardees() {
    return Gardees().size();
}

void OublieDiffusionsGardees() {
    Gardees().clear();
    DernierEssaiGardees() = 0;
}

QStringList TextesDiffusionsGardees() {
    QStringList textes;
    for (const DiffusionGardee& d : Gardees())
        textes << QStringLiteral(
                      "broadcast not written, the disk is full: cart %1, song %2 \"%3\", on air %4, "
                      "played %5 s: %6")
                      .arg(NomCartoucheMur(d.cartouche))
                      .arg(d.code, d.titre, d.debut.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                      .arg(d.jouees)
                      .arg(CeQuiReste(d));
    return textes;
}

QJsonArray DiffusionsGardeesEnJson() {
    QJsonArray tableau;
    for (const DiffusionGardee& d : Gardees())
        tableau.append(QJsonObject{{QStringLiteral("debut"), d.debut.toString(Qt::ISODate)},
                                   {QStringLiteral("code"), d.code},
                                   {QStringLiteral("titre"), d.titre},
                                   {QStringLiteral("jouees"), static_cast<qint64>(d.jouees)},
                                   {QStringLiteral("cartouche"), d.cartouche},
                                   {QStringLiteral("pipe"), d.pipe},
                                   {QStringLiteral("flux"), d.flux},
                                   {QStringLiteral("reste"), static_cast<int>(d.reste)},
                                   {QStringLiteral("artistes"), QJsonArray{d.artistes[0], d.artistes[1]}},
                                   {QStringLiteral("artiste"), d.artiste}});
    return tableau;
}

void RepriseDiffusionsGardees(const QJsonArray& tableau) {
    std::deque<DiffusionGardee> reprises;
    for (const QJsonValue& v : tableau) {
        const QJsonObject o = v.toObject();
        DiffusionGardee d;
        d.debut = QDateTime::fromString(o.value(QStringLiteral("debut")).toString(), Qt::ISODate);
        d.code = o.value(QStringLiteral("code")).toString();
        d.titre = o.value(QStringLiteral("titre")).toString();
        d.jouees = o.value(QStringLiteral("jouees")).toInteger();
        d.cartouche = static_cast<int16_t>(o.value(QStringLiteral("cartouche")).toInt(-1));
        d.pipe = static_cast<int16_t>(o.value(QStringLiteral("pipe")).toInt());
        d.flux = static_cast<int16_t>(o.value(QStringLiteral("flux")).toInt());
        const int reste = o.value(QStringLiteral("reste")).toInt(-1);
        const QJsonArray artistes = o.value(QStringLiteral("artistes")).toArray();
        d.artiste = o.value(QStringLiteral("artiste")).toInt();
        for (int k = 0; k < 2; ++k)
            d.artistes[k] = artistes.at(k).toString();
        if (!d.debut.isValid() || !NatureHistorisee(d.code) || reste < 0 || reste > 2 || d.artiste < 0 ||
            d.artiste > 2) {
            TraceLog(-1, -1, -1,
                     QStringLiteral("Err: Historization: a kept broadcast of a previous run does not read, "
                                    "given up: ") +
                         QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)),
                     true, true);
            continue;
        }
        d.reste = static_cast<Reste>(reste);
        reprises.push_back(d);
    }
    // A previous run's plays came before this run's.
    std::deque<DiffusionGardee>& gardees = Gardees();
    gardees.insert(gardees.begin(), reprises.begin(), reprises.end());
}

namespace {

// The event, then the song's and its artists' counters; false when the disk is full, the broadcast then
// marked with what is left to write.
bool Historise(Procedure& p, DiffusionGardee& d) {
    if (d.reste == Reste::Evenement) {
        Inscription inscription = Inscription::Abandonnee;
        p.Etape(70,
                [&] { inscription = InsereEvenement(d.debut, d.code, d.titre, d.jouees, d.pipe, d.flux); });
        if (inscription == Inscription::DisquePlein) return false;
        if (inscription == Inscription::Abandonnee) return true;
        d.reste = Reste::Morceau;
    }
    return CompteDiffusion(p, d);
}

// The count of a record read just before, made and written; made again on the record as it now stands
// when another station changed it meanwhile. False when the disk is full.
bool MetAJour(const QString& cle, int16_t fichier, const std::function<void()>& compte) {
    const int16_t statut = MetAJourIncrement(
        BaseCourante, fichier, cle, 0, NoStationBase[static_cast<size_t>(BaseCourante)], Appelant, compte);
    if (statut == StatutBTr::DisquePlein) return false;
    if (statut != StatutBTr::Succes) BTrErreur(BaseCourante, fichier, cle, Appelant);
    return true;
}

bool CompteDiffusion(Procedure& p, DiffusionGardee& d) {
    if (d.reste == Reste::Morceau) {
        const QString code = Cadrer(d.code, QStringLiteral(" "), 8);
        QString cle = code;
        if (Appel(OperationBTr::LectureEgale, cle, FichierMorceaux) != StatutBTr::Succes) return true;
        EnregMorceau& m = MorceauBTr();
        bool ecrit = true;
        p.Etape(110, [&] {
            ecrit = MetAJour(code, FichierMorceaux, [&] {
                p.Etape(90, [&] { CompteMorceau(m); });
                d.artistes[0] = m.Lit(EnregMorceau::CodesArtistes, 0);
                d.artistes[1] = m.Lit(EnregMorceau::CodesArtistes, 1);
            });
        });
        if (!ecrit) return false;
        d.reste = Reste::Artistes;
        d.artiste = 0;
    }
    for (; d.artiste < 2; ++d.artiste) {
        const QString& artiste = d.artistes[d.artiste];
        if (artiste.trimmed().isEmpty()) continue;
        bool ecrit = true;
        p.Etape(120, [&] {
            QString cleArtiste = artiste;
            if (Appel(OperationBTr::LectureEgale, cleArtiste, FichierArtistes) != StatutBTr::Succes) return;
            ecrit = MetAJour(artiste, FichierArtistes, [] { ArtisteBTr().CompteDiffusion(); });
        });
        if (!ecrit) return false;
    }
    return true;
}

} // namespace

} // namespace Conducteur
