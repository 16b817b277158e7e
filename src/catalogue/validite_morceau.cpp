/*
 * Decides whether the song in the file 22 buffer may be used on a station or at a date, and reads
 * related facts from the file 21 buffer. The functions take the current record, so the caller must
 * have read the right one first. TestValiditeEtExclusion applies the date rule, then the hourly
 * exclusion, and can let the user override either. The exclusion test reads file 21 itself, so a
 * category record held in that buffer must be read again before the category functions are called.
 */
#include "catalogue/validite_morceau.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <array>
#include <optional>

namespace {

constexpr int16_t FichierTablesValidite = 21;

bool OuiOuYValidite(const QString& c) {
    return c.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0 ||
           c.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

bool Force(const QString& question) {
    return MessageBoiteSimple(question, BoutonsMsg::OuiNon | BoutonsMsg::Question,
                              TitreFenetrePrincipale()) == ReponseMsg::Oui;
}

// Leaves both flags as plain "O" or "N" in the shared buffer, so a later write of the record would
// store them. An unclear value follows Permanent: a blank becomes "N" for a song marked "N" there
// and "O" for the others.
void NormaliseDrapeaux(EnregMorceau& m) {
    const bool permanent = m.Lit(EnregMorceau::Permanent) != u"N";
    for (ChampTexte champ : {EnregMorceau::ValiditeParDates, EnregMorceau::ValiditeParSemaines}) {
        const QString valeur = m.Lit(champ);
        if (!permanent && valeur != u"O")
            m.Ecrit(champ, QStringLiteral("N"));
        else if (permanent && valeur != u"N")
            m.Ecrit(champ, QStringLiteral("O"));
    }
}

// True when the exclusion record of the song's code excludes the date's hour.
bool HeureExclue(int16_t base, const QString& code, const QDateTime& date) {
    // Key 0 of file 21 covers bytes 1 to 10, so "EXCLU" leaves five for the code.
    QString cle = QStringLiteral("EXCLU") + code;
    // A base outside 0 to 3 has no entry in NoStationBase and is read as station 1.
    const int32_t station = base >= 0 && base < 4 ? NoStationBase[static_cast<size_t>(base)] : 1;
    BTRieve(base, OperationBTr::LectureEgale, cle, 0, FichierTablesValidite, station,
            QStringLiteral("Lib_Public:TestValiditeEtExclusion"));
    // No record simply means no exclusion, so it is sorted out before the real errors. Those are
    // reported, and the hour then counts as allowed.
    if (AppelBTr.Statut == StatutBTr::CleIntrouvable) return false;
    if (AppelBTr.Statut != StatutBTr::Succes) {
        BTrErreur(base, FichierTablesValidite, cle);
        return false;
    }
    // Qt counts days from 1 for Monday to 7 for Sunday: Sunday 23:30 asks for day 7, hour 23.
    return TableBTr().HeureExclue(date.date().dayOfWeek(), date.time().hour());
}

} // namespace

bool TestValiditeZone(int32_t station) {
    Procedure p(QStringLiteral("Lib_Public:TestValiditeZone"));
    // Per station 1 to 10: valid, not valid, or left unset.
    std::array<std::optional<bool>, 11> valide{};
    p.Etape(10, [&] {
        // Every row of a song list passes here: the flags are read as the image's bytes.
        const QByteArrayView zones = MorceauBTr().Octets(EnregMorceau::ZonesStations);
        // One character serves two stations, n and n + 5: "1" in the fourth place refuses station
        // 4 and accepts station 9. Any other character than the four tested leaves both unset.
        for (int n = 1; n <= 5; ++n) {
            const char c = zones.at(n - 1);
            if (c == 'O')
                valide[n] = true, valide[n + 5] = false;
            else if (c == '1')
                valide[n] = false, valide[n + 5] = true;
            else if (c == '2')
                valide[n] = true, valide[n + 5] = true;
            else if (c == 'N')
                valide[n] = false, valide[n + 5] = false;
        }
    });
    // An unset optional is not equal to false, so only an explicit refusal gives false. Unset
    // entries and stations outside 1 to 10 count as valid.
    return !(station >= 1 && station <= 10 && valide[static_cast<size_t>(station)] == false);
}

bool OuvrelleValidityDate(const QDateTime& date) {
    return RegleDateValidite(date, QStringLiteral("Lib_Public:OuvrelleValidityDate"));
}

bool RegleDateValidite(const QDateTime& date, const QString& source) {
    Procedure p(source);
    EnregMorceau& m = MorceauBTr();
    bool resultat = true;
    p.Etape(10, [&] {
        // Must come before the flags are read, as the tests below compare with "N" alone.
        NormaliseDrapeaux(m);
        if (m.Lit(EnregMorceau::Permanent) != u"N") return;
        // Dates are compared as text, which follows the calendar for year, month and day digits of
        // fixed width. The first and last days are both included.
        const QString jour = DateEnAAAAMMJJ(date.date());
        if (m.Lit(EnregMorceau::ValiditeParDates) == u"N")
            resultat = false;
        else if (jour < m.Lit(EnregMorceau::DateDebutValidite) || jour > m.Lit(EnregMorceau::DateFinValidite))
            resultat = false;
        // The weeks can only add validity: they are consulted when the date rule has refused, and
        // a date already accepted is not checked against them.
        if (!resultat && m.Lit(EnregMorceau::ValiditeParSemaines) != u"N") {
            // Week 1 is element 0. 1 January 2021 falls in week 53 and so reads element 52.
            const int semaine = NumeroSemaine(date.date());
            if (OuiOuYValidite(m.Lit(EnregMorceau::SemainesValidite, semaine - 1))) resultat = true;
        }
    });
    return resultat;
}

bool TestValiditeEtExclusion(int16_t base, const QDateTime& date, bool demander) {
    Procedure p(QStringLiteral("Lib_Public:TestValiditeEtExclusion"));
    bool resultat = true;
    p.Etape(10, [&] {
        if (OuvrelleValidityDate(date)) return;
        // Without demander the refusal is silent and no question is shown.
        resultat = demander &&
                   Force(QStringLiteral("Morceau en dehors de sa période de validité. Voulez-vous forcer ?"));
    });
    // A refusal on dates ends here, so the user is not asked about the exclusion as well. Forcing
    // the dates does not force the exclusion, which has its own question.
    if (!resultat) return false;
    p.Etape(20, [&] {
        const QString code = MorceauBTr().Lit(EnregMorceau::CodeExclusion);
        // A song with a blank code costs no read of file 21.
        if (TrimBlancs(code).isEmpty() || !HeureExclue(base, code, date)) return;
        resultat = demander && Force(QStringLiteral("Morceau en période d'exclusion. Voulez-vous forcer ?"));
    });
    return resultat;
}

int16_t NumeroSemaine(const QDate& date) {
    // Weeks follow ISO 8601: they start on Monday, and the first days of January can belong to
    // week 52 or 53 of the year before. An invalid date gives 0.
    return static_cast<int16_t>(date.weekNumber());
}

bool EstCeQueLaCategorieEstActive() {
    Procedure p(QStringLiteral("Lib_Public:EstCeQueLaCategorieEstActive"));
    bool active = false;
    p.Etape(10, [&] { active = TableBTr().CategorieActive(); });
    return active;
}

bool EstCeQueLaStationDeLaCategorieEstActive(int32_t station) {
    Procedure p(QStringLiteral("Lib_Public:EstCeQueLaStationDeLaCategorieEstActive"));
    bool active = false;
    p.Etape(10, [&] {
        if (station < 1) throw ErreurVB(NumErreur::AppelInvalide);
        // Stations beyond the field's array count as active, and the record is not consulted for
        // them.
        active = station > EnregTable::CategStations.nombre || TableBTr().CategorieActiveSurStation(station);
    });
    return active;
}

// Decodes six characters (year since 2000, month, day, hour, minute, second), each stored as its
// value plus 32. Codes 56, 35, 47, 42, 62, 32 give 24, 3, 15, 10, 30, 0, that is 15 March 2024,
// 10:30:00.
QDateTime ConvertHisto2Date(const QString& texte) {
    Procedure p(QStringLiteral("Lib_Public:ConvertHisto2Date"));
    QDateTime resultat(QDate(1899, 12, 30), QTime(0, 0));
    p.Etape(10, [&] {
        // A zero second is stored as a blank, so the text must arrive untrimmed or it is too
        // short.
        if (texte.size() < 6) throw ErreurVB(NumErreur::AppelInvalide);
        int v[6];
        // The characters' codes in the station's code page: the record's bytes as they are stored.
        for (int i = 0; i < 6; ++i)
            v[i] = CodeCp1252(texte.at(i)) - 32;
        const auto jour = DateSerial(2000 + v[0], v[1], v[2]);
        if (!jour) throw ErreurVB(NumErreur::Debordement);
        resultat = QDateTime(*jour, QTime(0, 0)).addSecs(int64_t(v[3]) * 3600 + int64_t(v[4]) * 60 + v[5]);
    });
    return resultat;
}

void CheckValiditeValeurMin(int32_t& valeur, int32_t minimum, int32_t maximum) {
    if (valeur < minimum) valeur = minimum;
    // A maximum of 0 or less means no upper limit. It is applied last and wins over a larger
    // minimum: value 1 with limits 5 and 3 becomes 5, then 3.
    if (maximum > 0 && valeur > maximum) valeur = maximum;
}
