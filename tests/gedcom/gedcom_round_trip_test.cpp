// Our own round trip: a generated database that fills every column the export writes is exported in UTF-8
// and imported into a new database, and the two are compared table by table, column by column.
//
// What the format cannot carry, and is therefore left out of the comparison:
// - the surrogate keys NoticeId and RelationId, and NoticeRow, RelationRowA and RelationRowB as numbers: the
//   order they give a person's notices, a spouse's marriages and a parent's children is compared instead
//   (a child's own RelationRowA counts the child's rows as the importer meets them);
// - CreateDate, privacy, CheckOutId, GroupId and PrivateText of every table, and Units.Tag (every unit is
//   an INDI record);
// - notices with the tags SOUR (a citation of the person) and ADOP of an adopted person (its date and place
//   go into the adoption), sources and dates of NAME and NOTE notices;
// - adoption kinds other than "adopted" (the file says only who adopted), and a marriage's BeginType "MARR";
// - VemoVariables.mediapath (the import makes the database's own picture folder).
#include <gtest/gtest.h>

#include <fstream>

#include "core/DatabaseCommands.h"
#include "core/TemplateDatabase.h"
#include "family/FamilyTables.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// A fixed sequence of choices, so that every run builds the same database.
struct Choice {
    unsigned state = 12345;
    int Next(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    }
};

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        sourcePath = home.File("original.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), sourcePath));
        source.Open(sourcePath);
        backPath = home.File("tillbaka.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), backPath));
        back.Open(backPath);
    }

    void Row(const char* table, std::initializer_list<std::pair<const char*, db::Value>> values) {
        db::ColumnValues row;
        for (const auto& [column, value] : values)
            if (!value.IsNull() && !(value.AsString().empty()))
                row.Set(column, value);
        source.InsertRow(table, row);
    }

    void Generate(int persons);

    // Every row of a query as one text, in the query's order.
    static std::vector<std::string> Rows(db::Connection& c, const wxString& sql) {
        std::vector<std::string> rows;
        for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row += (i ? "|" : "") + rs.Field(i).AsString().utf8_string();
            rows.push_back(row);
        }
        return rows;
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    wxString sourcePath, backPath;
    db::Connection source, back;
};

struct DateForm {
    const char *prefix, *from, *to;
};
const DateForm kDates[] = {
    {"", "1850", ""},     {"ABT", "185003", ""},   {"BET", "18500101", "1860"}, {"FROM", "1850", "18600505"},
    {"FROM", "1851", ""}, {"TO", "185212", ""},    {"INT", "18530101", ""},     {"CAL", "1854", ""},
    {"EST", "1855", ""},  {"BEF", "18560229", ""}, {"AFT", "1857", ""},         {"", "18580704", ""}};
const char* const kGiven[] = {"Anna", "Karl Johan", "Åsa", "Örjan", "Ηλίας", "Иван", "Märta", "Per"};
const char* const kSurname[] = {"Berg", "Ström", "Ölund", "Παππάς", "Петров", "Lind"};
const char* const kPlaces[] = {"Borgå", "Åbo", "Kyrkslätt", "Санкт-Петербург", "Ystad"};

void RoundTrip::Generate(int persons) {
    Choice pick;
    db::Transaction tx(source);
    source.Execute(
        "UPDATE VemoVariables SET OwnerName = 'Karl Berg', OwnerInfo = 'Släktforskning' || char(13, 10) || "
        "'om familjen Berg'");
    const int sources = 20;
    for (int s = 1; s <= sources; ++s)
        Row("Sources", {{"SourceId", s},
                        {"SourceNote", U("Kyrkobok för Borgå församling ") + wxString::Format("%d", s) +
                                           (s % 3 ? wxString() : wxString("\r\nandra raden"))}});
    auto date = [&](int which) { return &kDates[which % std::size(kDates)]; };
    for (int p = 1; p <= persons; ++p) {
        const bool husband = p <= persons / 2 && p % 2 == 1;
        const char* sex = husband ? (p % 7 == 1 ? "U" : "M") : (p <= persons / 2 ? "F" : (p % 3 ? "M" : "F"));
        Row("Units", {{"UnitId", p},
                      {"Tag", "INDI"},
                      {"Sex", sex},
                      {"Givenname", U(kGiven[pick.Next(std::size(kGiven))])},
                      {"Surname", U(kSurname[pick.Next(std::size(kSurname))])},
                      {"Prefix", p % 11 == 0 ? "von" : ""},
                      {"Postfix", p % 13 == 0 ? "jr" : ""},
                      {"SourceId", p % 4 == 0 ? db::Value(1 + p % sources) : db::Value()},
                      {"SourceText", p % 4 == 0 ? wxString::Format("s. %d", p) : wxString()},
                      {"UserREFN", p % 5 == 0 ? wxString::Format("R-%d", p) : wxString()}});
        int row = 0;
        if (p % 9 == 0)
            Row("Notices", {{"UnitId", p},
                            {"NoticeRow", ++row},
                            {"Tag", "NAME"},
                            {"Givenname", "Anna Maria"},
                            {"Surname", U("Åberg")},
                            {"NoticeType", "gift"}});
        const DateForm birth = *date(p);
        Row("Notices",
            {{"UnitId", p},
             {"NoticeRow", ++row},
             {"Tag", "BIRT"},
             {"FromDatePrefix", birth.prefix},
             {"FromDate", birth.from},
             {"ToDate", birth.to},
             {"Place", U(kPlaces[p % std::size(kPlaces)])},
             {"Description",
              p % 3 == 0 ? U("född hemma i stugan vid ån, enligt vad familjen har berättat för oss") : ""},
             {"NoticeType", p % 8 == 0 ? "tvilling" : ""},
             {"NoteText", p % 5 == 0 ? U("Första raden\r\nandra raden med ä och ö") : wxString()},
             {"SourceId", p % 2 ? db::Value(1 + p % sources) : db::Value()},
             {"SourceText", p % 6 == 1 ? wxString::Format("sidan %d", p) : wxString()}});
        if (p % 10 == 0)  // a second birth: the first in notice order gives the first date
            Row("Notices", {{"UnitId", p}, {"NoticeRow", ++row}, {"Tag", "BIRT"}, {"FromDate", "17990101"}});
        if (p % 4 == 1)
            Row("Notices",
                {{"UnitId", p}, {"NoticeRow", ++row}, {"Tag", "CHR"}, {"FromDate", date(p + 1)->from}});
        Row("Notices", {{"UnitId", p},
                        {"NoticeRow", ++row},
                        {"Tag", "OCCU"},
                        {"Description", p % 2 ? U("Smed")
                                              : U("Torpare och fiskare i skärgården, senare också "
                                                  "kyrkvärd och nämndeman i socknen")},
                        {"FromDate", p % 3 ? "" : "1880"}});
        if (p % 3 == 0)
            Row("Notices", {{"UnitId", p},
                            {"NoticeRow", ++row},
                            {"Tag", "RESI"},
                            {"Address", "Storgatan 5"},
                            {"PostalCode", "12345"},
                            {"PostOffice", "Byn"},
                            {"Country", "Sverige"},
                            {"Email", "a@example.se"}});
        if (p % 4 == 2)
            Row("Notices", {{"UnitId", p},
                            {"NoticeRow", ++row},
                            {"Tag", "MILT"},
                            {"Description", "Stockholm"},
                            {"Place", "Kastellet"}});
        if (p % 6 == 0)
            Row("Notices", {{"UnitId", p},
                            {"NoticeRow", ++row},
                            {"Tag", "PHOT"},
                            {"MediaFilename", wxString::Format("bild%d.jpg", p)},
                            {"MediaTitle", U("Porträtt")}});
        const DateForm death = *date(p + 3);
        Row("Notices", {{"UnitId", p},
                        {"NoticeRow", ++row},
                        {"Tag", "DEAT"},
                        {"FromDatePrefix", death.prefix},
                        {"FromDate", wxString(death.from).Left(2) == "18" ? "19" + wxString(death.from).Mid(2)
                                                                          : wxString(death.from)},
                        {"ToDate", death.to[0] ? "1970" : ""},
                        {"Place", U(kPlaces[(p + 2) % std::size(kPlaces)])}});
        if (p % 5 == 2)
            Row("Notices", {{"UnitId", p}, {"NoticeRow", ++row}, {"Tag", "BURI"}, {"FromDate", "19300101"}});
        if (p % 7 == 3)
            Row("Notices",
                {{"UnitId", p},
                 {"NoticeRow", ++row},
                 {"Tag", "NOTE"},
                 {"NoteText", U("En lång anteckning som går över flera rader i filen, eftersom den är "
                                "längre än sextio tecken.\r\nOch en rad till.")}});
    }
    source.Execute("UPDATE VemoVariables SET mediapath = 'bilder'");

    // Couples (2k-1, 2k) of the first half are married; every fifth husband marries again, a woman of the
    // second half. Children come from the rest of the second half, one or two per marriage, and every
    // eighth marriage adopts a child of the marriage before it. The last few persons are children of an
    // unmarried couple.
    std::map<int, int> childRows;  // by parent: the rows given so far
    std::vector<int> pool;
    for (int p = persons / 2 + 1; p <= persons - 6; ++p)
        pool.push_back(p);
    size_t next = 0;
    auto takeChild = [&] { return next < pool.size() ? pool[next++] : 0; };
    auto addChild = [&](int child, int father, int mother, const char* description) {
        for (int parent : {father, mother}) {
            db::Value begin = description ? db::Value("18900101") : db::Value();
            Row("Relations", {{"Tag", "CHIL"},
                              {"UnitIdA", child},
                              {"UnitIdB", parent},
                              {"RelationRowA", 1},
                              {"RelationRowB", ++childRows[parent]},
                              {"Description", description ? description : ""},
                              {"BeginFromDate", begin},
                              {"BeginPlace", description ? U("Åbo") : wxString()},
                              {"NoteText", description ? U("Adoptionen godkändes av tinget") : wxString()}});
        }
    };
    std::vector<std::pair<int, int>> couples;
    int marriage = 0;
    for (int h = 1; h + 1 <= persons / 2; h += 2) {
        const int w = h + 1;
        ++marriage;
        const DateForm wedding = *date(marriage);
        const bool ended = marriage % 3 == 0;
        Row("Relations",
            {{"Tag", "MARR"},
             {"UnitIdA", h},
             {"UnitIdB", w},
             {"RelationRowA", 1},
             {"RelationRowB", 1},
             {"BeginType", marriage % 4 == 0 ? "ENGA" : (marriage % 4 == 1 ? U("Borgerlig vigsel") : "")},
             {"BeginFromDatePrefix", wedding.prefix},
             {"BeginFromDate", wedding.from},
             {"BeginToDate", wedding.to},
             {"BeginPlace", U(kPlaces[marriage % std::size(kPlaces)])},
             {"Description", marriage % 2 ? U("i kyrkan") : wxString()},
             {"NoteText", marriage % 5 == 0 ? U("Lysning tre söndagar\r\ni rad") : wxString()},
             {"SourceId", marriage % 2 ? db::Value(1 + marriage % sources) : db::Value()},
             {"SourceText", marriage % 2 ? wxString("vigd") : wxString()},
             {"EndType", ended ? (marriage % 2 ? "DIV" : "ANUL") : ""},
             {"EndFromDate", ended ? "19100101" : ""},
             {"EndPlace", ended ? "Byn" : ""}});
        couples.push_back({h, w});
        for (int k = 0; k < 1 + marriage % 2; ++k)
            if (const int c = takeChild())
                addChild(c, h, w, nullptr);
        if (marriage % 8 == 0 && next > 2)
            addChild(pool[next - 3], h, w, "adopted");
        if (marriage % 5 == 0) {
            const int second = takeChild();
            if (!second)
                continue;
            source.Execute(wxString::Format("UPDATE Units SET Sex = 'F' WHERE UnitId = %d", second));
            Row("Relations", {{"Tag", "MARR"},
                              {"UnitIdA", h},
                              {"UnitIdB", second},
                              {"RelationRowA", 2},
                              {"RelationRowB", 1},
                              {"BeginFromDate", "1900"}});
            if (const int c = takeChild())
                addChild(c, h, second, nullptr);
        }
    }
    // An unmarried couple with two children: without the option no couple, but both children keep both.
    const int f = persons - 5, m = persons - 4;
    source.Execute(wxString::Format("UPDATE Units SET Sex = 'M' WHERE UnitId = %d", f));
    source.Execute(wxString::Format("UPDATE Units SET Sex = 'F' WHERE UnitId = %d", m));
    addChild(persons - 3, f, m, nullptr);
    addChild(persons - 2, f, m, nullptr);
    tx.Commit();
    ASSERT_TRUE(RecomputeUnitDates(source, DateNotice::LowestNoticeRow));
}

TEST_F(RoundTrip, ExportThenImportGivesTheSameDatabase) {
    Generate(300);
    FamilyTables(source).Build(true, 0, nullptr);
    GedcomExporter exporter(source);
    exporter.m_nCharset = GedcomExporter::kUtf8;
    const wxString file = home.File("ut.ged");
    ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
    GedcomImporter importer(back, file, home.File("tillbaka.log"));
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);

    const wxString queries[] = {
        "SELECT UnitId, Sex, Givenname, Surname, Prefix, Postfix, FirstDate, FirstTag, LastDate, LastTag, "
        "SourceId, SourceText, UserREFN FROM Units ORDER BY UnitId",
        "SELECT UnitId, row_number() OVER (PARTITION BY UnitId ORDER BY NoticeRow, NoticeId), Tag, "
        "NoticeType, "
        "Description, FromDatePrefix, FromDate, ToDate, Place, Address, PostOffice, PostalCode, Country, "
        "Email, "
        "NoteText, MediaFilename, MediaTitle, Prefix, Surname, Givenname, Postfix, "
        "CASE WHEN Tag IN ('NAME', 'NOTE') THEN NULL ELSE SourceId END, "
        "CASE WHEN Tag IN ('NAME', 'NOTE') THEN NULL ELSE SourceText END "
        "FROM Notices ORDER BY UnitId, 2",
        "SELECT UnitIdA, UnitIdB, rank() OVER (PARTITION BY UnitIdA ORDER BY RelationRowA), "
        "rank() OVER (PARTITION BY UnitIdB ORDER BY RelationRowB), Description, BeginType, "
        "BeginFromDatePrefix, "
        "BeginFromDate, BeginToDate, BeginPlace, EndType, EndFromDatePrefix, EndFromDate, EndToDate, "
        "EndPlace, "
        "NoteText, SourceId, SourceText FROM Relations WHERE Tag = 'MARR' ORDER BY UnitIdA, UnitIdB",
        "SELECT UnitIdA, UnitIdB, row_number() OVER (PARTITION BY UnitIdB ORDER BY RelationRowB, UnitIdA), "
        "Description, BeginFromDatePrefix, BeginFromDate, BeginToDate, BeginPlace, NoteText "
        "FROM Relations WHERE Tag = 'CHIL' ORDER BY UnitIdA, UnitIdB",
        "SELECT SourceId, SourceNote FROM Sources ORDER BY SourceId",
        "SELECT OwnerName, OwnerInfo FROM VemoVariables",
    };
    for (const wxString& sql : queries) {
        SCOPED_TRACE(sql.utf8_string());
        const std::vector<std::string> before = Rows(source, sql), after = Rows(back, sql);
        EXPECT_GT(before.size(), 0u);
        EXPECT_EQ(before.size(), after.size());
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            EXPECT_EQ(before[i], after[i]);
    }

    // Nothing of the file was left out but the unmarried couple, which the option would have kept.
    const std::string log = testing_support::ReadFileBytes(home.File("tillbaka.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_NE(log.find("makarna sparades inte som par"), std::string::npos) << log;
    EXPECT_EQ(importer.GetCouplesNotStored(), 1);
}

}  // namespace
