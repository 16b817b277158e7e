#include "catalogue/btr_erreur.h"

#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/catalogue_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/version.h"

namespace {

// Past this idle time the station is taken as unattended: a lost server restarts the computer.
constexpr int64_t InactiviteRedemarrageMs = 300000;
// The licence status: its report shows no history.
constexpr int16_t StatutLicences = 161;

// What an unattended station's operator is told in place of a lost server's report.
const QString TexteServeurPerdu =
    QStringLiteral("Le programme a rencontré un problème de connexion au serveur.\r\n\r\n"
                   "Veuillez vérifier la connectique de votre réseau.");

QString EnteteRapport() {
    return TexteMessageNumero(QStringLiteral("Internet"), 8) + QStringLiteral(" :");
}

// The status a report's text names on its second line ("Err:" and the number); -1 when it is no
// report.
int StatutDuRapport(const QString& texte) {
    if (!texte.startsWith(EnteteRapport().trimmed())) return -1;
    const qsizetype debut = texte.indexOf(QStringLiteral("\nErr:"));
    if (debut < 0) return -1;
    qsizetype fin = debut + 5;
    while (fin < texte.size() && texte[fin].isDigit())
        ++fin;
    bool ok = false;
    const int statut = texte.mid(debut + 5, fin - debut - 5).toInt(&ok);
    return ok ? statut : -1;
}

bool DemandeRestauration(int16_t statut) {
    return statut == 2 || statut == 14 || statut == 15 || statut == 19 || statut == 30 ||
           (statut == StatutBTr::CleIntrouvable && AppelBTr.Operation == OperationBTr::Suppression);
}

// The file's name as the opening gives it; a file the opening never reached (it stopped at an earlier
// one) is named as it would have been, so that the report says which file it is.
QString NomFichier(int16_t base, int16_t fichier) {
    if (base < 0 || base >= NombreBasesBTr || fichier < 0 || fichier >= NombreFichiersBTr) return {};
    const QString nom = NomsFichiersBase[static_cast<size_t>(base)][static_cast<size_t>(fichier)];
    return nom.trimmed().isEmpty() ? QStringLiteral("FRAD") + N2S(fichier, 3, 0, QStringLiteral("0")) : nom;
}

// A call on a file not open is reported once per file and run: the calls after it meet the same cause.
bool NonOuvertDejaRapporte(int16_t base, int16_t fichier) {
    if (AppelBTr.Statut != StatutBTr::FichierNonOuvertProgramme || base < 0 || base >= NombreBasesBTr ||
        fichier < 0 || fichier >= NombreFichiersBTr)
        return false;
    bool& fait = RapportsNonOuvertFaits[static_cast<size_t>(base)][static_cast<size_t>(fichier)];
    if (fait) return true;
    fait = true;
    return false;
}

// The report's text; marks the history's newest line with the status.
QString TexteRapport(int16_t base, int16_t fichier, const QString& cle) {
    const int16_t statut = AppelBTr.Statut;
    if (statut == StatutBTr::Succes) return {};
    QString texte = EnteteRapport() + NomFichier(base, fichier) + QStringLiteral("  (") + NomExecutable() +
                    u')' + QStringLiteral("  (") +
                    FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("dd/MM/yyyy HH:MM:SS")) +
                    QStringLiteral(")\n");
    texte += BTrTexteStatut(statut, cle) + u'\n';
    if (statut != StatutLicences && base >= 0 && base < NombreBasesBTr) {
        MarqueStatutHistoriqueBTr(base, statut);
        const auto& lignes = HistoriqueAppelsBTr[static_cast<size_t>(base)];
        for (size_t i = 0; i < lignes.size(); ++i)
            if (!lignes[i].trimmed().isEmpty()) texte += QStringLiteral(" %1>").arg(i) + lignes[i] + u'\n';
    }
    if (DemandeRestauration(statut))
        texte += u'\n' + TexteMessageNumero(QStringLiteral("Divers00"), 34) + u'\n';
    return texte;
}

} // namespace

QString BTrTexteStatut(int16_t statut, const QString& cle) {
    QString texte;
    switch (statut) {
    case 1:
        texte = QStringLiteral("1: The operation parameter is invalid");
        break;
    case 2:
        texte = QStringLiteral("2: The application encountered an I/O error");
        break;
    case 3:
        texte = QStringLiteral("3: The file is not open");
        break;
    case 4:
        texte = QStringLiteral("4: The application cannot find the key value");
        break;
    case 5:
        texte = QStringLiteral("5: The record has a key field containing a duplicate key value");
        break;
    case 6:
        texte = QStringLiteral("6: The key number parameter is invalid");
        break;
    case 7:
        texte = QStringLiteral("7: The key number has changed");
        break;
    case 8:
        texte = QStringLiteral("8: The current positioning is invalid");
        break;
    case 11:
        texte = QStringLiteral("11: The specified filename is invalid (") + cle + u')';
        break;
    case 12:
        texte = QStringLiteral("12: The MicroKernel cannot find the specified file (") + cle + u')';
        break;
    case 18:
        texte = QStringLiteral("18: The disk is full");
        break;
    case 19:
        texte = QStringLiteral("19: The application encountered an unrecoverable error");
        break;
    case 30:
        texte = QStringLiteral("30: The file specified is not a MicroKernel file");
        break;
    case 46:
        texte = QStringLiteral("46: Access to the requested file is denied (File locked ?)");
        break;
    case 161:
        texte = QStringLiteral("161: The maximum number of user count licenses has been reached");
        break;
    case 2007:
        texte = QStringLiteral("2007: A pointer parameter is invalid");
        break;
    case StatutBTr::FichierNonOuvertProgramme:
        texte = QStringLiteral("%1: The file is not open: its opening failed or did not reach it")
                    .arg(StatutBTr::FichierNonOuvertProgramme);
        break;
    default:
        texte = statut >= 3103 && statut <= 3132 ? QStringLiteral("%1: Network error").arg(statut)
                                                 : QString::number(statut);
    }
    return QStringLiteral("Err:") + texte + u'\n';
}

bool BTrErreur(int16_t base, int16_t fichier, const QString& cle, const QString& source) {
    Q_UNUSED(source);
    Procedure p(QStringLiteral("Lib_Data_BTRieve:BTrErreur"));
    const int16_t statut = AppelBTr.Statut;
    if (statut == StatutBTr::Succes) return false;
    if (NonOuvertDejaRapporte(base, fichier)) return false;
    QString texte;
    p.Etape(20, [&] { texte = TexteRapport(base, fichier, cle); });
    if (statut == StatutBTr::Conflit) return false;
    bool redemarrage = false;
    if (StatutReseauBTr(statut)) {
        p.Etape(70, [&] {
            const int64_t inactivite = GetTickCount64() - TickDernierMouvementSouris;
            if (inactivite > InactiviteRedemarrageMs) {
                TraceLogEncadre(-1, -1, -1,
                                QStringLiteral("Reboot the Computer due to Pervasive |Err: %1").arg(statut),
                                QStringLiteral("="), false);
                redemarrage = true;
            } else {
                TraceLogEncadre(-1, -1, -1, QStringLiteral("Network Pervasive errors |Err: %1").arg(statut),
                                QStringLiteral("="), false);
                texte = TexteServeurPerdu;
            }
        });
    }
    if (redemarrage) {
        // The restart is asked for; the program then ends, as it would while the computer shuts down.
        p.Etape(80, [] { ApplicationTerminate(true); });
        p.Etape(81, [] { ApplicationTerminate(false); });
        return true;
    }
    // Met by work no one at the station asked for (a remote command, a contact, a timer, the start-up),
    // the box does not wait: it is answered Ignore (boites_sans_operateur.h).
    int reponse = 0;
    p.Etape(90, [&] {
        reponse = MessageBoite(texte, BoutonsMsg::AbandonReessayerIgnorer | BoutonsMsg::Critique,
                               TitreFenetrePrincipale());
    });
    if (reponse != ReponseMsg::Abandon) return false;
    p.Etape(91, [] { ApplicationTerminate(false); });
    return true;
}

namespace {

// The box that a call on a file not open showed ("Fichier #: 29 non ouvert", then its source).
bool EstBoiteFichierNonOuvert(const QString& texte) {
    const QStringList modele =
        TexteMessageNumerote(MessageFichierNonOuvertBTr, QStringLiteral("\x01")).split(u'\x01');
    if (modele.size() != 2) return false;
    const QString premiere = texte.section(u'\n', 0, 0).trimmed();
    return premiere.size() > modele[0].size() + modele[1].size() && premiere.startsWith(modele[0]) &&
           premiere.endsWith(modele[1]);
}

} // namespace

void FermeRapportsServeurAbsent() {
    const QString perdu = TexteServeurPerdu.trimmed();
    FermeBoitesSansAttente([&](const QString& texte) {
        if (texte == perdu || EstBoiteFichierNonOuvert(texte)) return true;
        const int statut = StatutDuRapport(texte);
        return statut >= 0 && (StatutPassagerBTr(static_cast<int16_t>(statut)) ||
                               statut == StatutBTr::FichierNonOuvertProgramme);
    });
    // Its box closed, a file not open again later is news again.
    MessagesNonOuvertMontres = {};
}
