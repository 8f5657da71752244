#pragma once
// An HTTP server on 127.0.0.1 inside the test process, on a free port, for code that talks to a web
// service: each GET is answered by the test's handler, and every request target is kept in order so a test
// can say what was sent. It answers one connection at a time and closes it after the answer. It stops by
// itself when it goes; a reply that never answers is held only until the client gives up or the server
// stops.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct StandInReply {
    StandInReply(int status = 200, std::string contentType = "text/xml", std::string body = {},
                 std::string location = {})
        : status(status),
          contentType(std::move(contentType)),
          body(std::move(body)),
          location(std::move(location)) {}
    // Reads the request, then says nothing.
    static StandInReply Silence() {
        StandInReply reply;
        reply.noAnswer = true;
        return reply;
    }

    int status;
    std::string contentType;
    std::string body;
    std::string location;  // sent as Location when not empty (a redirect)
    bool noAnswer = false;
};

class StandInServer {
public:
    // Gets the request target (path and query, as sent) and gives the reply.
    using Handler = std::function<StandInReply(const std::string& target)>;

    // On a free port unless one is given.
    explicit StandInServer(Handler handler, int port = 0);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string Address() const;
    // The targets received so far.
    std::vector<std::string> Requests() const;
    void ClearRequests();
    void SetHandler(Handler handler);
    // Closes the port; a later request finds nothing listening.
    void Stop();

private:
    void Serve();
    void Answer(int client);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace testing_support
