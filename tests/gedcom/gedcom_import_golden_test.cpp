// Every fixture file imports into the same database, log and messages as recorded in tests/fixtures/gedcom/
// golden: every table row by row, each value with its type, so that a change in how the import reads its
// lines cannot alter a result unnoticed. A deliberate change of the result rewrites the files with
// PELLORAN_WRITE_GOLDEN=1 set, and their diff shows what it changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// Each table in name order, its rows in insertion order, one line a row of SQL literals. The time a row was
// made (the column's default, date and time of day) differs from run to run and is shown as <now>.
std::string DumpTables(db::Connection& conn) {
    std::string out;
    std::vector<wxString> tables;
    for (db::Recordset rs = conn.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                       "LIKE 'sqlite%' ORDER BY name");
         !rs.IsEOF(); rs.MoveNext())
        tables.push_back(rs[0].AsString());
    for (const wxString& table : tables) {
        wxString row;
        for (db::Recordset rs = conn.Query("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {table});
             !rs.IsEOF(); rs.MoveNext()) {
            const wxString column = "\"" + rs[0].AsString() + "\"";
            row += (row.empty() ? "" : " || '|' || ") + wxString("CASE WHEN ") + column +
                   " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' "
                   "THEN '<now>' ELSE quote(" +
                   column + ") END";
        }
        out += "== " + table.utf8_string() + "\n";
        for (db::Recordset rs = conn.Query("SELECT " + row + " FROM \"" + table + "\" ORDER BY rowid");
             !rs.IsEOF(); rs.MoveNext()) {
            // One line a row: line ends inside a value are shown as \r and \n.
            wxString line = rs[0].AsString();
            line.Replace("\r", "\\r");
            line.Replace("\n", "\\n");
            out += line.utf8_string() + "\n";
        }
    }
    return out;
}

TEST(GedcomImportGolden, EveryFixtureGivesTheRecordedDatabaseLogAndMessages) {
    testing_support::TempHome home;
    const char* const files[] = {"ansi-cp1252-ftm17",
                                 "calendar-dates",
                                 "cont-conc",
                                 "date-dual-years",
                                 "ibmpc-cp437-broskeep",
                                 "indented-lines",
                                 "relationships-complex",
                                 "royal92",
                                 "structural-edge-cases",
                                 "vendor-ftm",
                                 "vendor-legacy",
                                 "xref-case",
                                 "items/01-shared-notes",
                                 "items/02-family-notes",
                                 "items/03-date-words",
                                 "items/04-long-citation",
                                 "items/05-adoption-and-picture",
                                 "items/06-source-continuations",
                                 "items/07-types-submitters-siblings",
                                 "items/08-children-across-families",
                                 "items/09-parents-of-unknown-sex",
                                 "items/10-ansel-letters",
                                 "items/11-non-latin-log",
                                 "items/12-dates-and-sex",
                                 "malformed/blank-lines",
                                 "malformed/circular-reference",
                                 "malformed/duplicate-xref",
                                 "malformed/invalid-level",
                                 "malformed/invalid-xref",
                                 "malformed/level-jump-skip",
                                 "malformed/level-jump-subordinate",
                                 "malformed/level-over-99",
                                 "malformed/missing-header",
                                 "malformed/missing-xref",
                                 "malformed/unterminated-xref"};
    const bool write = std::getenv("PELLORAN_WRITE_GOLDEN") != nullptr;
    int index = 0;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        ui::ScriptedUserInterfaceScope uiScope;
        const wxString stem = wxString::Format("g%d", ++index);
        const wxString dbPath = home.File(stem + ".plb"), logPath = home.File(stem + ".log");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        db::Connection conn;
        conn.Open(dbPath);
        // Both settings that change what is stored are turned from their defaults in every other file.
        GedcomImporter importer(conn, testing_support::FixturePath(wxString("gedcom/") + name + ".ged"),
                                logPath);
        importer.m_bAllMarriages = index % 2 == 0;
        importer.m_bNoGedcomId = index % 3 != 0;
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);

        std::string result = DumpTables(conn) + "== log\n";
        const std::string log = testing_support::ReadFileBytes(logPath);
        for (char c : log.substr(log.find('\n') + 1))  // after the line with the time of the import
            result += c == '\r' ? std::string("\\r") : std::string(1, c);
        result += "== messages\n";
        for (const auto& message : uiScope->Messages()) {
            wxString text = message.text;
            text.Replace(home.Path(), "<home>");
            result += text.utf8_string() + "\n";
        }

        const wxString golden =
            testing_support::FixturePath(wxString("gedcom/golden/") + wxString(name).AfterLast('/') + ".txt");
        if (write) {
            std::ofstream(golden.utf8_string(), std::ios::binary) << result;
            continue;
        }
        const std::string expected = testing_support::ReadFileBytes(golden);
        // The first line that differs says more than two whole dumps.
        size_t line = 1, at = 0;
        while (at < result.size() && at < expected.size() && result[at] == expected[at])
            line += result[at++] == '\n';
        EXPECT_TRUE(result == expected) << "line " << line << ": expected\n"
                                        << expected.substr(expected.rfind('\n', at) + 1, 300) << "\ngot\n"
                                        << result.substr(result.rfind('\n', at) + 1, 300);
    }
}

}  // namespace
