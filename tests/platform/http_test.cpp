#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "tests/common/StandInServer.h"

namespace {

using testing_support::StandInReply;
using testing_support::StandInServer;
using Outcome = pf::HttpResponse::Outcome;

// Both time limits are set so that a transfer that hangs fails its test within seconds; tests
// change single fields afterwards.
pf::HttpRequest Get(const std::string& url) {
    pf::HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = 2000;
    request.totalTimeoutMs = 5000;
    return request;
}

TEST(Http, StatusAndBodyComeBackAsSentAndOnlyA200IsOk) {
    StandInServer server([](const std::string& target) -> StandInReply {
        if (target == "/ok")
            return {200, "text/xml", "<a/>"};
        if (target == "/missing")
            return {404, "text/html", "<html>no</html>"};
        if (target == "/empty")
            return {200, "text/xml", ""};
        // Reached by "/broken"; the markup is cut off on purpose, since the body must come back
        // byte for byte, not parsed or repaired.
        return {500, "text/html", "<html><body>Fel"};
    });
    const struct {
        const char* path;
        long status;
        const char* body;
        bool ok;
    } cases[] = {
        {"/ok", 200, "<a/>", true},
        {"/missing", 404, "<html>no</html>", false},
        {"/broken", 500, "<html><body>Fel", false},
        {"/empty", 200, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const pf::HttpResponse r = pf::HttpGet(Get(server.Address() + c.path));
        EXPECT_EQ(r.outcome, Outcome::Complete) << r.errorText;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.Ok(), c.ok);
    }
    // One entry a case, in table order, so a repeated request after the 404 or 500 would show
    // here.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/ok", "/missing", "/broken", "/empty"}));
}

TEST(Http, ABodyOverTheCapFailsWithoutKeepingMoreThanTheCap) {
    StandInServer server([](const std::string&) {
        return StandInReply{200, "image/gif", std::string(5000, 'x')};
    });
    pf::HttpRequest request = Get(server.Address() + "/big");
    request.maxBytes = 4096;
    pf::HttpResponse r = pf::HttpGet(request);
    EXPECT_EQ(r.outcome, Outcome::TooLarge);
    EXPECT_FALSE(r.Ok());
    // Only an upper bound is checked: how much of the 5000 bytes is kept before the transfer fails
    // is left open.
    EXPECT_LE(r.body.size(), 4096u);

    request.maxBytes = 5000;  // exactly the cap is still whole
    r = pf::HttpGet(request);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.body.size(), 5000u);
}

TEST(Http, RedirectsStayOnHttpAndStopAfterThree) {
    StandInServer server([](const std::string& target) -> StandInReply {
        if (target == "/passwd")
            return {302, "text/plain", "", "file:///etc/passwd"};
        if (target.rfind("/hop", 0) == 0) {
            // The digits after "/hop" count the redirects left: "/hop3" leads to "/hop2", "/hop1"
            // and "/hop0", which answers 200 after three redirects.
            const int left = std::stoi(target.substr(4));
            return left == 0 ? StandInReply{200, "text/xml", "<end/>"}
                             : StandInReply{302, "text/plain", "", "/hop" + std::to_string(left - 1)};
        }
        return {404};
    });
    pf::HttpResponse r = pf::HttpGet(Get(server.Address() + "/passwd"));
    EXPECT_NE(r.outcome, Outcome::Complete);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.body.find("root:"), std::string::npos);

    r = pf::HttpGet(Get(server.Address() + "/hop3"));
    EXPECT_TRUE(r.Ok()) << r.errorText;
    EXPECT_EQ(r.body, "<end/>");

    // The "/hop3" run has already logged four targets, which would spoil the count below.
    server.ClearRequests();
    r = pf::HttpGet(Get(server.Address() + "/hop4"));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(server.Requests().size(), 4u);  // the first and three redirects, no fourth
}

TEST(Http, NothingListeningNoAnswerAndOtherSchemesAreNotAnswered) {
    StandInServer silent([](const std::string&) { return StandInReply::Silence(); });
    pf::HttpRequest request = Get(silent.Address() + "/srk");
    request.totalTimeoutMs = 300;
    pf::HttpResponse r = pf::HttpGet(request);
    EXPECT_EQ(r.outcome, Outcome::NoAnswer) << r.errorText;
    EXPECT_FALSE(r.errorText.empty());

    StandInServer closed([](const std::string&) { return StandInReply{}; });
    // Taken while the server still runs; after Stop the same address has no listener.
    const std::string address = closed.Address();
    closed.Stop();
    r = pf::HttpGet(Get(address + "/srk"));
    EXPECT_EQ(r.outcome, Outcome::NoAnswer);
    EXPECT_EQ(r.status, 0);

    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        r = pf::HttpGet(Get(url));
        EXPECT_EQ(r.outcome, Outcome::NoAnswer);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(Http, AWriterTakesTheBodyAndItsRefusalOrACancelStopsTheTransfer) {
    // Declared before the server because the handler holds a reference to it, so it must outlive
    // the server.
    const std::string image(300000, 'g');
    StandInServer server([&image](const std::string&) { return StandInReply{200, "image/gif", image}; });
    std::string written;
    pf::HttpRequest request = Get(server.Address() + "/map");
    request.maxBytes = size_t{16} << 20;
    // Appends, since the body may come in several pieces; returning true asks for the next one.
    request.write = [&written](const char* data, size_t size) {
        written.append(data, size);
        return true;
    };
    pf::HttpResponse r = pf::HttpGet(request);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(written, image);

    request.write = [](const char*, size_t) { return false; };
    r = pf::HttpGet(request);
    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    EXPECT_FALSE(r.Ok());

    // With the refusing writer left in place, the transfer could end as WriteFailed instead of
    // Cancelled.
    request.write = {};
    request.cancelled = [] { return true; };
    r = pf::HttpGet(request);
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
}

}  // namespace
