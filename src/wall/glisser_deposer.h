#pragma once
// Drag and drop onto carts. Four kinds of drag end on a tile: a cart of the wall (moved or swapped),
// a running-order line, a song of a song list, and a sound file (from the program's browser or from
// the desktop). The program's own drags carry a small payload of ours (the MIME types below) and also
// leave it in the drag state, which the drop handlers read; the state is forgotten whenever a drag
// ends, whatever its outcome, so that no later drag acts on it. Desktop drags carry a URI list, of
// which only the first entry is taken, and only when it is a local file.

#include <QString>
#include <cstdint>
#include <functional>

class QDrag;
class QMimeData;
class QObject;
class QPixmap;

namespace Mur {

// The program's own drag payloads (UTF-8 text).
namespace TypeGlisser {
inline const QString Cartouche = QStringLiteral("application/x-velmora-cartouche");    // cart index
inline const QString Conducteur = QStringLiteral("application/x-velmora-conducteur");  // code \n key
inline const QString Morceau = QStringLiteral("application/x-velmora-morceau");        // song code
inline const QString FichierSon = QStringLiteral("application/x-velmora-fichier-son"); // path text
} // namespace TypeGlisser

// The drag in progress ("": nothing): the song code from a song list, the sound file from the
// browser, the running-order line's song code and key. The cart dragged and the cart dropped on are
// DragDropCartoucheSource and DragDropCartoucheCible (appels_interaction.h).
inline QString DragDropCodeMorceau;
inline QString DragDropFichierSon;
inline QString DragDropCodeConducteur;
inline QString DragDropCleConducteur;

// Everything above forgotten: the end of every drag.
void OublieGlisser();

// The controls of a tile that take part in drops.
enum class ControleDepot {
    ImageCartouche,
    PictureCartouche,
    LabelCartoucheArtiste,
    LabelCartoucheTitre,
    ImagePlayGris,
    LabelCartoucheChrono,
    LabelNoCartoucheArmee
};

// A drag of the program's own (a cart or a running-order line) passes over a tile's image, frame,
// artist or title: the first cart it passes over is the dragged one.
void Cartouche_DragOver(ControleDepot controle, int16_t index);
// A cart or a running-order line dropped on one of the seven drop controls.
void Cartouche_DragDrop(ControleDepot controle, int16_t index);
// A song, a browser file or desktop files dropped on an empty cart's image, frame, artist or title.
void Cartouche_OLEDragDrop(ControleDepot controle, int16_t index, const QMimeData& donnees);

// Kinds of drag the wall knows by their data.
enum class GenreGlisser { Aucun, Programme, Fichiers };
GenreGlisser Genre(const QMimeData& donnees);
// A drag enters the wall: the drag state is taken from the program's own payload, and values that
// cannot belong to this drag (left by one that ended elsewhere) are forgotten.
void EntreeGlisser(const QMimeData& donnees);

// The running-order line dropped on a cart, when the running order has not bound its own: loaded
// when the cart is empty, its key kept with the song.
void DragDropConducteurMur(int16_t index);

// The program's drags, started by a cart tile, a song list, the sound browser or the running order:
// the drag state set, the drag run, then forgotten whatever the outcome. The source is the widget the
// drag starts from.
void GlisserCartouche(QObject* source, int16_t index);
void GlisserMorceau(QObject* source, const QString& codeMorceau);
void GlisserFichierSon(QObject* source, const QString& fichierSon);
void GlisserConducteur(QObject* source, const QString& codeMorceau, const QString& cleConducteur);
// Runs a drag to its end (QDrag::exec by default; tests drive the drop themselves).
inline std::function<void(QDrag& drag)> ExecuteGlisser;

// The drag icon of the drags started from the song lists and the running order (ImageDragAndDrop).
QPixmap ImageDragAndDrop();

} // namespace Mur
