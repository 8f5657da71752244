/*
 * Checks the structure of a newly made database: its tables and columns, how they compare and sort
 * text, how ids and time stamps are given out, and what the export view returns. Each test gets
 * its own file expanded from the template and works on it with plain SQL over one connection. Rows
 * added by one test therefore never reach another, and each test can start from empty tables.
 */
#include <gtest/gtest.h>

#include <wx/regex.h>

#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// A new database made the way the program makes one: a copy of the built template.
class NewDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const wxString path = home.File("family.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        conn.Open(path);
    }
    // Returns the first value of the result as a 64-bit number, so the statement should be one
    // that yields a single count.
    long long Count(const wxString& sql, const db::Params& params = {}) {
        return conn.QueryValue(sql, params).AsInt64();
    }

    // The connection is declared last and so destroyed first, before the temporary home that holds
    // its file.
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    db::Connection conn;
};

}  // namespace

TEST_F(NewDatabase, HoldsEveryTableAndColumnEmptyButOneVariablesRow) {
    // Each entry is a table with its column names, parted by single blanks. Adjacent literals are
    // joined into one text, so every piece but the last must end in a blank, or two names would
    // run together. A column added to the template but not listed here goes unnoticed.
    const std::pair<const char*, const char*> tables[] = {
        {"Units",
         "UnitId Tag privacy CheckOutId Prefix Surname Givenname Postfix GroupId Sex FirstDate FirstTag "
         "LastDate "
         "LastTag SourceId SourceText PrivateText UserREFN CreateDate"},
        {"Notices",
         "NoticeId UnitId NoticeRow Tag privacy NoticeType Description fromdateprefix FromDate todate Place "
         "Address PostOffice postalcode Country Email NoteText MediaFilename MediaTitle Prefix Surname "
         "Givenname "
         "Postfix SourceId SourceText PrivateText CreateDate"},
        {"Relations",
         "RelationId Tag UnitIdA UnitIdB RelationRowA RelationRowB Description BeginType BeginFromDatePrefix "
         "BeginFromDate BeginToDate BeginPlace EndType EndFromDatePrefix EndFromDate EndToDate EndPlace "
         "NoteText "
         "SourceId SourceText PrivateText CreateDate"},
        {"Sources", "SourceId SourceNote CreateDate"},
        {"Groups", "GroupId Name Description CreateDate"},
        {"Views", "ViewId Description Author CreateDate"},
        {"ViewUnits", "ViewId UnitId Value"},
        {"conversions", "conversionid Language FromText Rule ToText"},
        {"VemoVariables",
         "OwnerName OwnerAddress OwnerPostOffice OwnerPostalCode OwnerCountry OwnerEmail OwnerInfo mediapath "
         "WorkFamilyDate"},
        {"WorkFamily", "FamilyId FatherId MotherId HusbandRow WifeRow TableNumber Generation SubjectId"},
        {"WorkFamilyRelation",
         "FamilyRelationId FamilyId ChildId ChildSex FatherRow MotherRow TableNumber Description"},
        {"Reports",
         "ReportId Description NoteText MediaFilename MediaTitle FirstTableNumber LastTableNumber SubjectId "
         "WorkFamilyDate CreateDate"},
        {"checkouts", "CheckOutId checkoutby checkoutdate"},
    };
    for (const auto& [table, columns] : tables) {
        // Stops the test if the table is missing, since the column checks and the row count below
        // need it.
        ASSERT_TRUE(conn.TableExists(table)) << table;
        for (const wxString& column : wxSplit(columns, ' '))
            EXPECT_TRUE(conn.ColumnExists(table, column)) << table << "." << column;
        const long long rows = Count(wxString("select count(*) from ") + table);
        // VemoVariables holds the settings of the database in a single row, which other code can
        // then update without inserting it first.
        EXPECT_EQ(rows, wxString(table) == "VemoVariables" ? 1 : 0) << table;
    }
    // SQLite answers with the single text "ok" when it finds no damage, and with descriptions of
    // the problems otherwise.
    EXPECT_EQ(conn.QueryValue("pragma integrity_check").AsString(), "ok");
    EXPECT_EQ(Count("select count(*) from sqlite_master where type = 'view' and name = 'zzGedExport'"), 1);
    EXPECT_TRUE(conn.QueryValue("select WorkFamilyDate from VemoVariables").IsNull());
}

TEST_F(NewDatabase, ComparesTagsAndCodesWithoutCaseAndDateTextsAsText) {
    // Stored in small letters and searched for in capitals below, so a match proves that the
    // column itself ignores case; the queries name no collation.
    conn.Execute(
        "insert into Units (UnitId, Tag, Sex, UserREFN, FirstDate) values (1, 'indi', 'm', 'ab-1', '1900')");
    conn.Execute("insert into Units (UnitId, Tag, FirstDate) values (2, 'INDI', '19000101')");
    conn.Execute("insert into Units (UnitId, Tag, FirstDate) values (3, 'INDI', '18991231')");
    conn.Execute("insert into Notices (UnitId, Tag, fromdateprefix) values (1, 'Birt', 'abt')");
    // Counts one "indi" and two "INDI".
    EXPECT_EQ(Count("select count(*) from Units where Tag = 'INDI'"), 3);
    EXPECT_EQ(Count("select count(*) from Units where Sex = 'M' and UserREFN = 'AB-1'"), 1);
    EXPECT_EQ(Count("select count(*) from Notices where Tag = 'BIRT' and fromdateprefix = 'ABT'"), 1);
    // Name columns keep ordinary comparison; the program compares names through its own collation.
    conn.Execute("update Units set Surname = 'Berg' where UnitId = 1");
    // Surname is "Berg" here, so a count of 1 would mean that the column had begun to ignore case.
    EXPECT_EQ(Count("select count(*) from Units where Surname = 'berg'"), 0);

    // As text, "1900" comes before "19000101" because it is its beginning, and "18991231" comes
    // first by its third character... as numbers, 1900 would come before 18991231. A bare year
    // thus sorts just ahead of the full dates in that year.
    db::Recordset rs = conn.Query("select FirstDate from Units order by FirstDate");
    wxArrayString order;
    for (; !rs.IsEOF(); rs.MoveNext())
        order.push_back(rs.Field(0).AsString());
    EXPECT_EQ(wxJoin(order, ','), "18991231,1900,19000101");
}

TEST_F(NewDatabase, NeverReusesAnIdAndStampsLocalTime) {
    // ViewUnits and VemoVariables are left out, as their column lists have no id of their own.
    for (const char* table : {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "conversions",
                              "WorkFamily", "WorkFamilyRelation", "Reports", "checkouts"}) {
        const wxString t(table);
        // Inserting only default values works as long as no column demands a value, so this also
        // guards against a new required column.
        conn.Execute("insert into " + t + " default values");
        conn.Execute("insert into " + t + " default values");
        const long long last = conn.LastInsertId();
        // Emptying the table is what makes the test tell: a plain SQLite row id would start again
        // at 1, whereas a column that never reuses ids goes on above the highest one given, 3
        // after 1 and 2.
        conn.Execute("delete from " + t);
        conn.Execute("insert into " + t + " default values");
        EXPECT_GT(conn.LastInsertId(), last) << table;
    }
    // The last insert of the loop left one row in Units, and its date was filled in by the
    // column's default.
    const wxString stamp = conn.QueryValue("select CreateDate from Units").AsString();
    EXPECT_TRUE(wxRegEx("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(stamp)) << stamp;
}

TEST_F(NewDatabase, GedExportViewGivesEachFamilysMarriageAndSource) {
    // Wide literals carry the Swedish letters without depending on the narrow character encoding
    // in use.
    conn.Execute(L"insert into Sources (SourceId, SourceNote) values (5, 'Husförhörslängd')");
    conn.Execute(
        L"insert into Relations (Tag, UnitIdA, UnitIdB, RelationRowA, BeginFromDate, BeginPlace, SourceId, "
        L"SourceText) values ('MARR', 1, 2, 1, '18700612', 'Åbo', 5, 'sid 12')");
    // A second marriage of person 1, in row 2. Family 10 names mother 2 and husband row 1, so this
    // marriage must not turn up in its place or beside it.
    conn.Execute("insert into Relations (Tag, UnitIdA, UnitIdB, RelationRowA) values ('MARR', 1, 3, 2)");
    conn.Execute("insert into WorkFamily (FamilyId, FatherId, MotherId, HusbandRow) values (10, 1, 2, 1)");
    // A family with a father only, for which no relation is stored.
    conn.Execute("insert into WorkFamily (FamilyId, FatherId, MotherId, HusbandRow) values (11, 4, null, 1)");

    // The order is stated because SQL promises none without it, and the checks below read the rows
    // one by one.
    db::Recordset rs = conn.Query("select * from zzGedExport order by FamilyId");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs["FamilyId"].AsInt(), 10);
    EXPECT_EQ(rs["Tag"].AsString(), "MARR");
    EXPECT_EQ(rs["BeginFromDate"].AsString(), "18700612");
    EXPECT_EQ(rs["BeginPlace"].AsString(), L"Åbo");
    EXPECT_EQ(rs["SourceNote"].AsString(), L"Husförhörslängd");
    EXPECT_EQ(rs["SourceText"].AsString(), "sid 12");
    rs.MoveNext();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs["FamilyId"].AsInt(), 11);  // a single parent has no marriage row
    // The family must still be listed, with its marriage columns NULL, rather than drop out for
    // want of a match.
    EXPECT_TRUE(rs["Tag"].IsNull());
    rs.MoveNext();
    // Exactly two rows for two families: the marriage of 1 and 3 has added none.
    EXPECT_TRUE(rs.IsEOF());
}
