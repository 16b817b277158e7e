// The labels of the 90 banks, shared by every studio of the base in the server settings file of
// station slot 0's configuration folder. Each series of ten banks is one key: ten cells of 25
// characters, an empty label written as 25 asterisks, the blanks at the end left out.

#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/voisins_setup.h"

namespace {

constexpr int kBanquesParSerie = 10;
constexpr int kLongueurSerie = LongueurLibelleBanque * kBanquesParSerie;
const QString kBanque = QStringLiteral("Banque");
const QString kCelluleVide = QString(LongueurLibelleBanque, u'*');

QString FichierSettingsServeur() {
    return DossiersConfigStation[0] + QStringLiteral("ZQ3_Rotalier_Serveur.Ini");
}

QString NomParDefaut(int banque) {
    return QStringLiteral("Banque ") + N2S(banque, 2, 0, QStringLiteral("0"));
}

// A cell's label: asterisks read as blanks, the blanks around it removed.
QString LibelleCellule(const QString& cellule, int banque) {
    if (cellule == kCelluleVide) return NomParDefaut(banque);
    return TrimBlancs(QString(cellule).replace(u'*', u' '));
}

// The text a series is written as. The reader removes the blanks around a value and one pair of
// quotes around it, either of which would move every label of the series: blanks at the start are
// written as asterisks (read back as blanks), and a text between matching quotes is quoted once more.
QString TexteSerie(QString serie) {
    serie = Cadrer(serie, QStringLiteral("*"), kLongueurSerie);
    while (serie.endsWith(u' '))
        serie.chop(1);
    for (int i = 0; i < serie.size() && serie[i] == u' '; ++i)
        serie[i] = u'*';
    if (serie.size() >= 2 && (serie.front() == u'"' || serie.front() == u'\'') &&
        serie.back() == serie.front())
        serie = u'"' + serie + u'"';
    return serie;
}

} // namespace

void FrmSetup::InitSettingsBanque() {
    Procedure p(QStringLiteral("FrmSetup:InitSettingsBanque"), Procedure::Trace::Aucune);
    QString tout;
    p.Etape(10, [&] {
        const QString fichier = FichierSettingsServeur();
        for (int k = 1; k <= 9; ++k)
            tout += Cadrer(LectureIni(fichier, kBanque, QStringLiteral("Serie_%1").arg(k), {}),
                           QStringLiteral("*"), kLongueurSerie);
    });
    tout = Cadrer(tout, QStringLiteral("*"), kLongueurSerie * 9);
    std::array<QString, 90> libelles;
    for (int i = 0; i < 90; ++i) {
        libelles[i] = LibelleCellule(tout.mid(LongueurLibelleBanque * i, LongueurLibelleBanque), i + 1);
        p.Etape(20, [&] { TexteLibBanque[i].DefinitTexte(libelles[i]); });
    }
    p.Etape(30, [&] { RemplitListeBanques(libelles); });
}

bool FrmSetup::SaveSettingsBanque() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsBanque"));
    ComboBanqueEnMAJ = true;
    const QString fichier = FichierSettingsServeur();
    EcrituresAttendues attente(fichier);
    bool ecrit = true;
    QString serie;
    std::array<QString, 90> libelles;
    for (int i = 0; i < 90; ++i) {
        QString cellule = Cadrer(TexteLibBanque[i].Texte(), QStringLiteral(" "), LongueurLibelleBanque);
        const QString libelle = TrimBlancs(cellule);
        if (libelle.isEmpty()) cellule = kCelluleVide;
        serie += cellule;
        // The list shows the labels as typed (an asterisk stays one until the next load reads it as a
        // blank); an emptied label as its bank's default name, as the next load shows it.
        libelles[i] = libelle.isEmpty() ? NomParDefaut(i + 1) : libelle;
        if ((i + 1) % kBanquesParSerie != 0) continue;
        const int k = (i + 1) / kBanquesParSerie;
        if (!p.Etape(20, [&] {
                if (!EcritureIni(fichier, kBanque, QStringLiteral("Serie_%1").arg(k), TexteSerie(serie)))
                    ecrit = false;
            }))
            ecrit = false;
        serie.clear();
    }
    p.Etape(30, [&] {
        ControleCombo& liste = Voisin<ListesFenetrePrincipale>().ComboBanque();
        const int choisie = liste.ListIndex();
        RemplitListeBanques(libelles);
        liste.DefinitListIndex(choisie < liste.NbItems() ? choisie : -1);
    });
    ComboBanqueEnMAJ = false;
    // A label edited while the save waits for the disk raises the flag again.
    BanqueModifie = false;
    ecrit = attente.Attend() && ecrit;
    if (!ecrit) {
        BanqueModifie = true;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: SaveSettingsBanque: the bank labels could not be saved whole"), true,
                 true);
    }
    return ecrit;
}

void FrmSetup::RemplitListeBanques(const std::array<QString, 90>& libelles) {
    ControleCombo& liste = Voisin<ListesFenetrePrincipale>().ComboBanque();
    liste.Vide();
    for (const QString& libelle : libelles)
        liste.AjouteItem(libelle);
}
