/*
 * Keeps the layer's last error code, and turns failures into codes and codes into texts. A failed
 * request's libcurl result and last server reply go through ErrorFromCurl, which settles network
 * and TLS failures by the result alone and looks at the reply only where the server may have
 * refused. It stores nothing itself: its code has to be passed to SetLastError to be read back
 * later. ErrorText looks a code up in a fixed table, and FormatMessageA builds its message from
 * that text.
 */
#include "platform/inet/errors.h"

#include "platform/inet/wininet.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <string>

namespace inet {

namespace {

// Returns a reference, so that the setter and the getter share the one static, which reads
// ERROR_SUCCESS until the first SetLastError.
uint32_t& LastError() {
    static uint32_t code = ERROR_SUCCESS;
    return code;
}

struct Text {
    uint32_t code;
    const char* text;
};

// Our own wording: the system's message table is not ours to copy.
constexpr Text kTexts[] = {
    {ERROR_INTERNET_TIMEOUT, "The server did not answer in time"},
    {ERROR_INTERNET_EXTENDED_ERROR, "The server refused the operation; its reply tells why"},
    {ERROR_INTERNET_INTERNAL_ERROR, "An internal error occurred in the internet layer"},
    {ERROR_INTERNET_INVALID_URL, "The server name or the remote name is not valid"},
    {ERROR_INTERNET_NAME_NOT_RESOLVED, "The server name could not be resolved"},
    {ERROR_INTERNET_OPERATION_CANCELLED, "The operation was cancelled"},
    {ERROR_INTERNET_INCORRECT_HANDLE_TYPE, "The handle is not of the kind this operation needs"},
    {ERROR_INTERNET_CANNOT_CONNECT, "The connection to the server could not be made"},
    {ERROR_INTERNET_CONNECTION_ABORTED, "The connection to the server was ended abnormally"},
    {ERROR_INTERNET_CONNECTION_RESET, "The connection to the server was reset"},
    {ERROR_FTP_TRANSFER_IN_PROGRESS, "Another operation is under way on this FTP connection"},
    {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, "The secure channel with the server could not be set up"},
    {ERROR_INTERNET_SEC_INVALID_CERT, "The server's certificate could not be verified"},
};

// Failures in which the server said no: its reply explains them when it is a refusal.
bool RefusalByServer(CURLcode c) {
    // A result listed here only makes ErrorFromCurl look at the reply code; one named in neither
    // switch ends as ERROR_INTERNET_INTERNAL_ERROR.
    switch (c) {
    case CURLE_LOGIN_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_UPLOAD_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

void SetLastError(uint32_t code) {
    LastError() = code;
}

uint32_t GetLastError() {
    return LastError();
}

uint32_t ErrorFromCurl(int curlCode, int lastReplyCode) {
    const auto c = static_cast<CURLcode>(curlCode);
    switch (c) {
    case CURLE_OK:
        return ERROR_SUCCESS;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
        return ERROR_INTERNET_SEC_INVALID_CERT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    default:
        break;
    }
    // FTP replies from 400 up are refusals. CURLE_LOGIN_DENIED with reply 530 gives
    // ERROR_INTERNET_EXTENDED_ERROR; with 0 (no reply) or 226 it gives
    // ERROR_INTERNET_CONNECTION_ABORTED, as there is no refusal to show.
    if (RefusalByServer(c))
        return lastReplyCode >= 400 ? ERROR_INTERNET_EXTENDED_ERROR : ERROR_INTERNET_CONNECTION_ABORTED;
    return ERROR_INTERNET_INTERNAL_ERROR;
}

const char* ErrorText(uint32_t code) {
    for (const Text& t : kTexts)
        if (t.code == code) return t.text;
    return nullptr;
}

// Returns the count of characters written without the final NUL; 0, with the buffer untouched, for
// a code the table lacks, a null buffer or a size of 0.
uint32_t FormatMessageA(uint32_t code, char* buffer, uint32_t size) {
    const char* text = ErrorText(code);
    if (!text || !buffer || size == 0) return 0;
    const std::string whole = std::string(text) + "\r\n";
    // One byte is held back for the NUL: a size of 10 copies at most 9 characters, a size of 1
    // stores just the NUL. A longer text is cut without an error.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(whole.size()), size - 1);
    std::memcpy(buffer, whole.data(), n);
    buffer[n] = '\0';
    return n;
}

} // namespace inet
