#pragma once
// The layer's error codes: the last one of the thread, the code of a libcurl failure, and the texts of
// our own table that stand in for the system's message table.

#include <cstdint>

namespace inet {

void SetLastError(uint32_t code);

// The code of a failed request from libcurl's result and the code of the server's last complete reply
// (0 when none came): network failures by their kind, a refusal by the server as
// ERROR_INTERNET_EXTENDED_ERROR.
uint32_t ErrorFromCurl(int curlCode, int lastReplyCode);

// The text of a code (without its closing CR LF), nullptr when the table has none.
const char* ErrorText(uint32_t code);

} // namespace inet
