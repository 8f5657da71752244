// The parish service's client: escaped names, the addresses each request goes to, the person's leave before
// anything is sent, and the failures of an answer as the person hears of them.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include "core/ParishWindow.h"
#include "maps/ParishService.h"
#include "tests/maps/MapsTestSupport.h"

namespace {

using maps_test::U;
using testing_support::StandInReply;

TEST(ParishNames, AreSentOneByteACharacter) {
    // A character goes out as its low byte, so å is the single %e5 and not the two bytes of UTF-8.
    // Character 257 is 256 + 1 and leaves %01. A blank becomes a plus sign. Letters and the marks
    // . , - * _ go as they are, but digits are escaped, so 2 is sent as %32. The hex digits are
    // lower case.
    const struct {
        const char* name;
        const char* sent;
    } cases[] = {
        {"Nedre Torneå", "Nedre+Torne%e5"},
        {"Pälkäne 2", "P%e4lk%e4ne+%32"},
        {"\xC4\x81", "%01"},  // a with macron, 257: its low byte
        {"a\tb", "a%09b"},
        {"S:t Karins", "S%3at+Karins"},
        {"A.b,c-d*e_f", "A.b,c-d*e_f"},
        {"&NAME=x", "%26NAME%3dx"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParishService::EscapeName(U(c.name)), c.sent) << c.name;
}

class ParishAddresses : public maps_test::ParishTest {};

TEST_F(ParishAddresses, EachRequestGoesWhereTheSettingAndTheOlderAddressSay) {
    app.m_strLanguage = "FI";
    // The base address follows the setting as written, and an empty setting means the built-in
    // address. The map address is the same except when the setting holds the older address: then
    // maps are still asked for at the newer one.
    const struct {
        wxString setting;
        wxString base, maps;
    } cases[] = {
        {"", kParishServiceAddress, kParishServiceAddress},
        {kOlderParishServiceAddress, kOlderParishServiceAddress, kParishServiceAddress},
        {"http://127.0.0.1:9/s", "http://127.0.0.1:9/s", "http://127.0.0.1:9/s"},
    };
    for (const auto& c : cases) {
        service.settings->SetString("default", "miniurl", c.setting);
        const ParishService client;
        EXPECT_EQ(client.BaseAddress(), c.base);
        EXPECT_EQ(client.MapAddress(), c.maps);
        EXPECT_EQ(client.SearchUrl(U("Borgå")), c.base + "/srk?CMD=POS&LANG=FI&NAME=Borg%e5");
        EXPECT_EQ(client.DetailsUrl(123), c.base + "/srk?CMD=SRK&LANG=FI&ID=123");
        EXPECT_EQ(client.RecordListUrl("BOOKS", 7), c.base + "/srk?CMD=BOOKS&LANG=FI&ID=7");
        // A parish map is asked for without a language, while the country map sends the language
        // in place of the parish number.
        EXPECT_EQ(client.ParishMapUrl(12), c.maps + "/srk?CMD=MAP&ID=12");
        EXPECT_EQ(client.CountryMapUrl(), c.maps + "/srk?CMD=MAP&ID=FI");
        // The batch goes to the map address and not to the base. Its name keys are passed in ready
        // made, so they must be escaped before the call; their ampersands are kept as separators.
        EXPECT_EQ(client.BatchUrl("&NAME=A&NAME=B"), c.maps + "/srk?CMD=POS&LANG=FI&NAME=A&NAME=B");
    }
    // The language comes from the profile: it cannot add keys of its own.
    app.m_strLanguage = "SE&CMD=MAP";
    service.settings->SetString("default", "miniurl", "");
    EXPECT_EQ(ParishService().DetailsUrl(1),
              wxString(kParishServiceAddress) + "/srk?CMD=SRK&LANG=SE%26CMD%3dMAP&ID=1");
}

TEST_F(ParishAddresses, NothingIsSentWithoutLeaveAndTheQuestionNamesTheAddress) {
    // 0 stands for not yet asked. The No turns it into -1, and after that neither fetching nor
    // downloading sends or asks anything, which the single message below confirms.
    app.m_nInternetConsent = 0;
    script->ExpectMessage(ui::Answer::No);
    ParishService refused;
    EXPECT_FALSE(refused.AskConsent(refused.BaseAddress()));
    EXPECT_EQ(app.m_nInternetConsent, -1);
    EXPECT_FALSE(refused.FetchAnswer(refused.SearchUrl("Borg"), refused.BaseAddress(),
                                     ParishService::Checks::DocumentFirst));
    EXPECT_FALSE(
        refused.DownloadPicture(refused.ParishMapUrl(123), refused.MapAddress(), home.File("skt0123.gif")));
    EXPECT_TRUE(service.Taken().empty());
    const auto asked = script->Messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, ui::Buttons::YesNo);
    EXPECT_NE(asked[0].text.Find(service.Base()), wxNOT_FOUND) << asked[0].text;

    // Refused once, asked again; the empty setting names the address that will be contacted.
    service.settings->SetString("default", "miniurl", "");
    script->ExpectMessage(ui::Answer::Yes, kParishServiceAddress);
    ParishService allowed;
    EXPECT_TRUE(allowed.AskConsent(allowed.BaseAddress()));
    EXPECT_EQ(app.m_nInternetConsent, 1);
    // An address that is no address at all does no harm here, because with the consent at 1 the
    // call returns before it would be used in a question.
    EXPECT_TRUE(ParishService().AskConsent("x"));  // given: not asked again
}

TEST_F(ParishAddresses, AClosedPortIsToldAndTakesTheLeaveBack) {
    service.server.Stop();
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten lyckades inte");
    ParishService client;
    EXPECT_FALSE(client.FetchAnswer(client.SearchUrl("Borg"), client.BaseAddress(),
                                    ParishService::Checks::DocumentFirst));
    // The consent falls to 0 and not to -1, so the person can be asked again. FetchAnswer does not
    // ask by itself: at 0 it returns nothing and stays silent, and the question is left to
    // AskConsent.
    EXPECT_EQ(app.m_nInternetConsent, 0);
    // The same client sends nothing more until the person allows it again.
    EXPECT_FALSE(client.FetchAnswer(client.SearchUrl("Borg"), client.BaseAddress(),
                                    ParishService::Checks::DocumentFirst));
    EXPECT_EQ(script->Messages().size(), 1u);
}

TEST_F(ParishAddresses, OnlyAWholeWellFormedAnswerIsRead) {
    // The blanks alone fill the cap and the tags take the answer past it. It is well formed, so
    // its size is the one thing that can make it fail.
    const std::string big = "<miniproject><contents>" + std::string(ParishService::kMaxAnswerBytes, ' ') +
                            "</contents></miniproject>";
    const struct {
        const char* what;
        StandInReply reply;
        // The order of the checks shows with an empty body: with DocumentFirst it fails untold, as
        // a search wants it, and with WellFormedFirst it is told as a wrong answer.
        bool documentFirst;
        bool told;  // 33000 with the base address
        // A wrong root still counts as read. The client looks at the form of the answer, and the
        // root is judged by whoever asked, such as the search with its WrongRoot.
        bool read;
    } cases[] = {
        {"500 with HTML", {500, "text/html", "<html><body>Fel</body></html>"}, true, true, false},
        {"404 with XML", {404, "text/xml", "<miniproject><contents/></miniproject>"}, false, true, false},
        {"not well formed", {200, "text/xml", "<miniproject><contents>"}, false, true, false},
        {"a broken document, search", {200, "text/html", "<html><body>Fel"}, true, true, false},
        {"empty, search", {200, "text/xml", ""}, true, false, false},
        {"empty, details", {200, "text/xml", ""}, false, true, false},
        {"over the cap", {200, "text/xml", big}, false, true, false},
        {"redirect to a file", {302, "text/plain", "", "file:///etc/passwd"}, false, true, false},
        {"a document type",
         {200, "text/xml", "<!DOCTYPE m [<!ENTITY e \"x\">]><miniproject/>"},
         true,
         true,
         false},
        {"wrong root", {200, "text/xml", "<x/>"}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.server.SetHandler([&c](const std::string&) { return c.reply; });
        const size_t before = script->Messages().size();
        if (c.told)
            script->ExpectMessage(ui::Answer::Ok, "Felaktigt svar från server " + service.Base());
        ParishService client;
        const auto answer = client.FetchAnswer(
            client.DetailsUrl(1), client.BaseAddress(),
            c.documentFirst ? ParishService::Checks::DocumentFirst : ParishService::Checks::WellFormedFirst);
        EXPECT_EQ(answer.has_value(), c.read);
        EXPECT_EQ(script->Messages().size(), before + (c.told ? 1 : 0));
        // A bad answer keeps the consent, unlike a failed connection: the server was reached.
        EXPECT_EQ(app.m_nInternetConsent, 1);
    }
}

TEST_F(ParishAddresses, AServerThatSaysNothingIsLeftAfterTheTimeout) {
    service.server.SetHandler([](const std::string&) { return StandInReply::Silence(); });
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten");
    ParishService client;
    // The limit is cut to 300 ms to keep the test short. Running out of time is treated like a
    // closed port: it is told as a failed connection and takes the consent back.
    client.m_nTotalTimeoutMs = 300;
    EXPECT_FALSE(client.FetchAnswer(client.SearchUrl("Borg"), client.BaseAddress(),
                                    ParishService::Checks::DocumentFirst));
    EXPECT_EQ(app.m_nInternetConsent, 0);
}

TEST_F(ParishAddresses, AvbrytEndsASilentRequestAtOnceAndUntold) {
    service.server.SetHandler([](const std::string&) { return StandInReply::Silence(); });
    ParishService client;
    client.m_nTotalTimeoutMs = 120 * 1000;  // only the stop can end it in time
    // FetchAnswer blocks this thread, so the stop has to come from another one. It waits until the
    // server has the request, or it could come before there is anything to end.
    std::thread person([&] {
        while (service.server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        client.Cancel();
    });
    EXPECT_FALSE(client.FetchAnswer(client.SearchUrl("Borg"), client.BaseAddress(),
                                    ParishService::Checks::DocumentFirst));
    // The thread uses the client and the service by reference, so it must have ended before they
    // go; a std::thread destroyed unjoined would also end the program.
    person.join();
    EXPECT_TRUE(script->Messages().empty());
    EXPECT_EQ(app.m_nInternetConsent, 1);
}

TEST_F(ParishAddresses, TheAddressIsReadAnewForEveryRequest) {
    ParishService client;
    EXPECT_EQ(client.DetailsUrl(1), service.Base() + "/srk?CMD=SRK&LANG=SE&ID=1");
    // The client made before the change follows it without being told. The details move to the
    // older address, while the map goes to the newer one, as in the table of addresses above.
    service.settings->SetString("default", "miniurl", kOlderParishServiceAddress);
    EXPECT_EQ(client.DetailsUrl(1), wxString(kOlderParishServiceAddress) + "/srk?CMD=SRK&LANG=SE&ID=1");
    EXPECT_EQ(client.ParishMapUrl(1), wxString(kParishServiceAddress) + "/srk?CMD=MAP&ID=1");
}

}  // namespace
