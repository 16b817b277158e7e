/*
 * Finds the card's driver, counts its cards and runs the card's controls. InitP8R8 sets the driver
 * path that the other UniDAQ calls depend on, so it must come first; with a card found it goes on
 * to ActiveP8R8, which lists the models and starts the poll. With none, it can arm a retry timer
 * whose ticks call InitP8R8 again. Choosing a card or a port in the lists fills the members that
 * the poll and the relay write work from.
 */
#include "gpio/carte_es.h"

#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/version.h"
#include "gpio/appel_pilote.h"
#include "platform/dio/driver_registry.h"
#include "settings/setup.h"

namespace Gpio {

namespace {

const QString kUniDAQ = QStringLiteral("UniDAQ.dll");
const QString kUniDAQSysWOW64 = QStringLiteral("C:\\Windows\\sysWOW64\\UniDAQ.dll");
const QString kP16R16 = QStringLiteral("P16R16.dll");
const QString kP16R16SysWOW64 = QStringLiteral("C:\\Windows\\sysWOW64\\P16R16.dll");
// Serves both as a position in the card list and as a value of PvICardP8R8Type, where only 0 and 1
// are polled.
constexpr int kEntreeNonSupportee = 2;

void Log(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// The model name: its NUL padding as blanks, trimmed.
QString NomModele(const dio::ModelName& nom) {
    QString texte = QString::fromLatin1(nom.data(), static_cast<qsizetype>(nom.size()));
    texte.replace(QChar(u'\0'), QChar(u' '));
    return texte.trimmed();
}

// Without tous, frame 0 keeps its state and only the frames after it change.
void Cadres(bool actifs, bool tous) {
    FrmSetup& s = Setup();
    for (size_t i = tous ? 0 : 1; i < s.FrameP8R8.size(); ++i)
        s.FrameP8R8[i].DefinitActive(actifs);
}

// Ports are listed from 0 in order, so the list position is the port number that
// ComboP8R8Port_Click stores.
void RemplitPorts(ControleCombo& combo, int nombre) {
    combo.Vide();
    for (int p = 0; p < nombre; ++p)
        combo.AjouteItem(QStringLiteral("Port ") + QString::number(p));
    combo.DefinitListIndex(0);
}

} // namespace

void LogErreurCarte(const ErreurVB& e) {
    TraceLogEncadre(
        -1, -1, -1,
        QStringLiteral("Err: P8R8: %1 (%2)(Source: %3)").arg(e.Numero()).arg(e.Description(), e.Source()),
        QStringLiteral("="), false);
}

// The timers are set up but not started here. The registry is held by reference and must outlive
// this object.
CarteES::CarteES(dio::DriverRegistry& pilotes) : pilotes_(pilotes) {
    TimerP8R8.setInterval(kIntervalleScrutation);
    TimerP8R8ErrInit.setInterval(kIntervalleEssai);
    connect(&TimerP8R8, &QTimer::timeout, this, &CarteES::TimerP8R8_Timer);
    connect(&TimerP8R8ErrInit, &QTimer::timeout, this, &CarteES::TimerP8R8ErrInit_Timer);
}

CarteES::~CarteES() = default;

// The driver is looked up by path at each call, with no pointer kept. A missing one raises
// ErreurVB, which AppelPilote lets through unchanged since it converts only driver errors.
dio::DriverApi* CarteES::Pilote() const {
    dio::DriverApi* pilote = pilotes_.driver(fichierPilote_);
    if (!pilote)
        throw ErreurVB(NumErreur::FichierIntrouvable, QStringLiteral("File not found: ") + fichierPilote_);
    return pilote;
}

bool CarteES::PiloteExiste() const {
    return !fichierPilote_.trimmed().isEmpty() && pilotes_.has(fichierPilote_);
}

// The second path is returned even if no driver stands there, so the caller must ask PiloteExiste
// before using it.
QString CarteES::CherchePiloteUniDAQ() {
    QString chemin = AjouteBackslash(GetWinSysDir()) + kUniDAQ;
    if (!pilotes_.has(chemin)) chemin = kUniDAQSysWOW64;
    if (pilotes_.has(chemin))
        Log(QStringLiteral("P8R8: File found: ") + chemin + QStringLiteral(" |Version: ") +
            pilotes_.version(chemin));
    return chemin;
}

// Only the UniDAQ driver's road is built: the program runs as on a 64-bit system.
void CarteES::InitP8R8() {
    Procedure p(QStringLiteral("FrmSetup:InitP8R8"));
    FrmSetup& s = Setup();
    p.Etape(10, [&] { Cadres(false, false); });
    p.Etape(20, [&] { s.CheckP8R8Active.DefinitCaption(QStringLiteral("Active")); });
    p.Etape(30, [&] { s.cbCardType.DefinitListIndex(kEntreeNonSupportee); });
    UtiliseUniDAQ = Windows64Bits;
    // Cleared so that a path from an earlier start is not used again when the UniDAQ road is not
    // taken.
    fichierPilote_.clear();
    if (UtiliseUniDAQ) p.Etape(40, [&] { fichierPilote_ = CherchePiloteUniDAQ(); });
    if (PiloteExiste()) {
        // A driver that cannot be loaded counts as one reporting no card.
        p.Etape(50, [&] {
            if (Essaie([&] { AppelPilote([&] { Pilote()->Ixud_DriverInit(PvICardP8R8Nb); }); }))
                PvICardP8R8Nb = 0;
        });
    }
    if (PvICardP8R8Nb == 0) {
        p.Etape(60, [&] {
            // The failure is logged and retried only if a driver is there and the operator has
            // declared a card; a station without one stays quiet.
            if (!PiloteExiste() || !s.CheckP8R8Presente.Cochee()) return;
            TraceLogEncadre(-1, -1, -1, QStringLiteral("P8R8: Err: Driver Open Error"), QStringLiteral("="),
                            true);
            // Only a count of 0 arms a series. During a retry the count is still above 0, so
            // another failure does not set it back to ten.
            if (PvICardP8R8Essais == 0) {
                PvICardP8R8Essais = kEssais;
                TimerP8R8ErrInit.start();
            }
        });
        p.Etape(70, [&] { s.CheckP8R8Active.DefinitActive(false); });
        CarteP8R8Active = false;
        return;
    }
    p.Etape(80, [&] { s.CheckP8R8Active.DefinitActive(true); });
    CarteP8R8Active = true;
    p.Etape(90, [&] { ActiveP8R8(); });
}

void CarteES::ActiveP8R8() {
    Procedure p(QStringLiteral("FrmSetup:ActiveP8R8"));
    FrmSetup& s = Setup();
    Log(QStringLiteral("P8R8: Check to active P8R8 card"));
    p.Etape(10, [&] {
        QString nomDate;
        TraceLogForce(nomDate);
    });
    if (UtiliseUniDAQ) {
        p.Etape(20, [&] { s.cbCardType.Vide(); });
        // The record tables hold kCartesMax cards, so cards beyond 32 are not queried.
        for (int i = 0; i < std::min<int>(PvICardP8R8Nb, kCartesMax); ++i)
            p.Etape(30, [&] {
                dio::ModelName nom{};
                const auto n = static_cast<size_t>(i);
                AppelPilote([&] {
                    Pilote()->Ixud_GetCardInfo(static_cast<int16_t>(i), InfosPeripheriqueUniDAQ[n],
                                               InfosCarteUniDAQ[n], nom);
                });
                s.cbCardType.AjouteItem(NomModele(nom));
                Log(QStringLiteral("P8R8: Model: ") + NomModele(nom));
            });
        p.Etape(40, [&] {
            if (s.cbCardType.NbItems() > 0) s.cbCardType.DefinitListIndex(0);
        });
    }
    // The UniDAQ driver has no board query: its card counts as a 16-input card.
    if (PvICardP8R8Type == 0 || PvICardP8R8Type == 1) {
        // The last input polled: type 0 reads bits 0 to 15, type 1 bits 0 to 7.
        PvICardP8R8DernierBit = PvICardP8R8Type == 0 ? 15 : 7;
        p.Etape(50, [&] { s.cbCardType.DefinitListIndex(PvICardP8R8Type); });
        p.Etape(60, [&] { s.CheckP8R8Active.DefinitCaption(QStringLiteral("Stop")); });
        TimerP8R8.start();
        p.Etape(70, [&] { Cadres(true, false); });
    } else {
        PvICardP8R8DernierBit = 0;
        PvICardP8R8Type = kEntreeNonSupportee;
        p.Etape(80, [&] { s.cbCardType.DefinitListIndex(kEntreeNonSupportee); });
    }
}

// Makes the chosen card current: its list position becomes the card number, and its records give
// the port width and the port lists. An index of -1, with nothing selected, is ignored.
void CarteES::cbCardType_Click() {
    Procedure p(QStringLiteral("FrmSetup:cbCardType_Click"));
    FrmSetup& s = Setup();
    const int index = s.cbCardType.ListIndex();
    if (index < 0 || !UtiliseUniDAQ) return;
    if (index >= kCartesMax) {
        p.Signale(20, NumErreur::IndiceHorsLimites, QStringLiteral("Card %1").arg(index));
        return;
    }
    CarteUniDAQ = static_cast<int16_t>(index);
    PeripheriqueCourant = InfosPeripheriqueUniDAQ[static_cast<size_t>(index)];
    CarteCourante = InfosCarteUniDAQ[static_cast<size_t>(index)];
    LargeurPortUniDAQ = dio::CardRecordField(CarteCourante, dio::kPortWidthOffset);
    const int entrees = dio::CardRecordField(CarteCourante, dio::kInputPortsOffset);
    const int sorties = dio::CardRecordField(CarteCourante, dio::kOutputPortsOffset);
    const int configurables = dio::CardRecordField(CarteCourante, dio::kConfigurablePortsOffset);
    // Configurable ports can serve either way and are counted in both lists: with 1 output, 3
    // input and 2 configurable ports, the lists hold 3 and 5 entries. A total of 0 leaves its list
    // as it was.
    if (configurables + sorties > 0)
        p.Etape(30, [&] { RemplitPorts(s.ComboP8R8Port[0], configurables + sorties); });
    if (configurables + entrees > 0)
        p.Etape(40, [&] { RemplitPorts(s.ComboP8R8Port[1], configurables + entrees); });
    if (configurables > 0)
        p.Etape(50, [&] {
            AppelPilote([&] {
                // One bit per port: output port 3 gives 1 << 3 = 8. The mask keeps the shift below
                // 32, beyond which its result is undefined.
                Pilote()->Ixud_SetDIOModes32(CarteUniDAQ,
                                             static_cast<int32_t>(1u << (PortSortieUniDAQ & 31)));
            });
        });
}

// List 0 chooses the output port, used for the mode bit above; list 1 chooses the input port that
// the poll reads.
void CarteES::ComboP8R8Port_Click(int index) {
    if (index != 0 && index != 1) return;
    const auto port = static_cast<int16_t>(Setup().ComboP8R8Port[static_cast<size_t>(index)].ListIndex());
    (index == 0 ? PortSortieUniDAQ : PortEntreeUniDAQ) = port;
}

// The run button's own failures are framed in the log, and the next step runs.
void CarteES::CheckP8R8Active_Click() {
    TraceEntree(QStringLiteral("FrmSetup:CheckP8R8Active_Click"));
    FrmSetup& s = Setup();
    auto etape = [](auto&& f) {
        if (const auto e = Essaie(f)) LogErreurCarte(*e);
    };
    // The caption is the running state: "Active" offers a start and so means stopped, "Stop" means
    // running. Changing either text means changing each place that sets or tests it.
    if (s.CheckP8R8Active.Caption() == QStringLiteral("Active")) {
        if (PvICardP8R8Type > 1) {
            PvICardP8R8Type = kEntreeNonSupportee;
            etape([&] { s.cbCardType.DefinitListIndex(kEntreeNonSupportee); });
            Log(QStringLiteral("P8R8: Active board Error"));
            return;
        }
        Log(QStringLiteral("P8R8: PvICardP8R8Type: %1. PvICardP8R8Address: %2")
                .arg(PvICardP8R8Type == 0 ? QStringLiteral("P16R16") : QStringLiteral("P8R8"))
                .arg(PvICardP8R8Address));
        // The UniDAQ list holds the cards' models: the card chosen stays chosen.
        if (!UtiliseUniDAQ) etape([&] { s.cbCardType.DefinitListIndex(PvICardP8R8Type); });
        etape([&] { s.CheckP8R8Active.DefinitCaption(QStringLiteral("Stop")); });
        TimerP8R8.start();
        // Frame 0 is included here, while the start in ActiveP8R8 leaves it alone.
        etape([&] { Cadres(true, true); });
        return;
    }
    etape([&] { s.CheckP8R8Active.DefinitCaption(QStringLiteral("Active")); });
    TimerP8R8.stop();
    etape([&] { Cadres(false, true); });
}

// Ten starts at most after a failed one; the tick after the last stops the timer.
void CarteES::TimerP8R8ErrInit_Timer() {
    Procedure p(QStringLiteral("FrmSetup:TimerP8R8ErrInit_Timer"));
    if (PvICardP8R8Nb != 0) return;
    if (PvICardP8R8Essais > 0) {
        Log(QStringLiteral("P8R8: Trying to init again"));
        p.Etape(20, [&] { InitP8R8(); });
        // Counted down after the start, not before: on the last try InitP8R8 must still see 1,
        // since a 0 would make it arm ten more.
        --PvICardP8R8Essais;
        return;
    }
    TimerP8R8ErrInit.stop();
}

// The settings' load ticks the box too: only the operator's tick arms a new series of starts.
void CarteES::CheckP8R8Presente_Click() {
    Procedure p(QStringLiteral("FrmSetup:CheckP8R8Presente_Click"));
    const FrmSetup& s = Setup();
    // A series already under way is not restarted, and nothing is armed once a card is known.
    if (s.SetupEnChargement || !s.CheckP8R8Presente.Cochee() || PvICardP8R8Nb != 0 || PvICardP8R8Essais != 0)
        return;
    PvICardP8R8Essais = kEssais;
    // The first try comes with the first tick, 45 s later, not at the click.
    TimerP8R8ErrInit.start();
}

void CarteES::ArreteScrutation() {
    TimerP8R8.stop();
}

// Does nothing if the UniDAQ road was not taken or its driver is missing; a failure of the close
// itself reaches the caller as ErreurVB.
void CarteES::FermePiloteUniDAQ() {
    if (!UtiliseUniDAQ || !PiloteExiste()) return;
    AppelPilote([&] { Pilote()->Ixud_DriverClose(); });
}

QString CarteES::CheminPiloteP16R16() const {
    const QString chemin = AjouteBackslash(GetWinSysDir()) + kP16R16;
    return pilotes_.has(chemin) ? chemin : kP16R16SysWOW64;
}

void CarteES::FermePiloteP16R16() {
    dio::DriverApi* pilote = pilotes_.driver(CheminPiloteP16R16());
    // Unlike Pilote(), a missing driver is no error here: there is nothing to close.
    if (!pilote) return;
    AppelPilote([&] { pilote->PCI_DriverClose(); });
}

} // namespace Gpio
