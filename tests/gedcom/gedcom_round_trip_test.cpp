// The round trip: a database exported (UTF-8 and UTF-16) and imported into a new one gives back every column
// the format carries, row for row. Two kinds of database go round: one generated to fill every column the
// export writes, and the databases the fixture files give when imported (the files of other programs, and one
// small file for each loss the import or export once had). What the format cannot carry is listed once, by
// GedcomExporter::NotCarried(); the comparison leaves out its whole columns, and every other column that
// differs is named by the test, never passed over.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <wx/filefn.h>
#include <wx/strconv.h>

#include "core/DatabaseCommands.h"
#include "core/TemplateDatabase.h"
#include "family/FamilyTables.h"
#include "family/UnitDates.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/AddressForms.h"
#include "tests/gedcom/AdoptionImportShapes.h"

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
    }

    void Row(const char* table, std::initializer_list<std::pair<const char*, db::Value>> values) {
        db::ColumnValues row;
        for (const auto& [column, value] : values)
            if (!value.IsNull() && !(value.AsString().empty()))
                row.Set(column, value);
        source.InsertRow(table, row);
    }

    void Generate(int persons);

    // A row of every table a text of the export comes from: a woman (1) with a source, a name, a birth and
    // the given number of notes, married to Karl (2), and Per (3) whom both adopted; the marriage cites the
    // source given (0 for none).
    void OneOfEveryTextsRow(int notes, long long marriageSource) {
        Row("Units", {{"UnitId", 1}, {"Tag", "INDI"}, {"Sex", "F"}});
        Row("Units",
            {{"UnitId", 2}, {"Tag", "INDI"}, {"Sex", "M"}, {"Givenname", "Karl"}, {"Surname", "Ek"}});
        Row("Units", {{"UnitId", 3}, {"Tag", "INDI"}, {"Sex", "M"}, {"Givenname", "Per"}, {"Surname", "Ek"}});
        Row("Sources", {{"SourceId", 1}, {"SourceNote", "Kyrkbok"}});
        source.Execute("UPDATE Units SET SourceId = 1 WHERE UnitId = 1");
        Row("Notices", {{"UnitId", 1}, {"NoticeRow", 1}, {"Tag", "NAME"}});
        Row("Notices",
            {{"UnitId", 1}, {"NoticeRow", 2}, {"Tag", "BIRT"}, {"FromDate", "19000101"}, {"SourceId", 1}});
        for (int k = 0; k < notes; ++k)
            Row("Notices", {{"UnitId", 1}, {"NoticeRow", 3 + k}, {"Tag", "NOTE"}});
        Row("Relations", {{"Tag", "MARR"},
                          {"UnitIdA", 2},
                          {"UnitIdB", 1},
                          {"RelationRowA", 1},
                          {"RelationRowB", 1},
                          {"BeginFromDate", "1920"},
                          {"EndFromDate", "1930"},
                          {"SourceId", marriageSource ? db::Value(marriageSource) : db::Value()}});
        for (int parent : {2, 1})
            Row("Relations", {{"Tag", "CHIL"},
                              {"UnitIdA", 3},
                              {"UnitIdB", parent},
                              {"RelationRowA", 1},
                              {"RelationRowB", 1},
                              {"Description", "adopted"}});
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    wxString sourcePath;
    db::Connection source;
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
        if (p % 3 == 0)  // every part; a street alone; a postal code alone
            Row("Notices", {{"UnitId", p},
                            {"NoticeRow", ++row},
                            {"Tag", "RESI"},
                            {"Address", p % 9 == 0 ? "Storgatan" : "c/o Berg\r\nStorgatan 5"},
                            {"PostalCode", p % 9 == 0 ? "" : "12345"},
                            {"PostOffice", p % 9 == 0 ? "" : "Byn"},
                            {"Country", p % 9 == 0 ? "" : "Sverige"},
                            {"Email", p % 9 == 0 ? "" : "a@example.se"}});
        if (p % 10 == 1)
            Row("Notices", {{"UnitId", p}, {"NoticeRow", ++row}, {"Tag", "RESI"}, {"PostalCode", "12345"}});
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
                                "längre än sextio tecken.\r\nOch en rad till,  med  två  blanksteg  mellan  "
                                "orden  så  att  ett  snitt  hamnar  mitt  i  ett  par.\r\n")}});
    }
    source.Execute("UPDATE VemoVariables SET mediapath = 'bilder'");

    // Couples (2k-1, 2k) of the first half are married; every fifth husband marries again, a woman of the
    // second half. Children come from the rest of the second half, one or two per marriage, and every
    // eighth marriage adopts a child of the marriage before it (every sixteenth fosters one). The last few
    // persons are children of an unmarried couple.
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
                              {"BeginType", description ? U("Domstolens beslut") : wxString()},
                              {"SourceId", description ? db::Value(3) : db::Value()},
                              {"SourceText", description ? U("dom nr 5") : wxString()},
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
            addChild(pool[next - 3], h, w, marriage % 16 == 0 ? "foster" : "adopted");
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

// The rows compared, table by table. Persons keep their ids in the file; notices are met by their order
// under the person, relations by their two persons, and the orders a person's marriages and a parent's
// children have are compared as orders. The columns of NotCarried() are not selected.
const struct {
    const char* table;
    int keyColumns;
    const char* sql;
} kCompared[] = {
    {"Units", 1,
     "SELECT UnitId, Sex, Givenname, Surname, Prefix, Postfix, FirstDate, FirstTag, LastDate, LastTag, "
     "SourceId, SourceText, UserREFN FROM Units ORDER BY UnitId"},
    {"Notices", 2,
     "SELECT UnitId, row_number() OVER (PARTITION BY UnitId ORDER BY NoticeRow, NoticeId) AS NoticeOrder, "
     "Tag, "
     "NoticeType, Description, FromDatePrefix, FromDate, ToDate, Place, Address, PostOffice, PostalCode, "
     "Country, Email, NoteText, MediaFilename, MediaTitle, Prefix, Surname, Givenname, Postfix, SourceId, "
     "SourceText FROM Notices ORDER BY UnitId, 2"},
    {"Relations", 3,
     "SELECT Tag, UnitIdA, UnitIdB, "
     "row_number() OVER (PARTITION BY Tag, UnitIdA ORDER BY RelationRowA, RelationId) AS OrderUnderA, "
     "row_number() OVER (PARTITION BY Tag, UnitIdB ORDER BY RelationRowB, UnitIdA, RelationRowA) AS "
     "OrderUnderB, "
     "Description, "
     "BeginType, BeginFromDatePrefix, BeginFromDate, BeginToDate, BeginPlace, EndType, EndFromDatePrefix, "
     "EndFromDate, EndToDate, EndPlace, NoteText, SourceId, SourceText FROM Relations "
     "ORDER BY Tag, UnitIdA, UnitIdB, RelationRowA"},
    {"Sources", 1, "SELECT SourceId, SourceNote FROM Sources ORDER BY SourceId"},
    {"VemoVariables", 0,
     "SELECT OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, OwnerCountry, OwnerEmail, OwnerInfo "
     "FROM VemoVariables"},
};

using Row = std::vector<wxString>;

std::vector<Row> Rows(db::Connection& c, const char* sql, std::vector<wxString>& names) {
    std::vector<Row> rows;
    for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
        if (names.empty())
            for (int i = 0; i < rs.FieldCount(); ++i)
                names.push_back(rs.FieldName(i));
        Row row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row.push_back(rs.Field(i).AsString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Where two texts part, with a little of each around it.
std::string Change(const wxString& before, const wxString& after) {
    size_t at = 0;
    while (at < before.length() && at < after.length() && before[at] == after[at])
        ++at;
    const size_t from = at > 20 ? at - 20 : 0;
    auto part = [&](const wxString& text) {
        wxString shown = text.Mid(from, 40);
        shown.Replace("\r", "\\r");
        shown.Replace("\n", "\\n");
        return (from ? "..." : "") + shown.utf8_string() + (from + 40 < text.length() ? "..." : "");
    };
    return "\"" + part(before) + "\" became \"" + part(after) + "\"";
}

// Each column ("Relations.NoteText") in which a row of the database read back differs from its row before,
// with the first such row; a row on one side only is named by its table and key ("Notices row 3|2").
std::map<std::string, std::string> Differences(db::Connection& before, db::Connection& after) {
    std::map<std::string, std::string> found;
    for (const auto& t : kCompared) {
        std::vector<wxString> names;
        const std::vector<Row> a = Rows(before, t.sql, names), b = Rows(after, t.sql, names);
        auto key = [&](const Row& row) {
            wxString k;
            for (int i = 0; i < t.keyColumns; ++i)
                k += (i ? "|" : "") + row[i];
            return k;
        };
        // Rows of one key (a child linked twice to one parent) meet in their order.
        std::multimap<wxString, const Row*> back;
        for (const Row& row : b)
            back.emplace(key(row), &row);
        for (const Row& row : a) {
            const auto other = back.find(key(row));
            if (other == back.end()) {
                found.try_emplace(std::string(t.table) + " row " + key(row).utf8_string(), "not read back");
                continue;
            }
            for (size_t i = t.keyColumns; i < row.size(); ++i)
                if (row[i] != (*other->second)[i])
                    found.try_emplace(std::string(t.table) + "." + names[i].utf8_string(),
                                      key(row).utf8_string() + ": " + Change(row[i], (*other->second)[i]));
            back.erase(other);
        }
        for (const auto& [k, row] : back)
            found.try_emplace(std::string(t.table) + " row " + k.utf8_string(), "only read back");
    }
    return found;
}

// A reader of other programs keeps the text of every address of the file, warning only about the ADDR texts
// named in warned.
void ExpectAddressesKept(const wxString& file, const std::vector<std::string>& warned) {
    std::vector<std::string> lost;
    EXPECT_EQ(address_forms::Warned(testing_support::ReadFileBytes(file), lost), warned);
    EXPECT_EQ(lost, std::vector<std::string>());
}

// The file imported into a new database at path (one there before is replaced).
void ImportAnew(const wxString& file, const wxString& path, const wxString& log, db::Connection& into) {
    if (wxFileExists(path))
        wxRemoveFile(path);
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    into.Open(path);
    GedcomImporter importer(into, file, log);
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
}

// Exports the database and imports the file into a new one, in each of the two Unicode character sets; the
// columns that differ must be those expected, each of them one the format cannot carry. A reader of other
// programs keeps the text of every address, warning only about the ADDR texts named in warned.
void ExpectRoundTrip(db::Connection& original, const testing_support::TempHome& home, const wxString& name,
                     const std::set<std::string>& expected, const std::vector<std::string>& warned = {}) {
    std::set<std::string> notCarried;
    for (const GedcomExporter::NotCarriedColumn& c : GedcomExporter::NotCarried())
        notCarried.insert(c.column);
    for (const std::string& column : expected)
        EXPECT_TRUE(notCarried.count(column)) << column << " is not listed as one the format cannot carry";
    FamilyTables(original).Build(true, 0, nullptr);
    for (int charset : {GedcomExporter::kUtf8, GedcomExporter::kUtf16}) {
        SCOPED_TRACE(charset == GedcomExporter::kUtf8 ? "UTF-8" : "UTF-16");
        GedcomExporter exporter(original);
        exporter.m_nCharset = charset;
        const wxString file = home.File(name + ".ut.ged"), backPath = home.File(name + ".tillbaka.plb");
        ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
        if (charset == GedcomExporter::kUtf8)
            ExpectAddressesKept(file, warned);
        db::Connection back;
        ImportAnew(file, backPath, home.File(name + ".tillbaka.log"), back);
        if (testing::Test::HasFatalFailure())
            return;
        std::set<std::string> differing;
        std::string shown;
        for (const auto& [column, example] : Differences(original, back)) {
            differing.insert(column);
            shown += "\n  " + column + " (" + example + ")";
        }
        EXPECT_EQ(differing, expected) << name << " differs in:" << shown;
    }
}

TEST_F(RoundTrip, AGeneratedDatabaseComesBackWhole) {
    Generate(300);
    ExpectRoundTrip(source, home, "generated", {});

    // Nothing of the file was left out but the unmarried couple, which the option would have kept, and the
    // picture folder, which the new database has its own of.
    const std::string log = testing_support::ReadFileBytes(home.File("generated.tillbaka.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
    EXPECT_NE(log.find("makarna sparades inte som par"), std::string::npos) << log;
    EXPECT_NE(log.find("bildmappen sparades inte, bara bildernas namn: bilder"), std::string::npos) << log;
}

// One of each shape the format once lost: what a file gives comes back whole (a picture's title without its
// file, an owner's e-mail that is no mail address, a second name after events, two fathers and two married
// mothers, addresses in parts), and what a database holds that the format cannot carry differs only in the
// columns NotCarried() lists (a name's date, a note's description, a picture in a folder of its own).
TEST_F(RoundTrip, EachShapeComesBackOrIsListed) {
    const wxString path = home.File("shapes.ged");
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Karl /Berg/\n1 ADDR Storgatan 5\n"
           "2 CITY Byn\n2 EMAIL karl.berg\n"
           "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 NAME Anna /Lind/\n"
           "1 OBJE\n2 TITL Portrait\n2 FILE ftp://host/dir/\n1 RESI\n2 ADDR 12345 Byn\n3 POST 12345\n"
           "3 CITY Byn\n1 FAMS @F2@\n"
           "0 @I2@ INDI\n1 NAME Eva /Ek/\n1 SEX F\n1 FAMS @F2@\n"
           "0 @I3@ INDI\n1 NAME Karl /Ek/\n1 SEX M\n1 FAMS @F1@\n"
           "0 @I4@ INDI\n1 NAME Olof /Ek/\n1 SEX M\n1 FAMS @F1@\n"
           "0 @I5@ INDI\n1 NAME Per /Ek/\n1 SEX M\n1 FAMC @F1@\n"
           "0 @I6@ INDI\n1 NAME Lisa /Berg/\n1 SEX F\n1 FAMC @F2@\n"
           "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
           "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1990\n1 CHIL @I6@\n0 TRLR\n";
    GedcomImporter importer(source, path, home.File("shapes.log"));
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    ASSERT_EQ(source.QueryValue("SELECT OwnerEmail FROM VemoVariables").AsString(), "karl.berg");
    ASSERT_EQ(source.QueryValue("SELECT MediaTitle FROM Notices WHERE Tag = 'PHOT'").AsString(), "Portrait");
    ExpectRoundTrip(source, home, "shapes", {});

    Row("Notices",
        {{"UnitId", 1}, {"NoticeRow", 20}, {"Tag", "NAME"}, {"Surname", "Ek"}, {"FromDate", "1920"}});
    Row("Notices",
        {{"UnitId", 1}, {"NoticeRow", 21}, {"Tag", "NOTE"}, {"NoteText", "text"}, {"Description", "om"}});
    Row("Notices", {{"UnitId", 1}, {"NoticeRow", 22}, {"Tag", "PHOT"}, {"MediaFilename", "sub/bild.jpg"}});
    ExpectRoundTrip(source, home, "shapes",
                    {"Notices.FromDate", "Notices.Description", "Notices.MediaFilename"});
}

// Every form of an address, as a notice's and as the owner's, in the file of UTF-8 and of the code page: a
// reader of other programs keeps all of its text (warning only about a street of more pieces than ADR1 and
// ADR2 hold beside a post office), and the import gives back each column as stored, blanks included.
TEST_F(RoundTrip, AddressesComeBackAsStoredAndAReaderKeepsTheirText) {
    const struct {
        const char *street, *code, *office, *country, *email;
        bool warned;
    } addresses[] = {
        {"123 Oak Street, Chicago, Illinois, USA", "", "", "", "", false},
        {"123 Oak Street, Chicago, Illinois, USA", "", "", "USA", "", false},
        {"Kungsgatan 1", "111 22", "Stockholm", "", "", false},
        {"c/o Berg\r\nStorgatan 5", "12345", "Byn", "Sverige", "a@example.se", false},
        {"149 Kimrose Lane\r\nBroadview Heights, Ohio 44147-1258\r\nInternet Email address:  a@example.edu",
         "", "", "", "", false},
        {"Storgatan 4\r\nLgh 5 ", "", "", "", "", false},
        {"Storgatan 4\r\nLgh 5 ", "12345", "Byn", "", "", false},
        {"Storgatan 1 ", "", "", "", "", false},
        {"Storgatan 1 ", "", "Byn", "", "", false},
        {"Storgatan 1 \r\nLgh 2", "12345", "Byn", "", "", false},
        {"Storgatan 5\r\n\r\nLgh 3", "", "", "", "", false},
        {"Storgatan 5\r\n12345 Byn", "12345", "Byn", "", "", false},
        {"Lund", "", "Lund", "", "", false},
        {"Sverige", "", "", "Sverige", "", false},
        {"Box 12, Storgatan 5\r\nLgh 1102", "123 45", "Byn", "", "", true},
        {"", "", "Gainesville, TX", "USA", "", false},
        {"", "12345", "", "", "", false},
        {"", "", "", "Sverige", "", false},
        {"", "", "", "", "karl.berg", false},
    };
    for (const auto& a : addresses) {
        SCOPED_TRACE(std::string(a.street) + "|" + a.code + "|" + a.office + "|" + a.country + "|" + a.email);
        source.Execute("DELETE FROM Notices");
        source.Execute("DELETE FROM Units");
        Row("Units", {{"UnitId", 1}, {"Tag", "INDI"}, {"Givenname", "Anna"}, {"Surname", "Berg"}});
        Row("Notices", {{"UnitId", 1},
                        {"NoticeRow", 1},
                        {"Tag", "RESI"},
                        {"Address", U(a.street)},
                        {"PostalCode", a.code},
                        {"PostOffice", a.office},
                        {"Country", a.country},
                        {"Email", a.email}});
        source.Execute(
            "UPDATE VemoVariables SET OwnerName = 'Karl', OwnerAddress = ?, OwnerPostalCode = ?, "
            "OwnerPostOffice = ?, OwnerCountry = ?, OwnerEmail = ?",
            {U(a.street), a.code, a.office, a.country, a.email});
        FamilyTables(source).Build(true, 0, nullptr);
        for (int charset : {GedcomExporter::kUtf8, GedcomExporter::kCodePage}) {
            SCOPED_TRACE(charset);
            GedcomExporter exporter(source);
            exporter.m_nCharset = charset;
            const wxString file = home.File("address.ged"), backPath = home.File("address.plb");
            ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
            // The owner's ADDR and the notice's.
            wxString joined = U(a.street);
            joined.Replace("\r\n", ",");
            ExpectAddressesKept(file, a.warned ? std::vector<std::string>(2, joined.utf8_string())
                                               : std::vector<std::string>());
            db::Connection back;
            ImportAnew(file, backPath, home.File("address.log"), back);
            ASSERT_FALSE(HasFatalFailure());
            for (const char* sql :
                 {"SELECT ifnull(Address, '') || '|' || ifnull(PostalCode, '') || '|' || ifnull(PostOffice, "
                  "'') || '|' || ifnull(Country, '') || '|' || ifnull(Email, '') FROM Notices",
                  "SELECT ifnull(OwnerAddress, '') || '|' || ifnull(OwnerPostalCode, '') || '|' || "
                  "ifnull(OwnerPostOffice, '') || '|' || ifnull(OwnerCountry, '') || '|' || "
                  "ifnull(OwnerEmail, '') FROM VemoVariables"})
                EXPECT_EQ(back.QueryValue(sql).AsString(), source.QueryValue(sql).AsString()) << sql;
        }
    }
}

// A stored text can hold a line break where the person editor never makes one (the SQL console, a restored
// backup, another program writing the database): no text of any field, in any character set, ends a line
// of the file, so none is read as a line of its own. A break under a tag that takes CONT lines comes back as
// the break the program stores (CR LF); any other line end, and any in a text of one line, comes back as a
// blank, counted. No death appears, and the import leaves no line of the file untaken.
TEST_F(RoundTrip, ALineBreakInATextWritesNoLineOfItsOwn) {
    const wxString death = "1 DEAT Y";
    const wxString crlf = "\r\n", lf = "\n", cr = "\r", vt = "\x0B";
    const wxString nel = U("\u0085"), ls = U("\u2028"), ps = U("\u2029");
    const struct {
        const char *table, *column, *where;
        wxString stored, back;
        int blanks;
    } cells[] = {
        // The person's texts of one line, the NAME line's four parts among them.
        {"Units", "Givenname", "UnitId = 1", "Anna" + crlf + death, "Anna " + death, 1},
        {"Units", "Surname", "UnitId = 1", "Berg" + crlf + death, "Berg " + death, 1},
        {"Units", "Prefix", "UnitId = 1", "von" + lf + "der", "von der", 1},
        {"Units", "Postfix", "UnitId = 1", "jr" + cr + death, "jr " + death, 1},
        {"Units", "UserREFN", "UnitId = 1", "R-1" + crlf + death, "R-1 " + death, 1},
        // A notice's: its type, place, address parts and picture; a NAME notice's parts and type.
        {"Notices", "NoticeType", "Tag = 'BIRT'", "hemma" + crlf + death, "hemma " + death, 1},
        {"Notices", "Place", "Tag = 'BIRT'", U("Lund") + crlf + death + crlf + "2 DATE 1 JAN 1999",
         "Lund " + death + " 2 DATE 1 JAN 1999", 2},
        {"Notices", "PostalCode", "Tag = 'BIRT'", "12345" + crlf + death, "12345 " + death, 1},
        {"Notices", "PostOffice", "Tag = 'BIRT'", "Byn" + lf + death, "Byn " + death, 1},
        {"Notices", "Country", "Tag = 'BIRT'", "Sverige" + cr + death, "Sverige " + death, 1},
        {"Notices", "Email", "Tag = 'BIRT'", "a@example.se" + crlf + death, "a@example.se " + death, 1},
        {"Notices", "MediaTitle", "Tag = 'BIRT'", U("Porträtt") + ls + death, U("Porträtt ") + death, 1},
        {"Notices", "MediaFilename", "Tag = 'BIRT'", "bild" + crlf + death + ".jpg", "bild " + death + ".jpg",
         1},
        {"Notices", "Givenname", "Tag = 'NAME'", "Anna" + crlf + death, "Anna " + death, 1},
        {"Notices", "Surname", "Tag = 'NAME'", U("Åberg") + crlf + death, U("Åberg ") + death, 1},
        {"Notices", "Prefix", "Tag = 'NAME'", "von" + crlf + "der", "von der", 1},
        {"Notices", "Postfix", "Tag = 'NAME'", "jr" + nel + death, "jr " + death, 1},
        {"Notices", "NoticeType", "Tag = 'NAME'", "gift" + crlf + death, "gift " + death, 1},
        // A marriage's types and places, and an adoption's.
        {"Relations", "BeginType", "Tag = 'MARR'", "Borgerlig" + crlf + death, "Borgerlig " + death, 1},
        {"Relations", "BeginPlace", "Tag = 'MARR'", "Kyrkan" + crlf + death, "Kyrkan " + death, 1},
        {"Relations", "EndType", "Tag = 'MARR'", "Skild" + lf + death, "Skild " + death, 1},
        {"Relations", "EndPlace", "Tag = 'MARR'", U("Tinget") + ps + death, U("Tinget ") + death, 1},
        {"Relations", "BeginPlace", "Tag = 'CHIL'", U("Åbo") + crlf + death, U("Åbo ") + death, 1},
        {"Relations", "BeginType", "Tag = 'CHIL'", "Domstol" + crlf + death, "Domstol " + death, 1},
        // The owner's.
        {"VemoVariables", "OwnerName", "1", "Karl" + crlf + death, "Karl " + death, 1},
        {"VemoVariables", "OwnerPostalCode", "1", "12345" + cr + death, "12345 " + death, 1},
        {"VemoVariables", "OwnerPostOffice", "1", "Byn" + crlf + death, "Byn " + death, 1},
        {"VemoVariables", "OwnerCountry", "1", "Sverige" + vt + death, "Sverige " + death, 1},
        {"VemoVariables", "OwnerEmail", "1", "karl@example.se" + lf + death, "karl@example.se " + death, 1},
        // Texts whose tags take CONT lines: each stored break comes back as CR LF, any other line end as a
        // blank.
        {"Units", "SourceText", "UnitId = 1", "s. 4" + cr + death, "s. 4" + crlf + death, 0},
        {"Notices", "Description", "Tag = 'BIRT'", "i stugan" + lf + death, "i stugan" + crlf + death, 0},
        {"Notices", "Address", "Tag = 'BIRT'", "Storgatan 5" + cr + death, "Storgatan 5" + crlf + death, 0},
        {"Notices", "NoteText", "Tag = 'BIRT'", "rad ett" + crlf + death + ls + "sist",
         "rad ett" + crlf + death + " sist", 1},
        {"Notices", "SourceText", "Tag = 'BIRT'", "s. 5" + crlf + death, "s. 5" + crlf + death, 0},
        {"Notices", "NoteText", "Tag = 'NOTE'", "Anteckning" + cr + death + lf + "slut",
         "Anteckning" + crlf + death + crlf + "slut", 0},
        {"Relations", "Description", "Tag = 'MARR'", "i kyrkan" + crlf + death, "i kyrkan" + crlf + death, 0},
        {"Relations", "NoteText", "Tag = 'MARR'", "Lysning" + cr + death, "Lysning" + crlf + death, 0},
        {"Relations", "SourceText", "Tag = 'MARR'", "vigd" + vt + death, "vigd " + death, 1},
        {"Sources", "SourceNote", "SourceId = 1", "Kyrkbok" + cr + death, "Kyrkbok" + crlf + death, 0},
        {"VemoVariables", "OwnerAddress", "1", "Storgatan 1" + nel + death, "Storgatan 1 " + death, 1},
        {"VemoVariables", "OwnerInfo", "1", "Om" + lf + death, "Om" + crlf + death, 0},
    };
    OneOfEveryTextsRow(1, 0);
    int blanks = 0;
    for (const auto& c : cells) {
        source.Execute(wxString::Format("UPDATE %s SET %s = ? WHERE %s", c.table, c.column, c.where),
                       {c.stored});
        blanks += c.blanks;
    }
    ASSERT_TRUE(RecomputeUnitDates(source, DateNotice::LowestNoticeRow));
    FamilyTables(source).Build(true, 0, nullptr);

    const int charsets[] = {GedcomExporter::kUtf8, GedcomExporter::kUtf16, GedcomExporter::kCodePage,
                            GedcomExporter::kAnsel};
    for (int charset : charsets) {
        SCOPED_TRACE(charset);
        GedcomExporter exporter(source);
        exporter.m_nCharset = charset;
        const wxString file = home.File(wxString::Format("rader%d.ged", charset));
        ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
        EXPECT_EQ(exporter.GetBlankedLineEndCount(), blanks);
        // No line of the file holds a character a reader may end a line at (in a file of one byte a
        // character, the code page's and ANSEL's, only the control characters are such).
        std::string text = testing_support::ReadFileBytes(file);
        if (charset == GedcomExporter::kUtf16)
            text = wxString(text.data() + 2, wxMBConvUTF16LE(), text.size() - 2).utf8_string();
        const bool unicode = charset == GedcomExporter::kUtf8 || charset == GedcomExporter::kUtf16;
        const std::string terminator = charset == GedcomExporter::kUtf8 ? "\n" : "\r\n";
        for (size_t at = 0, next; at < text.size(); at = next + terminator.size()) {
            next = std::min(text.find(terminator, at), text.size());
            const std::string line = text.substr(at, next - at);
            for (const char* end : {"\r", "\n", "\x0B", "\x0C", "\x1C", "\x1D", "\x1E"})
                EXPECT_EQ(line.find(end), std::string::npos) << line;
            if (unicode) {
                for (const char* end : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
                    EXPECT_EQ(line.find(end), std::string::npos) << line;
            }
        }
    }

    for (const auto& c : cells)
        source.Execute(wxString::Format("UPDATE %s SET %s = ? WHERE %s", c.table, c.column, c.where),
                       {c.back});
    for (int charset : charsets) {
        SCOPED_TRACE(charset);
        db::Connection back;
        const wxString log = home.File(wxString::Format("rader%d.log", charset));
        ImportAnew(home.File(wxString::Format("rader%d.ged", charset)),
                   home.File(wxString::Format("rader%d.plb", charset)), log, back);
        ASSERT_FALSE(HasFatalFailure());
        std::string shown;
        for (const auto& [column, example] : Differences(source, back))
            shown += "\n  " + column + " (" + example + ")";
        EXPECT_EQ(shown, "");
        EXPECT_EQ(back.QueryValue("SELECT count(*) FROM Notices WHERE Tag = 'DEAT'").AsInt(), 0);
        // The log's heading and nothing more: every line of the file was taken.
        const std::string logged = testing_support::ReadFileBytes(log);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
    }
}

// A stored date that no GEDCOM date can say whole (a year 0000, as an earlier version stored a typed year 0,
// a month 13, a day 32, a day without its month, a to-date its qualifier has no room for, a to-date or a
// prefix without its from-date) is written as a date phrase holding the stored date, and the import gives
// back each column as stored: of a notice, of a marriage's begin and end and of an adoption. A date GEDCOM
// can say, a day the month lacks among them, is written as a date, as before. A column that holds no stored
// date at all (a letter among its digits, blanks around them) is written whole in its phrase too; the import
// cannot store that as a date and says so. The phrases are counted.
TEST_F(RoundTrip, ADateNoGedcomDateHoldsComesBackAsStored) {
    struct Date {
        const char *prefix, *from, *to;
        bool phrase;
    };
    const Date dates[] = {
        {"", "0000", "", true},
        {"", "00000101", "", true},
        {"ABT", "0000", "", true},
        {"", "195013", "", true},
        {"BEF", "19501300", "", true},
        {"AFT", "19500132", "", true},
        {"EST", "19500005", "", true},
        {"", "19500431", "", false},
        {"ABT", "19000229", "", false},
        {"BET", "0000", "1977", true},
        {"BET", "1975", "0000", true},
        {"BET", "195013", "1960", true},
        {"BET", "1950", "19600132", true},
        {"FROM", "1980", "0000", true},
        {"FROM", "0000", "1980", true},
        {"FROM", "19501300", "1960", true},
        {"FROM", "1950", "19600005", true},
        {"BEF", "1900", "1910", true},
        {"BET", "1950", "1960", false},
        // Without its from-date: the to-date and the prefix come back, the from-date's place kept empty.
        {"BET", "", "1977", true},
        {"FROM", "", "1980", true},
        {"", "", "19770100", true},
        {"BET", "", "0000", true},
        {"ABT", "", "", true},
    };
    // Each date of a birth, a marriage's begin and end and an adoption, on persons of their own.
    int person = 0;
    const auto store = [&](const Date& d) {
        const int husband = ++person, wife = ++person, child = ++person;
        for (const auto& [id, sex] : {std::pair{husband, "M"}, {wife, "F"}, {child, "F"}})
            Row("Units", {{"UnitId", id}, {"Tag", "INDI"}, {"Sex", sex}, {"Givenname", d.from}});
        Row("Notices", {{"UnitId", child},
                        {"NoticeRow", 1},
                        {"Tag", "BIRT"},
                        {"FromDatePrefix", d.prefix},
                        {"FromDate", d.from},
                        {"ToDate", d.to}});
        Row("Relations", {{"Tag", "MARR"},
                          {"UnitIdA", husband},
                          {"UnitIdB", wife},
                          {"RelationRowA", 1},
                          {"RelationRowB", 1},
                          {"BeginFromDatePrefix", d.prefix},
                          {"BeginFromDate", d.from},
                          {"BeginToDate", d.to},
                          {"EndType", "DIV"},
                          {"EndFromDatePrefix", d.prefix},
                          {"EndFromDate", d.from},
                          {"EndToDate", d.to}});
        Row("Relations", {{"Tag", "CHIL"},
                          {"UnitIdA", child},
                          {"UnitIdB", wife},
                          {"RelationRowA", 1},
                          {"RelationRowB", 1},
                          {"Description", "adopted"},
                          {"BeginFromDatePrefix", d.prefix},
                          {"BeginFromDate", d.from},
                          {"BeginToDate", d.to}});
    };
    const auto occurrences = [](const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    };
    // The phrase of a date as the file must hold it: the stored columns in parentheses.
    const auto phraseOf = [](const Date& d) {
        std::string stored = std::string(d.prefix) + (d.prefix[0] ? " " : "") + d.from;
        if (d.to[0])
            stored += std::string(std::string_view(d.prefix) == "FROM" ? " TO " : " AND ") + d.to;
        return "(" + stored + ")";
    };
    // Exports the database, expecting each date's phrase four times in the file where it is one.
    const auto exportAll = [&](const wxString& file, const auto& all) {
        int phrases = 0;
        for (const Date& d : all)
            phrases += d.phrase ? 4 : 0;
        ASSERT_TRUE(RecomputeUnitDates(source, DateNotice::LowestNoticeRow));
        FamilyTables(source).Build(true, 0, nullptr);
        GedcomExporter exporter(source);
        exporter.m_nCharset = GedcomExporter::kUtf8;
        ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
        EXPECT_EQ(exporter.GetDatePhraseCount(), phrases);
        const std::string text = testing_support::ReadFileBytes(file);
        for (const Date& d : all)
            EXPECT_EQ(occurrences(text, "\n2 DATE " + phraseOf(d) + "\n"), d.phrase ? 4u : 0u) << phraseOf(d);
    };
    for (const Date& d : dates)
        store(d);
    exportAll(home.File("datum.ged"), dates);
    ExpectRoundTrip(source, home, "datum", {});
    // The log's heading and nothing more: every date was taken.
    const std::string log = testing_support::ReadFileBytes(home.File("datum.tillbaka.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

    const Date unstored[] = {
        {"", "195O", "", true},     {"BET", "", "197O", true},      {"", " 1950", "", true},
        {"ABT", "1950 ", "", true}, {"BET", "1950", " 1960", true},
    };
    for (const char* table : {"Notices", "Relations", "Units"})
        source.Execute(std::string("DELETE FROM ") + table);
    person = 0;
    for (const Date& d : unstored)
        store(d);
    exportAll(home.File("ogiltiga.ged"), unstored);
    db::Connection back;
    ImportAnew(home.File("ogiltiga.ged"), home.File("ogiltiga.plb"), home.File("ogiltiga.log"), back);
    const std::string logged = testing_support::ReadFileBytes(home.File("ogiltiga.log"));
    // The birth and the marriage keep the phrase as their description, and the log says why; the end and the
    // adoption, which have no room for it, leave their DATE lines to the log.
    for (const Date& d : unstored) {
        const std::string phrase = phraseOf(d);
        SCOPED_TRACE(phrase);
        EXPECT_EQ(occurrences(logged,
                              "datumet \u00E4r en fras som inte kan sparas som datum, den sparades som "
                              "beskrivning: " +
                                  phrase + "\n"),
                  2u);
        EXPECT_EQ(occurrences(logged, "|DIV|DATE: " + phrase + "\n"), 1u);
        EXPECT_EQ(occurrences(logged, "|ADOP|DATE: " + phrase + "\n"), 1u);
        EXPECT_EQ(
            back.QueryValue("SELECT count(*) FROM Notices WHERE Description = ? AND ifnull(FromDatePrefix, "
                            "'') || ifnull(FromDate, '') || ifnull(ToDate, '') = ''",
                            {phrase.c_str()})
                .AsInt(),
            1);
        EXPECT_EQ(back.QueryValue("SELECT count(*) FROM Relations WHERE Tag = 'MARR' AND Description = ? AND "
                                  "ifnull(BeginFromDate, '') || ifnull(EndFromDate, '') = ''",
                                  {phrase.c_str()})
                      .AsInt(),
                  1);
    }
}

// An "@" of a text never makes a line read as a pointer: one that starts a value, or stands beside another,
// is written doubled, as GEDCOM has it; one alone inside a value (an e-mail address) as it is, as readers
// expect it; and a note that reads whole as a pointer goes into a note record of its own, which a reader
// that takes such a note for a pointer finds. The import reads "@@" as one "@" and gives back every text as
// stored, in every character set, and takes every line of the file.
TEST_F(RoundTrip, AnAtSignInATextComesBackAsStored) {
    wxString longNote = "x";
    for (int k = 0; k < 70; ++k)
        longNote += wxString::Format("\r\n@r%d@@", k);
    const struct {
        const char *table, *column, *where;
        wxString stored;
    } cells[] = {
        {"Units", "Givenname", "UnitId = 1", "@Anna@"},
        {"Units", "Surname", "UnitId = 1", "@Berg"},
        {"Units", "Postfix", "UnitId = 1", "jr@"},
        {"Units", "UserREFN", "UnitId = 1", "@R1@"},
        {"Units", "SourceText", "UnitId = 1", "@I3@"},
        {"Notices", "NoticeType", "Tag = 'BIRT'", "@F1@"},
        {"Notices", "Description", "Tag = 'BIRT'", "@I4@"},
        {"Notices", "Place", "Tag = 'BIRT'", "@Vasa@"},
        {"Notices", "Address", "Tag = 'BIRT'", "@Storgatan 5\r\n@@ Lgh 2"},
        {"Notices", "PostalCode", "Tag = 'BIRT'", "12345"},
        {"Notices", "PostOffice", "Tag = 'BIRT'", "@Byn"},
        {"Notices", "Email", "Tag = 'BIRT'", "a@b.se"},
        {"Notices", "MediaTitle", "Tag = 'BIRT'", "@T@"},
        {"Notices", "MediaFilename", "Tag = 'BIRT'", "@bild.jpg"},
        {"Notices", "NoteText", "Tag = 'BIRT'", longNote},
        {"Notices", "SourceText", "Tag = 'BIRT'", "@I3@"},
        {"Notices", "Surname", "Tag = 'NAME'", "@N@"},
        {"Notices", "NoticeType", "Tag = 'NAME'", "@I5@"},
        {"Notices", "NoteText", "Tag = 'NOTE' AND NoticeRow = 3", "@I2@"},
        {"Notices", "NoteText", "Tag = 'NOTE' AND NoticeRow = 4", "@@x@@ @ a@b @ "},
        {"Relations", "BeginType", "Tag = 'MARR'", "@T@"},
        {"Relations", "BeginPlace", "Tag = 'MARR'", "@P@"},
        {"Relations", "Description", "Tag = 'MARR'", "@D@"},
        {"Relations", "NoteText", "Tag = 'MARR'", "@I6@\r\n"},
        {"Relations", "SourceText", "Tag = 'MARR'", "@S9@"},
        {"Relations", "EndType", "Tag = 'MARR'", "@E@"},
        {"Relations", "EndPlace", "Tag = 'MARR'", "@Q@"},
        {"Relations", "BeginPlace", "Tag = 'CHIL'", U("@Åbo@")},
        {"Relations", "BeginType", "Tag = 'CHIL'", "@Domstol"},
        {"Relations", "NoteText", "Tag = 'CHIL'", "@I7@"},
        {"Sources", "SourceNote", "SourceId = 1", "@S1@"},
        {"VemoVariables", "OwnerName", "1", "@Karl@"},
        {"VemoVariables", "OwnerAddress", "1", "@Gatan 1"},
        {"VemoVariables", "OwnerPostOffice", "1", "@Byn"},
        {"VemoVariables", "OwnerEmail", "1", "karl@example.se"},
        {"VemoVariables", "OwnerInfo", "1", "@I8@"},
    };
    OneOfEveryTextsRow(2, 1);
    for (const auto& c : cells)
        source.Execute(wxString::Format("UPDATE %s SET %s = ? WHERE %s", c.table, c.column, c.where),
                       {c.stored});
    ASSERT_TRUE(RecomputeUnitDates(source, DateNotice::LowestNoticeRow));
    FamilyTables(source).Build(true, 0, nullptr);

    // Every value that starts with "@" and is no "@@" is a pointer of a tag that takes one, to a record of
    // the file; the e-mail addresses are written as they are.
    GedcomExporter exporter(source);
    exporter.m_nCharset = GedcomExporter::kUtf8;
    const wxString file = home.File("at.ged");
    ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
    std::string text = testing_support::ReadFileBytes(file);
    std::set<std::string> records, pointed;
    for (size_t at = 0, next; at < text.size(); at = next + 1) {
        next = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, next - at);
        const size_t tagAt = line.find(' ') + 1, valueAt = line.find(' ', tagAt) + 1;
        if (line.rfind("0 @", 0) == 0) {
            records.insert(line.substr(2, line.find('@', 3) - 1));
            continue;
        }
        if (valueAt == 0 || line.compare(valueAt, 1, "@") != 0 || line.compare(valueAt, 2, "@@") == 0)
            continue;
        const std::string tag = line.substr(tagAt, valueAt - 1 - tagAt);
        EXPECT_TRUE(std::set<std::string>({"SUBM", "SOUR", "NOTE", "FAMS", "FAMC", "HUSB", "WIFE", "CHIL"})
                        .count(tag))
            << line;
        pointed.insert(line.substr(valueAt));
    }
    for (const std::string& pointer : pointed)
        EXPECT_TRUE(records.count(pointer)) << pointer;
    EXPECT_NE(text.find("\n2 PLAC @@Vasa@\n"), std::string::npos);
    EXPECT_NE(text.find("\n2 _EMAIL a@b.se\n"), std::string::npos);
    EXPECT_NE(text.find("\n1 _EMAIL karl@example.se\n"), std::string::npos);

    ExpectRoundTrip(source, home, "at", {});
    const std::string log = testing_support::ReadFileBytes(home.File("at.tillbaka.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    for (int charset : {GedcomExporter::kCodePage, GedcomExporter::kAnsel}) {
        SCOPED_TRACE(charset);
        GedcomExporter other(source);
        other.m_nCharset = charset;
        ASSERT_EQ(other.Run(file), GedcomExporter::Result::Written);
        db::Connection back;
        ImportAnew(file, home.File("at.plb"), home.File("at.log"), back);
        ASSERT_FALSE(HasFatalFailure());
        std::string shown;
        for (const auto& [column, example] : Differences(source, back))
            shown += "\n  " + column + " (" + example + ")";
        EXPECT_EQ(shown, "");
    }
}

// Two parents of one sex: the one the file names first (its HUSB, the child's first parent) stays first,
// whichever has the lower id, and a child born to two fathers and adopted by one of them keeps its birth
// link to that one beside the adoption.
TEST(RoundTripParentsOfOneSex, ComeBackInTheirOrderWithEveryChildRow) {
    const struct {
        const char* name;
        const char* file;
    } files[] = {
        {"husb-i2",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I2@ INDI\n1 NAME Olof /Ek/\n1 SEX M\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Per /Ek/\n"
         "1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n0 TRLR\n"},
        {"born-and-adopted",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n"
         "1 NAME Olof /Ek/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F3@\n0 @I7@ INDI\n1 NAME Per /Ek/\n"
         "1 FAMC @F1@\n1 FAMC @F3@\n2 PEDI adopted\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n"
         "1 CHIL @I7@\n0 @F3@ FAM\n1 HUSB @I2@\n1 CHIL @I7@\n0 TRLR\n"},
    };
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const wxString gedcom = home.File(wxString(f.name) + ".ged"),
                       path = home.File(wxString(f.name) + ".plb");
        std::ofstream(gedcom.utf8_string(), std::ios::binary) << f.file;
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection read;
        read.Open(path);
        GedcomImporter importer(read, gedcom, home.File(wxString(f.name) + ".log"));
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        ExpectRoundTrip(read, home, f.name, {});
    }
}

// A child that a file gives to a couple's family and, by an ADOP event, to one of the two (a step-parent's
// adoption). Where the child's record also names the family in a FAMC line without a pedigree other than
// birth, the parent the event does not name is the child's own, and beside a FAMC line with another pedigree
// that parent's child by that pedigree; else the child is the adopting parent's alone. The export writes the
// child in one family, the couple's (of the marriage the child belongs to, in its place among the couple's
// children) where both are its parents, and the rows come back as they were.
TEST(RoundTripStepParentAdoption, TheParentTheEventDoesNotNameStaysTheChildsOwn) {
    const char* const kMarriage = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n1 CHIL @I3@\n";
    const struct {
        const char* name;
        const char* child;     // the child's lines after its name
        const char* families;  // null: kMarriage
        const char* rows;      // the child's rows to the husband / the wife: "-" none, "" own, else the text
        const char* family;    // the spouses and marriage date of the one family the export gives the child
    } cases[] = {
        {"wife-famc-after", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n", nullptr, "/adopted",
         "@I1@ @I2@ 1875"},
        {"husb-famc-after", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F1@\n", nullptr, "adopted/",
         "@I1@ @I2@ 1875"},
        {"wife-famc-before", "1 FAMC @F1@\n1 ADOP Y\n2 FAMC @F1@\n3 ADOP WIFE\n", nullptr, "/adopted",
         "@I1@ @I2@ 1875"},
        {"husb-famc-birth", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F1@\n2 PEDI birth\n", nullptr,
         "adopted/", "@I1@ @I2@ 1875"},
        {"wife-elder-of-two", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n",
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n1 CHIL @I3@\n1 CHIL @I4@\n", "/adopted",
         "@I1@ @I2@ 1875"},
        {"husb-younger-of-two", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F1@\n",
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n1 CHIL @I4@\n1 CHIL @I3@\n", "adopted/",
         "@I1@ @I2@ 1875"},
        {"wife-married-twice", "1 BIRT\n2 DATE 1878\n1 ADOP Y\n2 FAMC @F3@\n3 ADOP WIFE\n1 FAMC @F3@\n",
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1860\n1 DIV Y\n"
         "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n1 CHIL @I3@\n",
         "/adopted", "@I1@ @I2@ 1875"},
        {"wife-without-famc", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP WIFE\n", nullptr, "-/adopted", "@I2@"},
        {"husb-without-famc", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP HUSB\n", nullptr, "adopted/-", "@I1@"},
        {"wife-famc-adopted", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n2 PEDI adopted\n", nullptr,
         "adopted/adopted", "@I1@ @I2@ 1875"},
        {"husb-famc-of-another-family", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F2@\n",
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n1 CHIL @I3@\n0 @F2@ FAM\n1 MARR\n",
         "adopted/-", "@I1@"},
        {"both-famc-after", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP BOTH\n1 FAMC @F1@\n", nullptr, "adopted/adopted",
         "@I1@ @I2@ 1875"},
        {"both-without-famc", "1 ADOP Y\n2 FAMC @F1@\n3 ADOP BOTH\n", nullptr, "adopted/adopted",
         "@I1@ @I2@ 1875"},
    };
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString gedcom = home.File(wxString(c.name) + ".ged"),
                       path = home.File(wxString(c.name) + ".plb");
        std::ofstream(gedcom.utf8_string(), std::ios::binary)
            << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Lars /Berg/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Lisa /Ek/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @I3@ INDI\n1 NAME Rolf /Berg/\n1 SEX M\n"
            << c.child << "0 @I4@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n"
            << (c.families ? c.families : kMarriage) << "0 TRLR\n";
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection read;
        read.Open(path);
        GedcomImporter importer(read, gedcom, home.File(wxString(c.name) + ".log"));
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        const wxString rows =
            "SELECT group_concat(Description, '/') FROM (SELECT ifnull((SELECT group_concat(ifnull("
            "Description, ''), ',') FROM Relations WHERE Tag = 'CHIL' AND UnitIdA = 3 AND UnitIdB = "
            "P.UnitId), "
            "'-') AS Description FROM Units AS P WHERE P.UnitId IN (1, 2) ORDER BY P.UnitId)";
        EXPECT_EQ(read.QueryValue(rows).AsString().utf8_string(), c.rows);
        ExpectRoundTrip(read, home, c.name, {});

        GedcomExporter exporter(read);
        exporter.m_nCharset = GedcomExporter::kUtf8;
        const wxString file = home.File(wxString(c.name) + ".ut8.ged");
        ASSERT_EQ(exporter.Run(file), GedcomExporter::Result::Written);
        // The spouses and the marriage date of each family the child stands in.
        std::vector<std::string> families;
        std::string spouses, date;
        bool child = false;
        const std::string text = testing_support::ReadFileBytes(file);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = text.substr(at, end - at);
            if (line.rfind("0 ", 0) == 0) {
                if (child)
                    families.push_back(spouses + (date.empty() ? "" : " " + date));
                spouses.clear();
                date.clear();
                child = false;
            } else if (line.rfind("1 HUSB ", 0) == 0 || line.rfind("1 WIFE ", 0) == 0) {
                spouses += (spouses.empty() ? "" : " ") + line.substr(7);
            } else if (line.rfind("2 DATE ", 0) == 0) {
                date = line.substr(7);
            } else if (line == "1 CHIL @I3@") {
                child = true;
            }
        }
        EXPECT_EQ(families, std::vector<std::string>{c.family});
    }
}

// Each shape of adoption and of a one-sided link to parents that the export can write: the rows the import
// made come back from our own export as they were.
TEST(RoundTripAdoptionShapes, TheRowsTheImportMadeComeBack) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    int index = 0;
    for (const adoption_import::Shape& shape : adoption_import::Shapes()) {
        if (shape.notCarried)
            continue;
        SCOPED_TRACE(shape.name);
        const wxString name = wxString::Format("a%d", ++index);
        const wxString gedcom = home.File(name + ".ged"), path = home.File(name + ".plb");
        std::ofstream(gedcom.utf8_string(), std::ios::binary) << shape.file;
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection read;
        read.Open(path);
        ASSERT_EQ(GedcomImporter(read, gedcom, home.File(name + ".log")).Run(),
                  GedcomImporter::Result::Imported);
        ExpectRoundTrip(read, home, name, {});
    }
}

// Every fixture file: the database it gives, exported and imported again, gives the same database.
TEST(RoundTripFiles, WhatAFileGaveComesBackWhole) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    // A street of more pieces than ADR1 and ADR2 hold beside a post office draws the reader's warning.
    const struct {
        const char* name;
        std::set<std::string> differing;
        std::vector<std::string> warned = {};
    } files[] = {
        {"ansi-cp1252-ftm17.ged", {}},
        {"calendar-dates.ged", {}},
        {"cont-conc.ged", {}},
        {"date-dual-years.ged", {}},
        {"ibmpc-cp437-broskeep.ged", {}},
        {"indented-lines.ged", {}},
        {"relationships-complex.ged", {}},
        {"royal92.ged", {}},
        {"structural-edge-cases.ged", {}},
        {"vendor-ftm.ged", {}},
        {"vendor-legacy.ged", {}, {"123 Main St,123 Main Street,San Diego, CA USA"}},
        {"xref-case.ged", {}},
        {"items/01-shared-notes.ged", {}},
        {"items/02-family-notes.ged", {}},
        {"items/03-date-words.ged", {}},
        {"items/04-long-citation.ged", {}},
        {"items/05-adoption-and-picture.ged", {}},
        {"items/06-source-continuations.ged", {}},
        {"items/07-types-submitters-siblings.ged", {}},
        {"items/08-children-across-families.ged", {}},
        {"items/09-parents-of-unknown-sex.ged", {}},
        {"items/10-ansel-letters.ged", {}},
        {"items/11-non-latin-log.ged", {}},
        {"items/12-dates-and-sex.ged", {}},
        {"items/13-address-shapes.ged",
         {},
         {"Box 12, Storgatan 5,Lgh 1102", "Gamla v\u00E4gen 3, Berga, Lilla Mon, Norra",
          "Box 12, Storgatan 5, Lgh 3,Annex"}},
    };
    int index = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const wxString name = wxString::Format("f%d", ++index);
        const wxString path = home.File(name + ".plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection read;
        read.Open(path);
        GedcomImporter importer(read, testing_support::FixturePath(wxString("gedcom/") + f.name),
                                home.File(name + ".log"));
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        ExpectRoundTrip(read, home, name, f.differing, f.warned);
    }
}

}  // namespace
