/*
 * Runs drags onto the cart tiles, from the creation of the drag to the drop. A Glisser function
 * packs the data and Execute runs the drag; EntreeGlisser unpacks what arrives into the shared
 * DragDrop variables, which the drop handlers then read. Cartouche_DragOver and Cartouche_DragDrop
 * find the source and target of a cart move, or pass on a conducteur line; Cartouche_OLEDragDrop
 * loads a song code, a sound file or a desktop file. The shared variables must be emptied once a
 * drag is over, or the next drop would act on old values, hence OublieGlisser and the resets in
 * the handlers.
 */
#include "wall/glisser_deposer.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/import_exterieur.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "wall/appels_interaction.h"
#include "wall/permutation_cartouches.h"
#include "wall/spectre_cartouche.h"
#include "wall/voisins_mur.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace Mur {

namespace {

const QString CodeExterieur = QStringLiteral("xxxxxxxx");

// Used to build the procedure and caller names, so each text must stay equal to the control's
// name.
QString NomControle(ControleDepot c) {
    switch (c) {
    case ControleDepot::ImageCartouche:
        return QStringLiteral("ImageCartouche");
    case ControleDepot::PictureCartouche:
        return QStringLiteral("PictureCartouche");
    case ControleDepot::LabelCartoucheArtiste:
        return QStringLiteral("LabelCartoucheArtiste");
    case ControleDepot::LabelCartoucheTitre:
        return QStringLiteral("LabelCartoucheTitre");
    case ControleDepot::ImagePlayGris:
        return QStringLiteral("ImagePlayGris");
    case ControleDepot::LabelCartoucheChrono:
        return QStringLiteral("LabelCartoucheChrono");
    case ControleDepot::LabelNoCartoucheArmee:
        return QStringLiteral("LabelNoCartoucheArmee");
    }
    return {};
}

// An index outside the list, such as -1, counts as not locked.
bool BanqueVerrouillee() {
    const int16_t banque = IndexBanqueListe();
    return banque >= 0 && banque < static_cast<int>(VerrousBanques.size()) &&
           VerrousBanques.at(static_cast<size_t>(banque));
}

void Informe(const QString& texte, int icone) {
    MessageBoiteSimple(texte, icone | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
}

QString Texte(const QMimeData& d, const QString& type) {
    return QString::fromUtf8(d.data(type));
}

// A song code handed over by a drag names a catalogue song: never the outside-sound mark, the
// mailbox's placeholder or blanks, which would unload or damage the cart.
bool CodeCatalogue(const QString& code) {
    const QString c = TrimBlancs(code);
    return !c.isEmpty() && c != CodeExterieur && c != QStringLiteral("*");
}

// Loads the dragged song unless the bank is locked or the code names no catalogue song. A locked
// bank is told to the user, a bad code only goes to the log.
void ChargeMorceau(Procedure& p, int16_t index) {
    const QString code = DragDropCodeMorceau;
    p.Etape(40, [&] {
        if (BanqueVerrouillee()) {
            Informe(QStringLiteral("Banque verrouillée"), BoutonsMsg::Information);
        } else if (!CodeCatalogue(code)) {
            TraceLog(-1, -1, -1, QStringLiteral("Drop: not a song code: ") + code, false, true);
        } else {
            // Writing the code comes first: the waveform shown next is that of the cart's new
            // content.
            EcritLabelCartoucheCode(index, code);
            AfficherSpectreSpecifique(index, true);
        }
    });
    // Outside the step, so that a refused or failed load also uses up the drag.
    DragDropCodeMorceau.clear();
    DragDropFichierSon.clear();
}

// The desktop's files: the first entry only, a local file that is not a folder.
void ImporteFichierBureau(int16_t index, const QMimeData& donnees, const QString& appelant) {
    const QList<QUrl> urls = donnees.urls();
    if (urls.isEmpty()) return;
    const QUrl& url = urls.first();
    if (!url.isLocalFile()) {
        TraceLog(-1, -1, -1, QStringLiteral("Drop: not a local file: ") + url.toDisplayString(), false, true);
        return;
    }
    const QString natif = url.toLocalFile();
    if (TrimBlancs(natif).isEmpty() || QFileInfo(natif).isDir()) return;
    QString titre, artiste;
    ImportFichierExterieur(index, TexteDepuisNatif(natif), true, titre, artiste, appelant, true);
}

QPixmap IconeCartouche() {
    QPixmap icone(32, 32);
    // A new pixmap has undefined content, so it must be filled before anything is painted on it.
    icone.fill(Qt::transparent);
    QPainter p(&icone);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setBrush(QColor(0xC8, 0x9A, 0x3A));
    p.drawRoundedRect(QRectF(2, 6, 27, 20), 3, 3);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(QRectF(9, 12, 8, 8));
    return icone;
}

// Takes over the mime data, which belongs to the QDrag from setMimeData on, so callers must not
// delete it.
void Execute(QObject* source, QMimeData* donnees, const QPixmap& icone = {}) {
    QDrag drag(source);
    drag.setMimeData(donnees);
    if (!icone.isNull()) drag.setPixmap(icone);
    // When ExecuteGlisser is set it runs in place of the real drag. Otherwise exec returns only
    // after the drop or the cancel, so the handlers have read the shared variables before
    // OublieGlisser empties them.
    if (ExecuteGlisser)
        ExecuteGlisser(drag);
    else
        drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    OublieGlisser();
}

QMimeData* Donnees(const QString& type, const QString& texte) {
    auto* d = new QMimeData;
    d->setData(type, texte.toUtf8());
    return d;
}

} // namespace

// For both cart indexes -1 means none; 0 would be the first tile.
void OublieGlisser() {
    DragDropCodeMorceau.clear();
    DragDropFichierSon.clear();
    DragDropCodeConducteur.clear();
    DragDropCleConducteur.clear();
    DragDropCartoucheSource = -1;
    DragDropCartoucheCible = -1;
}

// The program's cart and conducteur formats are tested first, so a drag that also carries files or
// a song still counts as Programme.
GenreGlisser Genre(const QMimeData& d) {
    if (d.hasFormat(TypeGlisser::Cartouche) || d.hasFormat(TypeGlisser::Conducteur))
        return GenreGlisser::Programme;
    if (d.hasFormat(TypeGlisser::Morceau) || d.hasFormat(TypeGlisser::FichierSon) || d.hasUrls())
        return GenreGlisser::Fichiers;
    return GenreGlisser::Aucun;
}

// Each branch sets or clears both of its variables, so nothing survives from an earlier drag. A
// song code wins over a sound file when both are present; files from the desktop leave both empty
// and are read from the mime data at the drop.
void EntreeGlisser(const QMimeData& d) {
    if (d.hasFormat(TypeGlisser::Morceau)) {
        DragDropCodeMorceau = Texte(d, TypeGlisser::Morceau);
        DragDropFichierSon.clear();
    } else if (d.hasFormat(TypeGlisser::FichierSon)) {
        DragDropCodeMorceau.clear();
        DragDropFichierSon = Texte(d, TypeGlisser::FichierSon);
    } else {
        DragDropCodeMorceau.clear();
        DragDropFichierSon.clear();
    }
    if (d.hasFormat(TypeGlisser::Conducteur)) {
        const QStringList ligne = Texte(d, TypeGlisser::Conducteur).split(QLatin1Char('\n'));
        // The first line is the code and the second the key; value() gives an empty text when a
        // line is absent, so a drag without a key is accepted.
        DragDropCodeConducteur = ligne.value(0);
        DragDropCleConducteur = ligne.value(1);
    } else {
        DragDropCodeConducteur.clear();
        DragDropCleConducteur.clear();
    }
    // The cart indexes are kept for these two formats, because Cartouche_DragOver may already have
    // noted the source.
    if (!d.hasFormat(TypeGlisser::Cartouche) && !d.hasFormat(TypeGlisser::Conducteur)) {
        DragDropCartoucheSource = -1;
        DragDropCartoucheCible = -1;
    }
}

void Cartouche_DragOver(ControleDepot controle, int16_t index) {
    Procedure p(QStringLiteral("FrmMain:") + NomControle(controle) + QStringLiteral("_DragOver"));
    p.Etape(10, [&] {
        // Only the first tile passed over is kept. A cart drag starts above its own tile, so that
        // one is the source: from tile 3 across 4 and 5 to 7, it stays 3.
        if (DragDropCartoucheSource < 0) DragDropCartoucheSource = index;
    });
}

void Cartouche_DragDrop(ControleDepot controle, int16_t index) {
    Procedure p(QStringLiteral("FrmMain:") + NomControle(controle) + QStringLiteral("_DragDrop"));
    p.Etape(10, [&] {
        if (DragDropCartoucheCible < 0) DragDropCartoucheCible = index;
    });
    p.Etape(20, [&] {
        // Tested before the cart move because a conducteur line also passes over tiles, which sets
        // a source index and would look like a cart being moved.
        if (!TrimBlancs(DragDropCodeConducteur).isEmpty()) {
            Voisin<ConducteurMur>().DragDropConducteur(index);
            return;
        }
        const int16_t source = DragDropCartoucheSource, cible = DragDropCartoucheCible;
        // A drag that never passed over its cart, or a cart dropped on its own tile, moves nothing.
        if (source < 0 || source == cible) {
            DragDropCartoucheSource = DragDropCartoucheCible = -1;
            return;
        }
        IntervertirCartouches(source, cible);
    });
}

void Cartouche_OLEDragDrop(ControleDepot controle, int16_t index, const QMimeData& donnees) {
    const QString nom = NomControle(controle) + QStringLiteral("_OLEDragDrop");
    Procedure p(QStringLiteral("FrmMain:") + nom);
    bool fin = false;
    p.Etape(10, [&] {
        // A drop on the frame or image is refused while the cart holds something; a drop on the
        // other controls goes on and may replace the content.
        const bool cadre =
            controle == ControleDepot::ImageCartouche || controle == ControleDepot::PictureCartouche;
        if (cadre && !TrimBlancs(LabelCartoucheCode(index)).isEmpty()) {
            Informe(QStringLiteral("Ejectez la cartouche avant d'en placer une nouvelle"),
                    BoutonsMsg::Critique);
            // The return of a step leaves only the lambda, so the flag carries the refusal out to
            // the handler.
            fin = true;
        }
    });
    if (fin) return;
    // The order decides which content is used: a song code, then a sound file from the program,
    // and last the desktop's files.
    if (!TrimBlancs(DragDropCodeMorceau).isEmpty()) {
        ChargeMorceau(p, index);
        return;
    }
    if (!TrimBlancs(DragDropFichierSon).isEmpty()) {
        // Copied so that the import works on its own text and not on the shared variable.
        const QString fichier = DragDropFichierSon;
        p.Etape(50, [&] {
            QString titre, artiste;
            ImportFichierExterieur(index, fichier, true, titre, artiste,
                                   QStringLiteral("FrmMain:") + nom + QStringLiteral(" /A"), true);
        });
        DragDropFichierSon.clear();
        return;
    }
    // From here a failing step is passed over without a report.
    Essaie([&] {
        // at() throws when there is no such lock, and Essaie then passes over the check, leaving
        // fin false.
        if (!VerrousOptions.at(GenreVerrou::ImportSons)) return;
        // The main window is brought forward before the message, as the drag may have come from
        // another program.
        Voisin<FenetreCartouches>().ActiveFenetrePrincipale();
        Informe(QStringLiteral("Import des sons verrouillé"), BoutonsMsg::Information);
        fin = true;
    });
    if (fin) return;
    Essaie([&] {
        ImporteFichierBureau(index, donnees, QStringLiteral("FrmMain:") + nom + QStringLiteral(" /B"));
    });
}

// Loads a conducteur line into an empty cart and ties the two by the line's key. A cart that
// already holds something is left as it is, without a message.
void DragDropConducteurMur(int16_t index) {
    Procedure p(QStringLiteral("FrmMain:DragDropConducteur"));
    p.Etape(10, [&] {
        if (BanqueVerrouillee()) {
            Informe(QStringLiteral("Banque verrouillée"), BoutonsMsg::Information);
            return;
        }
        if (!TrimBlancs(LabelCartoucheCode(index)).isEmpty()) return;
        if (!CodeCatalogue(DragDropCodeConducteur)) {
            TraceLog(-1, -1, -1, QStringLiteral("Drop: not a song code: ") + DragDropCodeConducteur, false,
                     true);
            return;
        }
        // The song must be in the cart before the key is written, since the test below compares
        // the row's Morceau with the dragged code.
        EcritLabelCartoucheCode(index, DragDropCodeConducteur);
        AfficherSpectreSpecifique(index, true);
        // The key goes with the line's song only: a cart that kept another song must not mark the line.
        if (TrimBlancs(DragDropCleConducteur).isEmpty() ||
            TrimBlancs(Tableur().TextMatrix(TableurCartouches::Ligne(index), ColCart::Morceau)) !=
                TrimBlancs(DragDropCodeConducteur))
            return;
        Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), ColCart::CleConducteur,
                                    DragDropCleConducteur);
        // The load stored the bank's entry before the cart had the key: stored again with it, so that
        // the tie comes back with the bank.
        HistoBanqueUpdate(index, Cadrer(LabelCartoucheCode(index), {}, 8), {}, {}, 0);
    });
    // The returns above leave only the step, so these resets run after a refusal too and the same
    // line cannot be dropped twice.
    DragDropCodeConducteur.clear();
    DragDropCleConducteur.clear();
    DragDropCartoucheSource = -1;
    DragDropCartoucheCible = -1;
}

// The index travels as text, but the handlers here test only that the format is present; the
// source they use is the one Cartouche_DragOver notes.
void GlisserCartouche(QObject* source, int16_t index) {
    Execute(source, Donnees(TypeGlisser::Cartouche, QString::number(index)), IconeCartouche());
}

QPixmap ImageDragAndDrop() {
    // A sheet with a note on it: something from a list, on its way to a cart.
    QPixmap icone(32, 32);
    icone.fill(Qt::transparent);
    QPainter p(&icone);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(QColor(0xF4, 0xF4, 0xEC));
    p.drawRect(QRectF(5, 3, 20, 26));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QRectF(10, 19, 6, 5));
    p.drawLine(QPointF(16, 21), QPointF(16, 9));
    p.drawLine(QPointF(16, 9), QPointF(21, 12));
    return icone;
}

// The code is set in the shared variable as well as in the mime data; EntreeGlisser writes it
// again from the latter, and Execute empties it at the end.
void GlisserMorceau(QObject* source, const QString& codeMorceau) {
    DragDropCodeMorceau = codeMorceau;
    Execute(source, Donnees(TypeGlisser::Morceau, codeMorceau), ImageDragAndDrop());
}

void GlisserFichierSon(QObject* source, const QString& fichierSon) {
    DragDropFichierSon = fichierSon;
    Execute(source, Donnees(TypeGlisser::FichierSon, fichierSon), ImageDragAndDrop());
}

// Code and key travel as two lines, which EntreeGlisser splits again, so neither may contain a
// line break: the rest of a longer key would be lost.
void GlisserConducteur(QObject* source, const QString& codeMorceau, const QString& cleConducteur) {
    DragDropCodeConducteur = codeMorceau;
    DragDropCleConducteur = cleConducteur;
    Execute(source, Donnees(TypeGlisser::Conducteur, codeMorceau + QLatin1Char('\n') + cleConducteur),
            ImageDragAndDrop());
}

} // namespace Mur
