// The start-up census: the whole program loaded on the demo station as it starts (its installers, its
// load, the null device), then every hook, neighbour method and installable handler it holds compared
// with the table beside this test (recensement.md), which names each one's owner and whether that
// owner is built. A hook whose owner is built must be filled by it; a hook of an owner not built yet
// must still be empty (its row moves to "built" with the subsystem that fills it); a hook left empty on
// purpose ("default") must be empty too; a seam of the tests is not looked at; and every hook is in the
// table, every row a hook.

#include "main_window/programme.h"
#include "main_window/recensement_crochets.h"
#include "main_window/station_chargement.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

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

TEST_F(ChargementStationTest, EveryHookOfABuiltOwnerIsFilledAtStart) {
    // As the program's main: every subsystem installs its answers before the load.
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QMap<QString, Ligne> table = LitTable();
    ASSERT_FALSE(table.isEmpty()) << "the table " << ZQ3_RECENSEMENT;
    QStringList vides, enAvance, inconnus, remplisParDefaut;
    QMap<QString, bool> vus;
    for (const Crochet& c : RecenseCrochets()) {
        vus.insert(c.nom, c.rempli);
        if (!table.contains(c.nom)) {
            inconnus << c.nom + (c.rempli ? QStringLiteral(" (filled)") : QStringLiteral(" (empty)"));
            continue;
        }
        const Ligne& l = table.value(c.nom);
        if (l.etat == u"built" && !c.rempli) vides << c.nom + QStringLiteral(" (") + l.proprietaire + u')';
        if (l.etat == u"waiting" && c.rempli)
            enAvance << c.nom + QStringLiteral(" (") + l.proprietaire + u')';
        // Left empty on purpose: also what tells a reader that sees every method answered.
        if (l.etat == u"default" && c.rempli)
            remplisParDefaut << c.nom + QStringLiteral(" (") + l.proprietaire + u')';
    }
    QStringList perimes;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (!vus.contains(it.key())) perimes << it.key();
        EXPECT_TRUE(it->etat == u"built" || it->etat == u"waiting" || it->etat == u"default" ||
                    it->etat == u"seam")
            << it.key().toStdString() << ": " << it->etat.toStdString();
    }
    EXPECT_TRUE(vides.isEmpty()) << "left unfilled by their built owner:\n"
                                 << vides.join(u'\n').toStdString();
    EXPECT_TRUE(enAvance.isEmpty()) << "filled, yet listed as waiting (move them to built):\n"
                                    << enAvance.join(u'\n').toStdString();
    EXPECT_TRUE(remplisParDefaut.isEmpty()) << "filled, yet listed as left to their default:\n"
                                            << remplisParDefaut.join(u'\n').toStdString();
    EXPECT_TRUE(inconnus.isEmpty()) << "not in the table:\n" << inconnus.join(u'\n').toStdString();
    EXPECT_TRUE(perimes.isEmpty()) << "rows that name no hook:\n" << perimes.join(u'\n').toStdString();
}

} // namespace
