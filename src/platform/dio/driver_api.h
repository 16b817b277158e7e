#pragma once
// The digital I/O card's driver routines, as the program calls them: those of the P16R16 driver
// (PCI_...) and those of the UniDAQ driver (Ixud_...). One back-end answers both; which driver file a
// back-end stands for is the registry's business (driver_registry.h).
//
// A routine that cannot run (a driver that cannot be loaded, a device that does not answer) throws
// DriverError; the status a routine returns is the driver's own answer and says nothing of that.

#include "platform/base/numbered_error.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace dio {

// A driver's failure: its number, description and source (the driver's file).
class DriverError : public NumberedError {
public:
    using NumberedError::NumberedError;
};

// The records that Ixud_GetCardInfo fills, and the model name's buffer (NUL-padded).
using DeviceRecord = std::array<uint8_t, 64>;
using CardRecord = std::array<uint8_t, 52>;
using ModelName = std::array<char, 20>;

// Byte offsets of the card record's 16-bit fields (little-endian) that the program reads.
constexpr int kInputPortsOffset = 16;
constexpr int kOutputPortsOffset = 18;
constexpr int kConfigurablePortsOffset = 20;
constexpr int kPortWidthOffset = 22;

int16_t CardRecordField(const CardRecord& record, int offset);
void SetCardRecordField(CardRecord& record, int offset, int16_t value);

class DriverApi {
public:
    virtual ~DriverApi() = default;

    // ---- P16R16 driver ------------------------------------------------------------------------------
    virtual void PCI_DriverInit(int16_t& cardCount) = 0;
    virtual void PCI_DriverClose() = 0;
    // The board's type (0 P16R16, 1 P8R8, anything else unsupported) in out1 and its I/O address in
    // out4; the other out-values mean nothing to the program.
    virtual void PCI_GetConfigAddressSpace(int16_t board, int16_t& out1, int16_t& out2, int16_t& out3,
                                           int16_t& out4, int16_t& out5, int16_t& out6, int16_t& out7) = 0;
    // Bit b of the word set: input b closed.
    virtual int32_t PCI_DI16(int32_t address) = 0;
    virtual int16_t PCI_DI8(int32_t address) = 0;
    // Bit i of the word set: relay i closed.
    virtual void PCI_DO16(int32_t address, int32_t word) = 0;
    virtual void PCI_DO8(int32_t address, int16_t word) = 0;

    // ---- UniDAQ driver ------------------------------------------------------------------------------
    virtual void Ixud_DriverInit(int16_t& cardCount) = 0;
    virtual void Ixud_DriverClose() = 0;
    virtual void Ixud_GetCardInfo(int16_t card, DeviceRecord& device, CardRecord& record,
                                  ModelName& name) = 0;
    // Bit p of the mask set: configurable port p is an output; the others are inputs.
    virtual void Ixud_SetDIOModes32(int16_t card, int32_t mask) = 0;
    // 0 when the port was read.
    virtual int16_t Ixud_ReadDI(int16_t card, int16_t port, int32_t& word) = 0;
    virtual int16_t Ixud_WriteDO(int16_t card, int16_t port, int32_t word) = 0;
};

} // namespace dio
