// The parish service's stand-in as a program of its own, for a person who tries the parish maps on this
// machine (scripts/parish-standin): it answers on 127.0.0.1 until it is stopped or its time is up.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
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
    // "tyst": every request is taken and never answered; "jättebild": every map is a GIF of a few dozen
    // bytes that claims 20000 x 20000 pixels; "bild=FIL": every map is the bytes of that file.
    const std::string mode = argc > 3 ? argv[3] : "";
    std::string mapFile;
    if (mode.rfind("bild=", 0) == 0) {
        std::ifstream in(mode.substr(5), std::ios::binary);
        mapFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    testing_support::StandInServer server(
        [&mode, &mapFile](const std::string& target) {
            if (mode == "tyst")
                return testing_support::StandInReply::Silence();
            if (!mapFile.empty() && target.find("CMD=MAP") != std::string::npos)
                return testing_support::StandInReply(200, "application/octet-stream", mapFile);
            if (mode == "jättebild" && target.find("CMD=MAP") != std::string::npos)
                return testing_support::StandInReply(200, "image/gif",
                                                     testing_support::GifClaiming(20000, 20000));
            return testing_support::ParishStandInReply(target);
        },
        port);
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
