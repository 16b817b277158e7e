/*
 * Finds how long a sound file lasts, in milliseconds, and its sampling frequency when a source
 * gives one. VerificationDureeSon asks three sources in turn, stopping at the first that answers:
 * the card tools, the file's size for card files, then the pre-listen player, which has to load
 * the file. Answers from the last two are kept for a second, so that repeated queries on one file
 * do not load it again. The player is shared with pre-listening, so whatever is loaded on it must
 * be stopped and closed before returning.
 */
#include "state_machine/duree_son.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_player.h"
#include "audio/init_lecteurs.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"

#include <cstdlib>

namespace {

const QString kNom = QStringLiteral("FrmMain:VerificationDureeSon");
const QString kEgal = QStringLiteral("=");
// The queries use the pre-listen player, so the output pipes' players are not disturbed.
constexpr int16_t kPlayer = IndexPreEcoute;

void Ligne(const QString& texte, int16_t flux = 0) {
    TraceLog(-1, kPlayer, flux, texte, false, true);
}
void Encadre(const QString& texte) {
    TraceLogEncadre(-1, kPlayer, 0, texte, kEgal, false);
}
void Erreur(int32_t code, const QString& membre) {
    AfficherErreurRURidaza(code, kPlayer, 0, membre, kNom, true);
}

// The card tools' answer; 0 when they are not there, failed or do not know.
int32_t DureeParCarte(const QString& natif, const QString& fichier, int32_t& frequence) {
    if (!ZEDOvudaDisponible || !HandleZEDOvuda) return 0;
    // The eight values in u are outputs the call requires and nobody reads; the frequency and
    // duration are the ones wanted.
    int32_t u[8] = {}, duree = 0;
    const int16_t r = HandleZEDOvuda->TOOLFileInfo(natif, 10, u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7],
                                                   frequence, duree);
    if (r == 0) {
        Encadre(QStringLiteral("Err: File: ") + fichier + QStringLiteral(" |ZEDOvuda function"));
        return 0;
    }
    return duree;
}

// A card file holds 32 bytes of sound a millisecond (256 kbit/s at 48 kHz).
int32_t DureeParTaille(const QString& fichier, int32_t& frequence) {
    // The extension is compared in upper case, so .s48 matches too. Another kind of file returns
    // 0, which sends the caller on to the player.
    if (EclateRepFicExt(fichier).Extension.toUpper() != QStringLiteral(".S48")) return 0;
    InfosFichier infos;
    InformationsFichier(fichier, infos, false, false);
    if (infos.Taille <= 0) return 0;
    frequence = 48000;
    // A file of 5760000 bytes gives 180000 ms, that is three minutes.
    return int32_t(ArrondiEntier(double(infos.Taille) / 32.0));
}

// An error from the stop is logged and the close is still attempted, since the file must not stay
// open. The Start and End lines frame each call, so a log that ends on a Start line shows which
// call did not return.
void ArreteEtFerme(Amp3dj& a) {
    Ligne(QStringLiteral("StopSound: Start |Sub: ") + kNom);
    const int32_t arret = a.StopSound(0);
    Ligne(QStringLiteral("StopSound: End |Sub: ") + kNom);
    if (arret != 0) Erreur(arret, QStringLiteral("StopSound"));
    Ligne(QStringLiteral("CloseSound: Start |Sub: ") + kNom);
    const int32_t fermeture = a.CloseSound(0);
    Ligne(QStringLiteral("CloseSound: End |Sub: ") + kNom);
    if (fermeture != 0) Erreur(fermeture, QStringLiteral("CloseSound"));
}

// A player that could not tell a file's duration is set up again on its device, as the pre-listen
// set-up binds it; the file is loaded again on stream 0, which the new set-up emptied, for the
// stream's own duration query that follows.
void RelanceApresEchec(Amp3dj& a, const QString& natif, int16_t device) {
    const int32_t r = a.InitDJSystem(2, quintptr(FenetrePrincipale()), device, device, device, device);
    // Zero or less means the set-up failed. Nothing is returned to the caller, which goes on to
    // query the stream in either case.
    if (r <= 0) {
        Erreur(a.GetLastError(), QStringLiteral("GetSoundFileDuration"));
        return;
    }
    const int32_t charge = a.LoadSoundFast(0, natif);
    if (charge != 0) Erreur(charge, QStringLiteral("LoadSoundFast"));
}

// The pre-listen player's answer: the file is loaded on its stream 0, asked, then stopped and closed
// in every case so that it is not kept open and busy until the next pre-listen.
int32_t DureeParPlayer(const QString& natif, const QString& fichier) {
    if (!PreEcouteDisponible) {
        TraceLog(-1, kPlayer, -1, QStringLiteral("Pre-listenning: No directX selected"), false, true);
        return 0;
    }
    const int16_t device = DirectXPlayer[kPlayer].NoPeripherique;
    // This test and those above it come before the load, so they can return without closing
    // anything.
    if (PeripheriqueMarqueIndisponible(device)) {
        Encadre(QStringLiteral("Device ") + QString::number(device) + QStringLiteral(" unavailable |Sub: ") +
                kNom);
        return 0;
    }
    Amp3dj* a = Amp3dj1(kPlayer);
    if (!a) return 0;
    const int32_t charge = a->LoadSoundFast(0, natif);
    // Here zero is success, unlike the set-up call; after a failed load there is nothing to stop
    // or close.
    if (charge != 0) {
        Erreur(charge, QStringLiteral("LoadSoundFast"));
        Encadre(QStringLiteral("Err: File: ") + fichier + QStringLiteral(" |DirectX function"));
        return 0;
    }
    int32_t duree = 0;
    const float version = VersionControleDirectX;
    if (version >= 4.0f) {
        duree = a->GetSoundFileDuration(natif);
        if (duree < 0) {
            Erreur(duree, QStringLiteral("GetSoundFileDuration"));
            RelanceApresEchec(*a, natif, device);
        }
    }
    // Reached when the control is older than version 4, or when the file query gave 0 or an error;
    // the loaded stream is then asked directly.
    if (duree <= 0) {
        if (version >= 7.0f) {
            double ms = 0;
            const int32_t r = a->GetSoundDurationEx(0, ms, 0);
            // The newer call returns a status and gives the length through ms, so a negative
            // status becomes the result in place of the length.
            duree = r < 0 ? r : int32_t(ArrondiEntier(ms));
        } else {
            duree = a->GetSoundDuration(0);
        }
        if (duree < 0) Erreur(duree, QStringLiteral("GetSoundDuration"));
    }
    ArreteEtFerme(*a);
    // A negative value is the player's error code and goes back to the caller as it is, so a valid
    // duration is one above 0.
    return duree;
}

} // namespace

int32_t Machine::VerificationDureeSon(const QString& SoundFile, int32_t& Frequency) {
    Procedure p(kNom);
    const int64_t maintenant = GetTickCount64();
    // The frequency is restored along with the duration. Zero and negative answers are served from
    // here too, so a file that just failed is not loaded again within the second.
    if (SoundFile == CacheDureeSon.Fichier && std::llabs(maintenant - CacheDureeSon.Tick) < 1000) {
        Frequency = CacheDureeSon.Frequence;
        return CacheDureeSon.Duree;
    }
    int32_t duree = 0;
    Frequency = 0;
    // A missing file returns before any source is asked, with the frequency at 0, and leaves the
    // cached answer in place.
    if (!File_Exist(SoundFile, kNom, true)) return 0;
    const QString natif = CheminNatif(SoundFile).value_or(QString());
    p.Etape(4, [&] { duree = DureeParCarte(natif, SoundFile, Frequency); });
    if (duree != 0) return duree;
    p.Etape(5, [&] { duree = DureeParTaille(SoundFile, Frequency); });
    // The player is not asked for a frequency, so after this step Frequency holds what the earlier
    // sources left in it.
    if (duree <= 0) p.Etape(9, [&] { duree = DureeParPlayer(natif, SoundFile); });
    // The tick is read again because loading the file takes time; the second counts from the
    // answer, not from the question.
    CacheDureeSon = {SoundFile, duree, Frequency, GetTickCount64()};
    return duree;
}
