/*
 * Finds the folders this computer shares and uses them to turn a network path into the local path
 * of the same folder. Samba text is joined into logical lines, gathered into sections and then
 * turned into shares, from both the configuration file and the "net usershare info" output.
 * ListePartages is the way in for callers: it answers for this computer only, and reads from a
 * replacement source when DefinitSourcePartages has set one. ChangeUNCFolder2LocalFolder takes
 * that list and keeps the path as given unless the local folder is found.
 */
#include "foundation/partages.h"

#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString ConfigurationSamba = QStringLiteral("/etc/samba/smb.conf");
// "net usershare info" reads a few small files; it never needs longer.
constexpr int AttenteNetMs = 5000;

// The name stays as written, for display and for building paths; parameters must be looked up in
// the form CleSamba gives, so "Print OK" is found under "printok".
struct SectionSamba {
    QString nom;
    QMap<QString, QString> valeurs; // parameter names without blanks, in small letters
};

// Names and parameters are compared without blanks or case, as Samba does.
QString CleSamba(const QString& texte) {
    QString cle = texte.toLower();
    cle.remove(u' ');
    cle.remove(u'\t');
    return cle;
}

// An absent parameter arrives as an empty text and counts as no; a parameter whose default is yes
// must be tested for presence first.
bool OuiSamba(const QString& valeur) {
    const QString v = valeur.trimmed().toLower();
    return v == u"yes" || v == u"true" || v == u"1";
}

// Physical lines joined where one ends with "\", comments and blank lines left out.
QStringList LignesSamba(const QByteArray& texte) {
    QStringList lignes;
    QString enCours;
    for (QString l : QString::fromUtf8(texte).split(u'\n')) {
        // Removed before the test for "\", which would otherwise miss a continuation in a file
        // with CR LF ends.
        l.remove(u'\r');
        if (l.endsWith(u'\\')) {
            enCours += l.chopped(1);
            continue;
        }
        // Comments are judged after joining, so a comment ending with "\" takes the next line with
        // it. "path = /srv\" followed by "/sons" gives "path = /srv/sons".
        const QString complete = (enCours + l).trimmed();
        enCours.clear();
        if (complete.isEmpty() || complete.startsWith(u'#') || complete.startsWith(u';')) continue;
        lignes << complete;
    }
    return lignes;
}

// Sections in order of first appearance; a section named twice gathers both parts.
QList<SectionSamba> SectionsSamba(const QByteArray& texte) {
    QList<SectionSamba> sections;
    int courante = -1;
    for (const QString& l : LignesSamba(texte)) {
        if (l.startsWith(u'[')) {
            const QString nom = l.mid(1, l.indexOf(u']') - 1).trimmed();
            // Reset, then searched again, so that "[Sons]" after "[sons]" goes on filling the
            // first section under its first name.
            courante = -1;
            for (int i = 0; i < sections.size(); ++i)
                if (CleSamba(sections[i].nom) == CleSamba(nom)) courante = i;
            if (courante < 0) {
                sections.append({nom, {}});
                courante = static_cast<int>(sections.size()) - 1;
            }
            continue;
        }
        // Cut at the first "=", so a value may hold others: "path = /srv/a=b" gives "/srv/a=b".
        // Lines before the first section are dropped, and a parameter given twice keeps its last
        // value.
        const qsizetype egal = l.indexOf(u'=');
        if (courante < 0 || egal < 0) continue;
        sections[courante].valeurs.insert(CleSamba(l.left(egal)), l.mid(egal + 1).trimmed());
    }
    return sections;
}

// A native folder as a path text of this program, without a closing "\" unless it is a drive root.
QString CheminTexteLocal(const QString& natif) {
    QString texte = TexteDepuisNatif(natif);
    // The caller that rewrites paths puts this text before a "\", so a closing one here would be
    // doubled; "E:\" keeps its own, as "E:" alone does not name the root.
    if (texte.endsWith(u'\\') && !texte.endsWith(QStringLiteral(":\\"))) texte.chop(1);
    return texte;
}

// Each source may fail without losing the other: an unreadable configuration still lets user
// shares through, and a missing or failing "net" leaves the configured ones.
QList<PartageReseau> PartagesSamba() {
    QList<PartageReseau> partages;
    QFile configuration(ConfigurationSamba);
    if (configuration.open(QIODevice::ReadOnly)) partages = PartagesDepuisSamba(configuration.readAll());
    const QString net = QStandardPaths::findExecutable(QStringLiteral("net"));
    if (net.isEmpty()) return partages;
    QProcess processus;
    // With the null device as input, the command cannot sit waiting for an answer.
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.start(net, {QStringLiteral("usershare"), QStringLiteral("info")});
    // Also false when the command could not start. The second wait lets the killed process end
    // before its QProcess is destroyed.
    if (!processus.waitForFinished(AttenteNetMs)) {
        processus.kill();
        processus.waitForFinished();
        return partages;
    }
    if (processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0) return partages;
    // A share of the configuration file hides a user share of the same name.
    for (const PartageReseau& u : PartagesDepuisSamba(processus.readAllStandardOutput())) {
        bool masque = false;
        // The list grows as the loop runs, so a user share also hides a later one of the same
        // name.
        for (const PartageReseau& s : partages)
            masque = masque || s.Nom.compare(u.Nom, Qt::CaseInsensitive) == 0;
        if (!masque) partages << u;
    }
    return partages;
}

// Holds the one replacement source for the whole program; while it is empty, PartagesSamba is
// used.
std::function<QList<PartageReseau>()>& SourcePartages() {
    static std::function<QList<PartageReseau>()> source;
    return source;
}

// Accepts the name with or without its leading "\\"; an empty name means this computer.
bool EstCetOrdinateur(const QString& serveur) {
    QString nom = serveur.trimmed();
    while (nom.startsWith(u'\\'))
        nom.remove(0, 1);
    return nom.isEmpty() || nom.compare(ComputerName(), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<PartageReseau> PartagesDepuisSamba(const QByteArray& texte) {
    QList<PartageReseau> partages;
    for (const SectionSamba& s : SectionsSamba(texte)) {
        const QString nom = CleSamba(s.nom);
        // These two are not plain shares: the first holds general settings, the second is a model
        // for users' home folders.
        if (nom == u"global" || nom == u"homes") continue;
        // Samba takes a share without this parameter as available, hence the test for presence
        // before the value.
        if (s.valeurs.contains(QStringLiteral("available")) &&
            !OuiSamba(s.valeurs.value(QStringLiteral("available"))))
            continue;
        // "directory" is Samba's other name for "path" and serves only when "path" is absent.
        const QString chemin =
            s.valeurs.value(QStringLiteral("path"), s.valeurs.value(QStringLiteral("directory")));
        // A folder that depends on the user or the client has no one local path.
        if (chemin.isEmpty() || chemin.contains(u'%')) continue;
        PartageReseau p;
        p.Nom = s.nom;
        p.Type =
            OuiSamba(s.valeurs.value(QStringLiteral("printable"), s.valeurs.value(QStringLiteral("printok"))))
                ? TypePartageImprimante
                : TypePartageDisque;
        p.Remarque = s.valeurs.value(QStringLiteral("comment"));
        p.CheminLocal = CheminTexteLocal(chemin);
        partages << p;
    }
    return partages;
}

// An empty function brings back the reading of Samba's shares.
void DefinitSourcePartages(std::function<QList<PartageReseau>()> source) {
    SourcePartages() = std::move(source);
}

// Returns the number of shares. On 0 the caller's list is left as it was; otherwise it is
// replaced, not added to.
int32_t ListePartages(QList<PartageReseau>& liste, const QString& serveur) {
    if (InfoVersionSysteme.dwPlatformId != PlateformeNT) return 0;
    int32_t nombre = 0;
    // Nothing is reported: a machine without shares, or whose list cannot be read, is the usual case.
    Essaie([&] {
        if (!EstCetOrdinateur(serveur)) return;
        const QList<PartageReseau> lus = SourcePartages() ? SourcePartages()() : PartagesSamba();
        if (lus.isEmpty()) return;
        liste = lus;
        // Set last, so an error on the way still returns 0.
        nombre = static_cast<int32_t>(lus.size());
    });
    return nombre;
}

QString ChangeUNCFolder2LocalFolder(int16_t champ, const QString& chemin, const QString& nomOrdinateur) {
    Procedure p(QStringLiteral("Lib_Systeme:ChangeUNCFolder2LocalFolder"), Procedure::Trace::Aucune);
    QString resultat = chemin;
    p.Etape(10, [&] {
        QList<PartageReseau> partages;
        // The empty name asks for this computer's shares; nomOrdinateur serves only to build the
        // network roots compared below.
        if (ListePartages(partages, QString()) <= 0) return;
        TraceLogEncadre(champ, -1, -1, QStringLiteral("Shared Paths List |UNC Path to Change: ") + chemin,
                        QStringLiteral("="), false);
        for (int i = 0; i < partages.size(); ++i) {
            const PartageReseau& s = partages[i];
            if (s.Type != TypePartageDisque) continue;
            const QString racine = QStringLiteral("\\\\") + nomOrdinateur + u'\\' + s.Nom;
            // The closing "\" keeps share "Son" from matching "\\PC1\Sons\a". The bare root
            // "\\PC1\Son" does not match either and stays as it is.
            if (!chemin.startsWith(racine + u'\\', Qt::CaseInsensitive)) continue;
            QString local = chemin;
            // With "Sons" at "D:\Audio", "\\PC1\Sons\a" becomes "D:\Audio\a".
            local.replace(racine, s.CheminLocal, Qt::CaseInsensitive);
            // A share of a drive root ("E:\") would leave a doubled "\" after the colon.
            local.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
            const QString numero = N2S(i, 2, 0, QStringLiteral("0"));
            TraceLog(champ, -1, -1, numero + QStringLiteral(": UNC: Local Path found: ") + local, false,
                     true);
            // Without the folder on disk the network path is kept, though the candidate has been
            // logged.
            if (FolderFound(local, false)) {
                TraceLog(champ, -1, -1,
                         numero + QStringLiteral(": UNC: Path change from: ") + chemin +
                             QStringLiteral(" to: ") + local,
                         false, true);
                resultat = local;
            }
            // The first share that matches ends the search, whether its folder was found or not.
            return;
        }
    });
    return resultat;
}
