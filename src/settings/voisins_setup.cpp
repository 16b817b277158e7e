#include "settings/voisins_setup.h"

#include "foundation/barre_taches.h"
#include "foundation/controles.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/reseau.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QWidget>

namespace {

// Until the main window loads, its lists are plain controls that nobody shows.
class ListesParDefaut : public ListesFenetrePrincipale {
public:
    ListesParDefaut() {
        comboFluxWeb_.SurClick = [] { Voisins().audio->ComboFluxWeb_Click(0); };
    }
    ControleCombo& ComboBanque() override { return comboBanque_; }
    ControleCombo& ComboFluxWeb() override { return comboFluxWeb_; }

private:
    ControleCombo comboBanque_;
    ControleCombo comboFluxWeb_;
};

struct Defauts {
    AudioSetup audio;
    LiensGPIO gpio;
    LiensReseau reseau;
    ListesParDefaut listes;
    Bureau bureau;
    SelecteurCouleur couleur;
    PagesVoisines pages;
    FenetrePrincipaleSetup principale;
    ImportsFTP ftp;
};

Defauts& LesDefauts() {
    static Defauts defauts;
    return defauts;
}

// One object for the settings window, each method to the part that owns it.
struct PagesPartagees final : PagesVoisines {
    PagesVoisines* conversion = nullptr;
    PagesVoisines* enregistreur = nullptr;
    PagesVoisines& C() { return conversion ? *conversion : LesDefauts().pages; }
    PagesVoisines& E() { return enregistreur ? *enregistreur : LesDefauts().pages; }
    void InitSettingsRecorder() override { E().InitSettingsRecorder(); }
    bool SaveSettingsRecorder() override { return E().SaveSettingsRecorder(); }
    void InitSettingsConvert() override { C().InitSettingsConvert(); }
    void InitRegister() override { C().InitRegister(); }
    bool SaveSettingsConvert() override { return C().SaveSettingsConvert(); }
    QWidget* PageConvert() override { return C().PageConvert(); }
};

PagesPartagees& LesPagesPartagees() {
    static PagesPartagees pages;
    return pages;
}

} // namespace

void AudioSetup::AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                        const QString& appelant, bool versIncidents) {
    TraceLog(-1, static_cast<int16_t>(pipe), static_cast<int16_t>(stream),
             QStringLiteral("Err: %1: %2 (Source: %3)").arg(operation).arg(code).arg(appelant), versIncidents,
             true);
}

void LiensReseau::InitUDP() {
    Procedure p(QStringLiteral("FrmSetup:InitUDP"));
    FrmSetup& s = Setup();
    p.Etape(10, [&] { s.TexteComputerNameAdresse[0].DefinitTexte(ComputerName()); });
    p.Etape(20, [&] { s.TexteComputerNameAdresse[1].DefinitTexte(GetHostName()); });
    for (ControleTexte& adresse : s.TexteUDPIPSource)
        p.Etape(30, [&] {
            const QString a = TrimBlancs(adresse.Texte());
            if (a.isEmpty() || adresse.Texte() == QStringLiteral("0.0.0.0"))
                adresse.DefinitTexte(s.TexteComputerNameAdresse[1].Texte());
        });
    p.Etape(40, [&] { s.TexteComputerNameAdresse[2].DefinitTexte({}); });
}

void Bureau::AfficherBarreDeTache(bool afficher) {
    ::AfficherBarreDeTache(afficher);
}

// Until the colour picker is installed there is no dialog to ask: the slot keeps its colour.
std::optional<int32_t> SelecteurCouleur::ChoisitCouleur(QWidget*, int32_t) {
    static bool signale = false;
    if (!signale)
        TraceLog(-1, -1, -1, QStringLiteral("SelecteurCouleur:ChoisitCouleur: no colour picker installed"),
                 false, true);
    signale = true;
    return std::nullopt;
}

void ImportsFTP::FTPConnect(int16_t index, bool, int16_t) {
    static bool signale = false;
    if (!signale)
        TraceLog(-1, -1, -1, QStringLiteral("ImportsFTP::FTPConnect: not answered (row %1)").arg(index),
                 false, true);
    signale = true;
}

QString FenetrePrincipaleSetup::Caption() const {
    return TitreFenetrePrincipale();
}

// Without a main window there is nothing to keep on top: the settings window only shows or hides.
void FenetrePrincipaleSetup::SwapAffichageFrmSetup() {
    if (ApplicationEnFermeture) return;
    QWidget* fenetre = Setup().Fenetre;
    if (!fenetre) return;
    fenetre->setVisible(!fenetre->isVisible());
}

VoisinsSetup& Voisins() {
    static VoisinsSetup voisins{&LesDefauts().audio,  &LesDefauts().gpio,       &LesDefauts().reseau,
                                &LesDefauts().listes, &LesDefauts().bureau,     &LesDefauts().couleur,
                                &LesDefauts().pages,  &LesDefauts().principale, &LesDefauts().ftp};
    return voisins;
}

void InstalleAudioSetup(AudioSetup* audio) {
    Voisins().audio = audio ? audio : &LesDefauts().audio;
}

void InstalleLiensGPIO(LiensGPIO* gpio) {
    Voisins().gpio = gpio ? gpio : &LesDefauts().gpio;
}

void InstalleLiensReseau(LiensReseau* reseau) {
    Voisins().reseau = reseau ? reseau : &LesDefauts().reseau;
}

void InstalleListesFenetrePrincipale(ListesFenetrePrincipale* listes) {
    Voisins().fenetrePrincipale = listes ? listes : &LesDefauts().listes;
}

void InstalleBureau(Bureau* bureau) {
    Voisins().bureau = bureau ? bureau : &LesDefauts().bureau;
}

void InstalleSelecteurCouleur(SelecteurCouleur* couleur) {
    Voisins().couleur = couleur ? couleur : &LesDefauts().couleur;
}

void InstallePagesVoisines(PagesVoisines* pages) {
    Voisins().pages = pages ? pages : &LesDefauts().pages;
}

void InstallePagesConversion(PagesVoisines* pages) {
    LesPagesPartagees().conversion = pages;
    Voisins().pages = &LesPagesPartagees();
}

void InstallePagesEnregistreur(PagesVoisines* pages) {
    LesPagesPartagees().enregistreur = pages;
    Voisins().pages = &LesPagesPartagees();
}

PagesVoisines* PagesConversionInstallees() {
    return LesPagesPartagees().conversion;
}

PagesVoisines* PagesEnregistreurInstallees() {
    return LesPagesPartagees().enregistreur;
}

void InstalleFenetrePrincipale(FenetrePrincipaleSetup* principale) {
    Voisins().principale = principale ? principale : &LesDefauts().principale;
}

void InstalleImportsFTP(ImportsFTP* ftp) {
    Voisins().ftp = ftp ? ftp : &LesDefauts().ftp;
}
