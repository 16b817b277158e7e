// The FTP listing parsers and the wildcard rules on any bytes as a server's answer.

#include "environnement_fuzz.h"

#include "platform/inet/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets = OctetsFuzz(data, size);
    inet::ParseMlsd(octets);
    // A fixed "now", so that a run is the same every time.
    inet::ParseList(octets, 1700000000);
    // The first line as a pattern, the rest as a name.
    const qsizetype fin = octets.indexOf('\n');
    if (fin >= 0) inet::MatchesPattern(octets.mid(fin + 1), octets.left(fin));
    return 0;
}
