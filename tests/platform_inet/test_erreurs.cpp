// The internet layer's error codes: libcurl's failures mapped to the codes the FTP subsystem tests, the
// texts of our own table, and the server's last reply as InternetGetLastResponseInfoA hands it out.

#include "platform/inet/errors.h"
#include "platform/inet/handles.h"
#include "platform/inet/wininet.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace inet;

// The error side of the internet layer is checked without any server. A libcurl result and the
// server's reply code go in together and one WinINet code comes out, since the same kind of
// failure means a refusal with a 5xx reply and a lost connection without one. The other tests
// follow the Windows calling pattern: a call reports failure by its return value, and
// `GetLastError` is read straight after it, before another call can replace the code. The last
// server reply is also kept between calls, so the test that sets it clears it again.
TEST(ErreursInternet, LibcurlFailuresMapToTheCodesTheCallersTest) {
    const struct {
        CURLcode curl;
        int reponse;
        uint32_t attendu;
    } cas[] = {
        {CURLE_OK, 0, ERROR_SUCCESS},
        {CURLE_COULDNT_RESOLVE_HOST, 0, ERROR_INTERNET_NAME_NOT_RESOLVED},
        {CURLE_COULDNT_CONNECT, 0, ERROR_INTERNET_CANNOT_CONNECT},
        {CURLE_OPERATION_TIMEDOUT, 0, ERROR_INTERNET_TIMEOUT},
        {CURLE_LOGIN_DENIED, 530, ERROR_INTERNET_EXTENDED_ERROR},
        {CURLE_QUOTE_ERROR, 550, ERROR_INTERNET_EXTENDED_ERROR},
        {CURLE_REMOTE_FILE_NOT_FOUND, 550, ERROR_INTERNET_EXTENDED_ERROR},
        {CURLE_UPLOAD_FAILED, 553, ERROR_INTERNET_EXTENDED_ERROR},
        // A refusal kind with no refusing reply: the connection ended under it.
        {CURLE_FTP_WEIRD_SERVER_REPLY, 220, ERROR_INTERNET_CONNECTION_ABORTED},
        {CURLE_RECV_ERROR, 150, ERROR_INTERNET_CONNECTION_ABORTED},
        {CURLE_PARTIAL_FILE, 0, ERROR_INTERNET_CONNECTION_ABORTED},
        {CURLE_SEND_ERROR, 0, ERROR_INTERNET_CONNECTION_RESET},
        {CURLE_ABORTED_BY_CALLBACK, 0, ERROR_INTERNET_OPERATION_CANCELLED},
        {CURLE_PEER_FAILED_VERIFICATION, 0, ERROR_INTERNET_SEC_INVALID_CERT},
        {CURLE_SSL_CONNECT_ERROR, 0, ERROR_INTERNET_SECURITY_CHANNEL_ERROR},
        {CURLE_URL_MALFORMAT, 0, ERROR_INTERNET_INVALID_URL},
        {CURLE_OUT_OF_MEMORY, 0, ERROR_INTERNET_INTERNAL_ERROR},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ErrorFromCurl(c.curl, c.reponse), c.attendu) << curl_easy_strerror(c.curl);
}

TEST(ErreursInternet, TextsEndWithALineBreakAndFitTheBuffer) {
    char tampon[256] = {};
    // The returned length leaves out the terminator, so `tampon[n]` must be the NUL.
    const uint32_t n = FormatMessageA(ERROR_INTERNET_NAME_NOT_RESOLVED, tampon, sizeof tampon);
    EXPECT_EQ(QByteArray(tampon, static_cast<qsizetype>(n)), "The server name could not be resolved\r\n");
    EXPECT_EQ(tampon[n], '\0');
    // Each text ends with a two-character line break, so more than 2 means that there are words
    // before it.
    for (const uint32_t code : {12002u, 12003u, 12007u, 12017u, 12029u, 12030u, 12031u, 12110u, 12169u})
        EXPECT_GT(FormatMessageA(code, tampon, sizeof tampon), 2u) << code;
    // A text too long for the buffer is cut, not refused: 8 bytes hold the 7 characters `The ser`
    // and the terminator.
    char petit[8];
    EXPECT_EQ(FormatMessageA(ERROR_INTERNET_TIMEOUT, petit, sizeof petit), 7u);
    EXPECT_EQ(QByteArray(petit), "The ser");
    // Codes outside the internet table have no text, as with the system's.
    EXPECT_EQ(FormatMessageA(ERROR_NO_MORE_FILES, tampon, sizeof tampon), 0u);
    EXPECT_EQ(FormatMessageA(12035, tampon, sizeof tampon), 0u);
}

TEST(ErreursInternet, TheLastReplyIsAskedForItsLengthThenRead) {
    SetLastResponse(550, "550-Refus:\r\n550 Fichier absent.\r\n");
    uint32_t code = 0;
    uint32_t longueur = 0;
    // The first call passes no buffer. It fails, but still fills in the reply code and the length
    // needed: 12 characters for the first line and 21 for the second, line breaks included, make
    // 33.
    EXPECT_FALSE(InternetGetLastResponseInfoA(&code, nullptr, &longueur));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(longueur, 33u);
    EXPECT_EQ(code, 550u);
    QByteArray tampon(static_cast<qsizetype>(longueur), '\0');
    // `longueur` goes back in as the buffer's size, and a buffer of exactly 33 bytes is enough for
    // the text.
    EXPECT_TRUE(InternetGetLastResponseInfoA(&code, tampon.data(), &longueur));
    EXPECT_EQ(tampon, "550-Refus:\r\n550 Fichier absent.\r\n");
    SetLastResponse(0, {});
}

TEST(ErreursInternet, HandlesOfTheWrongKindOrUnknownAreRefused) {
    const HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0);
    ASSERT_NE(session, 0u);
    QByteArray dossier;
    // A session handle is valid but is not an FTP connection, which gives a different error from
    // the handle 0, which stands for nothing.
    EXPECT_FALSE(FtpGetCurrentDirectoryA(session, dossier));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_FALSE(FtpGetCurrentDirectoryA(0, dossier));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(InternetCloseHandle(session));
    // Closing removes the handle, so a second close of the same value must fail.
    EXPECT_FALSE(InternetCloseHandle(session));
    EXPECT_TRUE(InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, 0));
}

TEST(ErreursInternet, NamesThatWouldSplitACommandAreRefusedBeforeAnythingIsSent) {
    const HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0);
    // FTP commands end at a line break, so this password would be sent as two commands, the second
    // one a `DELE`. The call gives no handle and reports a bad parameter.
    EXPECT_EQ(
        InternetConnectA(session, "127.0.0.1", 21, "station", "secret\r\nDELE x", INTERNET_SERVICE_FTP, 0, 0),
        0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A host name with a slash is refused too, but as an invalid URL.
    EXPECT_EQ(InternetConnectA(session, "serveur/chemin", 21, "a", "b", INTERNET_SERVICE_FTP, 0, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
    InternetCloseHandle(session);
}
