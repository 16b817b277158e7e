#include "foundation/seams_reels.h"

#include "foundation/arret_boites.h"
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "platform/session/session.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>
#include <unistd.h>

QDateTime HorlogeSysteme::Maintenant() const {
    return QDateTime::currentDateTime();
}

uint32_t HorlogeSysteme::Tick32() const {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

namespace {

QMessageBox::StandardButtons BoutonsPour(int style) {
    switch (style & 7) {
    case BoutonsMsg::OKAnnuler:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case BoutonsMsg::AbandonReessayerIgnorer:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case BoutonsMsg::OuiNonAnnuler:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case BoutonsMsg::OuiNon:
        return QMessageBox::Yes | QMessageBox::No;
    case BoutonsMsg::ReessayerAnnuler:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

int ReponsePour(int bouton) {
    switch (bouton) {
    case QMessageBox::Cancel:
        return ReponseMsg::Annuler;
    case QMessageBox::Abort:
        return ReponseMsg::Abandon;
    case QMessageBox::Retry:
        return ReponseMsg::Reessayer;
    case QMessageBox::Ignore:
        return ReponseMsg::Ignorer;
    case QMessageBox::Yes:
        return ReponseMsg::Oui;
    case QMessageBox::No:
        return ReponseMsg::Non;
    default:
        return ReponseMsg::OK;
    }
}

// The patterns of a filter's text ("*.wav; *.wave;", "*.a *.b"), without the empty ones.
QStringList Motifs(const QString& texte) {
    static const QRegularExpression separateurs(QStringLiteral("[;,\\s]+"));
    return texte.split(separateurs, Qt::SkipEmptyParts);
}

// "Libellé|*.a;*.b|Autre|*.c" becomes Qt's "Libellé (*.a *.b);;Autre (*.c)". A label that already ends
// with its patterns in brackets ("Tous les fichiers (*.*)|*.*") shows them once: Qt reads a filter's
// patterns from its last brackets, and the operator read them twice.
QString FiltreQt(const QString& filtre) {
    static const QRegularExpression crochets(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
    const QStringList parts = filtre.split(u'|');
    QStringList sortie;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList motifs = Motifs(parts[i + 1]);
        QString libelle = parts[i];
        // A label that is its patterns ("*.*|*.*") is shown as them alone, which Qt reads as patterns.
        if (Motifs(libelle) == motifs) {
            sortie << motifs.join(u' ');
            continue;
        }
        if (const auto fin = crochets.match(libelle); fin.hasMatch() && Motifs(fin.captured(1)) == motifs)
            libelle.truncate(fin.capturedStart());
        sortie << libelle + QStringLiteral(" (") + motifs.join(u' ') + u')';
    }
    return sortie.join(QStringLiteral(";;"));
}

// The native folder a chooser opens on; none asked for is no fault to log (the window system's choice).
QString DossierDepart(const QString& dossierInitial) {
    if (dossierInitial.trimmed().isEmpty()) return QString();
    return CheminNatif(dossierInitial).value_or(QString());
}

// A file name without a folder, proposed in the initial folder.
bool EstNomSeul(const QString& nom) {
    return !nom.isEmpty() && !nom.contains(u'\\') && !nom.contains(u'/') && !nom.contains(u':');
}

} // namespace

QMessageBox::Icon IconePour(int style) {
    switch (style & 0x70) {
    case BoutonsMsg::Critique:
        return QMessageBox::Critical;
    case BoutonsMsg::Question:
        return QMessageBox::Question;
    case BoutonsMsg::Exclamation:
        return QMessageBox::Warning;
    case BoutonsMsg::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

namespace {

// What a window manager's title bar takes beside the title: the window's icon, its buttons (minimise,
// maximise, close) and their margins. Qt leaves 50 pixels for them, fewer than a bar holds.
constexpr int kDecorationsTitre = 160;

// The box wide enough for its whole title, in the bold face title bars use: the window manager cuts a
// longer one ("Erreur: Rotalier Version …" lost its version).
void LargeurPourTitre(QMessageBox& boite) {
    auto* grille = qobject_cast<QGridLayout*>(boite.layout());
    if (!grille || boite.windowTitle().isEmpty()) return;
    QFont gras = boite.font();
    gras.setBold(true);
    const int largeur = QFontMetrics(gras).horizontalAdvance(boite.windowTitle()) + kDecorationsTitre;
    grille->addItem(new QSpacerItem(largeur, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grille->rowCount(),
                    0, 1, grille->columnCount());
}

} // namespace

int DialoguesQt::MsgBox(const QString& texte, int style, const QString& titre) {
    QMessageBox boite(IconePour(style), titre, texte, BoutonsPour(style));
    LargeurPourTitre(boite);
    const auto boutons = boite.standardButtons();
    QList<QMessageBox::StandardButton> liste;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Abort, QMessageBox::Retry,
                   QMessageBox::Ignore, QMessageBox::Cancel})
        if (boutons.testFlag(b)) liste << b;
    const int rang = (style & BoutonsMsg::DefautBouton3) ? 2 : (style & BoutonsMsg::DefautBouton2) ? 1 : 0;
    if (rang < liste.size()) boite.setDefaultButton(liste[rang]);
    if (style & BoutonsMsg::PremierPlan) boite.setWindowFlag(Qt::WindowStaysOnTopHint);
    bool arrete = false;
    const int bouton = AttendDialogue(boite, [&] {
        arrete = true;
        boite.done(QMessageBox::Cancel);
    });
    return arrete ? ReponseArret(style) : ReponsePour(bouton);
}

std::optional<QString> DialoguesQt::InputBox(const QString& invite, const QString& titre,
                                             const QString& defaut, bool masque,
                                             std::optional<QPoint> position) {
    QInputDialog boite;
    boite.setWindowTitle(titre);
    boite.setLabelText(invite);
    boite.setTextEchoMode(masque ? QLineEdit::Password : QLineEdit::Normal);
    boite.setTextValue(defaut);
    if (position) boite.move(*position);
    if (AttendDialogue(boite, [&] { boite.reject(); }) != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

namespace {

// The detail columns as wide as the names, sizes, kinds and dates of the folder shown, and the window
// widened by what they lack, within its screen: Qt's own sizes cut them short.
void ColonnesEntieres(QFileDialog& boite) {
    auto* vue = boite.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* modele = boite.findChild<QFileSystemModel*>();
    if (!vue || !modele) return;
    const auto ajuste = [&boite, vue] {
        QHeaderView* entete = vue->header();
        int besoin = 0;
        for (int c = 0; c < entete->count(); ++c) {
            if (entete->isSectionHidden(c)) continue;
            vue->resizeColumnToContents(c);
            besoin += std::max(static_cast<QAbstractItemView*>(vue)->sizeHintForColumn(c),
                               entete->sectionSizeHint(c));
        }
        const int manque = besoin - vue->viewport()->width();
        if (manque <= 0) return;
        const QScreen* ecran = boite.screen();
        const int plafond = ecran ? ecran->availableGeometry().width() : boite.width() + manque;
        boite.resize(std::min(boite.width() + manque, plafond), boite.height());
    };
    // The folder's entries come from the model's own thread: measured once they are in the view.
    const auto plusTard = [&boite, ajuste] {
        QMetaObject::invokeMethod(&boite, ajuste, Qt::QueuedConnection);
    };
    QObject::connect(modele, &QFileSystemModel::directoryLoaded, &boite, plusTard);
    QObject::connect(modele, &QFileSystemModel::rowsInserted, &boite, plusTard);
}

// The chooser run modal: the files chosen, empty when it is cancelled.
QStringList Choisit(const QString& titre, const QString& depart, const QString& filtre, int indexFiltre,
                    QFileDialog::FileMode mode, bool enregistrer) {
    QFileDialog boite(nullptr, titre, depart, filtre);
    boite.setFileMode(mode);
    if (enregistrer) boite.setAcceptMode(QFileDialog::AcceptSave);
    if (mode == QFileDialog::Directory) boite.setOption(QFileDialog::ShowDirsOnly);
    if (const QString choisi = filtre.split(QStringLiteral(";;")).value(indexFiltre - 1); !choisi.isEmpty())
        boite.selectNameFilter(choisi);
    ColonnesEntieres(boite);
    if (AttendDialogue(boite, [&] { boite.reject(); }) != QDialog::Accepted) return {};
    return boite.selectedFiles();
}

} // namespace

std::optional<QString> DialoguesQt::ChoixFichier(const DemandeFichier& demande) {
    const QString dossier = DossierDepart(demande.dossierInitial);
    QString depart = dossier;
    if (EstNomSeul(demande.fichierPropose))
        depart = QDir(dossier).filePath(demande.fichierPropose);
    else if (!demande.fichierPropose.isEmpty())
        depart = CheminNatif(demande.fichierPropose).value_or(dossier);
    const QString natif =
        Choisit(demande.titre, depart, FiltreQt(demande.filtre), demande.indexFiltre,
                demande.enregistrer ? QFileDialog::AnyFile : QFileDialog::ExistingFile, demande.enregistrer)
            .value(0);
    if (natif.isEmpty()) return std::nullopt;
    return TexteDepuisNatif(natif);
}

std::optional<QStringList> DialoguesQt::ChoixFichiers(const DemandeFichier& demande) {
    const QStringList natifs =
        Choisit(demande.titre, DossierDepart(demande.dossierInitial), FiltreQt(demande.filtre),
                demande.indexFiltre, QFileDialog::ExistingFiles, false);
    if (natifs.isEmpty()) return std::nullopt;
    QStringList textes;
    for (const QString& natif : natifs)
        textes << TexteDepuisNatif(natif);
    return textes;
}

std::optional<QString> DialoguesQt::ChoixDossier(const QString& titre, const QString& dossierInitial) {
    const QString natif =
        Choisit(titre, DossierDepart(dossierInitial), QString(), 0, QFileDialog::Directory, false).value(0);
    if (natif.isEmpty()) return std::nullopt;
    return TexteDepuisNatif(natif);
}

namespace {

// The programs started here, by process id, until their exit code has been read. The table is never
// destroyed, so that the programs still running when this one ends are left running.
QHash<int64_t, QProcess*>& ProcessusLances() {
    static auto* table = new QHash<int64_t, QProcess*>;
    return *table;
}

// A process of this machine, started here or not, that has not ended.
bool ProcessusVivant(int64_t id) {
    QFile etat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!etat.open(QIODevice::ReadOnly)) return false;
    // "pid (name) S ...": a zombie has ended.
    const QByteArray ligne = etat.readAll();
    const auto fin = ligne.lastIndexOf(')');
    return fin < 0 || fin + 2 >= ligne.size() || ligne.at(fin + 2) != 'Z';
}

} // namespace

namespace {

// The child ends with this program: the system kills it when its parent dies, and a parent already
// gone by the time the child asks (it died between the fork and here) ends it at once. Only calls that
// are safe between fork and exec.
void LieAuParent(QProcess* processus) {
    const pid_t parent = ::getpid();
    processus->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
}

int64_t Demarre(QProcess* processus) {
    processus->setStandardInputFile(QProcess::nullDevice());
    processus->start();
    if (!processus->waitForStarted()) {
        delete processus;
        return -1;
    }
    const int64_t id = processus->processId();
    ProcessusLances().insert(id, processus);
    return id;
}

} // namespace

int64_t ProcessusSysteme::Lance(const QString& programme, const QStringList& arguments,
                                const QString& dossier) {
    auto* processus = new QProcess;
    processus->setProgram(programme);
    processus->setArguments(arguments);
    if (!dossier.isEmpty()) processus->setWorkingDirectory(dossier);
    processus->setProcessChannelMode(QProcess::ForwardedChannels);
    return Demarre(processus);
}

int64_t ProcessusSysteme::LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                                           const QString& fichierErreurNatif) {
    auto* processus = new QProcess;
    processus->setProgram(programme);
    processus->setArguments(arguments);
    processus->setStandardOutputFile(QProcess::nullDevice());
    processus->setStandardErrorFile(fichierErreurNatif, QIODevice::Truncate);
    LieAuParent(processus);
    return Demarre(processus);
}

bool ProcessusSysteme::Arrete(int64_t id) {
    QProcess* p = ProcessusLances().value(id);
    if (!p || p->state() == QProcess::NotRunning) return false;
    p->kill();
    p->waitForFinished(5000);
    return true;
}

bool ProcessusSysteme::EnCours(int64_t id) {
    if (id <= 0) return false;
    if (QProcess* p = ProcessusLances().value(id)) return p->state() != QProcess::NotRunning;
    return ProcessusVivant(id);
}

std::optional<int32_t> ProcessusSysteme::CodeSortie(int64_t id) {
    QProcess* p = ProcessusLances().value(id);
    if (!p || p->state() != QProcess::NotRunning) return std::nullopt;
    ProcessusLances().remove(id);
    p->deleteLater();
    if (p->exitStatus() != QProcess::NormalExit) return std::nullopt;
    return p->exitCode();
}

bool ProcessusSysteme::OuvreDocument(const QString& cheminNatif) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(cheminNatif));
}

bool ProcessusSysteme::RedemarreSysteme() {
    const session::Answer reponse = session::RequestReboot();
    if (!reponse.accepted)
        TraceLog(-1, -1, -1, QStringLiteral("Err: Reboot refused by the system: ") + reponse.error, false,
                 true);
    return reponse.accepted;
}

void ProcessusSysteme::TermineProgramme(int32_t code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

bool ProcessusSysteme::RegleHorlogeSysteme(const QDateTime& heure) {
    const qint64 ms = heure.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

void InstalleTraductionsDialogues() {
    static QTranslator traduction;
    if (!traduction.isEmpty()) return;
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!traduction.load(QStringLiteral("qtbase_fr"), dossier)) {
        TraceLogDebug(QStringLiteral("Qt translations not found in ") + dossier +
                      QStringLiteral(": dialogs in English"));
        return;
    }
    QCoreApplication::installTranslator(&traduction);
}
