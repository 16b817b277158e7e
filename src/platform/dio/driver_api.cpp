/*
 * Reads and writes signed 16-bit fields in a card record byte by byte, low byte first, whatever
 * the host's byte order; bytes FE FF read as -2.
 */
#include "platform/dio/driver_api.h"

namespace dio {

int16_t CardRecordField(const CardRecord& record, int offset) {
    if (offset < 0 || offset + 1 >= static_cast<int>(record.size())) return 0;
    const auto bas = static_cast<uint16_t>(record[static_cast<size_t>(offset)]);
    const auto haut = static_cast<uint16_t>(record[static_cast<size_t>(offset + 1)]);
    return static_cast<int16_t>(static_cast<uint16_t>(bas | (haut << 8)));
}

// A field not wholly inside the record is left unwritten, just as reading one gives 0.
void SetCardRecordField(CardRecord& record, int offset, int16_t value) {
    if (offset < 0 || offset + 1 >= static_cast<int>(record.size())) return;
    const auto v = static_cast<uint16_t>(value);
    record[static_cast<size_t>(offset)] = static_cast<uint8_t>(v & 0xFF);
    record[static_cast<size_t>(offset + 1)] = static_cast<uint8_t>(v >> 8);
}

} // namespace dio
