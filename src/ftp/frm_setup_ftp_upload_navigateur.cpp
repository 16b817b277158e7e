// The FTP window's browser: its six commands, the double click, the listing and "Transférer".

#include "foundation/aides_fenetres.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "ftp/dates_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/journal_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "settings/setup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// This row is put first by RafraichirListeView and stands for no entry of the directory. The
// handlers therefore compare a row's name with it before they trust EstDossier, which answers
// false for it.
const QString Parent = QStringLiteral("..");
const QString TexteDossier = QStringLiteral("<Dossier>");

// Seconds from a start tick to now, in the "###,##0.00" form of the operator's number format: thousands
// grouped whatever the locale's default.
QString SecondesEcoulees(int64_t debut) {
    // The ticks are milliseconds: 1534 of them give 1.534, which the two decimals below show as
    // 1.53 with the locale's own separator.
    const double secondes = static_cast<double>(GetTickCount64() - debut) / 1000.0;
    QLocale regional;
    regional.setNumberOptions(regional.numberOptions() & ~QLocale::OmitGroupSeparator);
    return regional.toString(secondes, 'f', 2);
}

// The callers read the sign of the result: a negative number in LabelOrigine or LabelNocartouche
// means that no row or cartridge is to be served.
int16_t Entier16(const QString& texte) {
    return static_cast<int16_t>(ArrondiPair(Val(texte)));
}

} // namespace

// Puts a folder typed either way into the form sent to the server: "\pub\jingles\" becomes
// "/pub/jingles". A single trailing slash is taken off, and ".." passes through unchanged, which
// lv_DblClick relies on.
QString FrmSetupFTPUpload::ClearDossierFTP(const QString& dossier) {
    QString propre = dossier;
    propre.replace(u'\\', u'/');
    if (propre.endsWith(u'/')) propre.chop(1);
    return propre;
}

// Keeps a server's message on one line of the log. Each character is replaced one for one, so a CR
// LF pair leaves two blanks and the length stays the same.
QString FrmSetupFTPUpload::NettoieLibErr(const QString& texte) {
    QString propre = texte;
    for (QChar& c : propre)
        if (c == QChar(u'\0') || c == u'\n' || c == u'\r') c = u' ';
    return propre;
}

// Gives two characters per flag in a fixed order, present or not, so the column lines up from row
// to row. An archived folder reads " A - D - - - - - -". The ".." row in RafraichirListeView
// spells the same layout by hand and must follow any change made here.
QString FrmSetupFTPUpload::TexteAttributs(const cDirItem& e) {
    const std::pair<bool, char16_t> champs[] = {
        {e.Archive, u'A'}, {e.Compressed, u'C'}, {e.Directory, u'D'}, {e.Hidden, u'H'},   {e.Normal, u'N'},
        {e.Offline, u'O'}, {e.ReadOnly, u'R'},   {e.System, u'S'},    {e.Temporary, u'T'}};
    QString texte;
    for (const auto& [present, lettre] : champs)
        texte += present ? QString(u' ') + QChar(lettre) : QStringLiteral(" -");
    return texte;
}

// Null when nothing is selected. The row belongs to the list and dies with lv->clear(), so callers
// copy its name before they refresh or empty the list.
QTreeWidgetItem* FrmSetupFTPUpload::LigneChoisie() const {
    const QList<QTreeWidgetItem*> choisies = lv->selectedItems();
    return choisies.isEmpty() ? nullptr : choisies.first();
}

// Answers from the listing PvTFTP already holds, without listing the folder again. A name that is
// not in it counts as no folder.
bool FrmSetupFTPUpload::EstDossier(const QString& nom) {
    const std::shared_ptr<cDirItem> entree = PvTFTP->Directory()->Item(nom);
    return entree && entree->Directory;
}

void FrmSetupFTPUpload::CommandFTP_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:CommandFTP_Click"));
    // Lives until the command returns, so it also covers the events that Cede lets run in the
    // middle of one.
    Appel appel(*this);
    switch (Index) {
    case 0:
        p.Etape(10, [&] { CommandeConnecter(); });
        break;
    case 1:
        p.Etape(20, [&] { RafraichirListeView(); });
        break;
    case 2:
        p.Etape(30, [&] { CommandeUploader(); });
        break;
    case 3:
        p.Etape(40, [&] { CommandeDownloader(); });
        break;
    case 4:
        p.Etape(50, [&] { CommandeDetruire(); });
        break;
    case 5:
        p.Etape(60, [&] {
            PvTFTP->CloseConnection();
            lv->clear();
        });
        break;
    default:
        break;
    }
}

void FrmSetupFTPUpload::CommandeConnecter() {
    // RafraichirListeView tests this flag without clearing it: left raised by an earlier failure,
    // it would stop the listing at the end of this command.
    ErreurFTP = false;
    // The download engine's connection closes first: the window never holds both.
    // A batch under way stops first, as "Stopper" stops it.
    if (lotEnCours_ && !TelechargementStoppe) Stopper();
    Deconnexion();
    if (!PvTFTP->OpenConnection(TxtServer->text(), TexteNoPort->text(), TxtUser->text(),
                                TxtPassword->text())) {
        MessageBoite(QStringLiteral("Connexion impossible"), BoutonsMsg::Critique | BoutonsMsg::OK,
                     TitreFenetrePrincipale());
        return;
    }
    // Must come before the refresh, which overwrites the field with the folder the connection
    // reports. A blank field keeps the folder the connection opened in.
    if (!TrimBlancs(TextDossierFTP->text()).isEmpty()) SelectFolder(TextDossierFTP->text());
    RafraichirListeView();
}

void FrmSetupFTPUpload::CommandeUploader() {
    if (OptionCnx[1]->isChecked())
        PvTFTP->SetModePassive();
    else
        PvTFTP->SetModeActive();
    const QString cible = TextDossierCible->text();
    if (!TrimBlancs(cible).isEmpty() && !PvTFTP->Directory()->Item(cible)) {
        PvTFTP->SetFTPDirectory(ClearDossierFTP(cible));
        // Going on after a refused folder would send the file into the one that was open before.
        if (ErreurFTP) return;
        RafraichirListeView();
        if (ErreurFTP) return;
    }
    const EnregRepFicExt parties = EclateRepFicExt(TxtFichier->text());
    const QString distant = parties.Fichier + parties.Extension;
    // A path without a file name sends nothing, but the list is still refreshed below.
    if (!distant.isEmpty()) {
        const int64_t debut = GetTickCount64();
        if (PvTFTP->FTPUploadFile(TxtFichier->text(), distant)) {
            JournalFTP(QStringLiteral("Upload: ") + TxtFichier->text() + QStringLiteral(": upload in: ") +
                       SecondesEcoulees(debut) + QStringLiteral(" s."));
        } else if (!TrimBlancs(PvTFTP->GetLastErrorMessage()).isEmpty()) {
            JournalFTPEncadre(QStringLiteral("Err: Upload: ") + NettoieLibErr(PvTFTP->GetLastErrorMessage()));
        }
    }
    RafraichirListeView();
}

void FrmSetupFTPUpload::CommandeDownloader() {
    const QTreeWidgetItem* ligne = LigneChoisie();
    if (!ligne) return;
    const QString nom = ligne->text(0);
    if (nom == Parent || EstDossier(nom)) return;
    const int16_t cartouche = Entier16(LabelNocartouche->text());
    // Both numbers must be zero or more for an import: origin 2 with cartridge 0 goes to the
    // cartridge, while origin -1 opens the save dialog whatever the cartridge.
    if (Entier16(LabelOrigine->text()) >= 0 && cartouche >= 0) {
        TextFichierFTP->setText(nom);
        PvTFTP->CloseConnection();
        lv->clear();
        SSTab1->setCurrentIndex(1);
        Cede();
        // The import unloads the window whatever its outcome.
        TransfertVersCartouche(cartouche, nom);
        return;
    }
    // The save dialog opens on the station's download folder, where the window's own downloads go.
    DemandeFichier demande;
    demande.dossierInitial = DossierDownload[0];
    demande.fichierPropose = nom;
    demande.enregistrer = true;
    FeuillesPremierPlan(-1);
    const std::optional<QString> choisi = DialoguesCourants().ChoixFichier(demande);
    FeuillesPremierPlan(0);
    // A cancelled dialog and a blank answer both end as an empty path, which skips the download
    // and leaves only the refresh.
    const QString local = choisi ? TrimBlancs(*choisi) : QString();
    // Taken after the dialog closed, so the time spent choosing a name is not counted in the
    // download.
    const int64_t debut = GetTickCount64();
    if (!local.isEmpty()) {
        if (PvTFTP->FTPDownloadFile(local, nom))
            JournalFTP(QStringLiteral("Download: ") + local + QStringLiteral(": download in: ") +
                       SecondesEcoulees(debut) + QStringLiteral(" s."));
        else
            JournalFTPEncadre(QStringLiteral("Err: Download: ") + PvTFTP->GetLastErrorMessage());
    }
    RafraichirListeView();
}

void FrmSetupFTPUpload::CommandeDetruire() {
    const QTreeWidgetItem* ligne = LigneChoisie();
    if (!ligne) return;
    const QString nom = ligne->text(0);
    if (MessageBoite(QStringLiteral("Voulez-vous supprimer '") + nom + QStringLiteral("' ?"),
                     BoutonsMsg::Critique | BoutonsMsg::OuiNon, TitreFenetrePrincipale()) != ReponseMsg::Oui)
        return;
    // "..", which no entry of the listing is, counts as a folder.
    const bool dossier = nom == Parent || EstDossier(nom);
    // Files and folders are removed by different calls, so the kind is settled first. On failure
    // the list is not refreshed and the row stays selected.
    const bool fait = dossier ? PvTFTP->RemoveFTPDirectory(nom) : PvTFTP->DeleteFTPFile(nom);
    if (fait)
        RafraichirListeView();
    else
        JournalFTPEncadre(QStringLiteral("Err: Delete: ") + PvTFTP->GetLastErrorMessage());
}

void FrmSetupFTPUpload::lv_DblClick() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:lv_DblClick"));
    // A command lets events run while it builds the list, so a double click can arrive in the
    // middle of it. It is dropped rather than queued.
    if (appels_ > 0) return;
    Appel appel(*this);
    p.Etape(10, [&] {
        const QTreeWidgetItem* ligne = LigneChoisie();
        if (!ligne) {
            RafraichirListeView();
            return;
        }
        const QString nom = ligne->text(0);
        if (nom == Parent) {
            PvTFTP->SetFTPDirectory(ClearDossierFTP(Parent));
            if (!ErreurFTP) RafraichirListeView();
        } else if (EstDossier(nom)) {
            PvTFTP->SetFTPDirectory(ClearDossierFTP(nom));
            // The name chosen earlier belonged to the folder being left.
            TextFichierFTP->setText(QString());
            if (!ErreurFTP) RafraichirListeView();
        } else {
            // A double click chooses a file; "Downloader" fetches it.
            TextFichierFTP->setText(nom);
            RafraichirListeView();
        }
    });
}

QTreeWidgetItem* FrmSetupFTPUpload::NouvelleLigne(const QString& nom, bool dossier, const QString& taille,
                                                  const QString& date, const QString& attributs) {
    QIcon& icone = dossier ? iconeDossier_ : iconeFichier_;
    // The icons are made at the first row that needs them and then kept in the window, since a
    // listing can ask for them thousands of times.
    if (icone.isNull()) icone = style()->standardIcon(dossier ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    // The row has no parent yet: it belongs to the caller until addTopLevelItems hands it to the
    // list.
    auto* ligne = new QTreeWidgetItem({nom, taille, date, attributs});
    ligne->setIcon(0, icone);
    ligne->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    return ligne;
}

// Reads the folder's name, then its listing, and only then rebuilds the rows. A failure in either
// of the first two steps returns before lv->clear(), so the earlier rows stay on screen.
void FrmSetupFTPUpload::RafraichirListeView() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:RafraichirListeView"));
    p.Etape(10, [&] { TextDossierFTP->setText(TrimBlancs(PvTFTP->GetFTPDirectory())); });
    if (ErreurFTP) return;
    p.Etape(20, [&] { PvTFTP->GetDirectoryListing(QStringLiteral("*.*")); });
    if (ErreurFTP) return;
    p.Etape(30, [&] {
        lv->clear();
        // Holding the listing here keeps it alive through the loop, even if an event run by Cede
        // makes PvTFTP take another one.
        const std::shared_ptr<cDirList> liste = PvTFTP->Directory();
        QList<QTreeWidgetItem*> lignes;
        // One more than the entries, for the ".." row. With that row counted, the first yield
        // comes once 999 entries are in.
        lignes.reserve(liste->Count() + 1);
        lignes << NouvelleLigne(Parent, true, TexteDossier, QString(), QStringLiteral(" - - D - - - - - -"));
        for (const std::shared_ptr<cDirItem>& e : *liste) {
            // Tens of thousands of rows are made with the events let run now and then; they join the
            // list only at the end.
            if (lignes.size() % 1000 == 0) Cede();
            if (e->Directory)
                lignes << NouvelleLigne(e->FileName, true, TexteDossier, QString(), TexteAttributs(*e));
            else
                lignes << NouvelleLigne(e->FileName, false, QString::number(e->FileSize),
                                        TexteDateDistante(DateHeureDepuisJours(e->LastWriteTime)),
                                        TexteAttributs(*e));
        }
        // Added at once: the list lays itself out once, not once a row.
        lv->addTopLevelItems(lignes);
        // The set widths are narrow for this screen's face: a size, "<Dossier>" or a date shows whole.
        ElargitColonnesAuContenu(lv);
    });
}

// Reports nothing itself: a refusal is seen through ErreurFTP, which the refresh after it tests.
void FrmSetupFTPUpload::SelectFolder(const QString& dossier) {
    PvTFTP->SetFTPDirectory(ClearDossierFTP(dossier));
}

void FrmSetupFTPUpload::CommandTransferer_Click() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:CommandTransferer_Click"));
    const int16_t ligne = Entier16(LabelOrigine->text());
    // The settings have four rows, 0 to 3. A window opened for none of them, with -1 for instance,
    // transfers nothing.
    if (ligne < 0 || ligne > 3) return;
    FrmSetup& s = Setup();
    // Through the row's controls: their change handlers mark the settings as changed.
    p.Etape(10, [&] { s.TexteFTPServeur[ligne].DefinitTexte(TxtServer->text()); });
    p.Etape(20, [&] { s.TexteFTPNoPort[ligne].DefinitTexte(TexteNoPort->text()); });
    p.Etape(30, [&] { s.TexteFTPUser[ligne].DefinitTexte(TxtUser->text()); });
    p.Etape(40, [&] { s.TexteFTPPW[ligne].DefinitTexte(TxtPassword->text()); });
    // Index 0 stands for the first option and 1 for the other, the one CommandeUploader takes as
    // passive mode.
    p.Etape(50, [&] { s.ComboFTPCnx[ligne].DefinitListIndex(OptionCnx[0]->isChecked() ? 0 : 1); });
    p.Etape(60, [&] { s.TexteFTPDossier[ligne].DefinitTexte(TextDossierFTP->text()); });
}
