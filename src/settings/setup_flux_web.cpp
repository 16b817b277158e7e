// The web-stream page: ten streams (label and address), the pipe that plays them, the on/off switch,
// and the volume slider that acts on the playing stream at once. Kept in the "_FluxWeb" file.

#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

namespace {

const QString kFlux = QStringLiteral("Flux");

QString FichierFluxWeb() {
    return NomFichierSettings(QStringLiteral("_FluxWeb"));
}

// The address key is spelled so in every file of the family.
QString CleAdresse(int i) {
    return QStringLiteral("Adessse_%1").arg(i);
}
QString CleLibelle(int i) {
    return QStringLiteral("Libelle_%1").arg(i);
}

} // namespace

void FrmSetup::InitSettingsFluxWeb() {
    Procedure p(QStringLiteral("FrmSetup:InitSettingsFluxWeb"));
    const QString fichier = FichierFluxWeb();
    ControleCombo& liste = Voisin<ListesFenetrePrincipale>().ComboFluxWeb();
    p.Etape(10, [&] { CheckFluxWebActif.DefinitValeur(Entier16(LectureIni(fichier, kFlux, "Actif", "0"))); });
    p.Etape(20, [&] { liste.Vide(); });
    for (int i = 0; i < 10; ++i)
        p.Etape(30, [&] {
            TexteFluxWebLibelle[i].DefinitTexte(LectureIni(fichier, kFlux, CleLibelle(i), {}));
            TexteFluxWebAdresse[i].DefinitTexte(LectureIni(fichier, kFlux, CleAdresse(i), {}));
            liste.AjouteItem(TexteFluxWebLibelle[i].Texte());
        });
    p.Etape(40, [&] {
        ComboFluxWebNoPipe.DefinitListIndex(Entier16(LectureIni(fichier, kFlux, "Pipe_0", "0")));
    });
    p.Etape(50, [&] { liste.DefinitListIndex(Entier16(LectureIni(fichier, kFlux, "Idx_0", "0"))); });
    FluxWebModifie = false;
}

// The main window's list is refilled with no stream chosen, so the save switches no stream.
bool FrmSetup::SaveSettingsFluxWeb() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsFluxWeb"));
    const QString fichier = FichierFluxWeb();
    EcrituresAttendues attente(fichier);
    ControleCombo& liste = Voisin<ListesFenetrePrincipale>().ComboFluxWeb();
    bool ecrit = true;
    auto ecrit_ = [&](const QString& cle, const QString& valeur) {
        if (!p.Etape(10, [&] { ecrit = EcritureIni(fichier, kFlux, cle, valeur) && ecrit; })) ecrit = false;
    };
    ecrit_(QStringLiteral("Actif"), QString::number(CheckFluxWebActif.Valeur()));
    p.Etape(20, [&] { liste.Vide(); });
    for (int i = 0; i < 10; ++i) {
        ecrit_(CleLibelle(i), TexteFluxWebLibelle[i].Texte());
        ecrit_(CleAdresse(i), TexteFluxWebAdresse[i].Texte());
        p.Etape(30, [&] { liste.AjouteItem(TexteFluxWebLibelle[i].Texte()); });
    }
    ecrit_(QStringLiteral("Pipe_0"), QString::number(ComboFluxWebNoPipe.ListIndex()));
    // A change made while the save waits for the disk raises the flag again.
    FluxWebModifie = false;
    ecrit = attente.Attend() && ecrit;
    if (!ecrit) {
        FluxWebModifie = true;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: SaveSettingsFluxWeb: the web streams could not be saved whole"), true,
                 true);
    }
    return ecrit;
}

// Sets the playing web stream's volume, when the stream is on and plays through a player.
void FrmSetup::SliderVolumeFluxWeb_Scroll(int element) {
    Procedure p(QStringLiteral("FrmSetup:SliderVolumeFluxWeb_Scroll"));
    if (!CheckFluxWebActif.Cochee()) return;
    AudioSetup& audio = Voisin<AudioSetup>();
    int pipe = -1;
    int stream = -1;
    const bool trouve = p.Etape(20, [&] {
        pipe = ComboFluxWebNoPipe.ListIndex();
        if (pipe < 0) throw ErreurVB(NumErreur::IndiceHorsLimites);
        if (audio.TypeSortiePipe(pipe) != 1) return;
        stream = audio.RechercheStreamLibre(pipe, true);
    });
    if (!trouve || stream < 0) return;
    const int valeur = SliderVolumeFluxWeb[element].Valeur();
    const int resultat = audio.StreamVolumeSet(pipe, stream, static_cast<float>(valeur), 1);
    if (resultat != 0) {
        audio.AfficherErreurRURidaza(resultat, pipe, stream, QStringLiteral("StreamVolumeSet"),
                                     QStringLiteral("FrmSetup:SliderVolumeFluxWeb_Scroll"), false);
        return;
    }
    TraceLog(-1, static_cast<int16_t>(pipe), static_cast<int16_t>(stream),
             QStringLiteral("Analog Level set to: %1").arg(valeur), false, true);
    SliderVolumeFluxWeb[element].DefinitTexte(QString::number(valeur));
}
