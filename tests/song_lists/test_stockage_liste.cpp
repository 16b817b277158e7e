// A search list stored as a "LISTE" record of the tables file: the record byte for byte (through our
// layer and through the sqlite3 tool), the new codes, the mailbox's loads, the save that replaces a
// list in one transaction (a failed insert keeps the old one) and the delete after its question.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cp1252.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "liste_recherche_essai.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listes_cachees.h"
#include "support/doublures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>

namespace {

// Returns the trimmed standard output. A program that cannot start or runs past 30 seconds gives a
// text that matches no expected value. The exit code and the error output are not looked at, so a
// failed query shows only through what it did not print.
QString Sortie(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// 940 is what remains of the 980-character record after the type (5), the code (5) and the name
// (30).
QString Definition940(const QString& definition) {
    return Cadrer(definition, QStringLiteral(" "), 940);
}

// The definition these tests write and read starts with the answer choice (2 digits), the five
// nature flags and the number of rules (2 digits). Each rule then takes 64 characters: criterion
// code (2), operation code (2), value (30) and second value (30).
class StockageListe : public ListeRechercheEssai {};

TEST_F(StockageListe, ATenRuleListIsStoredByteForByteAndReadBack) {
    f->TexteNomListe->setText(QStringLiteral("Années quatre-vingt énergiques"));
    f->ComboReponses->setCurrentIndex(1);
    // The flags alternate, so a box stored one place off would show.
    const bool natures[] = {true, false, true, false, true};
    for (size_t j = 0; j < 5; ++j)
        f->CheckNature[j]->setChecked(natures[j]);
    // The window starts with one rule, and nine clicks bring it to ten, the most it holds.
    for (int i = 0; i < 9; ++i)
        f->ImagePlus_Click(0);
    ASSERT_EQ(f->NbRegles, 10);
    const QString criteres[] = {"Album", "Année",     "Artiste",     "Auteur",
                                "BPM",   "Catégorie", "Compositeur", "Durée (en secondes)",
                                "Voix",  "Titre"};
    const QString operations[] = {"contient",       "est entre",       "est",
                                  "n'est pas",      "est supérieur à", "commence par",
                                  "se termine par", "est inférieur à", "ne contient pas",
                                  "contient"};
    // Only rule 1, "est entre", gets a second value; for the others that field must be stored
    // blank.
    for (int i = 0; i < 10; ++i)
        Regle(i, criteres[i], operations[i], QStringLiteral("valeur %1").arg(i),
              i == 1 ? QStringLiteral("1989") : QString());
    // This text has 32 characters and the field holds 30, so the last two, "s!", are lost both in
    // the record and when it is read back.
    f->TexteValeur[9]->setText(QStringLiteral("une valeur de trente caractères!"));
    f->CommandSave_Click();

    QString definition = QStringLiteral("01") + QStringLiteral("10101") + QStringLiteral("10");
    // Two digits for the criterion, then two for the operation. The codes do not follow the row:
    // row 7, "Durée (en secondes)" with "est inférieur à", is 11 and 07.
    const char* codes[] = {"0000", "0108", "0202", "0303", "0506", "0404", "0605", "1107", "1001", "0900"};
    for (int i = 0; i < 10; ++i) {
        const QString valeur =
            i == 9 ? QStringLiteral("une valeur de trente caractère") : QStringLiteral("valeur %1").arg(i);
        definition += QString::fromLatin1(codes[i]) + Cadrer(valeur, " ", 30) +
                      Cadrer(i == 1 ? QStringLiteral("1989") : QString(), " ", 30);
    }
    // Nine characters of header and ten rules of 64. The remaining 291 characters up to 940 are
    // blanks.
    ASSERT_EQ(definition.size(), 9 + 640);
    const QString attendu = QStringLiteral("LISTE00001") +
                            Cadrer(QStringLiteral("Années quatre-vingt énergiques"), " ", 30) +
                            Definition940(definition);
    ASSERT_EQ(attendu.size(), 980);
    EXPECT_EQ(Enregistrement("00001"), attendu);
    EXPECT_EQ(f->LabelCodeListe(), QString()) << "the mailbox is not written by a save";

    // The stored image, as the sqlite3 tool reads it.
    const QString hex =
        Sortie("sqlite3", {CheminTables(), "SELECT hex(img) FROM rec WHERE substr(img, 1, 10) = "
                                           "CAST('LISTE00001' AS BLOB)"});
    // In cp1252 an accented letter takes one byte, so the image keeps one byte per character and
    // the fields stay at fixed offsets. The query casts its key to a blob because SQLite never
    // finds a blob equal to a text.
    EXPECT_EQ(hex, QString::fromLatin1(VersCp1252(attendu).toHex().toUpper()));
    EXPECT_EQ(Sortie("sqlite3", {CheminTables(), "PRAGMA integrity_check"}), "ok");

    // Read back into a window that shows something else.
    f->CommandNew_Click();
    // All ten rows are overwritten, including those that CommandNew leaves alone, so the values
    // found afterwards must come from the record.
    for (int i = 0; i < 10; ++i)
        Regle(i, "Titre", "contient", "autre");
    // The save left the mailbox empty, so "00001" counts as a change and triggers the load.
    f->DefinitLabelCodeListe("00001");
    EXPECT_EQ(f->TexteNomListe->text(), "Années quatre-vingt énergiques");
    EXPECT_EQ(f->ComboReponses->currentIndex(), 1);
    for (size_t j = 0; j < 5; ++j)
        EXPECT_EQ(f->CheckNature[j]->isChecked(), natures[j]) << j;
    EXPECT_EQ(f->NbRegles, 10);
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<size_t>(i);
        EXPECT_EQ(f->ComboCritere[k]->currentText(), criteres[i]) << i;
        EXPECT_EQ(f->ComboOperation[k]->currentText(), operations[i]) << i;
    }
    EXPECT_EQ(f->TexteValeur[1]->text(), "valeur 1");
    EXPECT_EQ(f->TexteValeurSup[1]->text(), "1989");
    EXPECT_EQ(f->LargeurValeur(1), 1400) << "\"est entre\" narrows the value box";
    EXPECT_EQ(f->TexteValeur[9]->text(), "une valeur de trente caractère");
    EXPECT_EQ(f->HauteurTwips(), 6765);
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct CasNouveauCode {
    const char* nom;
    QList<QPair<QString, QString>> stockes; // type, code
    const char* attendu;                    // nullptr: refused
};

class NouveauCode : public ListeRechercheEssai, public ::testing::WithParamInterface<CasNouveauCode> {};

TEST_P(NouveauCode, ANewListTakesTheHighestCodePlusOne) {
    // The lists are stored directly in the table, before the save that has to look for the highest
    // code.
    for (const auto& [type, code] : GetParam().stockes)
        AjouteTable(type, code, QStringLiteral("stockée ") + code, Definition940("0010000011"));
    Dialogues_().questions.clear();
    f->TexteNomListe->setText("Nouvelle");
    f->CommandSave_Click();
    if (GetParam().attendu) {
        // The name sits at offset 10, after the type and the code, and is padded with blanks to 30
        // characters.
        EXPECT_EQ(TrimBlancs(Enregistrement(GetParam().attendu).mid(10, 30)), "Nouvelle");
        EXPECT_TRUE(Dialogues_().questions.isEmpty());
    } else {
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        // With 99999 taken, the next number would not fit in five digits. The save is refused with
        // one message that names the code.
        EXPECT_TRUE(Dialogues_().questions[0].texte.contains("99999"));
        EXPECT_EQ(TrimBlancs(Enregistrement("99999").mid(10, 30)), "stockée 99999")
            << "nothing stored over it";
    }
}

// In "otherTypes", LISTD sorts just before LISTE, so a search downwards from the last LISTE code
// lands on it and must not take its 4 for a list's code. In "gaps" the result is 5 + 1 = 6: the
// free codes 3 and 4 are not used again.
INSTANTIATE_TEST_SUITE_P(
    Cas, NouveauCode,
    ::testing::Values(CasNouveauCode{"empty", {}, "00001"},
                      CasNouveauCode{"otherTypes", {{"CATEG", "00009"}, {"LISTD", "00004"}}, "00001"},
                      CasNouveauCode{
                          "gaps", {{"LISTE", "00001"}, {"LISTE", "00002"}, {"LISTE", "00005"}}, "00006"},
                      CasNouveauCode{"full", {{"LISTE", "00003"}, {"LISTE", "99999"}}, nullptr}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(StockageListe, TheMailboxLoadsOnAChangeOnly) {
    // Two rules: the first is criterion 09 with operation 02 and the value "Cadrer" padded to 30;
    // the second has criterion 99, which the window does not know, with the values "x" and "y".
    AjouteTable("LISTE", "00007", "Rock lent",
                Definition940("00"
                              "01010"
                              "02"
                              "0902"
                              "Cadrer" +
                              QString(24, ' ') + QString(30, ' ') + "9909" + Cadrer("x", " ", 30) +
                              Cadrer("y", " ", 30)));
    AjouteTable("LISTE", "00008", "Trop de règles",
                Definition940("01"
                              "11111"
                              "12"
                              "0502"
                              "90"));
    AjouteTable("LISTE", "00009", "Aucune règle",
                Definition940("00"
                              "00000"
                              "00"));
    f->DefinitLabelCodeListe("00007");
    EXPECT_EQ(f->TexteNomListe->text(), "Rock lent");
    EXPECT_EQ(f->NbRegles, 2);
    EXPECT_EQ(f->ComboOperation[0]->currentText(), "est");
    EXPECT_EQ(f->TexteValeur[0]->text(), "Cadrer");
    EXPECT_EQ(f->ComboCritere[1]->currentText(), "Titre") << "an unknown criterion code leaves the box";
    EXPECT_EQ(f->TexteValeur[1]->text(), "x");
    EXPECT_FALSE(f->CheckNature[0]->isChecked());
    EXPECT_TRUE(f->CheckNature[1]->isChecked());

    // The same text again reads nothing: the window keeps what the operator changed.
    f->TexteNomListe->setText("Changé");
    // The mailbox already holds this text, and it is the change of text that starts a read, not
    // the assignment.
    f->DefinitLabelCodeListe("00007");
    EXPECT_EQ(f->TexteNomListe->text(), "Changé");

    // A code that no record has changes nothing but the mailbox.
    f->DefinitLabelCodeListe("00404");
    EXPECT_EQ(f->TexteNomListe->text(), "Changé");
    EXPECT_EQ(f->LabelCodeListe(), "00404");

    // Rule counts outside 1 to 10 are brought into it.
    f->DefinitLabelCodeListe("00008");
    EXPECT_EQ(f->NbRegles, 10);
    f->DefinitLabelCodeListe("00009");
    EXPECT_EQ(f->NbRegles, 1);

    // A blank mailbox starts a new list; the natures and the rows below the first are kept.
    f->DefinitLabelCodeListe("00007");
    f->CommandNew_Click();
    EXPECT_EQ(f->TexteNomListe->text(), "Liste");
    EXPECT_EQ(f->NbRegles, 1);
    EXPECT_EQ(f->ComboCritere[0]->currentText(), "Titre");
    EXPECT_EQ(f->ComboOperation[0]->currentText(), "contient");
    EXPECT_TRUE(f->TexteValeur[0]->text().isEmpty());
    EXPECT_TRUE(f->CheckNature[1]->isChecked());
    EXPECT_EQ(f->TexteValeur[1]->text(), "x");
}

TEST_F(StockageListe, SavingAStoredListReplacesItAndAFailedInsertKeepsTheOldOne) {
    AjouteTable("LISTE", "00003", "Ancienne",
                Definition940("00100000109000"
                              "love"));
    f->DefinitLabelCodeListe("00003");
    f->TexteNomListe->setText("Nouveau nom");
    f->CommandSave_Click();
    // The mailbox holds the code, so the save goes back to 00003 instead of taking a new one.
    EXPECT_EQ(TrimBlancs(Enregistrement("00003").mid(10, 30)), "Nouveau nom");
    EXPECT_EQ(Listes::ListeListe.NbItems(), 1) << "the lookup list is read again";

    // The insert fails once: the delete is rolled back with it.
    const FonctionRecordManager reel = RecordManagerBTr();
    // Limits the failure to the first insert and, checked at the end, proves that the save did
    // reach an insert.
    bool echoue = false;
    InstalleRecordManagerBTr([&](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                 int longueurCle, int16_t numeroCle) -> int16_t {
        // The insert is answered here and never reaches the real record manager; the other calls
        // go through, so the transaction and the delete really take place.
        if (operation == OperationBTr::Insertion && !echoue) {
            echoue = true;
            return StatutBTr::CleEnDouble;
        }
        return reel(operation, bloc, donnees, longueur, cle, longueurCle, numeroCle);
    });
    f->TexteNomListe->setText("Perdu");
    Dialogues_().questions.clear();
    f->CommandSave_Click();
    // The real manager is put back before the record is read. The lambda also refers to local
    // variables, so it must not stay installed after the test.
    InstalleRecordManagerBTr(nullptr);
    EXPECT_TRUE(echoue);
    // The name expected is the one from the first save; "Perdu" must have left no trace.
    EXPECT_EQ(TrimBlancs(Enregistrement("00003").mid(10, 30)), "Nouveau nom");
    // A transaction left open here would take in the calls that follow.
    EXPECT_FALSE(EnTransaction);
    EXPECT_EQ(Sortie("sqlite3", {CheminTables(), "PRAGMA integrity_check"}), "ok");
    // The operator who clicked "Enregistrer" is told, by the database's report.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(
        "5: The record has a key field containing a duplicate key value"))
        << Dialogues_().questions[0].texte.toStdString();
}

// The read that picks a new list's code fails: the save gives up, said to the operator, and the list
// stored under "00001" stays as it was.
TEST_F(StockageListe, AFailedReadOfTheCodesLeavesTheFirstListAlone) {
    AjouteTable("LISTE", "00001", "Première", Definition940("0010000"));
    AjouteTable("LISTE", "00002", "Seconde", Definition940("0010000"));
    // An empty mailbox is what makes the save look for a new code.
    f->DefinitLabelCodeListe(QString());
    f->TexteNomListe->setText("Nouvelle");
    const FonctionRecordManager reel = RecordManagerBTr();
    // Neither status may be read as "no list stored yet", which would give the code 00001. The
    // cast gives both values one type, as the braced list needs.
    for (const int16_t statut : {StatutBTr::CleIntrouvable, int16_t(2)}) {
        InstalleRecordManagerBTr([&](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                     char* cle, int longueurCle, int16_t numeroCle) -> int16_t {
            // Only the read that looks for the highest code fails, so a save that went on
            // regardless could still delete and insert.
            if (operation == OperationBTr::LectureInferieureOuEgale) return statut;
            return reel(operation, bloc, donnees, longueur, cle, longueurCle, numeroCle);
        });
        Dialogues_().questions.clear();
        f->CommandSave_Click();
        InstalleRecordManagerBTr(nullptr);
        EXPECT_EQ(TrimBlancs(Enregistrement("00001").mid(10, 30)), "Première") << statut;
        // 00003 is the code that a successful read would have led to.
        EXPECT_TRUE(Enregistrement("00003").isEmpty()) << statut;
        EXPECT_EQ(Dialogues_().questions.size(), 1) << "one report, " << statut;
        EXPECT_FALSE(EnTransaction);
    }
}

TEST_F(StockageListe, DeleteAsksAndKeepsTheListShown) {
    AjouteTable("LISTE", "00004", "À supprimer", Definition940("0010000"));
    // The record was written directly to the table, so the lookup list is loaded here; the count
    // of 0 after the delete then shows that the entry was removed.
    Listes::InitGeneralListes();
    f->DefinitLabelCodeListe("00004");
    Dialogues_().questions.clear();
    // The answers are used in order: 7 is No, for the first click, and 6 is Yes, for the second.
    Dialogues_().reponsesMsg = {7, 6};
    f->CommandDelete_Click();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Voulez-vous supprimer cette liste ?");
    // 36 is the question icon (32) plus the Yes and No buttons (4); the mask drops the higher
    // bits.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, 36);
    EXPECT_FALSE(Enregistrement("00004").isEmpty()) << "No keeps it";
    f->CommandDelete_Click();
    EXPECT_TRUE(Enregistrement("00004").isEmpty());
    EXPECT_EQ(Listes::ListeListe.NbItems(), 0);
    // The delete leaves the mailbox and the fields filled, and the save below relies on both to
    // restore the list under 00004 rather than as a new one.
    EXPECT_EQ(f->LabelCodeListe(), "00004");
    EXPECT_EQ(f->TexteNomListe->text(), "À supprimer");

    // Saved again, it comes back under its old code.
    f->CommandSave_Click();
    EXPECT_EQ(TrimBlancs(Enregistrement("00004").mid(10, 30)), "À supprimer");
    EXPECT_EQ(Sortie("sqlite3", {CheminTables(), "PRAGMA integrity_check"}), "ok");
}

} // namespace
