/*
 * Turns a sound file into a call of the song editor. One click picks a start path for the file
 * dialog, takes the file chosen there, asks a Yes/No/Cancel question and opens the editor in the
 * mode the answer gives. The chosen path is then kept and becomes a fallback start for the next
 * dialog.
 */
#include "editors/nouveau_morceau_fichier.h"

#include "editors/frm_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/choix_fichier.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "station/dossiers_station.h"
#include "wall/tuile_cartouche.h"

#include <QStringList>

namespace {

// The recording just made while no song is placed, else the last file chosen, else the recording folder.
QString FichierDepart() {
    const PanneauEnregistreurTuile& panneau = PanneauEnregistreur();
    QString depart;
    if (TrimBlancs(panneau.LabelRecordCode.Caption).isEmpty()) depart = panneau.LabelRecordFichierSon.Caption;
    if (TrimBlancs(depart).isEmpty()) depart = DernierFichierChoisi;
    if (TrimBlancs(depart).isEmpty()) depart = DossiersRecord[0];
    return depart;
}

} // namespace

QString FiltreFichiersSon() {
    // Each entry is a label, a bar and its patterns, and the join puts one more bar between
    // entries. An entry with a second bar of its own would shift all the pairs after it.
    static const QStringList filtres{
        QStringLiteral("Wave|*.wav; *.wave;"),
        QStringLiteral("MPEG|*.mp3;*.mp2;*.mp1;*.s48;*.s44;*.mpg;*.mpeg;*.mpga;*.mpa;*.aud;*.son;"),
        QStringLiteral("WMA|*.wma;*.asf;*.wmw;"),
        QStringLiteral("OGG Vorbis|*.ogg;*.oga;"),
        QStringLiteral("AIFF|*.aiff;*.aif;"),
        QStringLiteral("AAC|*.aac;"),
        QStringLiteral("CD Audio|*.cda;"),
        QStringLiteral("Tous|*.*")};
    return filtres.join(u'|');
}

void LabelRecord2ZQ3_Click(int16_t) {
    Procedure p(QStringLiteral("FrmMain:LabelRecord2ZQ3_Click"));
    QString depart, choisi;
    p.Etape(10, [&] { depart = FichierDepart(); });
    p.Etape(20, [&] { choisi = SelectFile(depart, FiltreFichiersSon()); });
    // A dialog step that failed leaves choisi empty too, so it ends here like a cancelled one and
    // the last file chosen stays as it was.
    if (choisi.isEmpty() || choisi == u"*") return;
    // Starts as Cancel so that a question that could not be shown opens no editor.
    int reponse = ReponseMsg::Annuler;
    p.Etape(30, [&] {
        reponse =
            MessageBoiteSimple(QStringLiteral("Voulez-vous créer un nouveau morceau dans Velmora ?"),
                               BoutonsMsg::OuiNonAnnuler | BoutonsMsg::Question, TitreFenetrePrincipale());
    });
    p.Etape(40, [&] {
        if (reponse == ReponseMsg::Oui || reponse == ReponseMsg::Non)
            OuvreFrmMorceau(reponse == ReponseMsg::Oui, choisi);
    });
    // Runs after Cancel as well: the file was chosen, so the next dialog can start from it.
    p.Etape(50, [&] { DernierFichierChoisi = choisi; });
}
