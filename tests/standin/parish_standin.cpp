// The parish service's stand-in as a program of its own, for a person who tries the parish maps on this
// machine (scripts/parish-standin): it answers on 127.0.0.1 until it is stopped or its time is up.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <wx/init.h>

#include "tests/common/ParishStandIn.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 30;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    testing_support::StandInServer server(testing_support::ParishStandInReply, port);
    if (server.Port() == 0) {
        std::fprintf(stderr, "The port cannot be opened.\n");
        return 1;
    }
    std::printf("%s%s\n", server.Address().c_str(), testing_support::kParishServicePath);
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
    while (!g_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::string& request : server.Requests())
        std::fprintf(stderr, "%s\n", request.c_str());
    return 0;
}
