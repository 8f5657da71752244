/*
 * Runs one blocking GET through libcurl and sorts the way it ended into an outcome the caller can
 * act on. HttpGet puts a Transfer on its stack and hands it to both callbacks: OnBody counts and
 * delivers the bytes, OnProgress asks whether to stop. A callback that stops the transfer leaves a
 * flag there, because curl's own code does not tell the reasons apart. The flags are read once
 * curl has returned.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>
#include <mutex>
#include <strings.h>

namespace pf {

namespace {

struct Transfer {
    const HttpRequest* request;
    HttpResponse* response;
    size_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool cancelled = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Comparing with the room left avoids a sum that could overflow, and received never exceeds
    // maxBytes, so the subtraction cannot wrap. With a cap of 100 and 90 received, 10 more bytes
    // pass and 11 are refused.
    if (bytes > t->request->maxBytes - t->received) {
        t->tooLarge = true;
        return 0;  // anything short of bytes stops the transfer
    }
    t->received += bytes;
    if (t->request->write) {
        if (!t->request->write(data, bytes)) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->response->body.append(data, bytes);
    }
    return bytes;
}

// A nonzero return makes curl abort the transfer; an empty cancelled function means it cannot be
// cancelled from here.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request->cancelled && t->request->cancelled()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// Errors that mean the server was never reached or never answered a status line.
bool NotReached(CURLcode code, long status) {
    if (status > 0)
        return false;
    return code != CURLE_OK && code != CURLE_WRITE_ERROR && code != CURLE_ABORTED_BY_CALLBACK;
}

// Case is ignored because "HTTPS:" names the same scheme and must get the same redirect rule.
bool StartsEncrypted(const std::string& url) {
    return url.size() >= 6 && strncasecmp(url.c_str(), "https:", 6) == 0;
}

}  // namespace

void InitHttp() {
    // Threads that arrive together wait here until the one initialisation is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse HttpGet(const HttpRequest& request) {
    InitHttp();
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorText = "curl_easy_init";
        return response;
    }
    Transfer transfer{&request, &response};
    // Zeroed so that an empty text can be recognised below; curl keeps the pointer, so the buffer
    // must live until the handle is cleaned up.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request begun over https stays encrypted: a redirect to plain http is refused.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     StartsEncrypted(request.url) ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals cannot reach the thread that waits for a name lookup; without this a timeout may never come.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A proxy of the desktop is used for the service, never for this machine's own addresses.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pellorania");

    const CURLcode code = curl_easy_perform(curl);
    // The status belongs to the handle, so it is read before the cleanup.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_easy_cleanup(curl);

    using Outcome = HttpResponse::Outcome;
    // The flags go before the general codes: an oversized body and a refusing writer both end as a
    // curl write error. A 404 whose body arrived whole is still Complete.
    if (code == CURLE_OK)
        response.outcome = Outcome::Complete;
    else if (transfer.tooLarge)
        response.outcome = Outcome::TooLarge;
    else if (transfer.writeFailed)
        response.outcome = Outcome::WriteFailed;
    else if (transfer.cancelled)
        response.outcome = Outcome::Cancelled;
    else if (NotReached(code, response.status))
        response.outcome = Outcome::NoAnswer;
    else
        response.outcome = Outcome::Failed;
    if (code != CURLE_OK)
        response.errorText = wxString::FromUTF8(error[0] ? error : curl_easy_strerror(code));
    return response;
}

}  // namespace pf
