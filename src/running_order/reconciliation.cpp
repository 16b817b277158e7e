#include "running_order/reconciliation.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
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

#include <cmath>
#include <deque>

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

// A broadcast whose event could not be written for want of room, with what its record needs.
struct DiffusionGardee {
    QDateTime debut;
    QString code, titre;
    int64_t jouees = 0;
    int16_t pipe = 0, flux = 0;
};

// Many days of plays: past it a full disk loses the newest broadcasts, each with a line.
constexpr size_t GardeesMax = 10000;
// The wait between two tries of the kept broadcasts from the main timer.
constexpr int64_t EssaiGardeesMs = 10000;

std::deque<DiffusionGardee>& Gardees() {
    static std::deque<DiffusionGardee> g;
    return g;
}

int64_t& DernierEssaiGardees() {
    static int64_t t = 0;
    return t;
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

bool Historise(Procedure& p, const DiffusionGardee& d);
void CompteDiffusion(Procedure& p, const QString& code);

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
    if (!debut.isValid() || !fin.isValid()) return;
    const int64_t jouees = std::llabs(debut.secsTo(HorlogeCourante().Maintenant()));
    const int64_t prevues = std::llabs(debut.secsTo(fin));
    const int16_t pipe = Niveau(d.pipe), flux = Niveau(d.flux);
    if (!NatureHistorisee(d.code)) return;
    if (!DiffusionComptee(jouees, prevues, DureeMinimum)) return;
    const DiffusionGardee diffusion{debut, d.code, d.titre, jouees, pipe, flux};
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
    TraceLog(-1, pipe, flux,
             QStringLiteral("Err: Historization: Disk full: broadcast kept until there is room (%1 kept): %2")
                 .arg(gardees.size())
                 .arg(d.titre),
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
    if (Gardees().empty() || GetTickCount64() - DernierEssaiGardees() < EssaiGardeesMs) return;
    (void)EcritDiffusionsGardees();
}

size_t DiffusionsGardees() {
    return Gardees().size();
}

void OublieDiffusionsGardees() {
    Gardees().clear();
    DernierEssaiGardees() = 0;
}

namespace {

// The event, then the song's and its artists' counters; false when the disk is full (nothing written).
bool Historise(Procedure& p, const DiffusionGardee& d) {
    Inscription inscription = Inscription::Abandonnee;
    p.Etape(70, [&] { inscription = InsereEvenement(d.debut, d.code, d.titre, d.jouees, d.pipe, d.flux); });
    if (inscription == Inscription::DisquePlein) return false;
    if (inscription == Inscription::Faite) CompteDiffusion(p, d.code);
    return true;
}

} // namespace

namespace {

void CompteDiffusion(Procedure& p, const QString& code) {
    QString cle = Cadrer(code, QStringLiteral(" "), 8);
    if (Appel(OperationBTr::LectureEgale, cle, FichierMorceaux) != StatutBTr::Succes) return;
    EnregMorceau& m = MorceauBTr();
    p.Etape(90, [&] { CompteMorceau(m); });
    const QString artistes[] = {m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1)};
    p.Etape(110, [&] {
        cle = Cadrer(code, QStringLiteral(" "), 8);
        if (Appel(OperationBTr::MiseAJour, cle, FichierMorceaux) != StatutBTr::Succes)
            BTrErreur(BaseCourante, FichierMorceaux, cle, Appelant);
    });
    for (const QString& artiste : artistes) {
        if (artiste.trimmed().isEmpty()) continue;
        p.Etape(120, [&] {
            QString cleArtiste = artiste;
            if (Appel(OperationBTr::LectureEgale, cleArtiste, FichierArtistes) != StatutBTr::Succes) return;
            ArtisteBTr().CompteDiffusion();
            cleArtiste = artiste;
            if (Appel(OperationBTr::MiseAJour, cleArtiste, FichierArtistes) != StatutBTr::Succes)
                BTrErreur(BaseCourante, FichierArtistes, cleArtiste, Appelant);
        });
    }
}

} // namespace

} // namespace Conducteur
