/*
 * Checks how a network path to a share of this computer is turned into the local folder behind it,
 * and how the list of shares is obtained. The shares come from a function given to
 * DefinitSourcePartages: the fixture installs a fixed list, and some tests replace it with an
 * empty one or with one read from Samba text. ChangeUNCFolder2LocalFolder searches that list in
 * order and logs what it finds, so the position of a share matters both for the result and for the
 * log.
 */
#include "foundation/log_lignes.h"
#include "foundation/partages.h"
#include "foundation/systeme_info.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

class PartagesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // Shares are listed only on this platform; with the value 1, as a later test shows, the
        // list stays out of reach and no path is changed.
        InfoVersionSysteme.dwPlatformId = PlateformeNT;
        racine.CreeDossier("D:\\Sons\\Jingles");
        racine.CreeDossier("E:\\Base");
        // The order is part of the test: "Sons" is at index 2, which the log prints as "02", and
        // the two entries that differ only in letter case show that the first match wins.
        DefinitSourcePartages([] {
            return QList<PartageReseau>{{"IPC$", 3 | TypePartageSpecial, "IPC distant", ""},
                                        {"Imprimante", TypePartageImprimante, "", "D:\\Spool"},
                                        {"Sons", TypePartageDisque, "Les sons", "D:\\Sons"},
                                        {"Data", TypePartageDisque, "", "E:\\"},
                                        // Its folder lies on a drive that is nowhere: it cannot be found.
                                        {"Archives", TypePartageDisque, "", "Q:\\Archives"},
                                        {"archives", TypePartageDisque, "", "D:\\Sons"}};
        });
    }
};

struct CasUNC {
    const char* chemin;
    // Equal to chemin when the path must come back unchanged.
    const char* attendu;
    bool trouve; // a share matched: its local path is logged
    bool change; // and its folder was found: the change is logged
};

class RegleUNCTest : public PartagesTest, public ::testing::WithParamInterface<CasUNC> {};

TEST_P(RegleUNCTest, NetworkPathToThisComputersShareBecomesItsLocalFolder) {
    const CasUNC& c = GetParam();
    // The computer's name is passed in, so the cases do not depend on the machine that runs them.
    EXPECT_EQ(ChangeUNCFolder2LocalFolder(-1, c.chemin, "PC1"), QString(c.attendu));
    const QStringList lignes = TextesLog();
    // The heading, a text line between two rules, is logged even when no share matches, so three
    // lines are the least.
    ASSERT_GE(lignes.size(), 3);
    EXPECT_EQ(lignes[1], QStringLiteral("Shared Paths List |UNC Path to Change: ") + c.chemin);
    const QString tout = lignes.join('\n');
    EXPECT_EQ(tout.contains(": UNC: Local Path found: "), c.trouve) << tout.toStdString();
    EXPECT_EQ(tout.contains(": UNC: Path change from: "), c.change) << tout.toStdString();
}

// The share name must match whole and be followed by a backslash: "SonsBis" does not match "Sons",
// nor does "\\\\PC1\\Sons" with nothing after it. Letter case is ignored. The folder of "Data"
// already ends in a backslash, and joining "Base\\" to it must give "E:\\Base\\" without doubling
// it. Printer and special shares are never translated, even when the name fits.
INSTANTIATE_TEST_SUITE_P(
    Chemins, RegleUNCTest,
    ::testing::Values(CasUNC{"\\\\PC1\\Sons\\Jingles\\", "D:\\Sons\\Jingles\\", true, true},
                      CasUNC{"\\\\pc1\\sons\\Jingles\\", "D:\\Sons\\Jingles\\", true, true},
                      CasUNC{"\\\\PC1\\SonsBis\\", "\\\\PC1\\SonsBis\\", false, false},
                      CasUNC{"\\\\PC1\\Sons", "\\\\PC1\\Sons", false, false},
                      CasUNC{"\\\\PC1\\Data\\Base\\", "E:\\Base\\", true, true},
                      CasUNC{"D:\\Sons\\", "D:\\Sons\\", false, false},
                      CasUNC{"\\\\PC2\\Sons\\", "\\\\PC2\\Sons\\", false, false},
                      CasUNC{"\\\\PC1\\Imprimante\\a\\", "\\\\PC1\\Imprimante\\a\\", false, false},
                      CasUNC{"\\\\PC1\\IPC$\\a\\", "\\\\PC1\\IPC$\\a\\", false, false},
                      // The first share that matches ends the search, though a later one would do.
                      CasUNC{"\\\\PC1\\Archives\\2016\\", "\\\\PC1\\Archives\\2016\\", true, false}));

TEST_F(PartagesTest, LogLinesOfAChangeNameTheShareIndex) {
    EXPECT_EQ(ChangeUNCFolder2LocalFolder(-1, "\\\\PC1\\Sons\\Jingles\\", "PC1"), "D:\\Sons\\Jingles\\");
    // The rules above and below are as long as this text, so their length changes with the path.
    const QString texte = "Shared Paths List |UNC Path to Change: \\\\PC1\\Sons\\Jingles\\";
    EXPECT_EQ(TextesLog(),
              QStringList({QString(texte.size(), u'='), texte, QString(texte.size(), u'='),
                           "02: UNC: Local Path found: D:\\Sons\\Jingles\\",
                           "02: UNC: Path change from: \\\\PC1\\Sons\\Jingles\\ to: D:\\Sons\\Jingles\\"}));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(PartagesTest, FirstTagFieldIsTheCallers) {
    ChangeUNCFolder2LocalFolder(3, "\\\\PC1\\Data\\Base\\", "PC1");
    ASSERT_EQ(ListeLog().NbItems(), 5);
    // The slice starts past the first twelve characters of the raw line. The 3 given by the caller
    // must be in the first field of all five lines, the three of the heading and the two of the
    // change.
    for (const QString& l : ListeLog().Items())
        EXPECT_EQ(l.mid(12, 8), " :3: : :") << l.toStdString();
}

// With no share at all even the heading is left out, unlike a search that merely finds no match.
TEST_F(PartagesTest, NothingIsLoggedWithoutShares) {
    DefinitSourcePartages([] { return QList<PartageReseau>{}; });
    EXPECT_EQ(ChangeUNCFolder2LocalFolder(-1, "\\\\PC1\\Sons\\", "PC1"), "\\\\PC1\\Sons\\");
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(PartagesTest, OutsideTheSharingFamilyNoShareIsListed) {
    InfoVersionSysteme.dwPlatformId = 1;
    // Filled beforehand to show that a listing that gives 0 here leaves the caller's list as it
    // was.
    QList<PartageReseau> liste{{"x", 0, "", ""}};
    EXPECT_EQ(ListePartages(liste, ""), 0);
    EXPECT_EQ(liste.size(), 1);
    EXPECT_EQ(ChangeUNCFolder2LocalFolder(-1, "\\\\PC1\\Sons\\", "PC1"), "\\\\PC1\\Sons\\");
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(PartagesTest, ListingCountsTheSharesOfThisComputerOnly) {
    QList<PartageReseau> liste;
    // All six entries count, the special and printer shares included; it is the path change that
    // passes over those. An empty server name means this computer.
    EXPECT_EQ(ListePartages(liste, ""), 6);
    ASSERT_EQ(liste.size(), 6);
    EXPECT_EQ(liste[2].Nom, "Sons");
    EXPECT_EQ(liste[2].Remarque, "Les sons");
    EXPECT_EQ(liste[2].CheminLocal, "D:\\Sons");
    QList<PartageReseau> autre;
    EXPECT_EQ(ListePartages(autre, "\\\\UN-AUTRE-POSTE-QUI-N-EXISTE-PAS"), 0);
    EXPECT_TRUE(autre.isEmpty());
}

TEST_F(PartagesTest, SambaConfigurationGivesTheSharesAndTheirFolders) {
    // Four shares must come out. [global] and [homes] give none, nor do a path with %U and a
    // section with "available = no". "directory" is read as "path", and a backslash at the end of
    // a line joins the next one to it, giving "/srv/longue". The later [SONS] is the same section
    // as [Sons] and adds no fifth share.
    const QByteArray conf = "# Samba\r\n"
                            "[global]\n"
                            "   workgroup = STUDIO\n"
                            "   path = /ne/pas/prendre\n"
                            "[homes]\n"
                            "   comment = Home Directories\n"
                            "[printers]\n"
                            "   path = /var/spool/samba\n"
                            "   printable = yes\n"
                            "; a comment\n"
                            "[Sons]\n"
                            "   Comment = Sons de l'antenne\n"
                            "   path = /srv/sons\n"
                            "[Racine]\n"
                            "   directory = /\n"
                            "[perso]\n"
                            "   path = /home/%U\n"
                            "[ferme]\n"
                            "   path = /srv/ferme\n"
                            "   available = no\n"
                            "[Longue]\n"
                            "   path = /srv/\\\n"
                            "longue\n"
                            "[SONS]\n"
                            "   read only = no\n";
    const QList<PartageReseau> partages = PartagesDepuisSamba(conf);
    ASSERT_EQ(partages.size(), 4);
    EXPECT_EQ(partages[0].Nom, "printers");
    EXPECT_EQ(partages[0].Type, TypePartageImprimante);
    EXPECT_EQ(partages[1].Nom, "Sons");
    EXPECT_EQ(partages[1].Type, TypePartageDisque);
    EXPECT_EQ(partages[1].Remarque, "Sons de l'antenne");
    // Unix paths are given as paths on drive Z, whose root stands for "/".
    EXPECT_EQ(partages[1].CheminLocal, "Z:\\srv\\sons");
    EXPECT_EQ(partages[2].Nom, "Racine");
    EXPECT_EQ(partages[2].CheminLocal, "Z:\\");
    EXPECT_EQ(partages[3].Nom, "Longue");
    EXPECT_EQ(partages[3].CheminLocal, "Z:\\srv\\longue");
}

// This form has no blanks around "=", an empty comment and keys of no interest here, which must
// not disturb the name and the path.
TEST_F(PartagesTest, UserSharesListingReadsTheSameWay) {
    const QByteArray info =
        "[musique]\npath=/home/regie/musique\ncomment=\nusershare_acl=Everyone:R,\nguest_ok=n\n";
    const QList<PartageReseau> partages = PartagesDepuisSamba(info);
    ASSERT_EQ(partages.size(), 1);
    EXPECT_EQ(partages[0].Nom, "musique");
    EXPECT_EQ(partages[0].CheminLocal, "Z:\\home\\regie\\musique");
}

TEST_F(PartagesTest, ASambaShareOfADriveRootFolderLeadsThere) {
    // The site's drive D is a folder of the site root: a share of that very folder is the root "D:\".
    const QByteArray conf = "[Disque]\npath = " + racine.Natif("D:\\").toUtf8() + "\n";
    // The text is captured by value because the function is kept and called later, during the path
    // change.
    DefinitSourcePartages([conf] { return PartagesDepuisSamba(conf); });
    // The folder has to come back under its own drive, D, and not as a long path under Z; the rest
    // of the path then follows the root "D:\\" without a doubled backslash.
    EXPECT_EQ(ChangeUNCFolder2LocalFolder(-1, "\\\\PC1\\Disque\\Sons\\Jingles\\", "PC1"),
              "D:\\Sons\\Jingles\\");
}
