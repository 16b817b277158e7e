/*
 * Checks the menu command that sets and lifts the password locks on the options, the sound import
 * and the banks, and the restore of those locks at start-up. A test queues the answers to the
 * entry boxes, runs MnU09Lock_Click, then compares the messages shown, the flags in VerrousOptions
 * and VerrousBanques, and the PW value in the registry. The flags are program globals, so the
 * fixture clears them around each test. A restart is played by clearing them and running the
 * restore on the registry as it stands.
 */
#include "accessories/verrous_menu.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/mot_de_passe.h"
#include "foundation/registre.h"
#include "foundation/verrous.h"
#include "platform/profile/whole_file.h"
#include "platform/registry/registry.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Stocke(int16_t quoi, int16_t banque = 0) {
    QString valeur;
    Reg_GetValue(registry::HKEY_LOCAL_MACHINE, CleVerrou(quoi, banque), QStringLiteral("PW"), valeur);
    return valeur;
}

// Stores a value without going through the command, for states such as a password in clear.
// ASSERT_EQ leaves only this helper: after a failed write the test is marked failed but goes on.
void Ecrit(int16_t quoi, int16_t banque, const QString& valeur) {
    ASSERT_EQ(Reg_SetValue(registry::HKEY_LOCAL_MACHINE, CleVerrou(quoi, banque), QStringLiteral("PW"),
                           valeur, registry::REG_SZ),
              0);
}

// The start-up's restore, as the main window's general initialisation runs it.
void Redemarre() {
    // Cleared first, so that a flag found up afterwards can only come from the registry.
    VerrousOptions = {};
    VerrousBanques = {};
    Procedure p(QStringLiteral("FrmMain:InitGeneral"));
    RestaureVerrous(p);
}

class VerrousMenu : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        VerrousOptions = {};
        VerrousBanques = {};
    }
    void TearDown() override {
        VerrousOptions = {};
        VerrousBanques = {};
    }
    // Runs the command with the entry boxes' answers in turn (nothing: cancelled); the message boxes'
    // texts and icons.
    QStringList Commande(int16_t index, int16_t banque, std::vector<std::optional<QString>> saisies) {
        // Only the questions are emptied, so the result belongs to this one command; the answers
        // are appended behind any still queued.
        Dialogues_().questions.clear();
        for (auto& s : saisies)
            Dialogues_().reponsesTexte.push_back(s);
        MnU09Lock_Click(index, banque);
        QStringList messages;
        // An entry box has its title checked and is left out of the result; a message box adds its
        // text and icon. The mask 0x70 drops the button bits: a style of 65 gives 64, written "
        // #64".
        for (const auto& q : Dialogues_().questions) {
            if (q.genre == u"InputBox")
                EXPECT_EQ(q.titre, QStringLiteral("Mot de passe"));
            else
                messages << q.texte + QStringLiteral(" #") + QString::number(q.style & 0x70);
        }
        return messages;
    }
};

const QString Critique = QStringLiteral(" #16");
const QString Information = QStringLiteral(" #64");

struct CasPose {
    const char* nom;
    std::vector<std::optional<QString>> saisies;
    bool pose;
    QString message;
};

// Setting a lock takes two entries that agree once trimmed. A cancelled or blank entry ends the
// command without a message; a mismatch gives the critical one.
TEST_F(VerrousMenu, PoseDUnVerrou) {
    const QString confirmation =
        QStringLiteral("Erreur de mot de passe: confirmation différente du mot de passe saisi");
    // A star is refused without a message; "*" is also the value that lifting a lock leaves in the
    // registry.
    const CasPose cas[] = {
        {"première saisie annulée", {std::nullopt}, false, {}},
        {"première saisie blanche", {QStringLiteral("   ")}, false, {}},
        {"confirmation annulée", {QStringLiteral("secret"), std::nullopt}, false, {}},
        {"étoile entourée de blancs", {QStringLiteral(" * "), QStringLiteral("*")}, false, {}},
        {"confirmation différente",
         {QStringLiteral("secret"), QStringLiteral("secrez")},
         false,
         confirmation + Critique},
        {"confirmation aux blancs près",
         {QStringLiteral(" secret "), QStringLiteral("secret")},
         true,
         QStringLiteral("Options verrouillées") + Information},
    };
    for (const CasPose& c : cas) {
        SCOPED_TRACE(c.nom);
        // The cases share lock 0 and one registry, so what a case leaves there is wiped before the
        // next.
        Ecrit(0, 0, QString());
        VerrousOptions = {};
        const QStringList messages = Commande(0, 0, c.saisies);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(VerrousOptions[0], c.pose);
        const QString valeur = Stocke(0);
        if (!c.pose) {
            EXPECT_EQ(valeur, QString());
            continue;
        }
        // A verifier of the first entry as typed, blanks included; never the password itself.
        EXPECT_TRUE(EstVerificateur(valeur)) << valeur.toStdString();
        EXPECT_FALSE(valeur.contains(QStringLiteral("secret")));
        // Spaces are ignored when the two entries are compared, but they count in the verifier: "
        // secret " was confirmed by "secret", yet only the spaced form matches afterwards.
        EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral(" secret "), valeur));
        EXPECT_FALSE(MotDePasseCorrespond(QStringLiteral("secret"), valeur));
    }
}

// The disk refuses the lock's store (a folder stands where the registry's writer puts its temporary
// file): the command waits for its write behind and reports the refusal as its error; the lock holds
// for the run, as the operator was told.
TEST_F(VerrousMenu, UnStockageQueLeDisqueRefuseEstLErreurDeLaCommande) {
    Ecrit(0, 0, QString());
    // Values reach the disk after the call that sets them. This write must be over before the
    // folder blocks the way, or it could be refused and logged too.
    AttendEcrituresIni();
    const QString bloque =
        QFileInfo(FichierRegistre()).absolutePath() + u'/' +
        profile::TemporaryNameOf(QStringLiteral("Registre.ini"), QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(bloque));
    LogActif = true;
    EXPECT_EQ(Commande(0, 0, {QStringLiteral("secret"), QStringLiteral("secret")}),
              QStringList{QStringLiteral("Options verrouillées") + Information});
    // Removing the folder lets later writes replace the file again; rmdir succeeds only if it is
    // still there and empty.
    ASSERT_TRUE(QDir().rmdir(bloque));
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err:1013 (Registre: écriture de ") + CleVerrou(0, 0) +
                            QStringLiteral(" refusée)  Source:FrmMenu:MnU09Lock_Click:40"))
                  .size(),
              1);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: EcritureIniDifferee: Not written: ") + FichierRegistre() +
                            QStringLiteral(": could not be replaced"))
                  .size(),
              1);
    EXPECT_TRUE(VerrousOptions[0]);
    EXPECT_EQ(Stocke(0), QString()) << "the refused value is not read as stored";
}

TEST_F(VerrousMenu, LeveeDUnVerrou) {
    const QString verificateur = VerificateurMotDePasse(QStringLiteral("Clef 7"));
    struct Cas {
        const char* nom;
        QString stocke;
        std::optional<QString> saisie;
        bool leve;
        QString message;
    };
    // The entry must match to the letter: "clef 7" fails against "Clef 7". A cancelled or blank
    // entry changes nothing and shows nothing.
    const Cas cas[] = {
        {"annulée", verificateur, std::nullopt, false, {}},
        {"blanche", verificateur, QStringLiteral("  "), false, {}},
        {"fausse", verificateur, QStringLiteral("clef 7"), false,
         QStringLiteral("Erreur de mot de passe") + Critique},
        {"juste", verificateur, QStringLiteral("Clef 7"), true,
         QStringLiteral("Import des sons déverrouillé") + Information},
        // A value stored in clear by an older version is lifted by its exact text only.
        {"en clair, aux blancs près", QStringLiteral(" ancien"), QStringLiteral("ancien"), false,
         QStringLiteral("Erreur de mot de passe") + Critique},
        {"en clair, exacte", QStringLiteral(" ancien"), QStringLiteral(" ancien"), true,
         QStringLiteral("Import des sons déverrouillé") + Information},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The value is written directly and the flag raised by hand, which gives a locked import
        // without running the command that sets it.
        Ecrit(1, 0, c.stocke);
        VerrousOptions = {};
        VerrousOptions[1] = true;
        EXPECT_EQ(Commande(1, 0, {c.saisie}), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(VerrousOptions[1], !c.leve);
        // Lifting replaces the stored value with a star; a failed attempt leaves the value as it
        // was, verifier or clear text.
        EXPECT_EQ(Stocke(1), c.leve ? QStringLiteral("*") : c.stocke);
    }
}

TEST_F(VerrousMenu, BanqueEnCoursEtSansSelection) {
    EXPECT_EQ(Commande(2, 37, {QStringLiteral("b"), QStringLiteral("b")}),
              QStringList{QStringLiteral("La banque est désormais verrouillée") + Information});
    EXPECT_TRUE(VerrousBanques[37]);
    EXPECT_TRUE(EstVerificateur(Stocke(2, 37)));
    // Exactly one flag is up, so locking bank 37 touched no other bank.
    EXPECT_EQ(std::count(VerrousBanques.begin(), VerrousBanques.end(), true), 1);
    // No bank selected: nothing asked, nothing changed.
    EXPECT_EQ(Commande(2, -1, {QStringLiteral("b"), QStringLiteral("b")}), QStringList());
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    // The same command now lifts the lock, and one entry is enough: there is nothing to confirm.
    EXPECT_EQ(Commande(2, 37, {QStringLiteral("b")}),
              QStringList{QStringLiteral("Banque déverrouillée") + Information});
    EXPECT_FALSE(VerrousBanques[37]);
}

TEST_F(VerrousMenu, UnRedemarrageRetrouveChaqueEtat) {
    Commande(0, 0, {QStringLiteral("o"), QStringLiteral("o")}); // set
    Commande(1, 0, {QStringLiteral("i"), QStringLiteral("i")}); // set, then lifted
    Commande(1, 0, {QStringLiteral("i")});
    Commande(2, 89, {QStringLiteral("z"), QStringLiteral("z")}); // set
    Ecrit(2, 4, QStringLiteral("en clair"));                     // set by an older version
    Ecrit(2, 5, QStringLiteral("  "));                           // blank: free
    Redemarre();
    EXPECT_TRUE(VerrousOptions[0]);
    EXPECT_FALSE(VerrousOptions[1]);
    EXPECT_TRUE(VerrousBanques[89]);
    EXPECT_TRUE(VerrousBanques[4]);
    EXPECT_FALSE(VerrousBanques[5]);
    // Only banks 89 and 4: the blank value of bank 5 and the banks never written stay free.
    EXPECT_EQ(std::count(VerrousBanques.begin(), VerrousBanques.end(), true), 2);
    // The restore shows nothing.
    Dialogues_().questions.clear();
    Redemarre();
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

// A station's first restore finds no registry file: each read creates its key, all in the order of the
// reads, and nothing else is written.
TEST_F(VerrousMenu, UnPremierDemarrageCreeChaqueCleDansLOrdreDesLectures) {
    QFile::remove(FichierRegistre());
    Redemarre();
    // Written behind: read as the disk holds it once the writes are over.
    const QByteArray fichier = racine.LitFichier(QStringLiteral("Registre.ini"));
    // The expected file holds 92 sections: options, sound import, then banks 0 to 89. One blank
    // line parts them, a single line break ends the last, and a PW line anywhere would fail the
    // comparison.
    QStringList attendu;
    for (const QString& cle : {CleVerrou(GenreVerrou::Options, 0), CleVerrou(GenreVerrou::ImportSons, 0)})
        attendu << u'[' + QStringLiteral("HKLM\\") + cle + u']';
    for (int16_t b = 0; b < 90; ++b)
        attendu << u'[' + QStringLiteral("HKLM\\") + CleVerrou(GenreVerrou::Banque, b) + u']';
    EXPECT_EQ(QString::fromUtf8(fichier), attendu.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(std::count(VerrousBanques.begin(), VerrousBanques.end(), true), 0);
    EXPECT_FALSE(VerrousOptions[0] || VerrousOptions[1]);
}

} // namespace
