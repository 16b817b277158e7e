// The load of the on-air information columns, the network links and the FTP import rows.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "settings/secret_ftp.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "settings/valeurs_setup.h"

namespace {

// Character c + 1 of the value ticks box c when it is "1"; missing characters clear their box.
void ChargeColonnes(Procedure& p, const QString& valeur, std::array<ControleCase, 4>& cases) {
    for (int c = 0; c < static_cast<int>(cases.size()); ++c)
        p.Etape(1200, [&] { cases[c].DefinitValeur(valeur.mid(c, 1) == u'1' ? 1 : 0); });
}

} // namespace

void FrmSetup::ChargeInfosOnAir(Procedure& p, const QString& fichier) {
    ChargeColonnes(p, LectureIni(fichier, QStringLiteral("InfosOnAIr"), "Value", "1111"),
                   CheckInfosOnAirPulsaires);
    ChargeColonnes(p, LectureIni(fichier, QStringLiteral("InfosOnAIrArchiver"), "Value", "0000"),
                   CheckInfosOnAirPulsairesArchiver);
}

// The send targets and the peers' lists are read before the "Actif_" boxes: ticking one binds its link
// at once, and the link then names the peers it accepts.
void FrmSetup::ChargeLiensUDP(Procedure& p, const QString& fichier) {
    auto lit = [&](const char* section, const QString& cle, const QString& defaut) {
        return LectureIni(fichier, section, cle, defaut);
    };
    for (int i = 0; i < 8; ++i) {
        p.Etape(1900, [&] {
            TexteUDPIPCibleAvertir[i].DefinitTexte(lit("UDP_Avertir", QStringLiteral("IP_%1").arg(i), {}));
        });
        p.Etape(1901, [&] {
            TexteUDPPortCibleAvertir[i].DefinitTexte(
                lit("UDP_Avertir", QStringLiteral("Port_%1").arg(i), {}));
        });
    }
    for (int i = 0; i < 6; ++i) {
        p.Etape(1920, [&] {
            TexteUDPIPCible[i].DefinitTexte(
                lit("UDP_OUT", QStringLiteral("IP_%1").arg(i), QStringLiteral("127.0.0.1")));
        });
        p.Etape(1921, [&] {
            TexteUDPPortCible[i].DefinitTexte(
                lit("UDP_OUT", QStringLiteral("Port_%1").arg(i), QString::number(96 + i)));
        });
        p.Etape(1922, [&] {
            TexteUDPSend[i].DefinitTexte(lit("UDP_OUT", QStringLiteral("Chaine_%1").arg(i), {}));
        });
    }
    // No text can hold this: it tells a key absent from one present and empty.
    const QString absente = QStringLiteral("\x01");
    for (int i = 0; i < 4; ++i) {
        p.Etape(1910, [&] {
            TexteUDPIPSource[i].DefinitTexte(
                lit("UDP_IN", QStringLiteral("IP_%1").arg(i), TexteComputerNameAdresse[1].Texte()));
        });
        p.Etape(1911, [&] {
            TexteUDPPortSource[i].DefinitTexte(
                lit("UDP_IN", QStringLiteral("Port_%1").arg(i), QString::number(96 + i)));
        });
        p.Etape(1913, [&] {
            const QString postes = lit("UDP_IN", QStringLiteral("PostesAutorises_%1").arg(i), absente);
            TexteUDPPostesAutorises[i].DefinitTexte(postes == absente ? QString() : postes);
            PostesAutorisesDefinis[i] = postes != absente;
        });
        p.Etape(1912, [&] {
            CheckReseau[i].DefinitValeur(Entier16(lit("UDP_IN", QStringLiteral("Actif_%1").arg(i), "0")));
        });
    }
}

// The end of the load. A protected password is turned back for its field; one that cannot be is left
// out of the field (and kept as stored until a new one is typed) with one incident line.
void FrmSetup::ChargeFTP(Procedure& p, const QString& fichier) {
    const QString section = QStringLiteral("FTP_Manuel");
    auto lit = [&](const char* cle, int i, const char* defaut) {
        return LectureIni(fichier, section, QLatin1String(cle) + QString::number(i), defaut).trimmed();
    };
    for (int i = 0; i < 4; ++i) {
        p.Etape(2000, [&] { TexteFTPServeur[i].DefinitTexte(lit("Serveur_", i, "")); });
        p.Etape(2001, [&] { TexteFTPNoPort[i].DefinitTexte(lit("NoPort_", i, "")); });
        p.Etape(2002, [&] { TexteFTPUser[i].DefinitTexte(lit("User_", i, "")); });
        p.Etape(2003, [&] {
            const QString stocke = lit("PW_", i, "");
            const std::optional<QString> clair = DevoileSecret(stocke);
            TexteFTPPW[i].DefinitTexte(clair ? clair->trimmed() : QString());
            if (!clair) {
                pwIllisible_[i] = stocke;
                TraceLog(
                    -1, -1, -1,
                    QStringLiteral("Err: FTP_Manuel: PW_%1: the protected password cannot be read on this "
                                   "account; type it again")
                        .arg(i),
                    true, true);
            }
        });
        p.Etape(2004, [&] { ComboFTPCnx[i].DefinitListIndex(Entier16(lit("Cnx_", i, "0"))); });
        p.Etape(2005, [&] { TexteFTPDossier[i].DefinitTexte(lit("Dossier_", i, "")); });
    }
}

void FrmSetup::CommandFTPUpload_Click(int ligne) {
    Voisin<ImportsFTP>().FTPConnect(static_cast<int16_t>(ligne), false, -1);
}

void FrmSetup::TexteFTPPW_Change(int ligne) {
    pwIllisible_[ligne].clear();
    MarqueModifie();
}

// A password typed or loaded is written protected; one that could not be read is written back as it
// was stored, until the operator types another.
std::optional<QString> FrmSetup::ValeurStockeeFTPPW(int ligne) const {
    const QString& clair = TexteFTPPW[ligne].Texte();
    if (clair.isEmpty() && !pwIllisible_[ligne].isEmpty()) return pwIllisible_[ligne];
    const std::optional<QString> protege = ProtegeSecret(clair);
    if (!protege)
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: FTP_Manuel: PW_%1: the password cannot be protected and is not saved")
                     .arg(ligne),
                 true, true);
    return protege;
}
