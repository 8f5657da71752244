// The parish window and the location-map dialog as windows: what they show and enable, the window that ends
// itself and is forgotten, a tree that closes under the parish window, and the lookup and the map's picture
// check on their worker with their stop button.
#include <gtest/gtest.h>
#include <memory>
#include <chrono>
#include <thread>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/ParishWindow.h"
#include "core/PlugIns.h"
#include "core/RepoRunning.h"
#include "maps/ParishMaps.h"
#include "maps/ZMiniProjekt.h"
#include "maps/ZMiniSuomi.h"
#include "tests/common/CraftedPictures.h"
#include "tests/common/GatedProgress.h"
#include "tests/common/ProgramRun.h"
#include "tests/maps/MapsTestSupport.h"
#include "tree/ZZPicture.h"

namespace {

using maps_test::U;
using testing_support::StandInReply;

template <class T>
T* Find(wxWindow& window, int id) {
    return dynamic_cast<T*>(window.FindWindow(id));
}

class ParishWindowTest : public maps_test::LocationMapTest {
protected:
    void SetUp() override {
        maps_test::LocationMapTest::SetUp();
        GetPlugIns().parishWindow = OpenParishWindow;
        GetPlugIns().locationMap = OpenLocationMap;
    }
    void TearDown() override {
        if (app.m_pParishWindow)
            app.m_pParishWindow->DestroyWindow();
        app.m_pParishWindow = nullptr;
        testing_support::ProcessPending();
        maps_test::LocationMapTest::TearDown();
    }
    PlugInsScope parts;
    ZMiniProjekt& Window() { return *dynamic_cast<ZMiniProjekt*>(app.m_pParishWindow); }
    // The stand-in answers at once: the progress dialog a slow request brings up would come only on a
    // machine slower than a minute.
    static constexpr int kNoDialogMs = 60 * 1000;
    static void QuickAnswers(ZMiniProjekt& window) {
        window.Search().Service().m_waiter = ParishService::WaitBehindProgress(kNoDialogMs);
    }
    // Waits for the lookup's worker as the dialog's timer would, for at most a minute.
    static void AwaitLookup(ZMiniSuomi& dialog) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (dialog.IsLookingUp() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog.PollLookup();
        }
    }
};

TEST_F(ParishWindowTest, SearchesShowsDetailsAndEndsItselfOnAWrongAnswer) {
    app.m_nInternetConsent = 0;
    script->ExpectMessage(ui::Answer::Yes, service.Base());
    app.OpenParishWindow(U("Borg"), nullptr, 0, 0);
    ASSERT_TRUE(app.m_pParishWindow);
    ZMiniProjekt& window = Window();
    QuickAnswers(window);
    EXPECT_TRUE(window.IsShown()) << "the leave was given as it was made";
    EXPECT_TRUE(service.Taken().empty()) << "nothing is sent before a search";
    // Opened without a tree: no map button; the record-list buttons are always hidden.
    for (int id : {1498, 1494, 1496})
        EXPECT_FALSE(Find<wxButton>(window, id)->IsShown()) << id;
    EXPECT_EQ(Find<wxTextCtrl>(window, 1100)->GetValue(), "Borg");

    testing_support::ClickButton(window, 1491);
    auto* list = Find<wxListBox>(window, 1490);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), U("(123) - Borgå"));
    list->SetSelection(0);
    window.OnSelChangeParish();
    EXPECT_EQ(window.m_nParishId, 123);
    EXPECT_TRUE(Find<wxTextCtrl>(window, 1142)->GetValue().StartsWith(U("Borgå (123) - Uusimaa\r\n")));
    EXPECT_TRUE(Find<wxButton>(window, 1494)->IsEnabled());
    window.ShowRecordList(32994);
    EXPECT_TRUE(
        Find<wxTextCtrl>(window, 1142)->GetValue().StartsWith(U("Svarta böcker\r\n\r\n(1) : Födda I")));

    service.server.SetHandler([](const std::string&) { return StandInReply(200, "text/xml", "<x/>"); });
    script->ExpectMessage(ui::Answer::Ok, "Felaktig uppgift");
    testing_support::ClickButton(window, 1491);
    EXPECT_EQ(app.m_pParishWindow, nullptr) << "destroyed and forgotten";
    testing_support::ProcessPending();
}

TEST_F(ParishWindowTest, RefusedLeaveMakesNoWindowAndAClosedTreeIsNotUsed) {
    app.m_nInternetConsent = 0;
    script->ExpectMessage(ui::Answer::No);
    app.OpenParishWindow(wxString(), nullptr, 0, 0);
    EXPECT_EQ(app.m_pParishWindow, nullptr);
    EXPECT_EQ(app.m_nInternetConsent, -1);

    script->ExpectMessage(ui::Answer::Yes);
    auto other = std::make_unique<tree_test::WindowlessTree>();
    app.OpenParishWindow(wxString(), &other->view, 300, -400);
    ZMiniProjekt& window = Window();
    QuickAnswers(window);
    EXPECT_TRUE(Find<wxButton>(window, 1498)->IsShown());
    EXPECT_FALSE(Find<wxButton>(window, 1498)->IsEnabled());
    auto* list = Find<wxListBox>(window, 1490);
    testing_support::ClickButton(window, 1491);  // the empty name: the stand-in lists every parish
    list->SetSelection(0);
    window.OnSelChangeParish();
    EXPECT_TRUE(Find<wxButton>(window, 1498)->IsEnabled()) << "the parish has a map";

    // The tree goes: the window lets go of its view and asks for a tree instead of inserting the map.
    other.reset();
    service.Taken();
    script->ExpectMessage(ui::Answer::Ok, U("Släktträdet"));
    testing_support::ClickButton(window, 1498);
    EXPECT_TRUE(service.Taken().empty());

    // From a living tree the map goes in at the right-click point.
    app.OpenParishWindow(wxString(), &view, 300, -400);
    ZMiniProjekt& second = Window();
    QuickAnswers(second);
    second.m_nParishId = 123;
    Find<wxButton>(second, 1498)->Enable();
    testing_support::ClickButton(second, 1498);
    auto* picture = dynamic_cast<CZZPicture*>(doc.m_units.back());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPosition(), wxPoint(300, -400));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ParishWindowTest, TheLocationMapLooksUpOnItsWorkerAndAvbrytEndsTheRequestUnderWay) {
    AddUnit(1);
    for (int i = 1; i <= 60; ++i)
        AddNotice(1, "BIRT", wxString::Format("Plats%03d", i).utf8_str());
    AddNotice(1, "BIRT", "Borgå");
    service.server.SetHandler([answered = std::make_shared<int>(0)](const std::string& target) {
        return (*answered)++ == 0 ? testing_support::ParishStandInReply(target) : StandInReply::Silence();
    });
    ZMiniSuomi dialog(&view, 10, -20);
    dialog.Map().Service().m_waiter = ParishService::WaitBehindProgress(kNoDialogMs);
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(Find<wxChoice>(dialog, 1134)->GetString(0), "---- Alla personer ---");
    EXPECT_FALSE(Find<wxButton>(dialog, 1500)->IsEnabled()) << "no lookup before tags are counted";
    testing_support::ClickButton(dialog, 1499);
    EXPECT_EQ(Find<wxListBox>(dialog, 1214)->GetString(0), U("(  61) Född"));

    testing_support::ClickButton(dialog, 1500);
    EXPECT_TRUE(dialog.IsLookingUp());
    EXPECT_FALSE(Find<wxButton>(dialog, 1499)->IsEnabled());
    EXPECT_FALSE(Find<wxButton>(dialog, wxID_CANCEL)->IsEnabled());
    EXPECT_TRUE(Find<wxButton>(dialog, 1506)->IsShown());
    // The person waits for the first answer and stops the lookup while the server keeps the second.
    while (service.server.Requests().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    testing_support::ClickButton(dialog, 1506);
    AwaitLookup(dialog);
    ASSERT_FALSE(dialog.IsLookingUp());
    EXPECT_EQ(service.Taken().size(), 2u);
    EXPECT_EQ(Find<wxListBox>(dialog, 1503)->GetCount(), 1u);  // Borgå, in the first batch
    EXPECT_TRUE(Find<wxButton>(dialog, wxID_CANCEL)->IsEnabled());
    EXPECT_FALSE(Find<wxButton>(dialog, 1506)->IsShown());

    service.server.SetHandler(testing_support::ParishStandInReply);
    doc.Modify(false);
    testing_support::ClickButton(dialog, 1498);
    auto* picture = dynamic_cast<CZZPicture*>(doc.m_units.back());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->m_mapItems.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ParishWindowTest, ASilentServerLeavesTheWindowsLiveAndAvbrytEndsTheRequest) {
    service.server.SetHandler([](const std::string&) { return StandInReply::Silence(); });
    app.OpenParishWindow(U("Borg"), nullptr, 0, 0);
    ZMiniProjekt& window = Window();
    // The search runs on a worker; the progress dialog shows, and its Avbryt ends the request.
    script->ExpectModal(wxID_CANCEL, "223", [this](wxDialog& dialog) {
        while (service.server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RepoProgress(dynamic_cast<RepoRunning&>(dialog).m_pJob, "%s").Cancel();
    });
    testing_support::ClickButton(window, 1491);
    EXPECT_EQ(Find<wxListBox>(window, 1490)->GetCount(), 0u);
    EXPECT_TRUE(script->Messages().empty()) << "a stop is not a failure";
    EXPECT_EQ(app.m_nInternetConsent, 1);
    service.Taken();

    // The location map's Avbryt ends the request under way, not only the lookup after it.
    AddUnit(1);
    AddNotice(1, "BIRT", "Borgå");
    ZMiniSuomi dialog(&view, 10, -20);
    ASSERT_TRUE(dialog.Prepare());
    testing_support::ClickButton(dialog, 1499);
    testing_support::ClickButton(dialog, 1500);
    while (service.server.Requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    testing_support::ClickButton(dialog, 1506);
    AwaitLookup(dialog);
    ASSERT_FALSE(dialog.IsLookingUp());
    EXPECT_TRUE(script->Messages().empty()) << "no timeout came";
    EXPECT_EQ(app.m_nInternetConsent, 1);
    EXPECT_TRUE(Find<wxButton>(dialog, wxID_CANCEL)->IsEnabled());
}

// A map is decoded from the request's worker, which looks for "Avbryt" while the picture decoder works:
// pressed while the downloaded map is being checked, it stops the decode untold, and the tree and the old map
// stay as they were. The worker waits at a gate once the whole map is in its temporary file and the worker
// has looked for a stop a few times more, while a map that takes the decoder seconds is decoded.
TEST_F(ParishWindowTest, AvbrytDuringTheMapsPictureCheckKeepsTheOldMap) {
    app.OpenParishWindow(wxString(), &view, 300, -400);
    ZMiniProjekt& window = Window();
    QuickAnswers(window);
    window.m_nParishId = 123;
    Find<wxButton>(window, 1498)->Enable();
    testing_support::ClickButton(window, 1498);
    const wxString folder = app.GetAppDataFolder() + "/Miniprojekt_images";
    const wxString map = folder + "/skt0123.gif";
    const std::string before = testing_support::ReadFileBytes(map);
    ASSERT_FALSE(before.empty());
    const size_t units = doc.m_units.size();

    // A GIF of 8000 x 8000 whose data, 3 MiB of zeros, the decoder works through byte by byte.
    const std::string picture = testing_support::GifOfZeroData(size_t{3} << 20);
    service.server.SetHandler(
        [&picture](const std::string&) { return StandInReply(200, "image/gif", picture); });
    const auto downloaded = [folder, map, size = picture.size()] {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files);
        for (const wxString& file : files)
            if (file != map && wxFileName::GetSize(file) == size)
                return true;
        return false;
    };
    auto looks = std::make_shared<int>(0);
    auto gate = std::make_shared<testing_support::JobGate>(
        [downloaded, looks](int) { return downloaded() && ++*looks > 10; });
    window.Search().Service().m_waiter = [gate](const wxString& address, RepoWork work) {
        ParishService::WaitBehindProgress()(address, [gate, work](JobProgress& progress) {
            testing_support::JobGate::Progress gated(progress, gate);
            work(gated);
        });
    };
    bool held = false;
    script->ExpectModal(wxID_CANCEL, "223", [&](wxDialog& dialog) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!gate->Held() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = gate->Held();
        RepoProgress(dynamic_cast<RepoRunning&>(dialog).m_pJob, "%s").Cancel();
        gate->Open();
    });
    testing_support::ClickButton(window, 1498);
    gate->Open();
    EXPECT_TRUE(held) << "the decode looked for a stop";
    EXPECT_TRUE(script->Messages().empty()) << "a stop is not a failure";
    EXPECT_EQ(doc.m_units.size(), units);
    EXPECT_TRUE(testing_support::ReadFileBytes(map) == before) << "the old map is whole";
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files);
    EXPECT_EQ(files.size(), 1u) << "no temporary file is left";
    EXPECT_EQ(app.m_nInternetConsent, 1);
}

}  // namespace
