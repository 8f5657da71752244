// The parish window's work without its window: the search, the details, the record lists and the parish
// map put into a tree.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "core/RepoRunning.h"
#include "maps/ParishSearch.h"
#include "tests/common/CraftedPictures.h"
#include "tests/maps/MapsTestSupport.h"
#include "tree/ZZPicture.h"

namespace {

using maps_test::U;
using testing_support::StandInReply;

// The contents go in unescaped, so a test that wants a tag inside a history has to write it with
// entities. The miniproject root around them keeps a reply from ending as WrongRoot.
StandInReply Xml(const std::string& contents) {
    return {200, "text/xml", "<miniproject><contents>" + contents + "</contents></miniproject>"};
}

// Every tag is removed; a br or p tag between texts leaves a line break in its place.
TEST(ParishHistory, EveryTagIsRemoved) {
    // A br gives its break even when doubled, so two of them leave an empty line, but a br
    // directly followed by an opening p counts once. A closing p leaves nothing, and neither do
    // tags before the first text. The tag name must match whole, in either case: BR breaks the
    // line while bred is just removed. A less-than sign that no greater-than sign closes is plain
    // text and stays.
    const struct {
        const char* history;
        const char* shown;
    } cases[] = {
        {"A<br>B</p><b>C</b>", "A\nBC"},
        {"<p>Först</p> sedan", "Först sedan"},
        {"<p><br/>x", "x"},
        {"grundades 1450.<BR />Böckerna", "grundades 1450.\nBöckerna"},
        {"a<br><br>b", "a\n\nb"},
        {"a<p>b<br/><p>c", "a\nb\nc"},
        {"a<bred>b", "ab"},
        {"a < b", "a < b"},
        {"a > b <i", "a > b <i"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParishSearch::StripTags(U(c.history)), U(c.shown)) << c.history;
}

class ParishSearchTest : public maps_test::ParishTest {};

TEST_F(ParishSearchTest, ListsTheParishesWithTheirNumbers) {
    ParishSearch search;
    std::vector<ParishSearch::Row> rows;
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Listed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, U("(123) - Borgå"));
    EXPECT_EQ(rows[0].parishId, 123);
    // Taken hands over the requests gathered so far and empties the record, so a later check sees
    // just what was sent after this line.
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=POS&LANG=SE&NAME=Borg"}));

    // Both an empty list and a missing one end as NotFound, while a foreign root is an end of its
    // own. An error status and an empty body both end as Failed, but the empty body is not told to
    // the person, which the empty message stands for.
    const struct {
        const char* what;
        StandInReply reply;
        ParishSearch::SearchEnd end;
        const char* message;
    } cases[] = {
        {"an id not a number", Xml("<lista><parish id=\"x1\" name=\"X\"/></lista>"),
         ParishSearch::SearchEnd::Listed, ""},
        {"no parish", Xml("<lista/>"), ParishSearch::SearchEnd::NotFound, "Församlingen hittas inte"},
        {"no list", Xml(""), ParishSearch::SearchEnd::NotFound, "Församlingen hittas inte"},
        {"wrong root", {200, "text/xml", "<x/>"}, ParishSearch::SearchEnd::WrongRoot, "Felaktig uppgift"},
        {"500", {500, "text/html", "<html>Fel</html>"}, ParishSearch::SearchEnd::Failed, "Felaktigt svar"},
        {"empty", {200, "text/xml", ""}, ParishSearch::SearchEnd::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.server.SetHandler([&c](const std::string&) { return c.reply; });
        // The count taken before the search lets the check below tell a message of this case from
        // one left by an earlier case.
        const size_t before = script->Messages().size();
        if (*c.message)
            script->ExpectMessage(ui::Answer::Ok, U(c.message));
        EXPECT_EQ(search.Search("", rows), c.end);
        testing_support::ExpectLastMessage(script.Script(), before, c.message);
    }
    // An id past the largest int would be cut into another parish's: the row is left out.
    service.server.SetHandler([](const std::string&) {
        return Xml(
            "<lista><parish id=\"2147483648\" name=\"X\"/><parish id=\"99999999999999999999\" "
            "name=\"Y\"/><parish id=\"2147483647\" name=\"Z\"/></lista>");
    });
    // The largest int is 2147483647. The first id is one more and the second does not fit 64 bits
    // either, so of three parishes just Z is listed. That a single row is left also shows that
    // Search replaces what rows held from the searches before.
    EXPECT_EQ(search.Search("", rows), ParishSearch::SearchEnd::Listed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "(2147483647) - Z");
    EXPECT_EQ(rows[0].parishId, 2147483647);

    // The name key goes even empty; the row without a number has 0, which later requests pass over.
    EXPECT_EQ(service.Taken().front(), "/seurakunnat/srk?CMD=POS&LANG=SE&NAME=");
    // The first case is used again for its id "x1", which cannot be read as a number but still
    // gives a row.
    service.server.SetHandler([&cases](const std::string&) { return cases[0].reply; });
    EXPECT_EQ(search.Search("", rows), ParishSearch::SearchEnd::Listed);
    EXPECT_EQ(rows.at(0).parishId, 0);
    // The search above has left its request in the record; it is emptied here so that the last
    // check covers the two calls with the number 0 alone.
    service.Taken();
    EXPECT_FALSE(search.ParishDetails(rows[0].parishId));
    EXPECT_FALSE(search.RecordList(32994, rows[0].parishId));
    EXPECT_TRUE(service.Taken().empty());
}

TEST_F(ParishSearchTest, AfterAFailedConnectionTheNextRequestAsksAgain) {
    ParishSearch search;
    // The server is stopped before the first request, so the connection itself fails rather than
    // an answer.
    service.server.Stop();
    std::vector<ParishSearch::Row> rows;
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten lyckades inte");
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Failed);
    // The consent is 1 when given, 0 when it has to be asked for and -1 when refused. A failed
    // connection sets it to 0, which is why the next search opens with the question.
    EXPECT_EQ(app.m_nInternetConsent, 0);
    script->ExpectMessage(ui::Answer::No, service.Base());
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Failed);
    EXPECT_EQ(app.m_nInternetConsent, -1);
    // The two messages are the failure and the question. The second search returns Failed because
    // of the No, without a message of its own.
    EXPECT_EQ(script->Messages().size(), 2u);
}

TEST_F(ParishSearchTest, DetailsJoinTitleHistoryNeighboursAndVillages) {
    // The history carries its tags as entities. Reading the XML turns them into real tags, and
    // stripping those turns "A, br, B, closing p, b, C" into A, a line break and BC, which the
    // details show with a carriage return before the line feed.
    service.server.SetHandler([](const std::string&) {
        return Xml(
            "<parish name=\"Borgå\" maakunta=\"Uusimaa\"/><history>A&lt;br&gt;B&lt;/p&gt;&lt;b&gt;C&lt;/b&gt;"
            "</history><neighbours><neighbour name=\"N1\"/><neighbour name=\"N2\"/></neighbours>"
            "<villages><village name=\"V1\"/></villages>");
    });
    ParishSearch search;
    std::optional<ParishSearch::Details> details = search.ParishDetails(123);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->text,
              U("Borgå (123) - Uusimaa\r\nA\r\nBC\r\n\r\nGrannförsamlingar: N1, N2\r\n\r\nByar: V1"));
    EXPECT_FALSE(details->mapExists);
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=SRK&LANG=SE&ID=123"}));

    // "mapexists" counts by being there; without a parish element only the line ends are left.
    service.server.SetHandler([](const std::string&) { return Xml("<parish name=\"P\" mapexists=\"0\"/>"); });
    EXPECT_TRUE(search.ParishDetails(5)->mapExists);
    service.server.SetHandler([](const std::string&) { return Xml(""); });
    // The five line ends are one after the title, two after the history and two after the
    // neighbours; the villages come last and add none. The title's own punctuation goes too when
    // there is no parish.
    EXPECT_EQ(search.ParishDetails(5)->text, "\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(ParishSearchTest, AHugeOneLineHistoryIsCutAndBrokenForTheTextControl) {
    // 3.9 MB of history in one line: a text control would lay it out for many minutes.
    const std::string history = std::string(3900 * 1000 - 13, 'a') + " slut på text";
    service.server.SetHandler([&history](const std::string&) {
        return Xml("<parish name=\"P\" maakunta=\"M\"/><history>" + history + "</history>");
    });
    ParishSearch search;
    const std::optional<ParishSearch::Details> details = search.ParishDetails(5);
    ASSERT_TRUE(details);
    const wxString& text = details->text;
    // The text may pass the limit by one percent, which leaves room for the added line breaks and
    // the notice of the cut.
    EXPECT_LT(text.length(), kMaxShownText + kMaxShownText / 100);
    EXPECT_TRUE(text.StartsWith("P (5) - M\r\naaaa"));
    // The total is matched by its first digits because the title and line ends may count in it
    // beside the history.
    EXPECT_NE(text.Find(U("de första 262144 av 3900")), wxNOT_FOUND) << text.Right(200);
    size_t longest = 0;
    // Splitting at the line feed leaves the carriage return on the line, hence the one character
    // above the limit allowed below.
    for (const wxString& line : wxSplit(text, '\n'))
        longest = std::max(longest, line.length());
    EXPECT_LE(longest, kMaxShownLine + 1);

    const struct {
        const char* what;
        const char* text;
        const char* shown;
    } cases[] = {
        {"short lines stay", "ett två\r\ntre", "ett två\r\ntre"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ForTextControl(U(c.text)), U(c.shown)) << c.what;
    // A long line is broken after its last blank before the limit, or at the limit without one.
    const wxString words = wxString('a', kMaxShownLine - 2) + " " + wxString('b', 10);
    EXPECT_EQ(ForTextControl(words), wxString('a', kMaxShownLine - 2) + " \r\n" + wxString('b', 10));
    const wxString solid = wxString('c', kMaxShownLine + 5);
    EXPECT_EQ(ForTextControl(solid), wxString('c', kMaxShownLine) + "\r\n" + wxString('c', 5));
}

TEST_F(ParishSearchTest, TheAddressIsReadBeforeEveryRequest) {
    ParishSearch search;
    std::vector<ParishSearch::Row> rows;
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Listed);
    // A second server takes over while the same search object lives on. The first keeps one
    // request, and the second gets the search and the details, two in all.
    testing_support::StandInServer moved{testing_support::ParishStandInReply};
    service.settings->SetString("default", "miniurl",
                                wxString(moved.Address()) + testing_support::kParishServicePath);
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Listed);
    EXPECT_TRUE(search.ParishDetails(123));
    EXPECT_EQ(service.Taken().size(), 1u);
    EXPECT_EQ(moved.Requests().size(), 2u);
}

TEST_F(ParishSearchTest, ARequestRunsOnAWorkerThatAvbrytInTheProgressDialogEnds) {
    ParishSearch search;
    // With a wait of 0 the progress dialog comes up without delay, so the scripted answer below
    // gets its dialog.
    search.Service().m_waiter = ParishService::WaitBehindProgress(0);
    service.server.SetHandler([](const std::string&) { return StandInReply::Silence(); });
    search.Service().m_nTotalTimeoutMs = 120 * 1000;  // only Avbryt can end it in time
    // The callback runs while the dialog is up. Waiting for the request first makes sure that the
    // stop meets a request under way and not one that has yet to be sent.
    script->ExpectModal(wxID_CANCEL, "223", [this](wxDialog& dialog) {
        // The person waits until the server has the request, then presses Avbryt.
        while (service.server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RepoProgress(dynamic_cast<RepoRunning&>(dialog).m_pJob, "%s").Cancel();
    });
    std::vector<ParishSearch::Row> rows;
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Failed);
    EXPECT_TRUE(script->Messages().empty()) << "a stop is not a failure";
    // A stopped request ends as Failed like a broken one, but it leaves the consent given, since
    // the connection did not fail.
    EXPECT_EQ(app.m_nInternetConsent, 1);

    // A failure on the worker is told, and the consent goes back on this thread afterwards.
    search.Service().m_waiter = ParishService::WaitBehindProgress(60 * 1000);
    service.server.Stop();
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten lyckades inte");
    EXPECT_FALSE(search.ParishDetails(123));
    EXPECT_EQ(app.m_nInternetConsent, 0);
}

TEST_F(ParishSearchTest, RecordListsTakeWhicheverListTheServiceSends) {
    service.server.SetHandler([](const std::string&) {
        return Xml(
            "<lista><films order=\"1\" cardno=\"0\" name=\"Födda\" years=\"1680-1720\" volume=\"I\"/>"
            "<films order=\"2\" cardno=\"17\" name=\"Döda\" years=\"1700\" volume=\"II\"/></lista>");
    });
    ParishSearch search;
    const std::optional<wxString> books = search.RecordList(32994, 123);
    ASSERT_TRUE(books);
    // A card number of 0 is left out, which gives "(1) :" for the first film against "(2) 17:" for
    // the second. The volume follows the name, and the years come after the comma.
    EXPECT_EQ(*books, U("Svarta böcker\r\n\r\n(1) : Födda I, 1680-1720\r\n(2) 17: Döda II, 1700\r\n\r\n"));
    // The answers of these two calls are not looked at; they are made for the command each list
    // number sends: 32994 BOOKS, 32993 FILMS and 32992 CARDS.
    search.RecordList(32993, 123);
    search.RecordList(32992, 123);
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=BOOKS&LANG=SE&ID=123",
                                                         "/seurakunnat/srk?CMD=FILMS&LANG=SE&ID=123",
                                                         "/seurakunnat/srk?CMD=CARDS&LANG=SE&ID=123"}));
}

class ParishMapTest : public maps_test::LocationMapTest {};

TEST_F(ParishMapTest, AMapGoesIntoTheTreeAtTheClickAndAFailedOneLeavesTheOldFile) {
    // The mark is cleared first so that the modified document below can be put down to the
    // inserted map.
    doc.Modify(false);
    ParishSearch search;
    CZZPicture* picture = search.InsertParishMap(123, doc, 400, -700);
    ASSERT_TRUE(picture);
    const wxString folder = app.GetAppDataFolder() + "/Miniprojekt_images";
    // The number is padded to four digits in the file name, so 123 becomes skt0123.
    EXPECT_EQ(picture->m_strPath, folder + "/skt0123.gif");
    EXPECT_EQ(picture->GetPosition(), wxPoint(400, -700));
    EXPECT_EQ(doc.m_units.back(), picture);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=MAP&ID=123"}));
    // The bytes of the good map and the number of units are kept as the measure for the failures
    // below, which ask for the same parish and so for the same file name.
    const std::string before = testing_support::ReadFileBytes(picture->m_strPath);
    const size_t units = doc.m_units.size();
    const std::string map = testing_support::GifBytes(60, 45);

    // An error status and a body over the size limit are told as a wrong answer from the server. A
    // body that arrives but does not hold a whole picture of acceptable size is told as a faulty
    // file.
    const struct {
        const char* what;
        StandInReply reply;
        const char* message;
    } cases[] = {
        {"404", {404, "text/html", "<html>Ingen karta</html>"}, "Felaktigt svar"},
        {"a text", {200, "text/plain", "Ingen karta finns"}, "felaktig"},
        {"a cut-off picture",
         {200, "image/gif", testing_support::GifBytes(60, 45).substr(0, 40)},
         "felaktig"},
        // A few dozen bytes that claim a picture of gigabytes.
        {"a GIF claiming 30000 x 30000",
         {200, "image/gif", testing_support::GifClaiming(30000, 30000)},
         "felaktig"},
        {"a GIF claiming 20000 x 20000",
         {200, "image/gif", testing_support::GifClaiming(20000, 20000)},
         "felaktig"},
        // No parish map is as large: the body is refused as it comes.
        {"a PNG of megabytes",
         {200, "image/png", testing_support::PngWithSurplusData(size_t{5} << 20)},
         "Felaktigt svar"},
        {"a GIF cut in its data", {200, "image/gif", testing_support::GifCutInItsData()}, "felaktig"},
        {"a GIF frame 0 high", {200, "image/gif", testing_support::GifEmptyFrame()}, "felaktig"},
        {"a GIF frame hidden in a control block",
         {200, "image/gif", testing_support::GifHiddenFrame()},
         "felaktig"},
        {"a GIF whose data loops a decoder",
         {200, "image/gif",
          testing_support::ReadFileBytes(testing_support::FixturePath("pictures/lzw-loop.gif"))},
         "felaktig"},
        {"half a map", {200, "image/gif", map.substr(0, map.size() / 2)}, "felaktig"},
        {"a TIFF giving its size twice", {200, "image/tiff", testing_support::TiffSizeTwice()}, "felaktig"},
        {"a JPEG of 20000 x 20000 behind FF 00",
         {200, "image/jpeg", testing_support::JpegHugeAfterStuffing()},
         "felaktig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.server.SetHandler([&c](const std::string&) { return c.reply; });
        const size_t told = script->Messages().size();
        script->ExpectMessage(ui::Answer::Ok, U(c.message));
        EXPECT_FALSE(search.InsertParishMap(123, doc, 0, 0));
        // The file that failed is the answer: the old map is whole.
        ASSERT_EQ(script->Messages().size(), told + 1);
        EXPECT_EQ(script->Messages().back().text.Find("skt0123.gif"), wxNOT_FOUND)
            << script->Messages().back().text;
        EXPECT_EQ(doc.m_units.size(), units);
        EXPECT_EQ(testing_support::ReadFileBytes(folder + "/skt0123.gif"), before);
        // The one file counted is the old map. The array is made anew in each round because
        // GetAllFiles adds to what it is given.
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files);
        EXPECT_EQ(files.size(), 1u) << "no temporary file is left";
    }
    const std::vector<ui::ScriptedUserInterface::ShownMessage> told = script->Messages();
    // The message names the request that brought the bad picture, so the person is told the source
    // and not the untouched old file.
    EXPECT_NE(told.back().text.Find("CMD=MAP&ID=123"), wxNOT_FOUND) << told.back().text;
}

TEST_F(ParishMapTest, AnImagesFolderThatCannotBeMadeIsNamedAndNothingIsWrittenElsewhere) {
    // A file stands where the folder would be made.
    const wxString folder = app.GetAppDataFolder() + "/Miniprojekt_images";
    // A directory cannot be made under a name that a file already has, so creating the folder
    // fails here on every platform.
    std::ofstream(folder.utf8_string()) << "x";
    const wxString here = wxGetCwd();
    // A path without its folder would be resolved against the working directory. Moving that into
    // the test's home makes such a stray file land where the check below looks. The directory
    // belongs to the whole process, so it is put back before the checks.
    wxSetWorkingDirectory(home.Path());
    ParishSearch search;
    script->ExpectMessage(ui::Answer::Ok, folder);
    EXPECT_FALSE(search.InsertParishMap(123, doc, 0, 0));
    wxSetWorkingDirectory(here);
    EXPECT_FALSE(wxFileExists(home.File("skt0123.gif")));
    EXPECT_TRUE(service.Taken().empty()) << "nothing is fetched that has nowhere to go";
}

}  // namespace
