#include "carts/banque_base.h"

#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <cmath>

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

QString Drapeau(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne) == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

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
    if (cle != ancienne && TrimBlancs(son.fichier).isEmpty()) son = lit(ancienne);
    return son;
}

std::optional<PositionMur> PositionMurCartouche(int indexCartouche) {
    const int colonne = indexCartouche / 8, ligne = indexCartouche % 8;
    if (indexCartouche < 0 || colonne >= NbTranches || ligne >= NbCartouchesParTranche) return std::nullopt;
    return PositionMur{colonne, ligne};
}

QString OptionsCartouche(int indexCartouche, int16_t soloDepuisCartouche) {
    const TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    const double niveau = Val(QString(t.TextMatrix(ligne, ColCart::Level)).replace(u',', u'.'));
    QString options = Drapeau(ligne, ColCart::Eject) + Drapeau(ligne, ColCart::Loop);
    options += Solo(indexCartouche, soloDepuisCartouche);
    options += Drapeau(ligne, ColCart::Hook) + Drapeau(ligne, ColCart::Link);
    options += niveau < 0 ? u'-' : u'+';
    options += N2S(std::abs(niveau), 4, 1, QStringLiteral("0"));
    options += Drapeau(ligne, ColCart::Auto);
    options += Cadrer(t.TextMatrix(ligne, ColCart::CleConducteur), {}, 19);
    options += Drapeau(ligne, ColCart::Intro);
    return Cadrer(options, {}, 42);
}

void HistoBanqueDel(int16_t indexCartouche) {
    Procedure p(QStringLiteral("FrmMain:HistoBanqueDel"));
    if (BanqueEnChargement) return;
    const auto position = PositionMurCartouche(indexCartouche);
    if (!position) return;
    const QString debut =
        CleStationBanque() + CleCartoucheBanque(BanqueCourante, position->ligne, position->colonne);
    const QString fin = debut + QStringLiteral("zzzzzzzz");
    p.Etape(10, [&] {
        for (int n = 0; n < BorneSuppressions; ++n) {
            // Handlers run during the yield may use the key buffer: each pass starts from the position's key.
            QString cle = debut + QString(8, QChar(0));
            BTRieve(Base, OperationBTr::LectureSuperieureOuEgale, cle, 0, FichierCles, Station(), p.Nom());
            if (AppelBTr.Statut == StatutBTr::FinDeFichier) return;
            if (AppelBTr.Statut != StatutBTr::Succes) {
                BTrErreur(Base, FichierCles, cle);
                return;
            }
            if (Apres(cle, fin)) return;
            QString blancs(18, u' ');
            BTRieve(Base, OperationBTr::Suppression, blancs, 0, FichierCles, Station(), p.Nom());
            if (AppelBTr.Statut != StatutBTr::Succes) {
                BTrErreur(Base, FichierCles, blancs);
                return;
            }
            Cede();
        }
    });
}

void HistoBanqueUpdate(int16_t indexCartouche, const QString& codeMorceau, const QString& titre,
                       const QString& artiste, const int16_t& soloDepuisCartouche) {
    Procedure p(QStringLiteral("FrmMain:HistoBanqueUpdate"));
    if (BanqueEnChargement) return;
    const auto position = PositionMurCartouche(indexCartouche);
    if (!position) return;
    const QString station = CleStationBanque();
    const QString cart = CleCartoucheBanque(BanqueCourante, position->ligne, position->colonne);
    p.Etape(10, [&] { HistoBanqueDel(indexCartouche); });
    if (TrimBlancs(codeMorceau).isEmpty()) return;
    QByteArray image;
    p.Etape(20, [&] {
        EnregCleMorceau& e = CleMorceauBTr();
        e.Vide();
        e.Ecrit(EnregCleMorceau::TypeCle, station);
        e.Ecrit(EnregCleMorceau::SousCle, cart);
        e.Ecrit(EnregCleMorceau::CodeMorceau, codeMorceau);
        e.Ecrit(EnregCleMorceau::OptionsCartouche, OptionsCartouche(indexCartouche, soloDepuisCartouche));
        image = e.Image();
    });
    p.Etape(30, [&] {
        QString cle(18, u' ');
        BTRieve(Base, OperationBTr::Insertion, cle, 0, FichierCles, Station(), p.Nom());
        if (AppelBTr.Statut == StatutBTr::Succes) return;
        if (AppelBTr.Statut != StatutBTr::CleEnDouble) {
            BTrErreur(Base, FichierCles, cle);
            return;
        }
        cle = station + cart + Cadrer(codeMorceau, {}, 8);
        BTRieve(Base, OperationBTr::LectureEgale, cle, 0, FichierCles, Station(), p.Nom());
        if (AppelBTr.Statut != StatutBTr::Succes) return;
        CleMorceauBTr().ChargeImage(image);
        BTRieve(Base, OperationBTr::MiseAJour, cle, 0, FichierCles, Station(), p.Nom());
        if (AppelBTr.Statut != StatutBTr::Succes) BTrErreur(Base, FichierCles, cle);
    });
    if (codeMorceau != CodeExterieur) return;
    p.Etape(40, [&] {
        bool relire = false;
        const QString fichier =
            SelectionFichierSon(static_cast<int16_t>(TableurCartouches::Ligne(indexCartouche)), true, relire);
        const QString ini = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
        const QString cle = CleSonExterieur(BanqueCourante, position->ligne, position->colonne);
        EcritureIni(ini, station, cle, fichier);
        if (!TrimBlancs(titre).isEmpty()) EcritureIni(ini, station, cle + QStringLiteral("_Titre"), titre);
        if (!TrimBlancs(artiste).isEmpty())
            EcritureIni(ini, station, cle + QStringLiteral("_Artiste"), artiste);
    });
}
