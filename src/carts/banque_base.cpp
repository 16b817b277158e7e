/*
 * Stores what each wall position of a bank holds, and keeps what a full disk refuses.
 * HistoBanqueUpdate and HistoBanqueDel turn a cart into a PositionBanque, a key prefix plus a
 * record image, and EcritOuGarde writes it through EcritPosition or queues it. One queue in memory
 * holds the waiting positions in order; a new store drains it first, the timer's try drains it
 * too, and the JSON pair carries it from one run to the next. Outside sounds also go to a settings
 * file, under keys from CleSonExterieur.
 */
#include "carts/banque_base.h"

#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/ecritures_gardees.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int16_t Base = 0, FichierCles = 29;
constexpr int OptionNePasMettreEnSolo = 12;
const QString CodeExterieur = QStringLiteral("xxxxxxxx");
// A position holds one entry, a few after a failure: a delete loop that meets more gives up.
constexpr int BorneSuppressions = 10000;

// The character of the code page whose byte is the code.
QString Lettre(int code) {
    return DepuisCp1252(QByteArray(1, static_cast<char>(code)));
}

int16_t Station() {
    return NoStationBase[Base];
}

// Only the exact text "1" counts as set: an empty cell or "-1" gives "0". The answer is one
// character either way, which keeps the option string's places fixed.
QString Drapeau(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne) == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

// Not a plain read: except for the Solo toggle (-1) or during a swap, it overwrites the row's Solo
// cell with the station's default and recolours the label, so building an option string changes
// the table.
QString Solo(int indexCartouche, int16_t soloDepuisCartouche) {
    TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    if (soloDepuisCartouche == -1 || PermutationEnCours)
        return Val(t.TextMatrix(ligne, ColCart::Solo)) == 0 ? QStringLiteral("0") : QStringLiteral("1");
    const bool sansSolo = Setup().ListeComportement.Selectionne(OptionNePasMettreEnSolo);
    t.DefinitTextMatrix(ligne, ColCart::Solo, sansSolo ? QStringLiteral("0") : QStringLiteral("1"));
    Voisin<MurCartouches>().CouleurLabelSolo(indexCartouche, sansSolo ? 20 : 21);
    return sansSolo ? QStringLiteral("0") : QStringLiteral("1");
}

// Compares code page bytes, because UTF-16 order differs: the euro sign is byte 0x80, before "é"
// (0xE9), but U+20AC, after it.
bool Apres(const QString& cle, const QString& fin) {
    return VersCp1252(cle) > VersCp1252(fin);
}

} // namespace

QString CleStationBanque() {
    return QStringLiteral("MURA") + Lettre(65 + Station());
}

QString CleCartoucheBanque(int banque, int ligne, int colonne) {
    return QStringLiteral("CT") + Lettre(65 + banque) + Lettre(65 + ligne) + Lettre(65 + colonne);
}

QString CleSonExterieur(int banque, int ligne, int colonne) {
    const QString lettre = Lettre(65 + banque);
    // The file's comparison of keys decides what collides.
    bool doublee = false;
    for (int autre = 0; autre < banque && !doublee; ++autre)
        doublee = Lettre(65 + autre).compare(lettre, Qt::CaseInsensitive) == 0;
    if (!doublee) return CleCartoucheBanque(banque, ligne, colonne);
    return QStringLiteral("CT#") + QStringLiteral("%1").arg(banque, 2, 10, QLatin1Char('0')) +
           Lettre(65 + ligne) + Lettre(65 + colonne);
}

SonExterieurBanque LectureSonExterieur(int banque, int ligne, int colonne) {
    const QString ini = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
    const QString section = CleStationBanque();
    const auto lit = [&](const QString& cle) {
        return SonExterieurBanque{LectureIni(ini, section, cle, {}),
                                  LectureIni(ini, section, cle + QStringLiteral("_Titre"), {}),
                                  LectureIni(ini, section, cle + QStringLiteral("_Artiste"), {})};
    };
    const QString cle = CleSonExterieur(banque, ligne, colonne);
    SonExterieurBanque son = lit(cle);
    const QString ancienne = CleCartoucheBanque(banque, ligne, colonne);
    // The file name alone decides whether an entry is there. The fallback replaces all three
    // values together, so a title is not paired with a file from the other key.
    if (cle != ancienne && TrimBlancs(son.fichier).isEmpty()) son = lit(ancienne);
    return son;
}

void EcritureSonExterieur(const QString& section, const QString& cle, const QString& texte, const char* quoi,
                          int indexCartouche) {
    const QString ini = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
    const QStringList hors = HorsCp1252(texte);
    if (hors.isEmpty()) {
        EcritureIni(ini, section, cle, texte);
        return;
    }
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: Bank: cart %1: the outside sound's %2 holds characters the settings file "
                            "cannot hold (%3): not kept for the bank's next load, %4")
                 .arg(NomCartoucheMur(indexCartouche), QLatin1String(quoi), CaracteresLisibles(hors),
                      QLatin1String(quoi) == QLatin1String("file")
                          ? QStringLiteral("its next load finds no sound")
                          : QStringLiteral("named after its file then")),
             true, true);
    // Cleared rather than left alone: the value of the sound that held this position before would
    // otherwise be read back for the new one.
    EcritureIni(ini, section, cle, QString());
}

std::optional<PositionMur> PositionMurCartouche(int indexCartouche) {
    const int colonne = indexCartouche / 8, ligne = indexCartouche % 8;
    if (indexCartouche < 0 || colonne >= NbTranches || ligne >= NbCartouchesParTranche) return std::nullopt;
    return PositionMur{colonne, ligne};
}

QString NomCartoucheMur(int indexCartouche) {
    // The layout is not consulted, so a cart off the wall still has a name for the log.
    if (indexCartouche < 0) return QStringLiteral("?");
    return QChar(u'A' + indexCartouche / 8) + QString::number(indexCartouche % 8 + 1);
}

QString OptionsCartouche(int indexCartouche, int16_t soloDepuisCartouche) {
    const TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    // Val takes only a point as decimal mark: without the replacement "-3,5" would read as -3.
    const double niveau = Val(QString(t.TextMatrix(ligne, ColCart::Level)).replace(u',', u'.'));
    // Each part has a fixed place: Eject, Loop, Solo, Hook, Link, the level's sign and size, Auto,
    // the running-order key, then Intro. Adding or moving a part shifts what follows it and no
    // longer matches the records already stored.
    QString options = Drapeau(ligne, ColCart::Eject) + Drapeau(ligne, ColCart::Loop);
    options += Solo(indexCartouche, soloDepuisCartouche);
    options += Drapeau(ligne, ColCart::Hook) + Drapeau(ligne, ColCart::Link);
    options += niveau < 0 ? u'-' : u'+';
    options += N2S(std::abs(niveau), 4, 1, QStringLiteral("0"));
    options += Drapeau(ligne, ColCart::Auto);
    // Padded to 19 even when empty, so that Intro keeps its place.
    options += Cadrer(t.TextMatrix(ligne, ColCart::CleConducteur), {}, 19);
    options += Drapeau(ligne, ColCart::Intro);
    return Cadrer(options, {}, 42);
}

namespace {

// A position's entries to be replaced by its record (none for an empty image); kept as it is when the
// disk cannot take it.
struct PositionBanque {
    QString debut; // the station's and the position's keys
    // Padded to eight characters, it completes debut into the 18-character key when an insert
    // meets a duplicate; empty for a removal.
    QString code;
    QByteArray image;
    int banque = 0, cartouche = 0; // for the engineer's lines
};

// Past it a full disk loses the newest positions, each with a line: far more than every bank's carts.
constexpr size_t GardeesMax = 10000;

std::deque<PositionBanque>& Gardees() {
    static std::deque<PositionBanque> g;
    return g;
}

int64_t& DernierEssaiGardees() {
    static int64_t t = 0;
    return t;
}

// A drain of the kept positions under way: what comes during its yields goes behind them.
bool& EcritureGardeesEnCours() {
    static bool b = false;
    return b;
}

QString Designation(const PositionBanque& g) {
    return QStringLiteral("bank %1, cart %2, ").arg(g.banque + 1).arg(NomCartoucheMur(g.cartouche)) +
           (g.image.isEmpty() ? QStringLiteral("emptied") : QStringLiteral("song ") + g.code);
}

// The position's entries removed, then its record inserted; false when the disk is full (the call entry
// has said it), the position then to be written again whole.
bool EcritPosition(const QString& appelant, const PositionBanque& g) {
    // Upper end of the position's range; the read below starts from the same ten-character prefix
    // followed by eight NULs. For station 1 and the first position of bank 0, the range ends at
    // "MURABCTAAAzzzzzzzz".
    const QString fin = g.debut + QStringLiteral("zzzzzzzz");
    for (int n = 0; n < BorneSuppressions; ++n) {
        // Handlers run during the yield may use the key buffer: each pass starts from the position's key.
        QString cle = g.debut + QString(8, QChar(0));
        BTRieve(Base, OperationBTr::LectureSuperieureOuEgale, cle, 0, FichierCles, Station(), appelant);
        if (AppelBTr.Statut == StatutBTr::FinDeFichier) break;
        if (AppelBTr.Statut != StatutBTr::Succes) {
            // Errors other than a full disk are reported and answered with true, so the position
            // is not kept: it would hold up the queue behind it.
            BTrErreur(Base, FichierCles, cle);
            return true;
        }
        if (Apres(cle, fin)) break;
        QString blancs(18, u' ');
        // The delete acts on the record the read above found; the blank text only serves as key
        // buffer. Nothing that moves the file's position may come between the two calls, so the
        // yield stays after the delete.
        BTRieve(Base, OperationBTr::Suppression, blancs, 0, FichierCles, Station(), appelant);
        if (AppelBTr.Statut == StatutBTr::DisquePlein) return false;
        if (AppelBTr.Statut != StatutBTr::Succes) {
            BTrErreur(Base, FichierCles, blancs);
            return true;
        }
        Cede();
    }
    if (g.image.isEmpty()) return true;
    // Loaded only now, since the reads above and handlers run during the yields may have refilled
    // the shared record buffer.
    CleMorceauBTr().ChargeImage(g.image);
    QString cle(18, u' ');
    BTRieve(Base, OperationBTr::Insertion, cle, 0, FichierCles, Station(), appelant);
    if (AppelBTr.Statut == StatutBTr::Succes) return true;
    if (AppelBTr.Statut == StatutBTr::DisquePlein) return false;
    if (AppelBTr.Statut != StatutBTr::CleEnDouble) {
        BTrErreur(Base, FichierCles, cle);
        return true;
    }
    // The key is there after all: its entry is read to make it current, then updated. That read
    // puts the old contents in the record buffer, so the image has to be loaded a second time.
    cle = g.debut + Cadrer(g.code, {}, 8);
    BTRieve(Base, OperationBTr::LectureEgale, cle, 0, FichierCles, Station(), appelant);
    if (AppelBTr.Statut != StatutBTr::Succes) return true;
    CleMorceauBTr().ChargeImage(g.image);
    BTRieve(Base, OperationBTr::MiseAJour, cle, 0, FichierCles, Station(), appelant);
    if (AppelBTr.Statut == StatutBTr::DisquePlein) return false;
    if (AppelBTr.Statut != StatutBTr::Succes) BTrErreur(Base, FichierCles, cle);
    return true;
}

void Garde(const PositionBanque& g) {
    std::deque<PositionBanque>& gardees = Gardees();
    // The position's later record replaces the earlier one whole: the earlier one need not wait.
    std::erase_if(gardees, [&](const PositionBanque& autre) { return autre.debut == g.debut; });
    // Tested after the removal above, so a position already waiting can be renewed at the limit:
    // 10000 less one leaves 9999, and the new record fits.
    if (gardees.size() >= GardeesMax) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: Bank: Disk full: cart's record given up, too many kept: ") +
                     Designation(g),
                 true, true);
        return;
    }
    gardees.push_back(g);
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: Bank: Disk full: cart's record kept until there is room (%1 kept): %2")
                 .arg(gardees.size())
                 .arg(Designation(g)),
             true, true);
}

// The positions kept earlier go first: a position's records reach the file in their order.
void EcritOuGarde(const QString& appelant, const PositionBanque& g) {
    if (EcritureGardeesEnCours()) {
        // Appended without removing an earlier record of the position: the drain holds a reference
        // to the front element, which push_back on a deque leaves valid and an erase might not.
        // Both records are then written in turn.
        Gardees().push_back(g);
        return;
    }
    // If the drain stops, the new position is not tried: an older record of the same position
    // still waiting would later overwrite it.
    if (EcritPositionsBanqueGardees() && EcritPosition(appelant, g)) return;
    Garde(g);
}

PositionBanque Position(int banque, int indexCartouche, const PositionMur& position) {
    PositionBanque g;
    g.debut = CleStationBanque() + CleCartoucheBanque(banque, position.ligne, position.colonne);
    g.banque = banque;
    g.cartouche = indexCartouche;
    return g;
}

} // namespace

void HistoBanqueDel(int16_t indexCartouche) {
    Procedure p(QStringLiteral("FrmMain:HistoBanqueDel"));
    if (BanqueEnChargement) return;
    const auto position = PositionMurCartouche(indexCartouche);
    if (!position) return;
    // Position leaves the image empty, which EcritPosition takes as a removal with no insert after
    // it.
    p.Etape(10, [&] { EcritOuGarde(p.Nom(), Position(BanqueCourante, indexCartouche, *position)); });
}

void HistoBanqueUpdate(int16_t indexCartouche, const QString& codeMorceau, const QString& titre,
                       const QString& artiste, const int16_t& soloDepuisCartouche) {
    Procedure p(QStringLiteral("FrmMain:HistoBanqueUpdate"));
    if (BanqueEnChargement) return;
    const auto position = PositionMurCartouche(indexCartouche);
    if (!position) return;
    const QString station = CleStationBanque();
    if (TrimBlancs(codeMorceau).isEmpty()) {
        p.Etape(10, [&] { HistoBanqueDel(indexCartouche); });
        return;
    }
    PositionBanque g = Position(BanqueCourante, indexCartouche, *position);
    g.code = codeMorceau;
    p.Etape(20, [&] {
        EnregCleMorceau& e = CleMorceauBTr();
        e.Vide();
        e.Ecrit(EnregCleMorceau::TypeCle, station);
        e.Ecrit(EnregCleMorceau::SousCle,
                CleCartoucheBanque(BanqueCourante, position->ligne, position->colonne));
        e.Ecrit(EnregCleMorceau::CodeMorceau, codeMorceau);
        e.Ecrit(EnregCleMorceau::OptionsCartouche, OptionsCartouche(indexCartouche, soloDepuisCartouche));
        // Taken out of the shared buffer at once, because draining the queue before this write
        // loads other records into it.
        g.image = e.Image();
    });
    // EcritPosition reads an empty image as a removal: going on without a built record would
    // delete the position's entries.
    if (g.image.isEmpty()) return;
    p.Etape(30, [&] { EcritOuGarde(p.Nom(), g); });
    // Outside sounds all share this one code, so the record cannot tell which file to load; the
    // settings file has to.
    if (codeMorceau != CodeExterieur) return;
    p.Etape(40, [&] {
        bool relire = false;
        const QString fichier =
            SelectionFichierSon(static_cast<int16_t>(TableurCartouches::Ligne(indexCartouche)), true, relire);
        const QString cle = CleSonExterieur(BanqueCourante, position->ligne, position->colonne);
        EcritureSonExterieur(station, cle, fichier, "file", indexCartouche);
        if (!TrimBlancs(titre).isEmpty())
            EcritureSonExterieur(station, cle + QStringLiteral("_Titre"), titre, "title", indexCartouche);
        if (!TrimBlancs(artiste).isEmpty())
            EcritureSonExterieur(station, cle + QStringLiteral("_Artiste"), artiste, "artist",
                                 indexCartouche);
    });
}

bool EcritPositionsBanqueGardees() {
    std::deque<PositionBanque>& gardees = Gardees();
    if (gardees.empty()) return true;
    // Reached from a handler during the drain's own yields: a second drain would work on the same
    // front element and remove it twice.
    if (EcritureGardeesEnCours()) return false;
    Procedure p(QStringLiteral("FrmMain:HistoBanqueGardees"));
    EcritureGardeesEnCours() = true;
    // Set by any drain, also one begun by a store, so the timer's interval counts from the latest
    // attempt.
    DernierEssaiGardees() = GetTickCount64();
    bool ecrit = true;
    while (ecrit && !gardees.empty()) {
        p.Etape(10, [&] { ecrit = EcritPosition(p.Nom(), gardees.front()); });
        // The front leaves only once dealt with. On a full disk it stays first and those behind it
        // are not tried, which keeps the order; positions added during the yields are met by this
        // same loop.
        if (ecrit) gardees.pop_front();
    }
    EcritureGardeesEnCours() = false;
    if (!ecrit) return false;
    TraceLog(-1, -1, -1, QStringLiteral("Bank: every cart's record kept while the disk was full written"),
             false, true);
    return true;
}

void EssaiePositionsBanqueGardees() {
    if (Gardees().empty() || !EssaiEcrituresGardeesDu(DernierEssaiGardees())) return;
    (void)EcritPositionsBanqueGardees();
}

size_t PositionsBanqueGardees() {
    return Gardees().size();
}

void OubliePositionsBanqueGardees() {
    Gardees().clear();
    DernierEssaiGardees() = 0;
    // Left set, the flag would make later stores queue without being written, and no drain would
    // start.
    EcritureGardeesEnCours() = false;
}

QStringList TextesPositionsBanqueGardees() {
    QStringList textes;
    for (const PositionBanque& g : Gardees())
        textes << QStringLiteral("bank record not written, the disk is full: ") + Designation(g) +
                      QStringLiteral(" (file 29, key ") + g.debut + u')';
    return textes;
}

QJsonArray PositionsBanqueGardeesEnJson() {
    QJsonArray tableau;
    // The image is raw record bytes, which JSON text cannot carry as they are, hence Base64. An
    // empty image stays empty and still means a removal.
    for (const PositionBanque& g : Gardees())
        tableau.append(QJsonObject{{QStringLiteral("cle"), g.debut},
                                   {QStringLiteral("code"), g.code},
                                   {QStringLiteral("image"), QString::fromLatin1(g.image.toBase64())},
                                   {QStringLiteral("banque"), g.banque},
                                   {QStringLiteral("cartouche"), g.cartouche}});
    return tableau;
}

void ReprisePositionsBanqueGardees(const QJsonArray& tableau) {
    std::deque<PositionBanque> reprises;
    const int longueur = static_cast<int>(CleMorceauBTr().Image().size());
    for (const QJsonValue& v : tableau) {
        const QJsonObject o = v.toObject();
        PositionBanque g;
        g.debut = o.value(QStringLiteral("cle")).toString();
        g.code = o.value(QStringLiteral("code")).toString();
        g.image = QByteArray::fromBase64(o.value(QStringLiteral("image")).toString().toLatin1());
        g.banque = o.value(QStringLiteral("banque")).toInt();
        g.cartouche = o.value(QStringLiteral("cartouche")).toInt();
        // Only a whole record of this station's positions is written back.
        const bool valide = g.debut.size() == CleStationBanque().size() + 5 &&
                            g.debut.startsWith(CleStationBanque() + QStringLiteral("CT")) &&
                            (g.image.isEmpty() || g.image.size() == longueur);
        if (!valide) {
            TraceLog(-1, -1, -1,
                     QStringLiteral(
                         "Err: Bank: a kept cart's record of a previous run does not read, given up: ") +
                         QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)),
                     true, true);
            continue;
        }
        reprises.push_back(g);
    }
    std::deque<PositionBanque>& gardees = Gardees();
    // Walking backwards while pushing to the front keeps the order: A, B read back before a
    // waiting C gives A, B, C. If the file holds two records of one position, the later is met
    // first and the earlier is skipped.
    for (auto it = reprises.rbegin(); it != reprises.rend(); ++it)
        if (std::none_of(gardees.begin(), gardees.end(),
                         [&](const PositionBanque& autre) { return autre.debut == it->debut; }))
            gardees.push_front(*it);
}
