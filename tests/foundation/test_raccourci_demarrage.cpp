/*
 * Tests the autostart entry that CreateShortCutStartUp writes, rewrites and deletes, and the two
 * steps of escaping its Exec line needs. The fixture moves the XDG configuration folder into the
 * temporary root, so the entry lands at Lien and can be read back key by key. Mode -1 writes the
 * entry and mode 0 deletes it; mode 1 leaves an existing one as it was. Write failures are planted
 * through Fautes_() on the entry's native path.
 */
#include "foundation/log_lignes.h"
#include "foundation/raccourci_demarrage.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>

namespace {

const QString Lien = QStringLiteral("C:\\config\\autostart\\Velmora - Rotalier.desktop");

class RaccourciTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        // C:\config lies at /C/config under the root, which makes the XDG folder and the path in
        // Lien the same place.
        qputenv("XDG_CONFIG_HOME", (racine.Racine() + QStringLiteral("/C/config")).toUtf8());
        LogActif = true;
    }
    // The entry is read again at each call, so a rewrite shows at once.
    QStringList Lignes() const { return QString::fromUtf8(racine.LitFichier(Lien)).split(u'\n'); }
    // The "=" is part of the match so that a longer key with the same beginning is not taken;
    // "<absent>" tells a missing key from an empty value.
    QString Valeur(const QString& cle) const {
        for (const QString& l : Lignes())
            if (l.startsWith(cle + u'=')) return l.mid(cle.size() + 1);
        return QStringLiteral("<absent>");
    }
};

TEST_F(RaccourciTest, TheEntryStartsTheProgramWithItsWait) {
    CreateShortCutStartUp(-1, 10000, QString());
    ASSERT_TRUE(racine.Existe(Lien));
    EXPECT_EQ(Lignes().value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_EQ(Valeur("Type"), QStringLiteral("Application"));
    EXPECT_EQ(Valeur("Name"), QStringLiteral("Velmora - Rotalier"));
    EXPECT_EQ(Valeur("Comment"), QStringLiteral("Lancer le Rotalier Velmora"));
    // The program's path depends on where the test runs, so the expected text is built with the
    // same two functions; their own results are pinned in the ArgumentExec table.
    EXPECT_EQ(Valeur("Exec"),
              EchappeValeurEntree(ArgumentExec(QCoreApplication::applicationFilePath())) + " /Wait=10000");
    EXPECT_EQ(Valeur("Path"), racine.Natif("C:\\Quenbrel\\Velmora"));
    EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
}

TEST_F(RaccourciTest, TheWaitIsKeptBetweenOneAndTwoMinutesAndTheEntryRewritten) {
    // The wait is clamped to 1000..120000, bounds included: 500 and -7 become 1000, 300000 becomes
    // 120000, 45000 passes unchanged.
    const struct {
        int32_t demande;
        const char* ecrit;
    } cas[] = {{500, "/Wait=1000"},  {300000, "/Wait=120000"}, {-7, "/Wait=1000"},
               {1000, "/Wait=1000"}, {120000, "/Wait=120000"}, {45000, "/Wait=45000"}};
    for (const auto& c : cas) {
        CreateShortCutStartUp(-1, c.demande, QString());
        EXPECT_TRUE(Valeur("Exec").endsWith(QStringLiteral(" ") + c.ecrit)) << c.demande;
    }
}

TEST_F(RaccourciTest, ModeZeroDeletesTheEntryAndOtherModesDoNothing) {
    CreateShortCutStartUp(1, 10000, QString());
    CreateShortCutStartUp(0, 10000, QString());
    EXPECT_FALSE(racine.Existe(Lien));
    CreateShortCutStartUp(-1, 10000, QString());
    // Asks for 20000 over an entry holding 10000: had mode 1 rewritten it, the next check would
    // see the new wait.
    CreateShortCutStartUp(1, 20000, QString());
    EXPECT_TRUE(Valeur("Exec").endsWith(" /Wait=10000"));
    CreateShortCutStartUp(0, 10000, QString());
    EXPECT_FALSE(racine.Existe(Lien));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

// An entry in use is only logged; any other failure to write it is reported, under the caller's
// context; either way the caller hears that the entry is not there.
TEST_F(RaccourciTest, AnEntryInUseIsLoggedAndAnyOtherFailureReported) {
    // With the folder already there, the planted fault is the one failure the write meets.
    racine.CreeDossier("C:\\config\\autostart");
    const struct {
        int32_t faute;
        bool journal, rapport;
    } cas[] = {{-2147024864, true, false}, {70, false, true}, {NumErreur::DisquePlein, false, true}};
    // -2147024864 is 0x80070020, the HRESULT of a sharing violation. The lists are emptied at each
    // turn because the counts below are for one call.
    for (const auto& c : cas) {
        ListeLog().Vide();
        ListeIncidents().Vide();
        Fautes_().Vide();
        Fautes_().Ajoute(racine.Natif(Lien), OperationFichier::Ecriture, c.faute);
        EXPECT_FALSE(CreateShortCutStartUp(-1, 10000, QStringLiteral("FrmSetup"))) << c.faute;
        EXPECT_FALSE(racine.Existe(Lien)) << c.faute;
        EXPECT_EQ(TextesLogAvec("Err: Unable to create the shortcut: " + Lien).size(), c.journal ? 1 : 0)
            << c.faute;
        const QStringList incidents = TextesIncidents();
        EXPECT_EQ(incidents.filter("FrmSetup>Lib_Systeme:CreateShortCutStartUp").size(), c.rapport ? 1 : 0)
            << c.faute << " " << incidents.join('\n').toStdString();
    }
    // Once the faults are cleared, the same calls succeed and return true.
    Fautes_().Vide();
    EXPECT_TRUE(CreateShortCutStartUp(-1, 10000, QString()));
    EXPECT_TRUE(CreateShortCutStartUp(0, 10000, QString()));
    EXPECT_FALSE(racine.Existe(Lien));
}

// The two steps add up, in this order. For /opt/a\b, ArgumentExec quotes the argument and doubles
// the backslash, then EchappeValeurEntree doubles each one again, giving four. A line feed is
// merely quoted by the first step and becomes \n in the second. A percent sign is doubled without
// calling for quotes.
TEST(ArgumentExec, ReservedCharactersAreQuotedAndPercentDoubled) {
    const struct {
        const char* argument;
        const char* exec;   // the argument in the Exec line
        const char* valeur; // the same once written as the entry's value
    } cas[] = {
        {"/usr/bin/ZQ3_Rotalier", "/usr/bin/ZQ3_Rotalier", "/usr/bin/ZQ3_Rotalier"},
        {"/Wait=10000", "/Wait=10000", "/Wait=10000"},
        {"/opt/Velmora Studio/ZQ3", "\"/opt/Velmora Studio/ZQ3\"", "\"/opt/Velmora Studio/ZQ3\""},
        {"/opt/100%/ZQ3", "/opt/100%%/ZQ3", "/opt/100%%/ZQ3"},
        {"/opt/$HOME/`id`", "\"/opt/\\$HOME/\\`id\\`\"", "\"/opt/\\\\$HOME/\\\\`id\\\\`\""},
        {"/opt/a\"b;rm", "\"/opt/a\\\"b;rm\"", "\"/opt/a\\\\\"b;rm\""},
        {"/opt/a\\b", "\"/opt/a\\\\b\"", "\"/opt/a\\\\\\\\b\""},
        {"/opt/a\nb", "\"/opt/a\nb\"", "\"/opt/a\\nb\""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ArgumentExec(QString::fromUtf8(c.argument)), QString::fromUtf8(c.exec)) << c.argument;
        EXPECT_EQ(EchappeValeurEntree(ArgumentExec(QString::fromUtf8(c.argument))),
                  QString::fromUtf8(c.valeur))
            << c.argument;
    }
}

} // namespace
