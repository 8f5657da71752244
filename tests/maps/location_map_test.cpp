// The location map without its dialog: counting placed notices per tag, the lookup in batches and its
// report, the map inserted into the tree, and a saved map that keeps its circles.
#include <gtest/gtest.h>
#include <memory>
#include <fstream>
#include <wx/dir.h>
#include <wx/filename.h>

#include "core/Log.h"
#include "tests/common/RecordingProgress.h"
#include "maps/LocationMap.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/maps/MapsTestSupport.h"
#include "tree/MapEntry.h"
#include "tree/ZZPicture.h"

namespace {

using maps_test::U;
using testing_support::StandInReply;

// Persons 1 to 3 and a farm (10); a place with a leading blank is no place name.
class LocationMapLookup : public maps_test::LocationMapTest {
protected:
    // Places are spread so that tests can tell cases apart: person notices give BIRT four usable
    // places and DEAT two, the farm's BIRT must stay out of those counts, and NOTE and NAME are
    // tags that get no row.
    void SetUp() override {
        // Has to run first, since it opens the database copy that the inserts below write to
        // through Db().
        maps_test::LocationMapTest::SetUp();
        for (int unit : {1, 2, 3})
            AddUnit(unit);
        AddUnit(10, "FARM");
        AddNotice(1, "BIRT", "Borgå");
        AddNotice(1, "DEAT", "Borgå");
        AddNotice(1, "NOTE", "Borgå");
        // Neither OCCU notice has a usable place, one starting with a blank and the other being
        // null, so OCCU must not turn up among the counted tags.
        AddNotice(1, "OCCU", " Bonde");
        AddNotice(1, "OCCU", nullptr);
        AddNotice(2, "BIRT", "Helsingfors");
        AddNotice(2, "DEAT", "Kökar");
        AddNotice(2, "BIRT", "Ingenstans");
        AddNotice(3, "BIRT", "Borgå");
        AddNotice(3, "NAME", "Vasa");
        AddNotice(10, "BIRT", "Åbo");
        // View 5 holds person 1 alone, so a count or lookup limited to it sees only Borgå.
        Db().Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Farfar')");
        Db().Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (5, 1)");
    }

    // The texts keep the order of the rows, so a position in this list is also the index that
    // RemoveTagRows takes.
    std::vector<wxString> Rows(const LocationMap& map) {
        std::vector<wxString> rows;
        for (const LocationMap::TagRow& row : map.TagRows())
            rows.push_back(row.text);
        return rows;
    }
    std::vector<wxString> ParishRows(const LocationMap& map) {
        std::vector<wxString> rows;
        for (const LocationMap::ParishRow& row : map.ParishRows())
            rows.push_back(row.text);
        return rows;
    }
    // The whole lookup as the dialog runs it, the worker's part on this thread.
    bool LookUp(LocationMap& map, int viewId = 0) {
        // Only a refused preparation gives false. A lookup that starts and then fails at the
        // service still gives true, so tests check such failures through the messages, the entries
        // and the report.
        if (!map.PrepareLookup(viewId))
            return false;
        testing_support::RecordingProgress progress;
        map.Run(progress);
        map.FinishLookup();
        return true;
    }
};

// Nothing can be looked up until CountNotices has run. View 0 means all persons, and each new
// count replaces the rows and tags of the previous one.
TEST_F(LocationMapLookup, CountsPlacedNoticesOfPersonsPerTag) {
    LocationMap map(Db());
    const auto sets = map.SetChoices();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].text, "---- Alla personer ---");
    EXPECT_EQ(sets[1].viewId, 5);

    EXPECT_FALSE(map.CanLookUp());
    map.CountNotices(0);
    // BIRT has Borgå twice, Helsingfors and Ingenstans, which makes 4; the farm's Åbo would have
    // made it 5. DEAT has Borgå and Kökar.
    EXPECT_EQ(Rows(map), (std::vector<wxString>{U("(   4) Född"), U("(   2) Död")}));
    // Notes and names are counted into the lookup without rows of their own.
    EXPECT_EQ(map.Tags(), (std::vector<wxString>{"BIRT", "DEAT", "NAME", "NOTE"}));
    EXPECT_TRUE(map.CanLookUp());

    map.CountNotices(5);
    EXPECT_EQ(Rows(map), (std::vector<wxString>{U("(   1) Född"), U("(   1) Död")}));
    // The higher index goes first, so taking out Död (1) does not move Född (0).
    map.RemoveTagRows({1, 0});
    EXPECT_TRUE(map.TagRows().empty());
    // NOTE has no row that could be removed, so it stays a tag of the lookup. NAME is missing
    // because person 1 has no such notice.
    EXPECT_EQ(map.Tags(), (std::vector<wxString>{"NOTE"}));
    EXPECT_TRUE(service.Taken().empty()) << "counting sends nothing";
}

TEST_F(LocationMapLookup, LooksThePlacesUpAndReportsWhatWasNotPlaced) {
    // Adds a place with a blank inside, which must be sent as "+" and still be matched to the
    // parish in the answer.
    AddNotice(2, "DEAT", "Nedre Torneå");
    LocationMap map(Db());
    map.CountNotices(0);
    ASSERT_TRUE(LookUp(map));
    // One batch, every place once, in the order of the places; a blank as "+"; the farm's place too.
    EXPECT_EQ(
        service.Taken(),
        (std::vector<std::string>{"/seurakunnat/srk?CMD=POS&LANG=SE&NAME=Borg%e5&NAME=Helsingfors"
                                  "&NAME=Ingenstans&NAME=K%f6kar&NAME=Nedre+Torne%e5&NAME=Vasa&NAME=%c5bo"}));
    EXPECT_EQ(ParishRows(map), (std::vector<wxString>{U("(Borgå) - Borgå"), U("(Helsingfors) - Helsingfors"),
                                                      U("(Nedre Torneå) - Nedre Torneå"), U("(Vasa) - Vasa"),
                                                      U("(Åbo) - Åbo")}));
    const ZMiniMapItem& borga = *map.Items().front();
    EXPECT_EQ(borga.m_nX, 118);
    EXPECT_EQ(borga.m_nY, 292);
    // The counts follow the order of Tags(), here BIRT, DEAT, NAME, NOTE: Borgå has two births,
    // one death, no name and one note.
    EXPECT_EQ(borga.m_counts, (std::vector<uint32_t>{2, 1, 0, 1}));
    // The text has three groups: places with a position, places found without one, and places the
    // service does not know. The last two get no parish row but still keep their entries.
    EXPECT_EQ(map.ShowAllText(),
              U("(Borgå) - Borgå \r\n(Helsingfors) - Helsingfors \r\n(Nedre Torneå) - Nedre Torneå \r\n"
                "(Vasa) - Vasa \r\n(Åbo) - Åbo \r\n"
                "===== x,y koordinaterna saknas för följande församlingar =====\r\n"
                "(Kökar) (x,y)=0 - Kökar \r\n"
                "===== Platsen hittas inte från Finlands församlingars uppgifter =====\r\n"
                "(Ingenstans) ---------\r\n"));

    // A removed row takes its entry along.
    map.RemoveParishRows({1});
    // Row 1 is Helsingfors. Five rows become four and seven entries become six, the entries also
    // counting Kökar and Ingenstans, so Ingenstans moves up to index 1.
    EXPECT_EQ(ParishRows(map).size(), 4u);
    EXPECT_EQ(map.Items().size(), 6u);
    EXPECT_EQ(map.Items()[1]->m_strPlace, "Ingenstans");
}

TEST_F(LocationMapLookup, TheFirstParishForAPlaceCountsAndTheLastAnswerDecidesTheMessage) {
    // One map object serves all the cases, so each lookup must also clear what the one before it
    // found: the parish is "Borgå lf" after the first case and empty after the second.
    LocationMap map(Db());
    map.CountNotices(5);
    const struct {
        const char* what;
        std::string body;
        // The front part of the expected message, or empty when the lookup should end without one.
        // For the wrong root the service address follows this text, which is checked after the
        // loop.
        const char* message;
        const char* parish;
    } cases[] = {
        {"two parishes",
         "<miniproject><contents><lista><parish name=\"Borgå lf\" search=\"Borgå\" x=\"5\" y=\"6\"/>"
         "<parish name=\"Borgå stad\" search=\"Borgå\" x=\"7\" y=\"8\"/></lista></contents></miniproject>",
         "", "Borgå lf"},
        {"none", "<miniproject><contents><lista/></contents></miniproject>", "Församlingen hittas inte", ""},
        {"wrong root", "<x/>", "Felaktig uppgift från servicen vid Finlands församlingar på adressen ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.server.SetHandler([&c](const std::string&) { return StandInReply(200, "text/xml", c.body); });
        // Remembers how many messages came before this pass, so that one left by an earlier case
        // is not taken for this one's.
        const size_t before = script->Messages().size();
        if (*c.message)
            script->ExpectMessage(ui::Answer::Ok, U(c.message));
        ASSERT_TRUE(LookUp(map, 5));
        testing_support::ExpectLastMessage(script.Script(), before, c.message);
        EXPECT_EQ(map.Items().front()->m_strParish, U(c.parish));
    }
    EXPECT_TRUE(script->Messages().back().text.EndsWith(service.Base()));
}

// The database is filled until the names need three requests, and the expected requests are then
// rebuilt here independently from the same names.
TEST_F(LocationMapLookup, ABatchEndsAfterTheEntryThatPassesTheLimit) {
    // The list must be in the order in which the lookup sends the places: the 60 made-up ones fall
    // between Kökar and Vasa, and Åbo comes last.
    std::vector<std::string> names = {"Borg%e5", "Helsingfors", "Ingenstans", "K%f6kar"};
    for (int i = 1; i <= 60; ++i) {
        const wxString place = wxString::Format("Plats%03d", i);
        AddNotice(3, "DEAT", place.utf8_str());
        names.push_back(ParishService::EscapeName(place).utf8_string());
    }
    names.insert(names.end(), {"Vasa", "%c5bo"});
    service.server.SetHandler([](const std::string& target) {
        std::string list;
        // Every name asked for gets a parish with a position, so a name lost between two batches
        // would show up as a missing row.
        for (const auto& [key, value] : testing_support::ParishQuery(target))
            if (key == "NAME")
                list += "<parish name=\"P " + value + "\" search=\"" + value + "\" x=\"10\" y=\"20\"/>";
        return StandInReply(200, "text/xml",
                            "<miniproject><contents><lista>" + list + "</lista></contents></miniproject>");
    });
    const wxString log = home.File("Pelloran.log");
    SetLogFile(log);
    LocationMap map(Db());
    map.CountNotices(0);
    ASSERT_TRUE(LookUp(map));
    SetLogFile(wxString());

    // Each batch ends after the name that takes its text past the limit.
    const std::string head = "/seurakunnat/srk?CMD=POS&LANG=SE";
    std::vector<std::string> batches;
    for (size_t next = 0; next < names.size();) {
        std::string batch;
        // The length is tested before a name is added, so the name that crosses the limit still
        // belongs to this batch and the next batch starts with the one after it.
        while (next < names.size() && batch.size() <= LocationMap::kBatchLength)
            batch += "&NAME=" + names[next++];
        batches.push_back(head + batch);
    }
    const std::vector<std::string> requests = service.Taken();
    EXPECT_EQ(requests, batches);
    ASSERT_EQ(requests.size(), 3u);
    // Every entry was placed, the one that ended the first batch by the first answer.
    EXPECT_EQ(map.ParishRows().size(), names.size());
    const std::string logged = testing_support::ReadFileBytes(log);
    for (const std::string& request : requests)
        EXPECT_NE(logged.find(request.substr(std::string("/seurakunnat").size())), std::string::npos);
}

TEST_F(LocationMapLookup, WithoutLeaveOrTagsNothingIsSentAndAStopEndsAfterTheAnswer) {
    LocationMap map(Db());
    EXPECT_FALSE(map.PrepareLookup(0));  // no tags counted
    map.CountNotices(0);
    app.m_nInternetConsent = 0;
    // With the consent at 0 the preparation asks first, in a message that names the service
    // address. The answer No makes PrepareLookup return false before anything is sent.
    script->ExpectMessage(ui::Answer::No, service.Base());
    LocationMap refused(Db());
    refused.CountNotices(0);
    EXPECT_FALSE(refused.PrepareLookup(0));
    EXPECT_TRUE(service.Taken().empty());

    // Asked to stop once the first answer is in, the lookup ends the second request, which the server never
    // answers, and keeps the first batch's parishes and its report.
    app.m_nInternetConsent = 1;
    for (int i = 1; i <= 60; ++i)
        AddNotice(3, "BIRT", wxString::Format("Plats%03d", i).utf8_str());
    // The count sits behind a shared pointer because the lambda's call operator is const, and so
    // that copies of the handler share one count.
    service.server.SetHandler([answered = std::make_shared<int>(0)](const std::string& target) {
        return (*answered)++ == 0 ? testing_support::ParishStandInReply(target) : StandInReply::Silence();
    });
    LocationMap stopped(Db());
    stopped.Service().m_nTotalTimeoutMs = 120 * 1000;  // only the stop can end it in time
    stopped.CountNotices(0);
    ASSERT_TRUE(stopped.PrepareLookup(0));
    testing_support::RecordingProgress progress;
    // The stop comes only when the second request has arrived, so the first answer has already
    // been received by then.
    progress.stopWhen = [this] { return service.server.Requests().size() == 2; };
    stopped.Run(progress);
    stopped.FinishLookup();
    // These are the same places that take three requests in the batch test, so the third batch was
    // never sent.
    EXPECT_EQ(service.Taken().size(), 2u);
    EXPECT_EQ(stopped.ParishRows().size(), 2u);  // Borgå and Helsingfors
    EXPECT_FALSE(stopped.Report().empty());
    // Stopping leaves the consent as it was, unlike a failed connection, which sets it back to 0.
    EXPECT_EQ(app.m_nInternetConsent, 1);
}

TEST_F(LocationMapLookup, APositionOutsideTheMapsFrameIsNoPosition) {
    // The frame reaches from 0 to 220 across and to 325 down. Åbo lies exactly on its far corner
    // and counts; Vasa is one step below it. Kökar's x is 2^32 + 100, which would pass as 100 if
    // it were cut to 32 bits.
    service.server.SetHandler([](const std::string&) {
        return StandInReply(200, "text/xml",
                            U("<miniproject><contents><lista>"
                              "<parish name=\"Borgå\" search=\"Borgå\" x=\"2147483647\" y=\"5\"/>"
                              "<parish name=\"Helsingfors\" search=\"Helsingfors\" x=\"-3\" y=\"300\"/>"
                              "<parish name=\"Kökar\" search=\"Kökar\" x=\"4294967396\" y=\"20\"/>"
                              "<parish name=\"Vasa\" search=\"Vasa\" x=\"220\" y=\"326\"/>"
                              "<parish name=\"Åbo\" search=\"Åbo\" x=\"220\" y=\"325\"/>"
                              "</lista></contents></miniproject>")
                                .utf8_string());
    });
    LocationMap map(Db());
    map.CountNotices(0);
    ASSERT_TRUE(LookUp(map));
    EXPECT_EQ(ParishRows(map), (std::vector<wxString>{U("(Åbo) - Åbo")}));
    const wxString all = map.ShowAllText();
    // The rejected places are reported like parishes that have no position, not as places that
    // were not found.
    for (const char* place : {"Borgå", "Helsingfors", "Kökar", "Vasa"})
        EXPECT_NE(all.Find(wxString::Format(U("(%s) (x,y)=0 - %s "), U(place), U(place))), wxNOT_FOUND)
            << place;
    for (const std::unique_ptr<ZMiniMapItem>& entry : map.Items())
        EXPECT_TRUE(entry->m_nX >= 0 && entry->m_nX <= 220) << entry->m_nX;

    // A tree file may hold such a position all the same: it is not marked, and its place is not computed.
    const wxString path = home.File("suomi.jpg");
    std::ofstream(path.utf8_string(), std::ios::binary) << testing_support::JpegBytes(220, 325);
    CZZPicture picture(&doc, 0, 0, path);
    // Only the last pair lies within the 220 by 325 picture, hence the single ellipse below. The
    // smallest int is written as a subtraction because 2147483648 does not fit in a 32-bit int.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {2147483647, 5}, {5, 2147483647}, {-2147483647 - 1, 5}, {-1, 10}, {110, 162}}) {
        auto entry = std::make_unique<CMapPlaceEntry>();
        entry->m_nX = x;
        entry->m_nY = y;
        entry->m_counts.push_back(3);
        picture.m_mapItems.push_back(std::move(entry));
    }
    pf::RecordingCanvas dc;
    picture.DrawInView(dc, nullptr);
    EXPECT_EQ(dc.OpsOf(pf::CanvasOp::Ellipse).size(), 1u);
}

TEST_F(LocationMapLookup, AHugeCountryMapIsRefusedAndTheOldOneKeptAndAFolderThatCannotBeMadeIsNamed) {
    LocationMap map(Db());
    map.CountNotices(0);
    ASSERT_TRUE(LookUp(map));
    ASSERT_TRUE(map.BuildMap(doc, 0, 0));
    const wxString folder = app.GetAppDataFolder() + "/Miniprojekt_images";
    const std::string good = testing_support::ReadFileBytes(folder + "/suomi.jpg");
    const size_t units = doc.m_units.size();

    // The picture claims 400 million pixels. The refusal must leave the tree, the earlier
    // suomi.jpg and its folder just as the successful build left them.
    service.server.SetHandler([](const std::string&) {
        return StandInReply(200, "image/gif", testing_support::GifClaiming(20000, 20000));
    });
    script->ExpectMessage(ui::Answer::Ok, "CMD=MAP&ID=FI");
    EXPECT_FALSE(map.BuildMap(doc, 0, 0));
    EXPECT_EQ(doc.m_units.size(), units);
    EXPECT_EQ(testing_support::ReadFileBytes(folder + "/suomi.jpg"), good);
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files);
    EXPECT_EQ(files.size(), 1u) << "no temporary file is left";

    ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
    // A plain file now has the folder's name, so the folder cannot be created. BuildMap must find
    // this out before it asks the service for the map.
    std::ofstream(folder.utf8_string()) << "x";
    // Drops the requests of the lookup and the two earlier builds, so that the check below sees
    // only the last build.
    service.Taken();
    script->ExpectMessage(ui::Answer::Ok, folder);
    EXPECT_FALSE(map.BuildMap(doc, 0, 0));
    EXPECT_TRUE(service.Taken().empty());
}

TEST_F(LocationMapLookup, AClosedServiceEndsTheLookupWithoutAReport) {
    LocationMap map(Db());
    map.CountNotices(0);
    service.server.Stop();
    // The failed connection is reported once and sets the consent to 0, so a later lookup would
    // have to ask again.
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten lyckades inte");
    ASSERT_TRUE(LookUp(map));
    EXPECT_TRUE(map.Report().empty());
    EXPECT_EQ(app.m_nInternetConsent, 0);
}

TEST_F(LocationMapLookup, EachBuildInsertsAMapThatKeepsItsCirclesWhenSavedAndReopened) {
    LocationMap map(Db());
    map.CountNotices(0);
    ASSERT_TRUE(LookUp(map));
    service.Taken();
    // Clears the modified mark so that the check below shows what the two builds did.
    doc.Modify(false);
    CZZPicture* first = map.BuildMap(doc, 100, -200);
    CZZPicture* second = map.BuildMap(doc, 100, -200);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(service.Taken(),
              (std::vector<std::string>{"/seurakunnat/srk?CMD=MAP&ID=FI", "/seurakunnat/srk?CMD=MAP&ID=FI"}));
    EXPECT_EQ(second->m_strPath, app.GetAppDataFolder() + "/Miniprojekt_images/suomi.jpg");
    // Of the six entries, Kökar and Ingenstans have no position and are left out of the picture.
    ASSERT_EQ(second->m_mapItems.size(), 4u);  // the placed parishes alone
    EXPECT_EQ(second->m_mapItems[0]->GetFirstCount(), 2u);

    const wxString path = home.File("Karta.vem");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // With the server stopped before the file is opened again, the map picture and its circles
    // cannot come from the service.
    service.server.Stop();
    CPelloraniaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.m_units.size(), 2u);
    auto* map2 = dynamic_cast<CZZPicture*>(reopened.m_units.back());
    ASSERT_TRUE(map2);
    // Pictures may still be loading when the document has been opened, so HasPicture is asked only
    // after this wait.
    reopened.WaitForPictures();
    EXPECT_TRUE(map2->HasPicture());
    ASSERT_EQ(map2->m_mapItems.size(), 4u);
    const auto* borga = dynamic_cast<const CMapPlaceEntry*>(map2->m_mapItems[0].get());
    ASSERT_TRUE(borga);
    EXPECT_EQ(borga->m_strPlace, U("Borgå"));
    EXPECT_EQ(borga->m_nX, 118);
    EXPECT_TRUE(script->Messages().empty());
    reopened.Modify(false);
}

}  // namespace
