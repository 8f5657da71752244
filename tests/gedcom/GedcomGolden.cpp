/*
 * Turns the outcome of a GEDCOM import into one text and compares it with a recorded text. The
 * text has three parts in a fixed order: the database tables, the log and the messages shown to
 * the user. What differs between runs (row creation times, the log's first line, temporary paths)
 * is masked or dropped first, so that equal imports give equal bytes. The fixture list supplies
 * the name that finds the recorded file and the number from which the import settings and the
 * recorded log name follow.
 */
#include "tests/gedcom/GedcomGolden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/db/Recordset.h"
#include "tests/common/TestSupport.h"

namespace gedcom_golden {

namespace {

// Each table in name order, its rows in insertion order, one line a row of SQL literals. The time a row was
// made (the column's default, date and time of day) differs from run to run and is shown as <now>.
std::string DumpTables(db::Connection& conn) {
    std::string out;
    std::vector<wxString> tables;
    // Leaves out SQLite's own tables, such as sqlite_sequence; the name order keeps the dump
    // independent of the order in which tables were created.
    for (db::Recordset rs = conn.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                       "LIKE 'sqlite%' ORDER BY name");
         !rs.IsEOF(); rs.MoveNext())
        tables.push_back(rs[0].AsString());
    for (const wxString& table : tables) {
        wxString row;
        for (db::Recordset rs = conn.Query("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {table});
             !rs.IsEOF(); rs.MoveNext()) {
            const wxString column = "\"" + rs[0].AsString() + "\"";
            // Builds one SQL expression that yields the whole row as text, the columns joined by
            // '|'. quote() keeps types apart (1 against '1') and turns NULL into the word NULL; a
            // bare NULL would make the whole concatenation NULL. GLOB must match the entire value,
            // so a longer text that merely contains a date and time is kept.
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

}  // namespace

// Built once and not changed afterwards, so references and the pointers from Find stay valid.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = [] {
        const char* const names[] = {"ansi-cp1252-ftm17",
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
        std::vector<Fixture> list;
        for (const char* name : names) {
            // The position decides the settings: number 1 gets false and true (the defaults), 2
            // true and true, 3 false and false, 6 true and false. A name inserted or moved inside
            // the list therefore changes the settings and log names of those after it, and their
            // recordings no longer fit; a new name belongs at the end.
            const int number = static_cast<int>(list.size()) + 1;
            list.push_back({name, number, number % 2 == 0, number % 3 != 0});
        }
        return list;
    }();
    return fixtures;
}

// The name must match exactly, folder included: "items/03-date-words", not "03-date-words".
const Fixture* Find(const std::string& name) {
    for (const Fixture& fixture : Fixtures())
        if (fixture.name == name)
            return &fixture;
    return nullptr;
}

void ExpectRecorded(const Fixture& fixture, db::Connection& conn, const wxString& logPath,
                    const std::vector<ui::ScriptedUserInterface::ShownMessage>& messages,
                    const wxString& home) {
    SCOPED_TRACE(fixture.name);
    std::string result = DumpTables(conn) + "== log\n";
    const std::string log = testing_support::ReadFileBytes(logPath);
    // For a log without any line end, npos + 1 wraps to 0 and the whole log is kept.
    for (char c : log.substr(log.find('\n') + 1))  // after the line with the time of the import
        result += c == '\r' ? std::string("\\r") : std::string(1, c);
    result += "== messages\n";
    // A message names the log as the recorded import named it.
    const wxString recordedLog = wxString::Format("<home>/g%d.log", fixture.number);
    for (const auto& message : messages) {
        wxString text = message.text;
        // The log path goes first: were home replaced before it, a log path below home would no
        // longer be found in the text.
        text.Replace(logPath, recordedLog);
        text.Replace(home, "<home>");
        result += text.utf8_string() + "\n";
    }

    // The folder is cut off, "items/03-date-words" giving "03-date-words.txt", so the last parts
    // of the names must differ between folders.
    const wxString golden = testing_support::FixturePath(
        "gedcom/golden/" + wxString::FromUTF8(fixture.name).AfterLast('/') + ".txt");
    // Any value counts, even an empty one or 0; nothing is compared in such a run.
    if (std::getenv("PELLORAN_WRITE_GOLDEN")) {
        std::ofstream(golden.utf8_string(), std::ios::binary) << result;
        return;
    }
    const std::string expected = testing_support::ReadFileBytes(golden);
    // The first line that differs says more than two whole dumps.
    size_t line = 1, at = 0;
    while (at < result.size() && at < expected.size() && result[at] == expected[at])
        line += result[at++] == '\n';
    // A failure does not end the test, so a caller can go on to further fixtures. Where rfind
    // finds no line end, the excerpt starts at the beginning of the text.
    EXPECT_TRUE(result == expected) << "line " << line << ": expected\n"
                                    << expected.substr(expected.rfind('\n', at) + 1, 300) << "\ngot\n"
                                    << result.substr(result.rfind('\n', at) + 1, 300);
}

}  // namespace gedcom_golden
