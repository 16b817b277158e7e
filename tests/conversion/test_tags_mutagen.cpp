// ID3 tags written by mutagen, a writer nobody here wrote, read by the program's reader and compared with
// mutagen's own reading, characters beyond the code page included: every text encoding, long titles, the year
// frames of both versions, an extended header, padding and a frame that runs past the tag.

#include "conversion/tags_son.h"
#include "foundation/log_lignes.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The interpreter the Debian packages install into; another python3 on the PATH may lack mutagen.
const QString Python = QStringLiteral("/usr/bin/python3");

// Writes one file for each case into the folder given, then prints, as JSON by case, what mutagen reads
// back: the ID3v1 block when the file ends with one, else the ID3v2 tag.
const char* const ScriptMutagen = R"py(
import json, os, struct, sys
from mutagen.id3 import ID3, ParseID3v1, MakeID3v1, TIT2, TPE1, TOPE, TALB, TDRC, TYER

dossier = sys.argv[1]
CORPS = b"AUDIO-NOT-A-TAG " * 64


def ecrit(nom, trames, version, **options):
    chemin = os.path.join(dossier, nom + ".mp3")
    with open(chemin, "wb") as f:
        f.write(CORPS)
    tags = ID3()
    for t in trames:
        tags.add(t)
    if version == 3:
        # As mutagen asks before a version 2.3 save: the recording time becomes TYER.
        tags.update_to_v23()
    tags.save(chemin, v1=0, v2_version=version, **options)
    return chemin


def taille_synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def insere_entete_etendu(chemin):
    # An extended header between the tag header and the first frame, with the flag that announces it.
    with open(chemin, "rb") as f:
        octets = f.read()
    version = octets[3]
    taille = ((octets[6] << 21) | (octets[7] << 14) | (octets[8] << 7) | octets[9])
    if version == 4:
        etendu = taille_synchsafe(6) + b"\x01\x00"
    else:
        etendu = struct.pack(">I", 6) + b"\x00\x00" + struct.pack(">I", 0)
    tete = octets[:5] + bytes([octets[5] | 0x40]) + taille_synchsafe(taille + len(etendu))
    with open(chemin, "wb") as f:
        f.write(tete + etendu + octets[10:])


def allonge_derniere_trame(chemin, de):
    # The last frame's size made to run past the tag's end; the tag's own size is left as written.
    with open(chemin, "rb") as f:
        octets = bytearray(f.read())
    version = octets[3]
    taille = ((octets[6] << 21) | (octets[7] << 14) | (octets[8] << 7) | octets[9])
    pos, derniere = 10, None
    while pos + 10 <= 10 + taille and octets[pos] != 0:
        brut = struct.unpack(">I", bytes(octets[pos + 4:pos + 8]))[0]
        t = ((brut >> 24 & 0x7F) << 21 | (brut >> 16 & 0x7F) << 14 | (brut >> 8 & 0x7F) << 7 | (brut & 0x7F)) if version == 4 else brut
        derniere = (pos, t)
        pos += 10 + t
    pos, t = derniere
    octets[pos + 4:pos + 8] = taille_synchsafe(t + de) if version == 4 else struct.pack(">I", t + de)
    with open(chemin, "wb") as f:
        f.write(bytes(octets))


long150 = ("Été indien à Paris, " * 8)[:150]
long200 = ("Chanson d’été n°7 – ŒUVRE «live» " * 7)[:200]
cas = {}
cas["v23_latin1"] = ecrit("v23_latin1", [TIT2(encoding=0, text="Café Noël"), TPE1(encoding=0, text="Zoé"),
                                         TALB(encoding=0, text="Août"), TDRC(encoding=0, text="1987")], 3)
cas["v23_utf16"] = ecrit("v23_utf16", [TIT2(encoding=1, text=long150), TPE1(encoding=1, text="Françoise Hardy"),
                                       TALB(encoding=1, text="東京 Tokyo")], 3)
cas["v24_utf8"] = ecrit("v24_utf8", [TIT2(encoding=3, text="Été"), TPE1(encoding=3, text="Łódź Band"),
                                     TALB(encoding=3, text="東京 Tokyo"), TDRC(encoding=3, text="2019-05-04")], 4)
cas["v24_utf8_long"] = ecrit("v24_utf8_long", [TIT2(encoding=3, text=long200), TPE1(encoding=3, text="🎵 Live")], 4)
cas["v24_utf16be"] = ecrit("v24_utf16be", [TIT2(encoding=2, text="Sœur « Noël »"), TPE1(encoding=2, text="Brûlé"),
                                           TDRC(encoding=2, text="2001")], 4)
cas["v24_utf16"] = ecrit("v24_utf16", [TIT2(encoding=1, text="Ça ira"), TDRC(encoding=1, text="1968")], 4)
cas["v23_tyer"] = ecrit("v23_tyer", [TIT2(encoding=0, text="Année"), TYER(encoding=0, text="1975")], 3)
cas["tope_dans_titre"] = ecrit("tope_dans_titre", [TIT2(encoding=0, text="Mix TOPE 2000"),
                                                  TPE1(encoding=0, text="DJ Lead")], 3)
cas["tope_dans_titre_v24"] = ecrit("tope_dans_titre_v24", [TIT2(encoding=3, text="TOPE été"),
                                                          TPE1(encoding=3, text="Chœur")], 4)
cas["tope_et_tpe1"] = ecrit("tope_et_tpe1", [TPE1(encoding=1, text="Lead"), TOPE(encoding=1, text="Créateur"),
                                            TIT2(encoding=1, text="Reprise")], 3)
cas["v1_et_v2"] = ecrit("v1_et_v2", [TIT2(encoding=3, text="Titre v2"), TPE1(encoding=3, text="Artiste v2")], 4)
with open(cas["v1_et_v2"], "ab") as f:
    f.write(MakeID3v1({"TIT2": TIT2(text="Titre v1"), "TPE1": TPE1(text="Artiste v1"),
                       "TALB": TALB(text="Album v1"), "TDRC": TDRC(text="1999")}))
cas["etendu_v24"] = ecrit("etendu_v24", [TIT2(encoding=3, text="Après l'en-tête"), TPE1(encoding=3, text="Étendu")], 4)
insere_entete_etendu(cas["etendu_v24"])
cas["etendu_v23"] = ecrit("etendu_v23", [TIT2(encoding=1, text="Après l'en-tête"), TPE1(encoding=0, text="Étendu")], 3)
insere_entete_etendu(cas["etendu_v23"])
cas["remplissage"] = ecrit("remplissage", [TIT2(encoding=3, text="Rembourré"), TPE1(encoding=3, text="Zéros")], 4,
                           padding=lambda info: 3000)
cas["sans_remplissage"] = ecrit("sans_remplissage", [TIT2(encoding=0, text="Serré"), TPE1(encoding=0, text="Collé")], 3,
                                padding=lambda info: 0)
cas["trame_trop_longue_v23"] = ecrit("trame_trop_longue_v23", [TIT2(encoding=0, text="Avant"),
                                                              TPE1(encoding=0, text="Coupé")], 3, padding=lambda info: 0)
allonge_derniere_trame(cas["trame_trop_longue_v23"], 40)
cas["trame_trop_longue_v24"] = ecrit("trame_trop_longue_v24", [TIT2(encoding=3, text="Avant"),
                                                              TPE1(encoding=1, text="Coupé")], 4, padding=lambda info: 0)
allonge_derniere_trame(cas["trame_trop_longue_v24"], 1000)

lus = {}
for nom, chemin in cas.items():
    with open(chemin, "rb") as f:
        fin = f.read()[-128:]
    v1 = ParseID3v1(fin)
    trames = v1 if v1 is not None else ID3(chemin)
    lu = {}
    for cle in ("TIT2", "TPE1", "TOPE", "TALB"):
        lu[cle] = str(trames[cle]) if cle in trames else ""
    lu["annee"] = trames["TDRC"].text[0].year if "TDRC" in trames else 0
    lus[nom] = lu
print(json.dumps(lus, ensure_ascii=True))
)py";

// True when the interpreter can load mutagen.
bool MutagenPresent() {
    // waitForFinished returns false when the process could not start, so a missing interpreter and
    // an interpreter without mutagen both end as false. The exit status is tested as well, because
    // the exit code means something only after a normal exit.
    QProcess p;
    p.start(Python, {QStringLiteral("-c"), QStringLiteral("import mutagen")});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// SetUp has Python write the tag files and keeps mutagen's reading of them in lus; the test then
// reads the same files through GetID3v1 and compares. The two sides meet through the case name,
// which is the file's stem, the key in lus and the nom of a table row.
class TagsMutagen : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        // The reference reader is part of the test: without it the test fails, it does not pass unseen.
        ASSERT_TRUE(MutagenPresent())
            << "/usr/bin/python3 cannot load mutagen: scripts/installe.sh installs python3-mutagen";
        // The test counts the lines logged by each read, so logging has to be on before the first
        // one.
        LogActif = true;
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        QProcess p;
        // Behind -c the program text comes first and the folder next, which the script sees as
        // sys.argv[1]. The text is decoded as UTF-8 because its accented and Japanese letters and
        // its emoji end up in the tags.
        p.start(Python, {QStringLiteral("-c"), QString::fromUtf8(ScriptMutagen), racine.Natif("C:\\Sons")});
        ASSERT_TRUE(p.waitForFinished(-1));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The script escapes everything beyond ASCII in its JSON, so the encoding of its output
        // does not matter. Output that does not parse gives an empty object, which the next check
        // catches.
        lus = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        ASSERT_FALSE(lus.isEmpty());
    }
    // One object for each case, with the strings TIT2, TPE1, TOPE and TALB and the number annee. A
    // frame mutagen did not find is an empty string there and a missing year is 0, the same blanks
    // the reader is expected to leave in TagSon.
    QJsonObject lus;
};

TEST_F(TagsMutagen, EveryTagReadsAsMutagenReadsIt) {
    // Must stay equal to long150 in the script. The phrase has 20 characters, so eight copies give
    // 160 and the cut at 150 falls after "indien". In UTF-16 that is 300 bytes besides the mark
    // and the encoding byte, so the frame size no longer fits in one byte.
    const QString long150 = QString("Été indien à Paris, ").repeated(8).left(150);
    // Must stay equal to long200 in the script. Six phrases of 33 characters and the letters Ch
    // make 200 characters, 260 bytes in UTF-8. With the encoding byte that is at least 261, which
    // a v2.4 size writes with seven bits a byte as 02 05; taken as a plain number those bytes
    // would give 517.
    const QString long200 = QString("Chanson d’été n°7 – ŒUVRE «live» ").repeated(7).left(200);
    struct Cas {
        const char* nom;
        QString titre, artiste, album;
        int annee;
        bool signale; // a frame that runs past the tag is reported
    };
    // A few rows turn on a choice. v1_et_v2 expects the block's values over those of the v2 tag,
    // and tope_et_tpe1 expects TOPE although TPE1 is present. In the two trame_trop_longue rows
    // only the size of the last frame was raised, so its text is still complete inside the tag:
    // Coupé is expected whole, together with one report.
    const Cas cas[] = {
        {"v23_latin1", "Café Noël", "Zoé", "Août", 1987, false},
        {"v23_utf16", long150, "Françoise Hardy", "東京 Tokyo", 0, false},
        {"v24_utf8", "Été", "Łódź Band", "東京 Tokyo", 2019, false},
        {"v24_utf8_long", long200, "🎵 Live", "", 0, false},
        {"v24_utf16be", "Sœur « Noël »", "Brûlé", "", 2001, false},
        {"v24_utf16", "Ça ira", "", "", 1968, false},
        {"v23_tyer", "Année", "", "", 1975, false},
        {"tope_dans_titre", "Mix TOPE 2000", "DJ Lead", "", 0, false},
        {"tope_dans_titre_v24", "TOPE été", "Chœur", "", 0, false},
        {"tope_et_tpe1", "Reprise", "Créateur", "", 0, false},
        {"v1_et_v2", "Titre v1", "Artiste v1", "Album v1", 1999, false},
        {"etendu_v24", "Après l'en-tête", "Étendu", "", 0, false},
        {"etendu_v23", "Après l'en-tête", "Étendu", "", 0, false},
        {"remplissage", "Rembourré", "Zéros", "", 0, false},
        {"sans_remplissage", "Serré", "Collé", "", 0, false},
        {"trame_trop_longue_v23", "Avant", "Coupé", "", 0, true},
        {"trame_trop_longue_v24", "Avant", "Coupé", "", 0, true},
    };
    // A case added to the script without a row here, or the reverse, stops the test at once.
    ASSERT_EQ(lus.size(), static_cast<qsizetype>(std::size(cas)));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QJsonObject m = lus[c.nom].toObject();
        // A name the script did not write gives an empty object, and the row fails here instead of
        // being compared with blanks.
        ASSERT_FALSE(m.isEmpty());
        // The original performer comes before the lead performer, as the reader takes them.
        const QString artisteMutagen =
            m["TOPE"].toString().isEmpty() ? m["TPE1"].toString() : m["TOPE"].toString();
        // Log lines pile up over the loop, so the count before the read is taken off the count
        // after it.
        const qsizetype signalesAvant = TextesLogAvec("Lib_Tag:GetID3v2").size();
        // The same call serves the files with only an ID3v2 tag and the one that also ends in an
        // ID3v1 block. It fills the shared TagSon, so the checks must come before the next turn of
        // the loop reads another file.
        GetID3v1(QStringLiteral("C:\\Sons\\") + c.nom + ".mp3");
        EXPECT_EQ(TagSon.Titre, m["TIT2"].toString());
        EXPECT_EQ(TagSon.Artiste, artisteMutagen);
        EXPECT_EQ(TagSon.Album, m["TALB"].toString());
        EXPECT_EQ(TagSon.Annee, m["annee"].toInt());
        // The same fields against the literals of the table: a mistake that both readers share, or
        // a case the script wrote wrongly, passes the checks above but not these.
        EXPECT_EQ(TagSon.Titre, c.titre);
        EXPECT_EQ(TagSon.Artiste, c.artiste);
        EXPECT_EQ(TagSon.Album, c.album);
        EXPECT_EQ(TagSon.Annee, c.annee);
        EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size() - signalesAvant, c.signale ? 1 : 0);
    }
}

} // namespace
