#pragma once
// The simulated digital I/O cards: what the drivers would find in the machine, for the tests, the
// demo station and the helper tool. Each card has input ports whose words a test or the helper sets,
// and output ports whose every write is kept. Faults can be injected: a driver that cannot be loaded
// (every routine fails as a missing library does), and the next read that fails.
//
//   dio::SimulatedCards cards({{.model = "PCI-P16R16"}});
//   cards.closeInput(0, 0, 3);             // input 3 of card 0's first input port closed
//   cards.failNextRead();                  // the poll's next read throws DriverError

#include "platform/dio/driver_api.h"

#include <QString>
#include <QVector>

namespace dio {

struct SimulatedCard {
    QString model = QStringLiteral("PCI-P16R16");
    // The P16R16 driver's board type (0 P16R16, 1 P8R8, other values unsupported) and I/O address.
    int16_t boardType = 0;
    int16_t address = 0x2000;
    // The UniDAQ driver's port counts and width, as its card record gives them.
    int16_t inputPorts = 1;
    int16_t outputPorts = 1;
    int16_t configurablePorts = 0;
    int16_t portWidth = 16;
};

// One write to an output port, in the order they came.
struct OutputWrite {
    QString routine; // "Ixud_WriteDO", "PCI_DO16", "PCI_DO8"
    int16_t card = 0;
    int16_t port = 0;
    int32_t word = 0;
};

class SimulatedCards : public DriverApi {
public:
    explicit SimulatedCards(QVector<SimulatedCard> cards = {SimulatedCard{}});

    // ---- What the test or the helper does ----------------------------------------------------------
    const QVector<SimulatedCard>& cards() const { return cards_; }
    // Input port words; a card or port the simulation lacks is ignored (false).
    bool setInputWord(int card, int port, int32_t word);
    bool closeInput(int card, int port, int bit);
    bool openInput(int card, int port, int bit);
    int32_t inputWord(int card, int port) const;
    // The last word written to an output port (0 before any write).
    int32_t outputWord(int card, int port) const;
    const QVector<OutputWrite>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    // The last port-mode mask set on the card, -1 when none was.
    int32_t dioModes(int card) const;
    // false: every routine fails as a driver that cannot be loaded does.
    void setLoadable(bool loadable) { loadable_ = loadable; }
    // The next input read fails (the routine throws).
    void failNextRead() { failNextRead_ = true; }
    bool isOpen() const { return open_; }
    int initCalls() const { return initCalls_; }
    int closeCalls() const { return closeCalls_; }

    // ---- The driver routines -----------------------------------------------------------------------
    void PCI_DriverInit(int16_t& cardCount) override;
    void PCI_DriverClose() override;
    void PCI_GetConfigAddressSpace(int16_t board, int16_t& out1, int16_t& out2, int16_t& out3, int16_t& out4,
                                   int16_t& out5, int16_t& out6, int16_t& out7) override;
    int32_t PCI_DI16(int32_t address) override;
    int16_t PCI_DI8(int32_t address) override;
    void PCI_DO16(int32_t address, int32_t word) override;
    void PCI_DO8(int32_t address, int16_t word) override;

    void Ixud_DriverInit(int16_t& cardCount) override;
    void Ixud_DriverClose() override;
    void Ixud_GetCardInfo(int16_t card, DeviceRecord& device, CardRecord& record, ModelName& name) override;
    void Ixud_SetDIOModes32(int16_t card, int32_t mask) override;
    int16_t Ixud_ReadDI(int16_t card, int16_t port, int32_t& word) override;
    int16_t Ixud_WriteDO(int16_t card, int16_t port, int32_t word) override;

private:
    struct State {
        QVector<int32_t> inputs;
        QVector<int32_t> outputs;
        int32_t modes = -1;
    };
    void check(const char* library) const;
    void open(const char* library, int16_t& cardCount);
    void close(const char* library);
    void read(const char* library);
    int cardAt(int32_t address) const;
    int32_t widthMask(int card) const;

    QVector<SimulatedCard> cards_;
    QVector<State> states_;
    QVector<OutputWrite> writes_;
    bool loadable_ = true;
    bool failNextRead_ = false;
    bool open_ = false;
    int initCalls_ = 0;
    int closeCalls_ = 0;
};

} // namespace dio
