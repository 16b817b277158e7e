/*
 * Plays two driver families over one set of cards in memory: the P16R16 routines find a card by
 * its I/O address and use its port 0, the UniDAQ ones take a card index and a port. The driver
 * routines first pass check or read, so that an injected fault throws before a card's state is
 * touched. states_ runs parallel to cards_, one entry a card, built once in the constructor.
 * Inputs set from the test side come back through the read routines; output writes land both in
 * the card's state and in the writes_ log.
 */
#include "platform/dio/simulated_cards.h"

#include <algorithm>
#include <cstring>

namespace dio {

namespace {

// The numbers the system's reporter gives these failures.
constexpr int32_t kErrorLoadingLibrary = 48;
constexpr int32_t kDeviceError = 57;

constexpr const char* kP16R16 = "P16R16.dll";
constexpr const char* kUniDAQ = "UniDAQ.dll";
// What the UniDAQ driver answers for a card or port that is not there.
constexpr int16_t kStatusNoSuchPort = 1;

} // namespace

SimulatedCards::SimulatedCards(QVector<SimulatedCard> cards) : cards_(std::move(cards)) {
    for (const SimulatedCard& c : cards_) {
        State s;
        // At least one word each way, even for a card declared without ports, because the P16R16
        // routines index word 0 unchecked. Configurable ports count as both: 1 input and 2
        // configurable ports give 3 input words.
        s.inputs.fill(0, std::max(1, c.inputPorts + c.configurablePorts));
        s.outputs.fill(0, std::max(1, c.outputPorts + c.configurablePorts));
        states_.append(s);
    }
}

// The word is stored whole; the read routines cut it to the port's width. A false return has
// changed nothing.
bool SimulatedCards::setInputWord(int card, int port, int32_t word) {
    if (card < 0 || card >= states_.size() || port < 0 || port >= states_[card].inputs.size()) return false;
    states_[card].inputs[port] = word;
    return true;
}

// Reads the word, sets one bit and stores it: word 1 with bit 3 becomes 9. For a missing port
// inputWord gives 0 and setInputWord then refuses. The unsigned shift keeps bit 31 well defined.
bool SimulatedCards::closeInput(int card, int port, int bit) {
    if (bit < 0 || bit > 31) return false;
    return setInputWord(card, port,
                        static_cast<int32_t>(static_cast<uint32_t>(inputWord(card, port)) | (1u << bit)));
}

// Clears just the one bit: word 9 with bit 3 becomes 1. Opening an input that is open already
// succeeds too.
bool SimulatedCards::openInput(int card, int port, int bit) {
    if (bit < 0 || bit > 31) return false;
    return setInputWord(card, port,
                        static_cast<int32_t>(static_cast<uint32_t>(inputWord(card, port)) & ~(1u << bit)));
}

// The 0 for a missing card or port looks the same as a port with every input open.
int32_t SimulatedCards::inputWord(int card, int port) const {
    if (card < 0 || card >= states_.size() || port < 0 || port >= states_[card].inputs.size()) return 0;
    return states_[card].inputs[port];
}

int32_t SimulatedCards::outputWord(int card, int port) const {
    if (card < 0 || card >= states_.size() || port < 0 || port >= states_[card].outputs.size()) return 0;
    return states_[card].outputs[port];
}

int32_t SimulatedCards::dioModes(int card) const {
    return card >= 0 && card < states_.size() ? states_[card].modes : -1;
}

void SimulatedCards::check(const char* library) const {
    if (!loadable_)
        throw DriverError(kErrorLoadingLibrary, QStringLiteral("Error in loading DLL"),
                          QLatin1String(library));
}

// The injected fault strikes once: the flag is cleared before the throw, so the following read
// succeeds. While the driver is not loadable, check throws first and the fault stays armed.
void SimulatedCards::read(const char* library) {
    check(library);
    if (!failNextRead_) return;
    failNextRead_ = false;
    throw DriverError(kDeviceError, QStringLiteral("Device I/O error"), QLatin1String(library));
}

// The first match wins, so cards left at the same default address all answer as the first of them.
int SimulatedCards::cardAt(int32_t address) const {
    for (int i = 0; i < cards_.size(); ++i)
        if (static_cast<int32_t>(cards_[i].address) == address) return i;
    return -1;
}

// Width 16 gives 0xFFFF and width 0 gives 0. Width 32 is handled apart, since shifting a 32-bit
// value by 32 is undefined; -1 has all 32 bits set.
int32_t SimulatedCards::widthMask(int card) const {
    const int width = std::clamp<int>(cards_[card].portWidth, 0, 32);
    return width >= 32 ? -1 : static_cast<int32_t>((1u << width) - 1u);
}

// ---- P16R16 ----------------------------------------------------------------------------------------

void SimulatedCards::open(const char* library, int16_t& cardCount) {
    check(library);
    // The counters and open_ are shared by both driver families. open_ is a flag, not a depth: two
    // inits and one close leave it false.
    ++initCalls_;
    open_ = true;
    cardCount = static_cast<int16_t>(cards_.size());
}

void SimulatedCards::close(const char* library) {
    check(library);
    ++closeCalls_;
    open_ = false;
}

void SimulatedCards::PCI_DriverInit(int16_t& cardCount) {
    open(kP16R16, cardCount);
}

void SimulatedCards::PCI_DriverClose() {
    close(kP16R16);
}

void SimulatedCards::PCI_GetConfigAddressSpace(int16_t board, int16_t& out1, int16_t& out2, int16_t& out3,
                                               int16_t& out4, int16_t& out5, int16_t& out6, int16_t& out7) {
    check(kP16R16);
    // For a board out of range out1 and out4 keep what the caller put there; the other five are
    // zeroed either way.
    out2 = out3 = out5 = out6 = out7 = 0;
    if (board < 0 || board >= cards_.size()) return;
    out1 = cards_[board].boardType;
    out4 = cards_[board].address;
}

// An unknown address reads as 0, since the routine has no status to return. Only the low 16 bits
// come back: 0x12345 reads as 0x2345.
int32_t SimulatedCards::PCI_DI16(int32_t address) {
    read(kP16R16);
    const int c = cardAt(address);
    return c < 0 ? 0 : states_[c].inputs[0] & 0xFFFF;
}

int16_t SimulatedCards::PCI_DI8(int32_t address) {
    read(kP16R16);
    const int c = cardAt(address);
    return static_cast<int16_t>(c < 0 ? 0 : states_[c].inputs[0] & 0xFF);
}

void SimulatedCards::PCI_DO16(int32_t address, int32_t word) {
    check(kP16R16);
    const int c = cardAt(address);
    // Logged before the address is judged: a write to an unknown address appears with card -1. The
    // log keeps the word as passed, the state only its low 16 bits.
    writes_.append({QStringLiteral("PCI_DO16"), static_cast<int16_t>(c), 0, word});
    if (c >= 0) states_[c].outputs[0] = word & 0xFFFF;
}

void SimulatedCards::PCI_DO8(int32_t address, int16_t word) {
    check(kP16R16);
    const int c = cardAt(address);
    writes_.append({QStringLiteral("PCI_DO8"), static_cast<int16_t>(c), 0, word});
    // The whole stored word is replaced, so bits 8 to 15 of an earlier 16-bit write are lost.
    if (c >= 0) states_[c].outputs[0] = word & 0xFF;
}

// ---- UniDAQ ----------------------------------------------------------------------------------------

void SimulatedCards::Ixud_DriverInit(int16_t& cardCount) {
    open(kUniDAQ, cardCount);
}

void SimulatedCards::Ixud_DriverClose() {
    close(kUniDAQ);
}

void SimulatedCards::Ixud_GetCardInfo(int16_t card, DeviceRecord& device, CardRecord& record,
                                      ModelName& name) {
    check(kUniDAQ);
    // Zeroed first, so that a card out of range answers with empty records and an empty name.
    device.fill(0);
    record.fill(0);
    name.fill('\0');
    if (card < 0 || card >= cards_.size()) return;
    const SimulatedCard& c = cards_[card];
    SetCardRecordField(record, kInputPortsOffset, c.inputPorts);
    SetCardRecordField(record, kOutputPortsOffset, c.outputPorts);
    SetCardRecordField(record, kConfigurablePortsOffset, c.configurablePorts);
    SetCardRecordField(record, kPortWidthOffset, c.portWidth);
    // A name that fills the buffer has no closing zero; a shorter one ends in the zeros of the
    // fill above.
    const QByteArray model = c.model.toLatin1().left(static_cast<int>(name.size()));
    std::memcpy(name.data(), model.constData(), static_cast<size_t>(model.size()));
}

// The mask is only remembered for dioModes; it changes neither reads nor writes here.
void SimulatedCards::Ixud_SetDIOModes32(int16_t card, int32_t mask) {
    check(kUniDAQ);
    if (card >= 0 && card < states_.size()) states_[card].modes = mask;
}

// On a non-zero status word is left as the caller had it.
int16_t SimulatedCards::Ixud_ReadDI(int16_t card, int16_t port, int32_t& word) {
    read(kUniDAQ);
    if (card < 0 || card >= states_.size() || port < 0 || port >= states_[card].inputs.size())
        return kStatusNoSuchPort;
    word = states_[card].inputs[port] & widthMask(card);
    return 0;
}

int16_t SimulatedCards::Ixud_WriteDO(int16_t card, int16_t port, int32_t word) {
    check(kUniDAQ);
    // A write to a missing port is logged too, although it returns an error and changes no state.
    writes_.append({QStringLiteral("Ixud_WriteDO"), card, port, word});
    if (card < 0 || card >= states_.size() || port < 0 || port >= states_[card].outputs.size())
        return kStatusNoSuchPort;
    states_[card].outputs[port] = word & widthMask(card);
    return 0;
}

} // namespace dio
