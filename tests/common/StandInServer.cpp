/*
 * Opens a listening socket on the loopback address and serves it from one background thread, so a
 * test and the code it tests can talk HTTP inside one process. The thread takes a connection,
 * reads up to the blank line that ends the headers, records the target, asks the handler and
 * writes one reply. The mutex guards the handler and the recorded targets, which the test shares
 * with the thread; the atomic stop flag cuts the waits short. When the socket cannot be set up, no
 * thread starts and the port stays 0.
 */
#include "tests/common/StandInServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Waits for the socket to become readable, for at most ms, or until the server stops.
bool WaitReadable(int fd, int ms, const std::atomic<bool>& stop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Slices of 50 ms bound how late a stop is noticed, even in a wait of 30000 ms. A hang-up
        // counts as readable too, and the read that follows reports it.
        if (poll(&p, 1, 50) > 0)
            return true;
    }
    return false;
}

void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // On a connection the client has closed, MSG_NOSIGNAL turns the SIGPIPE that would end the
        // test process into an error return. One send may take only part of the bytes, hence the
        // loop.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

StandInServer::StandInServer(Handler handler, int port) : m_handler(std::move(handler)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (m_listen >= 0)
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    // With port 0 the system picks a free one at bind, and getsockname tells which.
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 8) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

StandInServer::~StandInServer() {
    Stop();
}

std::string StandInServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> StandInServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

void StandInServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.clear();
}

void StandInServer::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_handler = std::move(handler);
}

void StandInServer::Stop() {
    // Flag, join, close, in this order: the thread uses m_listen until it ends. A second call,
    // such as the destructor's after an explicit Stop, finds nothing left to do.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        close(m_listen);
    m_listen = -1;
}

void StandInServer::Serve() {
    while (!m_stop) {
        if (!WaitReadable(m_listen, 100, m_stop))
            continue;
        const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Answer(client);
        close(client);
    }
}

void StandInServer::Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (!WaitReadable(client, 5000, m_stop))
            return;
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    const size_t first = request.find(' ');
    // "GET /a?b=1 HTTP/1.1" gives blanks at 3 and 10 and the target "/a?b=1"; a line without two
    // blanks is recorded as an empty target.
    const size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    const std::string target =
        second == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1);
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(target);
        // The copy lets the handler run unlocked, so it may itself call Requests or SetHandler
        // without a deadlock.
        handler = m_handler;
    }
    const StandInReply reply = handler ? handler(target) : StandInReply(404, "text/plain");
    if (reply.noAnswer) {
        // Until the client hangs up (it reads as readable, then gives 0) or the server stops.
        while (WaitReadable(client, 30000, m_stop) && recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty())
        head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    SendAll(client, head + reply.body);
}

}  // namespace testing_support
