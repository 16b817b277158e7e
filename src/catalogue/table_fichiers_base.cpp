/*
 * Holds the fixed description of the database files and answers the questions drawn from it. Three
 * fill functions write their own ranges of numbers into one table through Remplit, Construit joins
 * them, and ContenuTableFichiersBase keeps the result as a constant. InitGeneralData copies that
 * constant into the shared TableFichiersBase. NomFichierStation, DescriptionRM and LongueurCle
 * work on whichever entry the caller passes, so an entry taken from TableFichiersBase before the
 * copy gives an empty name, no segments and -1.
 */
#include "catalogue/table_fichiers_base.h"

#include "foundation/erreurs.h"

#include <initializer_list>

namespace {

struct Seg {
    int32_t position, longueur, attributs;
};

// Writes one entry of the table. The segments are listed key after key, and cles must equal the
// number of keys they form, because LongueurCle refuses key numbers from that count without
// looking at the segments.
void Remplit(TableFichiers& t, int no, const char* description, const char* parStation, int32_t longueur,
             int32_t page, int32_t cles, std::initializer_list<Seg> segments) {
    // The index is not checked, so no must stay within 0 to 50.
    FichierBase& f = t[static_cast<size_t>(no)];
    f.description = QString::fromUtf8(description);
    f.nomFichier = QStringLiteral("FRAD%1 ").arg(no, 3, 10, QLatin1Char('0'));
    f.parStation = QString::fromLatin1(parStation);
    f.secondIndicateur = no == 47 ? QStringLiteral("O") : QStringLiteral("N");
    f.longueurEnregistrement = longueur;
    f.taillePage = page;
    f.nombreCles = cles;
    size_t i = 0;
    // The slots are filled from the front and the rest stay zero, which marks the end of the list
    // for the readers. At most 8 segments fit; the longest list here has 7 (file 12). The
    // continuation flag comes from bit 16 of the attributes: 19 = 16 + 3 sets it, 1027 = 1024 + 3
    // does not.
    for (const Seg& s : segments)
        f.segments[i++] = {s.position, s.longueur, s.attributs, (s.attributs & AttributCle::Segmentee) != 0};
}

void RemplitPublicite(TableFichiers& t) {
    Remplit(t, 0, "Paramétrage", "N", 1000, 1024, 1, {{1, 10, 2}});
    Remplit(t, 1, "Commerciaux", "N", 300, 1024, 2, {{1, 8, 2}, {9, 10, 1027}});
    Remplit(t, 2, "Secteurs d'activité", "N", 100, 512, 2, {{1, 10, 2}, {11, 10, 1027}});
    Remplit(t, 3, "Clients", "N", 900, 1024, 2, {{1, 8, 2}, {9, 10, 1027}});
    Remplit(t, 4, "Produits", "N", 100, 512, 2, {{1, 10, 2}, {11, 10, 1027}});
    // Keys may overlap: the three keys of this file start at bytes 1, 3 and 11 and all end at byte
    // 16, so the shorter ones are tails of the first.
    Remplit(t, 5, "Entêtes des contrats", "O", 150, 512, 3, {{1, 16, 2}, {3, 14, 2}, {11, 6, 2}});
    Remplit(t, 6, "Entêtes des spots", "O", 400, 512, 2, {{1, 8, 2}, {9, 10, 1027}});
    // Five segments make four keys here: 19 joins {26, 10} to the {9, 13} after it, so key 2 is 23
    // bytes long and {36, 21} is key 3. Moving a segment would renumber the keys behind it.
    Remplit(t, 7, "Dates de programmation des passages des spots", "O", 100, 512, 4,
            {{1, 21, 2}, {9, 13, 3}, {26, 10, 19}, {9, 13, 3}, {36, 21, 3}});
    Remplit(t, 9, "Paramétrage (Backup)", "N", 1000, 1024, 1, {{1, 10, 2}});
    Remplit(t, 10, "Publicité: Données programmées", "O", 400, 512, 1, {{1, 14, 2}});
    Remplit(t, 11, "Gestion des droits des utilisateurs", "N", 350, 1536, 1, {{1, 83, 2}});
    Remplit(t, 12, "Publicité: Système Tiers: Campagnes", "N", 300, 1536, 7,
            {{1, 18, 2}, {19, 50, 3}, {69, 8, 3}, {77, 8, 3}, {135, 1, 3}, {136, 7, 3}, {137, 6, 3}});
    Remplit(t, 13, "Publicité: Système Tiers: Spots", "N", 300, 1536, 5,
            {{1, 33, 2}, {49, 12, 3}, {1, 3, 19}, {34, 15, 3}, {1, 48, 3}, {170, 15, 3}});
    Remplit(t, 14, "Publicité: Système Tiers: Messages", "N", 300, 1536, 3,
            {{1, 18, 2}, {19, 1, 3}, {20, 9, 3}});
    Remplit(t, 15, "Publicité: Système Tiers: Produits", "N", 100, 1536, 2, {{1, 53, 2}, {54, 10, 3}});
    Remplit(t, 16, "Publicité: Système Tiers: Clients", "N", 100, 1536, 2, {{1, 53, 2}, {54, 8, 3}});
    Remplit(t, 17, "V 3.4 Planification", "O", 1000, 2048, 2, {{1, 14, 2}, {15, 8, 3}});
    Remplit(t, 19, "Télé: Système Tiers: NinSight", "N", 1000, 4096, 3, {{1, 8, 2}, {9, 10, 3}, {19, 50, 3}});
}

void RemplitMorceaux(TableFichiers& t) {
    Remplit(t, 20, "Artistes", "O", 300, 1024, 4,
            {{1, 5, 2}, {6, 10, 3}, {16, 20, 1027}, {46, 1, 19}, {16, 20, 3}});
    // 1043 = 1024 + 16 + 3 also carries bit 16, so key 1 is made of bytes 1 to 5 followed by bytes
    // 11 to 20, 15 bytes in all.
    Remplit(t, 21, "Voix, Groupe, Sonorité, Catégorie, ...", "O", 980, 1024, 2,
            {{1, 10, 2}, {1, 5, 1043}, {11, 10, 1027}});
    Remplit(t, 22, "Morceaux", "O", 900, 2048, 6,
            {{1, 8, 2}, {9, 5, 3}, {19, 5, 3}, {64, 5, 3}, {69, 5, 3}, {24, 20, 1027}});
    Remplit(t, 23, "Piles de morceaux par sujet", "O", 100, 512, 3,
            {{1, 8, 3}, {9, 11, 3}, {9, 5, 19}, {51, 20, 1027}});
    Remplit(t, 24, "Piles de morceaux par catégorie", "O", 100, 512, 3,
            {{1, 8, 3}, {9, 11, 3}, {9, 5, 19}, {51, 20, 1027}});
    Remplit(t, 25, "Priorités", "O", 250, 512, 1, {{1, 10, 2}});
    Remplit(t, 26, "Table des morceaux pour le magnétophone", "O", 150, 512, 4,
            {{1, 8, 3}, {9, 19, 3}, {28, 14, 3}, {42, 39, 1027}});
    Remplit(t, 27, "Conducteur publicité", "O", 50, 512, 2, {{1, 14, 2}, {15, 8, 3}});
    Remplit(t, 28, "Evénements musicaux réellement diffusés", "O", 150, 512, 3,
            {{1, 16, 2}, {97, 8, 3}, {109, 14, 3}});
    Remplit(t, 29, "Morceaux (Clés complémentaires)", "O", 100, 512, 3,
            {{1, 18, 3}, {1, 10, 1043}, {19, 20, 1027}, {11, 8, 3}});
    Remplit(t, 30, "Squelette des horloges", "O", 250, 512, 1, {{1, 8, 2}});
    Remplit(t, 31, "Pointeurs de start, stop, loop, ...", "O", 50, 512, 1, {{1, 11, 2}});
    Remplit(t, 32, "Renseignements complémentaires sur les morceaux", "O", 250, 1024, 1, {{1, 10, 2}});
    Remplit(t, 33, "Historique des artistes et groupes programmés", "O", 100, 512, 3,
            {{1, 16, 2}, {17, 19, 3}, {36, 19, 3}});
    Remplit(t, 34, "Historique des morceaux programmés", "O", 200, 1024, 6,
            {{9, 14, 3}, {1, 22, 3}, {23, 54, 1027}, {77, 19, 3}, {96, 19, 3}, {115, 14, 3}});
    Remplit(t, 35, "Historique des événements programmés", "O", 400, 1024, 3,
            {{1, 19, 2}, {253, 6, 3}, {1, 10, 19}, {14, 6, 3}});
    Remplit(
        t, 36, "Base de référence pour les titres", "N", 800, 1024, 6,
        {{1, 50, 1026}, {51, 30, 1027}, {81, 32, 1027}, {113, 30, 1027}, {143, 30, 1027}, {173, 10, 1027}});
}

void RemplitVersion34(TableFichiers& t) {
    Remplit(t, 40, "V 3.4 Morceaux non diffusés", "O", 900, 1024, 2, {{1, 8, 3}, {9, 14, 3}});
    Remplit(t, 41, "V 3.4 Convert Entête", "N", 900, 2048, 3, {{1, 10, 2}, {11, 50, 1027}, {61, 14, 1027}});
    Remplit(t, 42, "V 3.4 Convert Détail", "N", 900, 2048, 1, {{1, 20, 2}});
    Remplit(t, 43, "V 3.4 Podcast: Emission", "O", 4000, 4096, 2, {{1, 8, 2}, {9, 60, 1027}});
    Remplit(t, 44, "V 3.4 Podcast: Articles des Emissions", "O", 4000, 4096, 3,
            {{1, 8, 2}, {9, 21, 3}, {30, 60, 1027}});
    Remplit(t, 45, "V 3.4 Podcast: Images des Emissions ou des Articles", "O", 4000, 4096, 1, {{1, 8, 2}});
    Remplit(t, 46, "V 3.4 Equivalence entre les morceaux", "N", 512, 1024, 1, {{1, 5, 2}});
    Remplit(t, 47, "V 3.4 Historique de Diffusion: Codes et Libellés", "O", 4082, 4096, 1, {{1, 11, 2}});
    Remplit(t, 48, "V 3.4 Table des titres", "O", 100, 512, 2, {{1, 8, 2}, {9, 43, 3}});
    Remplit(t, 49, "V 3.4 Historique de Diffusion: Ecarts", "O", 450, 512, 1, {{1, 8, 2}});
}

TableFichiers Construit() {
    // The braces start every entry empty, with zero lengths and no keys, and a number that no fill
    // function names stays that way. The three functions write separate ranges (0 to 19, 20 to 36,
    // 40 to 49), so their order does not matter.
    TableFichiers t{};
    RemplitPublicite(t);
    RemplitMorceaux(t);
    RemplitVersion34(t);
    return t;
}

} // namespace

const TableFichiers& ContenuTableFichiersBase() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TableFichiers table = Construit();
    return table;
}

QString NomFichierStation(const FichierBase& fichier, int station) {
    QString nom = fichier.nomFichier.trimmed();
    // File numbers stay below 100, so the 5th character is the leading "0" of the number and
    // replacing it loses no digit. The size test keeps the empty name of a number without a file
    // from being indexed.
    if (nom.size() >= 5 && fichier.parStation == QLatin1String("O")) nom[4] = QChar(64 + station);
    return nom;
}

// Passes the used segments as one flat list, without nombreCles: the grouping into keys travels in
// bit 16 of each segment's attributes. File 20 thus gives five segments for its four keys.
DescriptionFichierRM DescriptionRM(const FichierBase& fichier) {
    DescriptionFichierRM d;
    d.longueurEnregistrement = fichier.longueurEnregistrement;
    d.taillePage = fichier.taillePage;
    for (const auto& s : fichier.segments)
        if (s.longueur > 0) d.segments.push_back({s.position, s.longueur, s.attributs});
    return d;
}

// Copies entry by entry, with the file number as the step number. A second call overwrites the
// shared table with the same values, and TableFichiersRemplie is left as it is.
void InitGeneralData() {
    Procedure p(QStringLiteral("Lib_Data_Pervasive:InitGeneralData"));
    const TableFichiers& contenu = ContenuTableFichiersBase();
    for (size_t n = 0; n < contenu.size(); ++n)
        p.Etape(static_cast<int32_t>(n), [&] { TableFichiersBase[n] = contenu[n]; });
}

// Walks the segments while counting keys: numero moves on after a segment without suite, and
// lengths are added while it equals cle. For key 3 of file 20, the first three segments close keys
// 0 to 2, then 1 + 20 gives 21.
int32_t LongueurCle(const FichierBase& fichier, int cle) {
    if (cle < 0 || cle >= fichier.nombreCles) return -1;
    int numero = 0;
    int32_t longueur = 0;
    for (const SegmentFichierBase& s : fichier.segments) {
        // A zero length means the used slots are over.
        if (s.longueur <= 0) break;
        if (numero == cle) longueur += s.longueur;
        if (!s.suite) {
            if (numero == cle) return longueur;
            ++numero;
        }
    }
    // Reached when the segments end before the wanted key is closed, that is when nombreCles
    // promises more keys than the list holds.
    return -1;
}
