// A song's new sound duration carried through a real two-station base and the cart table.

#include "base_durees.h"
#include "carts/crochets_cartouches.h"
#include "carts/durees_son.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QTimer>

namespace {

// Pushes new sound durations through MAJDureeSonReelle and MAJDureeSonEffective and reads back
// what they leave in the records, index entries, sound rows and cart cells. The fixture-based
// tests fill the station files with the Ajoute helpers and the cart table with Cartouche, make the
// call, then read the results again. Screen effects are caught by hooks that append to lists held
// by the fixture. Durations go in as milliseconds, while the song records, totals and index hold
// whole seconds, so rounding and thresholds decide much of what is expected. Record buffers such
// as EnteteSpotBTr() are shared, so their fields must be read before another file operation
// refills them.
const QString Code = QStringLiteral("00012345");
const QString Autre = QStringLiteral("00099999");

// Two artists, one category and one theme give a single song four totals to keep in step. The
// backslash in the title is deliberate, since the index entry is expected to carry a slash
// instead. The last argument is the stored duration as six digits, or empty for a song whose
// duration was never known.
MorceauEssai Chanson(const QString& code, const QString& duree6) {
    return {code,
            QStringLiteral("Back\\Home"),
            QStringLiteral("Live"),
            QStringLiteral("A0001"),
            QStringLiteral("A0002"),
            QStringLiteral("POP  "),
            {QStringLiteral("T0001")},
            duree6};
}

// Adds the cart table, the artist lists and the display hooks to the station files that BaseDurees
// provides. What the hooks receive accumulates over a whole test, so a second call appends to the
// lists rather than replacing them.
class DureesSon : public BaseDurees {
protected:
    void SetUp() override {
        BaseDurees::SetUp();
        InitGeneralTableurCartouches();
        // The two lists are parallel: a name in list 0 and its code in list 1 must be added in the
        // same pass to share a position.
        for (const auto& [nom, code] : {std::pair{"Aline", "A0001"}, {"Bruno", "A0002"}}) {
            ListeArtisteCodeEtLibelle[0].Ajoute(QString::fromUtf8(nom));
            ListeArtisteCodeEtLibelle[1].Ajoute(QString::fromUtf8(code));
        }
        // The hooks capture this, so they may run only while the fixture is alive.
        CrochetsCartouches().AfficheDureeDeJeuCartouche = [this](int index) { affichages << index; };
        CrochetsCartouches().MAJLigneListeMorceaux = [this](const QString& code, const QString& duree,
                                                            const QString& titre) {
            liste << code + u'|' + duree + u'|' + titre;
        };
        // The recorder is said to hold the song under test, which is why updates to Code are also
        // expected in chrono.
        CrochetsCartouches().CodeMorceauEnregistreur = [] { return Code; };
        CrochetsCartouches().AfficheChronoEnregistreur = [this](const QString& texte) { chrono << texte; };
    }

    // A cart row holding a song, every cue column at "9".
    void Cartouche(int index, const QString& code, const QString& etat) {
        TableurCartouches& t = Tableur();
        const int ligne = TableurCartouches::Ligne(index);
        t.DefinitTextMatrix(ligne, ColCart::Morceau, code);
        t.DefinitTextMatrix(ligne, ColCart::Etat, etat);
        // Filling from Duree to the last column with "9" makes a reset visible: a cleared cell
        // becomes "0", empty or a new value, and a cell nobody touched still reads "9".
        for (int c = ColCart::Duree; c < TableurCartouches::NombreColonnes; ++c)
            t.DefinitTextMatrix(ligne, c, QStringLiteral("9"));
    }
    QString Cellule(int index, int colonne) const {
        return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
    }

    QList<int> affichages;
    QStringList liste, chrono;
};

TEST_F(DureesSon, ANewDurationReachesRecordsTotalsStacksIndexAndCartsOnEveryStation) {
    // Station 1 knew the song at 150 s; station 2 never had its duration.
    AjouteMorceau(Chanson(Code, "000150"), 1);
    AjouteMorceau(Chanson(Autre, "000150"), 1);
    AjouteMorceau(Chanson(Code, ""), 2);
    AjouteArtiste("A0001", "Aline", 2, 400, 1);
    AjouteArtiste("A0002", "Bruno", 1, 150, 1);
    AjouteArtiste("A0001", "Aline", 0, 0, 2);
    AjouteCumul("CATEG", "POP  ", 5, 1000, 1);
    AjouteCumul("THEME", "T0001", 1, 150, 1);
    AjouteCumul("CATEG", "POP  ", 0, 0, 2);
    // Station 1 already has stack entries for the song, so these must be updated in place. Station
    // 2 has none, so there the same call must create them.
    AjoutePile(24, Code, "POP  ", "000001", "000001", 1);
    AjoutePile(24, Autre, "POP  ", "000002", "000002", 1);
    AjoutePile(23, Code, "T0001", "000004", "000003", 1);
    AjouteCle("MURAA", "00001", Code, "Bank entry", 1);
    AjouteCle("DUREE", "00150", Code, "Back/Home [Live]", 1);
    // Two DUREE entries for one song check that removal goes on after the first match, leaving
    // exactly one new entry.
    AjouteCle("DUREE", "00150", Code, "a stale second entry", 1);
    AjouteCle("DUREE", "00150", Autre, "Other", 1);
    AjouteSonStation(Code, "", 1);
    AjouteSonStation(Code, "", 1);
    AjouteSonStation(Autre, "", 1);
    AjouteSonStation(Code, "", 2);
    Cartouche(1, Code, "3");
    // The trailing space checks that a cart is matched to its song despite padding. Cart 6 holds
    // another song and acts as the control.
    Cartouche(4, Code + u' ', "1");
    Cartouche(6, Autre, "1");

    // 215400 ms is 215.4 s, stored as 215 in the whole-second fields and shown as 3:35. The sound
    // rows and carts keep the full 215400.
    MAJDureeSonReelle(QStringLiteral("00012345"), QStringLiteral("Back\\Home"),
                      QStringLiteral("Aline + Bruno"), 215400, -1);

    EXPECT_TRUE(Dialogues_().questions.empty());
    EXPECT_EQ(liste, QStringList({Code + QStringLiteral("|  3:35|Back\\Home")}));
    EXPECT_EQ(chrono, QStringList({"3:35"}));
    for (int station : {1, 2}) {
        const EnregMorceau m = Morceau(Code, station);
        EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesHaut) + m.Lit(EnregMorceau::DureeSecondesBas), "000215");
        EXPECT_EQ(m.Lit(EnregMorceau::DureeIntro), "000");
        EXPECT_EQ(m.Lit(EnregMorceau::IndicateurSon), "E");
        // This date and the time below are the same instant as the 26/12/2016 14:05:09 expected in
        // the carts, written in another format.
        EXPECT_EQ(m.Lit(EnregMorceau::DateChangementSon), "20161226");
        EXPECT_EQ(m.Lit(EnregMorceau::HeureChangementSon), "140509");
        EXPECT_EQ(m.Lit(EnregMorceau::FormatSon), ".s4");
        EXPECT_EQ(m.Lit(EnregMorceau::Bpm), "120") << "fields not interpreted are kept";
    }
    EXPECT_EQ(Morceau(Autre, 1).Lit(EnregMorceau::DureeSecondesBas), "0150");

    // The old duration is taken out before the new one goes in: 400 - 150 + 215 = 465. The song
    // count stays at 2 because the song was already counted. By the same sum the category goes
    // from 1000 to 1065, and the theme from 150 to 215.
    EXPECT_EQ(Artiste("A0001", 1).Lit(EnregArtiste::DureeTotale), "00000465");
    EXPECT_EQ(Artiste("A0001", 1).Lit(EnregArtiste::NombreMorceaux), "0002");
    EXPECT_EQ(Artiste("A0002", 1).Lit(EnregArtiste::DureeTotale), "00000215");
    EXPECT_EQ(Artiste("A0001", 2).Lit(EnregArtiste::NombreMorceaux) +
                  Artiste("A0001", 2).Lit(EnregArtiste::DureeTotale),
              "000100000215")
        << "a song never counted is added";
    EXPECT_EQ(Cumul("CATEG", "POP  ", 1).Lit(EnregTable::DureeTotale), "00001065");
    EXPECT_EQ(Cumul("THEME", "T0001", 1).Lit(EnregTable::DureeTotale), "00000215");
    EXPECT_EQ(Cumul("CATEG", "POP  ", 2).Lit(EnregTable::NombreMorceaux), "0001");

    // The entries keep their keys and order; only their contents change, as the duration and
    // artist label checked next show.
    EXPECT_EQ(TextesPiles(24, 1),
              QStringList({"POP   000001 000001 00012345", "POP   000002 000002 00099999"}));
    EXPECT_EQ(Piles(24, 1).front().Lit(EnregPile::DureePile), "0215");
    EXPECT_EQ(Piles(24, 1).front().Lit(EnregPile::LibelleArtiste).trimmed(), "Aline + Bruno");
    EXPECT_EQ(TextesPiles(23, 1), QStringList({"T0001 000004 000003 00012345"}));
    EXPECT_EQ(TextesPiles(24, 2), QStringList({"POP   000001 000000 00012345"}));
    EXPECT_EQ(TextesPiles(23, 2), QStringList({"T0001 000001 000001 00012345"}));

    // Only the song's DUREE entries are replaced. Its MURAA entry and the other song's DUREE entry
    // must survive.
    EXPECT_EQ(TextesCles(1),
              QStringList({"DUREE 00150 00099999 Other", "DUREE 00215 00012345 Back/Home [Live]",
                           "MURAA 00001 00012345 Bank entry"}));
    EXPECT_EQ(TextesCles(2), QStringList({"DUREE 00215 00012345 Back/Home [Live]"}));
    for (const EnregCleMorceau& c : Cles(2))
        EXPECT_EQ(c.Lit(EnregCleMorceau::OptionsCartouche), QString(42, u' '));

    for (int station : {1, 2})
        for (const EnregMagnetophone& s : Sons(station)) {
            // Station 1 has two rows for the song and one for another. Both matching rows must be
            // marked "S", while the other keeps "X".
            const bool song = s.Lit(EnregMagnetophone::CodeMorceau) == Code;
            EXPECT_EQ(s.Lit(EnregMagnetophone::EtatMagnetophone), song ? "S" : "X");
            if (!song) continue;
            EXPECT_EQ(s.Lit(EnregMagnetophone::DureeReelle), 215400);
            EXPECT_EQ(s.Lit(EnregMagnetophone::IndicateurSon), "E");
            EXPECT_EQ(s.Titre().trimmed(), "Back\\Home");
            EXPECT_EQ(s.Lit(EnregMagnetophone::LibelleArtiste).trimmed(), "Aline + Bruno");
        }
    // Three rows went in and three remain, so the rows were rewritten and none was added.
    EXPECT_EQ(Sons(1).size(), 3u);

    for (int index : {1, 4}) {
        EXPECT_EQ(Cellule(index, ColCart::Duree), "215400");
        EXPECT_EQ(Cellule(index, ColCart::TimingPtx), "26/12/2016 14:05:09");
        EXPECT_EQ(Cellule(index, ColCart::EndPos), "215400");
        // These columns must go back to "0", while the next group must become empty. The
        // distinction matters because both are compared as text.
        for (int c : {42, 43, 44, 46, 47, 48, 49, 50, 51, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 74})
            EXPECT_EQ(Cellule(index, c), "0") << c;
        EXPECT_EQ(Cellule(index, ColCart::Pitch), "1000000");
        EXPECT_EQ(Cellule(index, ColCart::PitchRef), "1000000");
        for (int c : {53, 54, 55, 73, 75, 76, 77})
            EXPECT_EQ(Cellule(index, c), "") << c;
        for (int c : {67, 68, 69, 70, 71, 72})
            EXPECT_EQ(Cellule(index, c), "9") << "not a duration column: " << c;
    }
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3") << "an on-air cart is reset, its state kept";
    EXPECT_EQ(Cellule(6, ColCart::Duree), "9");
    // Each matching cart is redrawn once, in index order, and cart 6 is not redrawn at all.
    EXPECT_EQ(affichages, QList<int>({1, 4}));
}

// 215400 ms rounds to the 215 s already stored, so the totals, index and stacks stay as they were.
// The untouched intro of "012" shows that the reset made for a changed duration did not run
// either.
TEST_F(DureesSon, TheSameDurationWritesNothingOfTheBookkeeping) {
    AjouteMorceau(Chanson(Code, "000215"), 1);
    AjouteArtiste("A0001", "Aline", 2, 400, 1);
    AjouteCle("DUREE", "00215", Code, "kept as it is", 1);
    MAJDureeSonEffective(Code, 215400);
    EXPECT_EQ(Artiste("A0001", 1).Lit(EnregArtiste::DureeTotale), "00000400");
    EXPECT_EQ(TextesCles(1), QStringList({"DUREE 00215 00012345 kept as it is"}));
    EXPECT_TRUE(TextesPiles(24, 1).isEmpty());
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::DureeIntro), "012");
}

// One row of the table below: a song code, a duration in milliseconds and the six digits the song
// record must hold after the call. Every case starts from "000002", so that value means either no
// write or a result of 2 s.
struct CasEffective {
    const char* nom;
    const char* code;
    int32_t duree;
    const char* stockee; // six digits afterwards
};

// Reuses the whole DureesSon fixture, so each case starts with its own SetUp.
class EffectiveCas : public DureesSon, public ::testing::WithParamInterface<CasEffective> {};

TEST_P(EffectiveCas, RoundingKindsAndLimits) {
    const CasEffective& c = GetParam();
    AjouteMorceau(Chanson(c.code, "000002"), 1);
    LogActif = true;
    // The code is passed without padding, while the record is read back with the code framed to
    // eight characters. JIN123 therefore checks that the function finds a shorter code.
    MAJDureeSonEffective(QString::fromLatin1(c.code).trimmed(), c.duree);
    const EnregMorceau m = Morceau(Cadrer(c.code, {}, 8), 1);
    EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesHaut) + m.Lit(EnregMorceau::DureeSecondesBas), c.stockee);
    // No index entry exists beforehand, so a changed duration must create exactly one and an
    // unchanged one must create none.
    const bool change = QString(c.stockee) != "000002";
    EXPECT_EQ(TextesCles(1).size(), change ? 1 : 0);
    // Only TooLarge reaches this limit; Largest is one millisecond below it. The refusal must
    // leave exactly one log line.
    if (c.duree >= 32767500) {
        EXPECT_EQ(TextesLog().filter("UpdateSoundEffectiveDuration").size(), 1)
            << TextesLog().join('\n').toStdString();
    }
}

// Halves round to the even second: 500 gives 0, and 1500 and 2500 both give 2, while 2501 gives 3.
// 32767499 rounds to 32767, the top of a signed 16-bit integer, and 32767500 would round to 32768,
// so it is refused. Codes starting with TMP, NUM, PRE or PUB keep their stored duration whatever
// is passed. The first field becomes the test's name suffix, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cas, EffectiveCas,
                         ::testing::Values(CasEffective{"Below500", "00012345", 499, "000002"},
                                           CasEffective{"Exactly500", "00012345", 500, "000002"},
                                           CasEffective{"Negative", "00012345", -1, "000002"},
                                           CasEffective{"HalfToEvenDown", "00012345", 1500, "000002"},
                                           CasEffective{"HalfToEvenDownAgain", "00012345", 2500, "000002"},
                                           CasEffective{"AboveHalf", "00012345", 2501, "000003"},
                                           CasEffective{"ShortCodePadded", "JIN123", 3000, "000003"},
                                           CasEffective{"Largest", "00012345", 32767499, "032767"},
                                           CasEffective{"TooLarge", "00012345", 32767500, "000002"},
                                           CasEffective{"Time", "TMP00001", 9000, "000002"},
                                           CasEffective{"Number", "NUM00001", 9000, "000002"},
                                           CasEffective{"Presenter", "PRE00001", 9000, "000002"},
                                           CasEffective{"Advert", "PUB00001", 9000, "000002"}),
                         [](const auto& info) { return std::string(info.param.nom); });

// Separates two thresholds. The indicator compares milliseconds and turns to "E" only above 1000,
// whereas the stored duration works in rounded seconds and ignores a result of zero.
TEST_F(DureesSon, ZeroAndOneSecondSetTheFlagsAndEmptyTheDisplays) {
    AjouteMorceau(Chanson(Code, "000002"), 1);
    AjouteSonStation(Code, "", 1);
    Cartouche(0, Code, "1");
    // Zero still reaches the displays, sound row and cart, and the intro of 7 is stored as "007";
    // only the effective duration is left alone.
    MAJDureeSonReelle(Code, "T", "A", 0, 7);
    EXPECT_EQ(liste, QStringList({Code + QStringLiteral("| |T")}));
    EXPECT_EQ(chrono, QStringList({"0:00"}));
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::IndicateurSon), "N");
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::DureeIntro), "007");
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::DureeSecondesBas), "0002") << "left as stored";
    EXPECT_EQ(Sons(1).front().Lit(EnregMagnetophone::DureeReelle), 0);
    EXPECT_EQ(Sons(1).front().Lit(EnregMagnetophone::IndicateurSon), "N");
    EXPECT_EQ(Cellule(0, ColCart::Duree) + Cellule(0, ColCart::EndPos), "00");

    MAJDureeSonReelle(Code, "T", "A", 1000, -1);
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::IndicateurSon), "N");
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::DureeSecondesBas), "0001");
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::DureeIntro), "000")
        << "a new effective duration resets the intro";
    EXPECT_EQ(chrono.last(), "0:01");
    // 1001 ms still rounds to 1 s, so the stored duration does not change here, yet the indicator
    // must.
    MAJDureeSonReelle(Code, "T", "A", 1001, -1);
    EXPECT_EQ(Morceau(Code, 1).Lit(EnregMorceau::IndicateurSon), "E");
}

TEST_F(DureesSon, BlankAndOutsideCodesChangeNothing) {
    // The cart holds the very code passed below, so its "9" would be lost if that code were
    // accepted.
    Cartouche(0, "xxxxxxxx", "1");
    for (const char* code : {"", "   ", "xxxxxxxx"})
        MAJDureeSonReelle(code, "T", "A", 5000, -1);
    EXPECT_TRUE(liste.isEmpty());
    EXPECT_EQ(Cellule(0, ColCart::Duree), "9");
}

TEST_F(DureesSon, AnAdvertsDurationGoesToItsSpotHeaderWhereThatFileIsOpen) {
    const QString pub = QStringLiteral("PUB00001");
    AjouteMorceau(Chanson(pub, "000002"), 1);
    for (int station : {1, 2}) {
        // The header key is taken from this text: "AB1234" before the dash and "01" after it form
        // AB123401. The trailing ZZZ plays no part.
        AjouteSonStation(pub, QStringLiteral("AB1234-01ZZZ"), station);
        EnregEnteteSpot& e = EnteteSpotBTr();
        e.Vide();
        e.Ecrit(EnregEnteteSpot::CleSpotDebut, QStringLiteral("AB1234"));
        e.Ecrit(EnregEnteteSpot::CleSpotFin, QStringLiteral("01"));
        e.Ecrit(EnregEnteteSpot::Reserve059, QStringLiteral("kept"));
        Insere(6, station);
    }
    FichiersOuverts[0][6][2] = false; // as after a failed open of station 2's copy
    // Marks station 2's file open just long enough to read it, then closed again so the next
    // update still finds it closed. The result joins the duration, its type and the reserved text,
    // which shows whether the rest of the record was kept.
    auto spot = [&](int station) {
        QString cle = QStringLiteral("AB123401");
        FichiersOuverts[0][6][2] = true;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 6, station, {});
        FichiersOuverts[0][6][2] = false;
        const EnregEnteteSpot& e = EnteteSpotBTr();
        return QStringLiteral("%1 %2 %3")
            .arg(static_cast<double>(e.Lit(EnregEnteteSpot::DureeSpot)), 0, 'f', 3)
            .arg(e.Lit(EnregEnteteSpot::TypeDureeSpot), e.Lit(EnregEnteteSpot::Reserve059).trimmed());
    };
    LogActif = true;
    // One millisecond above the 1000 threshold, the header takes the real duration, 1.001 s, with
    // type "R". At exactly 1000 it gets 30 s with type "T" instead.
    MAJDureeSonReelle(pub, "Spot", "", 1001, -1);
    EXPECT_EQ(spot(1), "1.001 R kept");
    EXPECT_EQ(spot(2), "0.000   kept") << "a station whose header file is not open is passed over";
    MAJDureeSonReelle(pub, "Spot", "", 1000, -1);
    EXPECT_EQ(spot(1), "30.000 T kept");
    EXPECT_TRUE(Dialogues_().questions.empty());
    EXPECT_TRUE(TextesLog().filter("not open").isEmpty());
    const EnregMorceau m = Morceau(pub, 1);
    EXPECT_EQ(m.Lit(EnregMorceau::IndicateurSon) + m.Lit(EnregMorceau::DureeSecondesBas), " 0002")
        << "an advert's song record is not touched";
    EXPECT_TRUE(TextesCles(1).isEmpty());
    // Being passed over for the spot header does not stop station 2's sound row from being
    // updated.
    EXPECT_EQ(Sons(2).front().Lit(EnregMagnetophone::DureeReelle), 1000);
}

TEST_F(DureesSon, HandlersRunDuringTheRemovalCannotSpoilTheNewIndexEntry) {
    AjouteMorceau(Chanson(Code, "000150"), 1);
    AjouteMorceau(MorceauEssai{Autre, "Intruder", "", "", "", "", {}, "000999"}, 1);
    AjouteCle("MURAA", "00001", Code, "Bank entry", 1);
    AjouteCle("DUREE", "00150", Code, "one", 1);
    AjouteCle("DUREE", "00151", Code, "two", 1);
    AjouteCle("DUREE", "00150", Autre, "Intruder", 1);
    // Entries to keep lie before, between and after those to remove, so a lost file position would
    // show up as a wrong or missing deletion.
    AjouteCle("MURAB", "00002", Code, "Another bank", 1);
    // Every yield lets a handler read another song and move the index file elsewhere.
    int passages = 0;
    // A zero-interval timer fires whenever events are processed, so its handler runs inside the
    // update. It refills the shared song buffer with Intruder and moves file 29 to its last entry.
    // The update must therefore not rely on that buffer or position after a yield.
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        ++passages;
        QString cle = Autre;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
        cle.clear();
        BTRieve(0, OperationBTr::LectureDernier, cle, 0, 29, 1, {});
    });
    minuterie.start(0);
    MAJDureeSonEffective(Code, 215000);
    minuterie.stop();
    // Without at least one pass the update never yielded, and the checks below would prove nothing
    // about interference.
    EXPECT_GE(passages, 1);
    EXPECT_EQ(TextesCles(1),
              QStringList({"DUREE 00150 00099999 Intruder", "DUREE 00215 00012345 Back/Home [Live]",
                           "MURAA 00001 00012345 Bank entry", "MURAB 00002 00012345 Another bank"}));
}

// Minutes are neither padded nor turned into hours, so 3600 s reads 60:00. A negative duration
// shows as 0:00.
TEST(TexteChronoEssai, MinutesAndTwoDigitSeconds) {
    EXPECT_EQ(TexteChrono(5), "0:05");
    EXPECT_EQ(TexteChrono(215), "3:35");
    EXPECT_EQ(TexteChrono(3600), "60:00");
    EXPECT_EQ(TexteChrono(-1), "0:00");
}

} // namespace
