#pragma once
// Synthesised mouse and drag events on a wall view, aimed at the centre of a tile's control. The
// tiles get a fixed place of their own (six carts, two columns of three) so that every control sits on
// whole pixels; the view's origin is the window's corner.

#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace evenements_test {

using Membre = ControleTuile TuileCartouche::*;

// Tiles 0-2 and 8-10 shown, 6000 x 3000 twips apart; the rest hidden.
inline void PoseTuiles() {
    for (int i = 0; i < NbTuiles; ++i) {
        TuileCartouche& t = Tuile(i);
        const int colonne = i / 8, ligne = i % 8;
        t.PictureCartouche = ControleTuile(600 + colonne * 6000.f, 300 + ligne * 3000.f, 5700, 2700);
        t.PictureCartouche.Visible = (colonne < 2 && ligne < 3);
        t.ImageCartouche = ControleTuile(0, 0, 5700, 2700);
        t.LabelCartoucheArtiste = ControleTuile(750, 60, 3000, 450);
        t.LabelCartoucheTitre = ControleTuile(750, 540, 3000, 450);
        t.PictureBMPCartouche = ControleTuile(750, 1050, 3000, 900);
        t.PictureBMPCartoucheIntro = ControleTuile(750, 1050, 600, 900);
        t.PictureBMPCartoucheIntro.Visible = false;
        t.LabelIdCartouche = ControleTuile(60, 60, 600, 450);
        t.ImagePlayGris = ControleTuile(3900, 60, 600, 600);
        t.ImagePlayJaune = ControleTuile(3900, 60, 600, 600);
        t.ImagePlayJaune.Visible = false;
        t.LabelNoCartoucheArmee = ControleTuile(4650, 60, 600, 450);
        t.LabelCartoucheChrono = ControleTuile(3900, 1050, 1500, 600);
        t.PictureLevelFond = ControleTuile(750, 2040, 3000, 90);
        t.PictureLevelBtn = ControleTuile(1500, 1980, 240, 180);
        t.PictureLevelFond.Visible = t.PictureLevelBtn.Visible = false;
        int x = 60;
        for (Membre o : {&TuileCartouche::LabelStartCartouche, &TuileCartouche::LabelEjectCartouche,
                         &TuileCartouche::LabelAutoArmerCartouche, &TuileCartouche::LabelIntroCartouche,
                         &TuileCartouche::LabelLoopCartouche, &TuileCartouche::LabelHookCartouche,
                         &TuileCartouche::LabelSoloCartouche, &TuileCartouche::LabelLinkCartouche}) {
            t.*o = ControleTuile(static_cast<float>(x), 2250, 600, 300);
            x += 690;
        }
    }
}

// The centre of a control of tile i, in the view's pixels.
inline QPointF Centre(int i, Membre controle) {
    const ControleTuile& cadre = Tuile(i).PictureCartouche;
    const ControleTuile& c = Tuile(i).*controle;
    // The background picture and the frame lie under everything: reached in the tile's corner.
    if (controle == &TuileCartouche::PictureCartouche || controle == &TuileCartouche::ImageCartouche)
        return {(cadre.Left + cadre.Width - 90) / 15, (cadre.Top + cadre.Height - 90) / 15};
    return {(cadre.Left + c.Left + c.Width / 2) / 15, (cadre.Top + c.Top + c.Height / 2) / 15};
}

inline void Souris(QWidget& vue, QEvent::Type type, QPointF point, Qt::MouseButton bouton,
                   Qt::KeyboardModifiers touches = Qt::NoModifier) {
    const Qt::MouseButtons boutons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(bouton);
    QMouseEvent e(type, point, vue.mapToGlobal(point), bouton, boutons, touches);
    QCoreApplication::sendEvent(&vue, &e);
}

// Press and release at one place.
inline void Clic(QWidget& vue, QPointF point, Qt::MouseButton bouton = Qt::LeftButton,
                 Qt::KeyboardModifiers touches = Qt::NoModifier) {
    Souris(vue, QEvent::MouseButtonPress, point, bouton, touches);
    Souris(vue, QEvent::MouseButtonRelease, point, bouton, touches);
}

// A drag entering the view at one point, passing over others, dropped at the last one; true when
// the view took the drop.
inline bool Glisse(QWidget& vue, const QMimeData& donnees, const QList<QPointF>& chemin) {
    if (chemin.isEmpty()) return false;
    QDragEnterEvent entree(chemin.first().toPoint(), Qt::CopyAction | Qt::MoveAction, &donnees,
                           Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&vue, &entree);
    for (const QPointF& p : chemin) {
        QDragMoveEvent passage(p.toPoint(), Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton,
                               Qt::NoModifier);
        QCoreApplication::sendEvent(&vue, &passage);
    }
    QDropEvent depot(chemin.last(), Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&vue, &depot);
    return depot.isAccepted();
}

} // namespace evenements_test
