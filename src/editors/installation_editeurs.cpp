#include "editors/installation_editeurs.h"

#include "audio/flux_carte.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "editors/editeur_cue.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_clavier_menus.h"
#include "wall/appels_interaction.h"

void InstalleEditeurs() {
    Mur::ChargeFrmStart = ChargeEditeur;
    Mur::DechargeFrmStart = DechargeEditeur;
    Mur::LabelFrmStartModifie = LabelEditeurModifie;
    VoisinsAudio.LabelTeteLecture = EcritTeteLecture;
    VoisinsPlayers.RAZTeteDeLectureStartForm = RAZTeteDeLectureStartForm;
    VoisinsTimer.LabelNocartoucheEditeur = [] { return Mur::FrmStart.LabelNocartouche; };
    VoisinsClavierMenus& clavier = VoisinsClavier();
    clavier.PreEcouteEditeurEnCours = PreEcouteEditeurEnCours;
    clavier.PlaySong = PlaySongEditeur;
    clavier.StopSong = StopSongEditeur;
}
