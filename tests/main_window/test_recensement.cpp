// The start-up census: the whole program loaded on the demo station as it starts (its installers, its
// load, the null device), then every hook, neighbour method, installable handler and one-slot source it
// holds compared with the table beside this test (recensement.md), which names each one's owner and
// whether that owner is built. A hook whose owner is built must be filled by it; a hook of an owner not
// built yet must still be empty (its row moves to "built" with the subsystem that fills it); a hook left
// empty on purpose ("default") must be empty too; a seam of the tests is not looked at; and every hook
// is in the table, every row a hook. Every one-slot source or installer that src/'s headers declare is
// read by the census. The program's end is counted too: a start and a quit of the demo station call no
// neighbour that nothing answers and leave no incident.

#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/voisins.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/programme.h"
#include "main_window/recensement_crochets.h"
#include "main_window/station_chargement.h"
#include "platform/recordmanager/journal_rm.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <set>

namespace {

struct Ligne {
    QString proprietaire;
    QString etat;
};

// The table's rows: "| hook | owner | status |".
QMap<QString, Ligne> LitTable() {
    QMap<QString, Ligne> table;
    QFile fichier(QStringLiteral(ZQ3_RECENSEMENT));
    if (!fichier.open(QIODevice::ReadOnly)) return table;
    const QRegularExpression ligne(
        QStringLiteral(R"(^\|\s*`?([^|`]+?)`?\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|)"));
    for (const QString& texte : QString::fromUtf8(fichier.readAll()).split(u'\n')) {
        const auto m = ligne.match(texte);
        if (!m.hasMatch() || m.captured(1) == u"hook" || m.captured(1).startsWith(u'-')) continue;
        table.insert(m.captured(1), {m.captured(2), m.captured(3)});
    }
    return table;
}

// What the census finds against the table; every list empty when the program is as the table says.
struct Ecarts {
    QStringList vides, enAvance, remplisParDefaut, inconnus, perimes, etats;
};

Ecarts Compare(const QMap<QString, Ligne>& table, const std::vector<Crochet>& crochets) {
    Ecarts e;
    QMap<QString, bool> vus;
    for (const Crochet& c : crochets) {
        vus.insert(c.nom, c.rempli);
        if (!table.contains(c.nom)) {
            e.inconnus << c.nom + (c.rempli ? QStringLiteral(" (filled)") : QStringLiteral(" (empty)"));
            continue;
        }
        const Ligne& l = table.value(c.nom);
        const QString nom = c.nom + QStringLiteral(" (") + l.proprietaire + u')';
        if (l.etat == u"built" && !c.rempli) e.vides << nom;
        if (l.etat == u"waiting" && c.rempli) e.enAvance << nom;
        // Left empty on purpose: also what tells a reader that sees every method answered.
        if (l.etat == u"default" && c.rempli) e.remplisParDefaut << nom;
    }
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (!vus.contains(it.key())) e.perimes << it.key();
        if (!(it->etat == u"built" || it->etat == u"waiting" || it->etat == u"default" ||
              it->etat == u"seam"))
            e.etats << it.key() + QStringLiteral(": ") + it->etat;
    }
    return e;
}

void AttendAucunEcart(const Ecarts& e) {
    EXPECT_TRUE(e.vides.isEmpty()) << "left unfilled by their built owner:\n"
                                   << e.vides.join(u'\n').toStdString();
    EXPECT_TRUE(e.enAvance.isEmpty()) << "filled, yet listed as waiting (move them to built):\n"
                                      << e.enAvance.join(u'\n').toStdString();
    EXPECT_TRUE(e.remplisParDefaut.isEmpty()) << "filled, yet listed as left to their default:\n"
                                              << e.remplisParDefaut.join(u'\n').toStdString();
    EXPECT_TRUE(e.inconnus.isEmpty()) << "not in the table:\n" << e.inconnus.join(u'\n').toStdString();
    EXPECT_TRUE(e.perimes.isEmpty()) << "rows that name no hook:\n" << e.perimes.join(u'\n').toStdString();
    EXPECT_TRUE(e.etats.isEmpty()) << "unknown statuses:\n" << e.etats.join(u'\n').toStdString();
}

// Depth of angle brackets aside, whether a parameter list holds more than one parameter.
bool PlusieursParametres(const QString& parametres) {
    int profondeur = 0;
    for (const QChar c : parametres) {
        if (c == u'<' || c == u'(') ++profondeur;
        if (c == u'>' || c == u')') --profondeur;
        if (c == u',' && profondeur == 0) return true;
    }
    return false;
}

// Every one-slot source or installer that src/'s headers declare: a free "Definit...", "Installe..." or
// "Fixe..." function of one parameter, a std::function (or a name the header gives one) or a pointer,
// unless every call of it stands in its own folder (a window installing its own parts). One that
// nothing in src/ or tools/ calls is listed too: unwired, or a seam of the tests.
QStringList EmplacementsDesEntetes() {
    struct Texte {
        QString dossier, fichier, contenu;
    };
    std::vector<Texte> sources;
    for (const char* racine : {"/src", "/tools"}) {
        QDirIterator it(QStringLiteral(ZQ3_SOURCES) + QLatin1String(racine),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QFileInfo info(f);
            sources.push_back({info.absolutePath(), info.completeBaseName(), QString::fromUtf8(f.readAll())});
        }
    }
    const QRegularExpression declaration(
        QStringLiteral(R"(^void ((?:Definit|Installe|Fixe)\w+)\(([^;{]*)\);)"),
        QRegularExpression::MultilineOption);
    const QRegularExpression alias(QStringLiteral(R"(using\s+(\w+)\s*=\s*std::function\b)"));
    const QRegularExpression pointeur(QStringLiteral(R"(^\s*(?:const\s+)?[\w:]+\s*\*\s*\w*\s*$)"));
    QStringList noms;
    for (const Texte& h : sources) {
        if (!h.contenu.contains(QStringLiteral("#pragma once"))) continue;
        QStringList alias_;
        for (auto m = alias.globalMatch(h.contenu); m.hasNext();)
            alias_ << m.next().captured(1);
        for (auto m = declaration.globalMatch(h.contenu); m.hasNext();) {
            const auto d = m.next();
            const QString nom = d.captured(1), parametre = d.captured(2).trimmed();
            if (parametre.isEmpty() || PlusieursParametres(parametre)) continue;
            const QString type = parametre.section(u' ', 0, 0);
            if (!parametre.startsWith(QStringLiteral("std::function<")) && !alias_.contains(type) &&
                !pointeur.match(parametre).hasMatch())
                continue;
            const QRegularExpression mot(QStringLiteral("\\b") + nom + QStringLiteral("\\b"));
            bool ailleurs = false, chezSoi = false;
            for (const Texte& t : sources) {
                if ((t.dossier == h.dossier && t.fichier == h.fichier) || !t.contenu.contains(mot)) continue;
                (t.dossier == h.dossier ? chezSoi : ailleurs) = true;
            }
            if (ailleurs || !chezSoi) noms << nom;
        }
    }
    noms.sort();
    return noms;
}

TEST_F(ChargementStationTest, EveryHookOfABuiltOwnerIsFilledAtStart) {
    // As the program's main: every subsystem installs its answers before the load, into sources the
    // start finds empty.
    VideEmplacementsAvantDemarrage();
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QMap<QString, Ligne> table = LitTable();
    ASSERT_FALSE(table.isEmpty()) << "the table " << ZQ3_RECENSEMENT;
    const std::vector<Crochet> crochets = RecenseCrochets();
    AttendAucunEcart(Compare(table, crochets));

    std::set<QString> lus;
    for (const Crochet& c : crochets)
        lus.insert(c.nom);
    const QStringList declares = EmplacementsDesEntetes();
    EXPECT_GE(declares.size(), 20) << "the headers read: " << ZQ3_SOURCES;
    QStringList nonLus;
    for (const QString& nom : declares)
        if (!lus.count(nom)) nonLus << nom;
    EXPECT_TRUE(nonLus.isEmpty()) << "one-slot sources or installers the census does not read (add each to "
                                     "recensement_crochets.cpp and its row to the table):\n"
                                  << nonLus.join(u'\n').toStdString();
}

// The census's own check: each one-slot source that a built owner fills, left empty after the start, is
// reported as unfilled, and nothing else is.
TEST_F(ChargementStationTest, TheCensusReportsEachOneSlotSourceTheStartLeftEmpty) {
    VideEmplacementsAvantDemarrage();
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QMap<QString, Ligne> table = LitTable();
    // The record manager's journal is installed once a process: put back for the tests after this one.
    JournalRM& journal = JournalDuRM();
    QStringList attendus;
    for (const Emplacement& e : EmplacementsLus()) {
        if (table.value(e.nom).etat != u"built") continue;
        SCOPED_TRACE(e.nom.toStdString());
        e.vide();
        attendus << e.nom + QStringLiteral(" (") + table.value(e.nom).proprietaire + u')';
        const Ecarts ecarts = Compare(table, RecenseCrochets());
        EXPECT_EQ(ecarts.vides, attendus);
        EXPECT_TRUE(ecarts.inconnus.isEmpty() && ecarts.perimes.isEmpty());
    }
    EXPECT_GE(attendus.size(), 7);
    InstalleJournalRM(&journal);
}

// The end of the run on the demo station, A1 playing on a player pipe when the operator quits.
TEST_F(StationA1EnJeuTest, AStartAndAQuitCallNothingUnansweredAndLeaveNoIncident) {
    DemarreAvecA1EnJeu();
    Termine(false);
    EXPECT_TRUE(MethodesNonRepondues().isEmpty()) << "called, answered by nothing:\n"
                                                  << MethodesNonRepondues().join(u'\n').toStdString();
    EXPECT_TRUE(TextesIncidents().isEmpty()) << "incidents:\n" << TextesIncidents().join(u'\n').toStdString();
}

} // namespace
