#pragma once
// The digital I/O card: its driver opened at the settings window's load, the card listed and
// activated, stopped and activated again by the operator, a failed start tried again every 45 s (ten
// times at most), the 100 ms poll of its inputs into contact reports, and its relays written whole
// whenever a relay box changes. Its controls are the settings window's (FrmSetup: CheckP8R8Active,
// cbCardType, ComboP8R8Port, FrameP8R8, ChckBoxP8R8In, ChckBoxP8R8Out, CheckP8R8Presente); the flag
// CarteP8R8Active (audio/voisins_carte.h) is written here.
//
// This build has no Windows personality (64-bit, no listed version): the start takes the UniDAQ
// driver's road, looked up in the drivers' registry (platform/dio) by the driver file's path text.

#include "platform/dio/driver_api.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

namespace dio {
class DriverRegistry;
}

namespace Gpio {

class CarteES : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalleScrutation = 100; // ms
    static constexpr int kIntervalleEssai = 45000;    // ms
    static constexpr int16_t kEssais = 10;
    static constexpr int kCartesMax = 32;

    explicit CarteES(dio::DriverRegistry& pilotes);
    ~CarteES() override;

    // ---- The card's procedures -----------------------------------------------------------------------
    // The start: the driver file looked for, its driver opened, the card activated when one is found.
    void InitP8R8();
    void ActiveP8R8();
    void cbCardType_Click();
    void ComboP8R8Port_Click(int index);
    void CheckP8R8Active_Click();
    void TimerP8R8ErrInit_Timer();
    void CheckP8R8Presente_Click();
    // The poll, the input boxes' and the relay boxes' events, the relays' write.
    void TimerP8R8_Timer();
    void ChckBoxP8R8In_Click(int index);
    void ChckBoxP8R8Out_Click(int index);
    void SendP8R8();
    // At the settings window's unload: the poll stopped, the UniDAQ driver closed when in use, the
    // P16R16 driver closed whatever the card was started on (a missing driver file is passed over, as
    // the start passes over it).
    void ArreteScrutation();
    void FermePiloteUniDAQ();
    void FermePiloteP16R16();

    // ---- State, for the program's life --------------------------------------------------------------
    int16_t PvICardP8R8Nb = 0;
    int16_t PvICardP8R8Type = 0;
    int16_t PvICardP8R8Address = 0;
    int16_t PvICardP8R8DernierBit = 0;
    int16_t PvICardP8R8Essais = 0;
    bool UtiliseUniDAQ = false;
    std::array<dio::DeviceRecord, kCartesMax> InfosPeripheriqueUniDAQ{};
    std::array<dio::CardRecord, kCartesMax> InfosCarteUniDAQ{};
    int16_t CarteUniDAQ = 0;
    int16_t PortSortieUniDAQ = 0;
    int16_t PortEntreeUniDAQ = 0;
    int16_t LargeurPortUniDAQ = 0;
    dio::DeviceRecord PeripheriqueCourant{};
    dio::CardRecord CarteCourante{};
    // The inputs found closed at the last logged change: "0,3,".
    QString PvSCardP8R8Reception;
    QTimer TimerP8R8;
    QTimer TimerP8R8ErrInit;

private:
    // The UniDAQ driver's file: the system folder's, else the 64-bit system's 32-bit folder; empty when
    // neither stands.
    QString CherchePiloteUniDAQ();
    // The P16R16 driver's file: the system folder's, else the 64-bit system's 32-bit folder.
    QString CheminPiloteP16R16() const;
    dio::DriverApi* Pilote() const;
    bool PiloteExiste() const;
    int32_t LitEntrees();
    void EchecScrutation(const std::exception& e);

    dio::DriverRegistry& pilotes_;
    QString fichierPilote_;
};

} // namespace Gpio
