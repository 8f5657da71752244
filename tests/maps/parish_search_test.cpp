// The parish window's work without its window: the search, the details, the record lists and the parish
// map put into a tree.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include "maps/ParishSearch.h"
#include "tests/maps/MapsTestSupport.h"
#include "tree/ZZPicture.h"

namespace {

using maps_test::U;
using testing_support::StandInReply;

StandInReply Xml(const std::string& contents) {
    return {200, "text/xml", "<miniproject><contents>" + contents + "</contents></miniproject>"};
}

TEST(ParishHistory, EveryTagIsRemoved) {
    const struct {
        const char* history;
        const char* shown;
    } cases[] = {
        {"A<br>B</p><b>C</b>", "ABC"},
        {"<p>Först</p> sedan", "Först sedan"},
        {"<p><br/>x", "x"},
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
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=POS&LANG=SE&NAME=Borg"}));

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
        const size_t before = script->Messages().size();
        if (*c.message)
            script->ExpectMessage(ui::Answer::Ok, U(c.message));
        EXPECT_EQ(search.Search("", rows), c.end);
        testing_support::ExpectLastMessage(script.Script(), before, c.message);
    }
    // The name key goes even empty; the row without a number has 0, which later requests pass over.
    EXPECT_EQ(service.Taken().front(), "/seurakunnat/srk?CMD=POS&LANG=SE&NAME=");
    service.server.SetHandler([&cases](const std::string&) { return cases[0].reply; });
    EXPECT_EQ(search.Search("", rows), ParishSearch::SearchEnd::Listed);
    EXPECT_EQ(rows.at(0).parishId, 0);
    service.Taken();
    EXPECT_FALSE(search.ParishDetails(rows[0].parishId));
    EXPECT_FALSE(search.RecordList(32994, rows[0].parishId));
    EXPECT_TRUE(service.Taken().empty());
}

TEST_F(ParishSearchTest, AfterAFailedConnectionTheNextRequestAsksAgain) {
    ParishSearch search;
    service.server.Stop();
    std::vector<ParishSearch::Row> rows;
    script->ExpectMessage(ui::Answer::Ok, "Internetkontakten lyckades inte");
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Failed);
    EXPECT_EQ(app.m_nInternetConsent, 0);
    script->ExpectMessage(ui::Answer::No, service.Base());
    EXPECT_EQ(search.Search(U("Borg"), rows), ParishSearch::SearchEnd::Failed);
    EXPECT_EQ(app.m_nInternetConsent, -1);
    EXPECT_EQ(script->Messages().size(), 2u);
}

TEST_F(ParishSearchTest, DetailsJoinTitleHistoryNeighboursAndVillages) {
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
              U("Borgå (123) - Uusimaa\r\nABC\r\n\r\nGrannförsamlingar: N1, N2\r\n\r\nByar: V1"));
    EXPECT_FALSE(details->mapExists);
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=SRK&LANG=SE&ID=123"}));

    // "mapexists" counts by being there; without a parish element only the line ends are left.
    service.server.SetHandler([](const std::string&) { return Xml("<parish name=\"P\" mapexists=\"0\"/>"); });
    EXPECT_TRUE(search.ParishDetails(5)->mapExists);
    service.server.SetHandler([](const std::string&) { return Xml(""); });
    EXPECT_EQ(search.ParishDetails(5)->text, "\r\n\r\n\r\n\r\n\r\n");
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
    EXPECT_EQ(*books, U("Svarta böcker\r\n\r\n(1) : Födda I, 1680-1720\r\n(2) 17: Döda II, 1700\r\n\r\n"));
    search.RecordList(32993, 123);
    search.RecordList(32992, 123);
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=BOOKS&LANG=SE&ID=123",
                                                         "/seurakunnat/srk?CMD=FILMS&LANG=SE&ID=123",
                                                         "/seurakunnat/srk?CMD=CARDS&LANG=SE&ID=123"}));
}

class ParishMapTest : public maps_test::LocationMapTest {};

TEST_F(ParishMapTest, AMapGoesIntoTheTreeAtTheClickAndAFailedOneLeavesTheOldFile) {
    doc.Modify(false);
    ParishSearch search;
    CZZPicture* picture = search.InsertParishMap(123, doc, 400, -700);
    ASSERT_TRUE(picture);
    const wxString folder = app.GetAppDataFolder() + "/Miniprojekt_images";
    EXPECT_EQ(picture->m_strPath, folder + "/skt0123.gif");
    EXPECT_EQ(picture->GetPosition(), wxPoint(400, -700));
    EXPECT_EQ(doc.m_units.back(), picture);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(service.Taken(), (std::vector<std::string>{"/seurakunnat/srk?CMD=MAP&ID=123"}));
    const std::string before = testing_support::ReadFileBytes(picture->m_strPath);
    const size_t units = doc.m_units.size();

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.server.SetHandler([&c](const std::string&) { return c.reply; });
        script->ExpectMessage(ui::Answer::Ok, U(c.message));
        EXPECT_FALSE(search.InsertParishMap(123, doc, 0, 0));
        EXPECT_EQ(doc.m_units.size(), units);
        EXPECT_EQ(testing_support::ReadFileBytes(folder + "/skt0123.gif"), before);
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files);
        EXPECT_EQ(files.size(), 1u) << "no temporary file is left";
    }
}

}  // namespace
