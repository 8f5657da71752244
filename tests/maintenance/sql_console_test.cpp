// The SQL console without its window: how the command text is read, the roads a statement takes (rows as
// text and into a file, unit ids into a view, a statement that may write after the question), and what it
// refuses. Real family files from the template, read back with the sqlite3 tool.
#include <gtest/gtest.h>

#include <fstream>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "core/PelloraniaApp.h"
#include "core/ZZTextIO.h"
#include "core/XmlSettings.h"
#include "maintenance/SqlConsole.h"
#include "maintenance/TabbedText.h"
#include "platform/db/Connection.h"
#include "platform/db/ConsoleStatement.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/LineEndCases.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

using maintenance_test::Sqlite3;
using testing_support::Chosen;

class SqlConsoleTest : public ::testing::Test {
protected:
    SqlConsoleTest() : path(maintenance_test::MakeFamilyFile(home, "Släkt.plb")) {
        RegisterProgramStrings();
        app.m_pSettings = &settings;
        c.Open(path);
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Surname, Givenname, Sex) VALUES (1, 'INDI', 'Berg', 'Anna', "
            "'F'), "
            "(2, 'INDI', 'Ek', 'Per', 'M'), (3, 'INDI', 'Berg', 'Olle', 'M')");
        c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Vyn')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (7, 2)");
        c.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2026-01-01'");
        console.m_runJob = [this](const std::function<void(const SqlConsole::StopCheck&)>& work) {
            work([this] { return stop; });
        };
    }
    ~SqlConsoleTest() override { app.m_pSettings = nullptr; }
    std::string View() {
        return Sqlite3(path,
                       "SELECT group_concat(UnitId, ' ') FROM (SELECT UnitId FROM ViewUnits WHERE ViewId = 7 "
                       "ORDER BY rowid)");
    }

    testing_support::TempHome home;
    CPelloraniaApp app;  // the file chooser's remembered folders
    XmlSettings settings;
    wxString path;
    db::Connection c;
    SqlConsole console{c};
    bool stop = false;
    ui::ScriptedUserInterfaceScope script;
};

// The records of tab-separated text as a spreadsheet program reads them: a cell that begins with a double
// quote runs to the next quote not doubled, and holds tabs and line ends; outside one a tab ends a cell and a
// LF (or CR LF) a record. Each cell with its CR LF as LF.
std::vector<std::vector<std::string>> SpreadsheetRecords(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record(1);
    bool quoted = false, quotedCell = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        std::string& cell = record.back();
        if (quoted) {
            if (ch != '"')
                cell += ch;
            else if (at + 1 < text.size() && text[at + 1] == '"')
                cell += text[++at];
            else
                quoted = false;
        } else if (ch == '"' && cell.empty() && !quotedCell) {
            quoted = quotedCell = true;
        } else if (ch == '\t') {
            record.emplace_back();
            quotedCell = false;
        } else if (ch == '\n' || (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            at += ch == '\r';
            records.push_back(std::move(record));
            record.assign(1, std::string());
            quotedCell = false;
        } else {
            cell += ch;
        }
    }
    if (record.size() > 1 || !record[0].empty())
        records.push_back(std::move(record));
    for (auto& r : records)
        for (std::string& cell : r)
            for (size_t crlf; (crlf = cell.find("\r\n")) != std::string::npos;)
                cell.erase(crlf, 1);
    return records;
}

// A stored line end as a spreadsheet's cell holds it: a CR, or a CR LF, as a LF.
std::string AsLf(std::string text) {
    for (size_t at = 0; (at = text.find('\r', at)) != std::string::npos; ++at) {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            text.erase(at, 1);
        else
            text[at] = '\n';
    }
    return text;
}

TEST(SqlConsoleText, CommentLinesAreDroppedAndTheOthersJoined) {
    const struct {
        const char* edit;
        const char* command;
    } cases[] = {
        {"# a\nselect unitid\n# b\nfrom units", "select unitid from units"},
        {"# only\n#notes", ""},
        {"select *\r\nfrom units\n", "select *\r from units "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlConsole::CommandText(wxString::FromUTF8(c.edit)), wxString::FromUTF8(c.command))
            << c.edit;
}

TEST_F(SqlConsoleTest, NothingRunsWithoutAWordAndBlank) {
    for (const char* edit : {"# select 1\n# delete from units", "", "deletefromunitswhereunitidisone;"})
        EXPECT_EQ(console.Execute(edit), "") << edit;
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(SqlConsoleTest, RowsAreShownAndFromTheSecondOnWrittenToAFile) {
    EXPECT_EQ(console.Execute("select Surname, Givenname from Units where UnitId = 1"),
              "Surname\tGivenname\r\nBerg\tAnna\r\n");
    EXPECT_TRUE(script->FileRequests().empty());

    c.Execute(
        "WITH RECURSIVE n(x) AS (SELECT 10 UNION ALL SELECT x + 1 FROM n WHERE x < 1009) "
        "INSERT INTO Units (UnitId, Surname) SELECT x, 'Lindqvist-Åberg' FROM n");
    const wxString file = home.File("rader.txt");
    script->ExpectFile(Chosen(file));
    const wxString shown = console.Execute("select UnitId, Surname from Units where UnitId >= 10");
    EXPECT_GE(shown.length(), 1024u);
    EXPECT_LT(shown.length(), 1100u);
    const std::string written = testing_support::ReadFileBytes(file);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1001);
    EXPECT_EQ(written.substr(0, 17), "UnitId\tSurname\r\n1");
    EXPECT_NE(written.find("1009\tLindqvist-\xC5"
                           "berg\r\n"),
              std::string::npos);  // the code page, as set

    script->ExpectFile(ui::FileAnswer{});
    EXPECT_FALSE(console.Execute("select UnitId from Units").empty());
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(home.Path(), &files, "*.txt*"), 1u);
    testing_support::ExpectScriptFinished(script.Script());
}

// The rows of a file are read as UTF-8 bytes, not as a wide string a column: the text shown and the file in
// every character set stay as the columns' AsString text, each as a tabbed cell, written line by line gives
// them.
TEST_F(SqlConsoleTest, AwkwardValuesAreShownAndWrittenAsTheirText) {
    c.Execute("CREATE TEMP TABLE Awkward (k INTEGER, a, b)");
    c.Execute(
        "INSERT INTO Awkward VALUES "
        "(1, NULL, ''), (2, 0, -1), (3, 9223372036854775807, -9223372036854775808), "
        "(4, 0.1, -0.0), (5, 1e300, 2.5e-310), (6, 1.0, 1e16), (7, 123456789.125, 9e999), "
        "(8, -9e999, 1.0/3), "
        "(9, 'Åsa Öberg', '€ ‘citat’ “citat” – Ω 漢字 😀'), "
        "(10, 'tab' || char(9) || 'inne', 'rad' || char(10) || 'brytning' || char(13) || 'vagn'), "
        "(11, CAST(x'41004200' AS TEXT), CAST(x'C3' AS TEXT)), "
        "(12, CAST(x'C080' AS TEXT), CAST(x'EDA080' AS TEXT)), "
        "(13, CAST(x'F4908080' AS TEXT), CAST(x'F09F9880' AS TEXT)), "
        "(14, x'C3A5', x'FF00C3E9'), (15, x'', x'00'), "
        "(16, char(128) || char(159) || char(255) || char(256), char(8364) || char(65533))");
    const char* const kSelect = "select * from Awkward order by k";
    // The text of the rows as it was read: AsString of each column as a tabbed cell, a tab between, written
    // line by line; two values are quoted (a tab, line ends).
    const auto rowsAsText = [&](int charset, const wxString& path, wxString& shown) {
        db::ConsoleStatement statement(c, kSelect);
        int quoted = 0;
        wxString heading;
        for (int column = 0; column < statement.ColumnCount(); ++column)
            heading += (column > 0 ? "\t" : "") + QuoteTabbedCell(statement.ColumnName(column), &quoted);
        shown = heading + "\r\n";
        ZZTextIO file;
        EXPECT_TRUE(file.OpenWrite(path, charset));
        file.WriteLine(heading);
        while (statement.Step()) {
            wxString text;
            for (int column = 0; column < statement.ColumnCount(); ++column)
                text +=
                    (column > 0 ? "\t" : "") + QuoteTabbedCell(statement.Field(column).AsString(), &quoted);
            if (shown.length() < 1024)
                shown += text + "\r\n";
            file.WriteLine(text);
        }
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(quoted, 2);
        shown += wxString::FromUTF8(
            "\r\n2 värden med radbyte, tabb eller inledande citattecken står inom "
            "citattecken.\r\n");
    };
    // UTF-8 last: its file is looked into below.
    for (int charset : {0, 1, 3, 2}) {
        SCOPED_TRACE(charset);
        console.m_nTextCharset = charset;
        const wxString expectedFile = home.File("väntat.txt"), file = home.File("rader.txt");
        wxString expectedShown;
        rowsAsText(charset, expectedFile, expectedShown);
        const bool written = wxFileExists(file);
        script->ExpectFile(Chosen(file));
        if (written)
            script->ExpectMessage(ui::Answer::Yes, wxString::FromUTF8("finns redan"));
        EXPECT_EQ(console.Execute(kSelect), expectedShown);
        EXPECT_EQ(testing_support::ReadFileBytes(file), testing_support::ReadFileBytes(expectedFile));
    }
    // The comparison is of rows written, not of two empty files.
    const std::string utf8 = testing_support::ReadFileBytes(home.File("rader.txt"));
    for (const char* row : {"\n3\t9223372036854775807\t-9223372036854775808\n", "\n4\t0.1\t-0\n",
                            "\n9\t\xC3\x85sa \xC3\x96"
                            "berg\t\xE2\x82\xAC"})
        EXPECT_NE(utf8.find(row), std::string::npos) << row;
    testing_support::ExpectScriptFinished(script.Script());
}

// A value that holds a line end or a tab stays one cell of its row: written in double quotes, as the tabbed
// files write a cell and spreadsheet programs read one, in the text shown and in the file. The text shown
// ends by counting the values so written. The first row is a place "Vasa" CR LF "99" TAB "Lund", which
// showed a notice 99 that does not exist.
TEST_F(SqlConsoleTest, AValueWithALineEndOrATabIsOneQuotedCell) {
    c.Execute("CREATE TEMP TABLE Texts (NoticeId INTEGER, Place)");
    std::vector<std::vector<std::string>> expected{{"NoticeId", "Place"}};
    int quoted = 0;
    for (const auto& row : testing_support::kLineEndCases) {
        const int id = static_cast<int>(expected.size());
        c.Execute("INSERT INTO Texts VALUES (?, ?)", {id, wxString::FromUTF8(row.text)});
        expected.push_back({std::to_string(id), AsLf(row.text)});
        quoted += row.lineEnds > 0 || std::string_view(row.text).find('\t') != std::string_view::npos;
    }
    const char* const kSelect = "select NoticeId, Place from Texts order by NoticeId";
    const wxString note = wxString::Format(wxString::FromUTF8("%d värden med radbyte, tabb eller inledande "
                                                              "citattecken står inom citattecken."),
                                           quoted);
    // UTF-8 first, whose bytes are compared; then the code page ends each line of a cell with CR LF too.
    for (const int charset : {2, 0}) {
        SCOPED_TRACE(charset);
        console.m_nTextCharset = charset;
        const wxString file = home.File(wxString::Format("rader%d.txt", charset));
        script->ExpectFile(Chosen(file));
        const wxString shown = console.Execute(kSelect);
        ASSERT_TRUE(shown.EndsWith("\r\n\r\n" + note + "\r\n")) << shown;
        const std::string rows = shown.Left(shown.length() - note.length() - 4).utf8_string();
        EXPECT_EQ(SpreadsheetRecords(rows), expected);
        const std::string written = testing_support::ReadFileBytes(file);
        if (charset == 2) {
            EXPECT_EQ(SpreadsheetRecords(written.substr(3)), expected);  // after the byte-order mark
        } else {
            EXPECT_EQ(SpreadsheetRecords(written).size(), expected.size());
            EXPECT_EQ(written.find("\r\r"), std::string::npos);
        }
    }
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, ASelectFillsTheViewInOneStep) {
    console.m_nViewId = 7;
    console.m_bEmptyViewFirst = true;
    EXPECT_EQ(console.Execute("select unitid from units where surname='Berg'"),
              wxString::FromUTF8("Färdigt!"));
    EXPECT_EQ(View(), "1 3");
    console.m_bEmptyViewFirst = false;
    EXPECT_EQ(console.Execute("select 2 union all select '3' union all select -1"),
              wxString::FromUTF8("Färdigt!"));
    EXPECT_EQ(View(), "1 3 2");
    // "~" is the view's id: the select may read the view it fills.
    console.m_bEmptyViewFirst = true;
    console.Execute("select unitid from viewunits where viewid = ~ and unitid <> 3");
    EXPECT_EQ(View(), "1 2");

    // Two columns, or a select that fails on its way: the view stays as it was, emptied or not.
    script->ExpectMessage(ui::Answer::Ok, "utskriftsfält");
    EXPECT_EQ(console.Execute("select unitid, surname from units"), "");
    script->ExpectMessage(ui::Answer::Ok, "malformed JSON");
    EXPECT_EQ(console.Execute("select unitid from units where json('{') is not null"), "");
    EXPECT_EQ(View(), "1 2");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, AStatementThatMayWriteRunsAfterTheQuestion) {
    script->ExpectMessage(ui::Answer::No, "SQL-kommandot update kan allvarligt");
    EXPECT_EQ(console.Execute("update units set sex='U' where 1=0"), "");
    EXPECT_EQ(Sqlite3(path, "SELECT WorkFamilyDate FROM VemoVariables"), "2026-01-01");
    script->ExpectMessage(ui::Answer::Yes);
    EXPECT_EQ(console.Execute("update units set sex='U' where 1=0"),
              wxString::FromUTF8("Åtgärden inverkade på 0 notiser"));
    // It may have changed relations: the family tables are built again before their next use.
    EXPECT_EQ(Sqlite3(path, "SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables"), "null");

    script->ExpectMessage(ui::Answer::Yes);
    EXPECT_EQ(console.Execute("  update units set sex='U' where unitid < 3"),
              wxString::FromUTF8("Åtgärden inverkade på 2 notiser"));
    // The question comes whatever the first word, and that word never formats the question.
    script->ExpectMessage(ui::Answer::No, "SQL-kommandot with tar bort rader ur tabellen");
    console.Execute("with x as (select 1) delete from units");
    script->ExpectMessage(ui::Answer::No, "SQL-kommandot %s%n kan");
    console.Execute("%s%n delete from units");
    // The keyword never reaches SQLite: a command that fills a view needs one chosen, a word that names no
    // command is named, and neither is asked about as a statement that may damage the database.
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Välj först i listan Vy den vy som kommandot "
                                                             "findloops"));
    EXPECT_EQ(console.Execute("pelloran findloops"), "");
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("\"fixloops\" är inget av konsolens inbyggda"));
    EXPECT_EQ(console.Execute("pelloran fixloops"), "");
    // A command that adds nobody to a view runs on the whole database without one.
    EXPECT_TRUE(console.Execute("PELLORAN fixgroups").StartsWith("0 groups deleted"));
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM Units"), "3");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, FindloopsOnADatabaseWithoutPersonsSaysSo) {
    c.Execute("DELETE FROM Units");
    console.m_nViewId = 7;
    EXPECT_EQ(console.Execute("pelloran findloops"),
              wxString::FromUTF8("Databasen har inga personer att undersöka. Inga fel hittades."));
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(SqlConsoleTest, TheWarningNamesTheTablesADeleteEmpties) {
    script->ExpectMessage(ui::Answer::No, "SQL-kommandot delete tar bort rader ur tabellen Units");
    EXPECT_EQ(console.Execute("delete from units"), "");
    script->ExpectMessage(ui::Answer::No, "SQL-kommandot update kan allvarligt");
    console.Execute("update units set sex = 'U'");
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM Units"), "3");
    // Both are questions, and Enter answers No.
    for (const auto& shown : script->Messages()) {
        EXPECT_TRUE(shown.text.EndsWith("?")) << shown.text;
        EXPECT_TRUE(shown.noByDefault) << shown.text;
    }
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, AvbrytUndoesTheStatement) {
    stop = true;
    script->ExpectMessage(ui::Answer::Yes);
    // A line of what happened, not an error box with the engine's words.
    EXPECT_EQ(
        console.Execute(
            "update units set surname = (with recursive n(x) as (select 1 union all select x + 1 from n "
            "limit 200000) select count(*) from n)"),
        wxString::FromUTF8("Kommandot avbröts. Ingenting har ändrats."));
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(
        Sqlite3(path, "SELECT group_concat(Surname, ' ') FROM (SELECT Surname FROM Units ORDER BY UnitId)"),
        "Berg Ek Berg");
    EXPECT_EQ(Sqlite3(path, "SELECT WorkFamilyDate FROM VemoVariables"), "2026-01-01");
    EXPECT_FALSE(c.InTransaction());
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, RefusedStatementsChangeNothing) {
    const std::string before = Sqlite3(path, "SELECT group_concat(UnitId || Surname) FROM Units");
    const wxString other = home.File("x.plb");
    const wxString copy = home.File("y.plb");
    const struct {
        wxString sql;
        bool asked;           // the question comes before SQLite refuses at the run
        const char* message;  // UTF-8
    } cases[] = {
        {"select 1; delete from units", false, "mer än en SQL-sats"},
        {"attach '" + other + "' as x", false, "Konsolen kör inte"},
        {"vacuum into '" + copy + "'", false, "komprimerar inte databasen"},
        {"vacuum main", false, "komprimerar inte databasen"},
        {"drop table units", false, "uppbyggnad (Units)"},
        {"alter table ViewUnits rename to x", false, "uppbyggnad (ViewUnits)"},
        {"select fts3_tokenizer('simple', x'4141414141414141')", false, "funktionen fts3_tokenizer"},
        {"create trigger t after insert on units begin delete from units; end", false, "Konsolen kör inte"},
        {"pragma writable_schema=1", false, "Konsolen kör inte"},
        {"begin transaction", false, "Konsolen kör inte"},
        // An id the program would read as another one: the statement runs and is taken back.
        {"update units set unitid = 2147483648 where unitid = 1", true,
         "id-värdet 2147483648 i kolumnen UnitId i tabellen Units"},
        {"insert into notices (noticeid, unitid, tag) values (-5, 1, 'NOTE')", true,
         "id-värdet -5 i kolumnen NoticeId i tabellen Notices"},
        {"insert into viewunits (viewid, unitid) values (7, 9223372036854775807)", true,
         "tabellen ViewUnits"},
    };
    for (const auto& refused : cases) {
        if (refused.asked)
            script->ExpectMessage(ui::Answer::Yes);
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(refused.message));
        EXPECT_EQ(console.Execute(refused.sql), "") << refused.sql;
        EXPECT_FALSE(c.InTransaction()) << refused.sql;
        // The refusal is the program's own, without the engine's English.
        EXPECT_FALSE(script->Messages().back().text.Contains("not authorized")) << refused.sql;
    }
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM sqlite_master WHERE name IN ('Units', 'ViewUnits')"), "2");
    EXPECT_FALSE(wxFileExists(copy));
    EXPECT_FALSE(wxFileExists(other));
    EXPECT_EQ(Sqlite3(path, "SELECT group_concat(UnitId || Surname) FROM Units"), before);
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "0");
    EXPECT_EQ(Sqlite3(path,
                      "SELECT (SELECT count(*) FROM Notices) || ' ' || (SELECT group_concat(UnitId) FROM "
                      "ViewUnits) || ' ' || WorkFamilyDate FROM VemoVariables"),
              "0 2 2026-01-01");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(SqlConsoleTest, ALoadedCommandOnlyFillsTheEdit) {
    const wxString file = home.File("kommando.sql");
    {
        // UTF-16 little-endian with its byte-order mark: "  select *\n\tfrom Units\n".
        std::ofstream out(file.utf8_string(), std::ios::binary);
        out << std::string("\xFF\xFE", 2);
        for (char ch : std::string("  select *\n\tfrom Units\n"))
            out << ch << '\0';
    }
    wxString text;
    ASSERT_TRUE(SqlConsole::LoadCommandFile(file, text));
    EXPECT_EQ(text, "select *\r\nfrom Units\r\n");
    EXPECT_TRUE(script->Messages().empty());
}

}  // namespace
