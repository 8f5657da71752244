#pragma once
// One HTTP GET, its body into memory or handed to a writer, for the program's few calls to an outside web
// service. Only http and https are spoken, also after a redirect (at most three), so an answer can never send
// the client to a local file or another protocol; a request begun over https is redirected only to https. A
// server that does not connect gives up after the connect timeout and a whole request after the total
// timeout; a body over its cap is cut off and fails, so an endless or hostile answer cannot fill the memory
// or the disk. Certificates are checked.
//
// What the caller learns: whether the server answered at all (a status line came back), its status, and
// whether the body arrived whole. Anything but a complete body with status 200 is a failure the caller
// reports; the body is never to be read as an answer then.
#include <cstddef>
#include <functional>
#include <string>
#include <wx/string.h>

namespace pf {

struct HttpRequest {
    std::string url;  // UTF-8, already escaped
    size_t maxBytes = size_t{4} << 20;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;
    // Where the body goes as it arrives; false from it stops the transfer as a failed write. Empty: the
    // body is kept in HttpResponse::body.
    std::function<bool(const char* data, size_t size)> write;
    // Asked now and then during the transfer; true stops it.
    std::function<bool()> cancelled;
};

struct HttpResponse {
    enum class Outcome {
        Complete,     // the whole body arrived (whatever the status)
        NoAnswer,     // no connection, no status line in time, a refused address or protocol
        Failed,       // answered, then broken off: a timeout, a refused redirect, a lost connection
        TooLarge,     // the body passed maxBytes
        WriteFailed,  // the writer refused the bytes
        Cancelled,
    };
    Outcome outcome = Outcome::NoAnswer;
    long status = 0;   // the last status line's code; 0 when none came
    std::string body;  // without a writer; what arrived up to the failure otherwise
    wxString errorText;

    // An answer the caller may read: complete and 200.
    bool Ok() const { return outcome == Outcome::Complete && status == 200; }
    bool Answered() const { return outcome != Outcome::NoAnswer; }
};

// Prepares the library once for the whole process; the first request does it too, but a program calls it
// at start, while only one thread runs.
void InitHttp();

// Runs the request on the calling thread and blocks until it ends.
HttpResponse HttpGet(const HttpRequest& request);

}  // namespace pf
