#include "maintenance/SqlConsole.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RepoRunning.h"
#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "core/ZZTextIO.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/FamilyTables.h"
#include "family/PersonSets.h"
#include "family/ReadTransaction.h"
#include "maintenance/ExportTarget.h"
#include "maintenance/RepairCommands.h"
#include "maintenance/TabbedText.h"
#include "platform/StringTable.h"
#include "platform/db/ConsoleStatement.h"
#include "platform/db/Connection.h"
#include "platform/text/LineEnds.h"
#include "platform/ui/Question.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_TEXT_FILTER = 32827;    // "Textfilerna (*.txt)|*.txt|Alla filer (*.*)|*.*||"
constexpr unsigned IDS_DONE = 32854;           // "Färdigt!"
constexpr unsigned IDS_AFFECTED = 32902;       // "Åtgärden inverkade på %d notiser"
constexpr unsigned IDS_DANGEROUS = 32903;      // "SQL-kommandot %s kan allvarligt skada din databas ..."
constexpr unsigned IDS_ONE_COLUMN = 40070;     // "I select kommandot kan bara finnas ett utskriftsfält ..."
constexpr unsigned IDS_CONSOLE_TITLE = 33460;  // the progress dialog's title
constexpr unsigned IDS_CONSOLE_LINE = 33461;   // its line while the statement runs
constexpr unsigned IDS_SEVERAL = 33462;        // a text with more than one statement
constexpr unsigned IDS_REFUSED = 33463;        // a statement the console does not run
constexpr unsigned IDS_DELETES = 33760;        // the warning of a statement that deletes rows, tables named
constexpr unsigned IDS_SCHEMA = 33761;         // a change to the database's tables refused
constexpr unsigned IDS_VACUUM = 33762;         // VACUUM refused
constexpr unsigned IDS_ENGINE = 33763;         // a function that changes the engine refused
constexpr unsigned IDS_CANCELLED = 33764;      // Avbryt: nothing changed

// The result edit shows the first rows only; the file gets them all.
constexpr size_t kShownChars = 1024;
// The first word must end within this many characters, or the command is no command.
constexpr size_t kFirstWordLimit = 31;
// "pelloran" and the character after it come before the command word.
constexpr size_t kKeywordLength = 9;

// Runs the work on the runner, with the statement's stop check (or `stopCheck`) wired to the runner's Avbryt
// for its length; a database error is kept for the user-interface thread to show.
std::optional<db::DbError> RunGuarded(const SqlConsole::JobRunner& runJob, db::ConsoleStatement* statement,
                                      const std::function<void()>& work,
                                      SqlConsole::StopCheck* stopCheck = nullptr) {
    std::optional<db::DbError> error;
    runJob([&](const SqlConsole::StopCheck& stopRequested) {
        if (statement)
            statement->SetStopCheck(stopRequested);
        if (stopCheck)
            *stopCheck = stopRequested;
        try {
            work();
        } catch (const db::DbError& e) {
            error = e;
        }
        if (statement)
            statement->SetStopCheck({});
        if (stopCheck)
            *stopCheck = nullptr;
    });
    return error;
}

// The console's own refusals and Avbryt are told in the program's words alone: the engine's English adds
// nothing the person can act on. Other database errors show as everywhere.
wxString RefusalText(const db::ConsoleRefusal& why) {
    switch (why.kind) {
        case db::ConsoleRefusal::Kind::Schema:
            return wxString::Format(pf::LoadResourceString(IDS_SCHEMA), why.name);
        case db::ConsoleRefusal::Kind::Vacuum:
            return pf::LoadResourceString(IDS_VACUUM);
        case db::ConsoleRefusal::Kind::EngineFunction:
            return wxString::Format(pf::LoadResourceString(IDS_ENGINE), why.name);
        default:
            return pf::LoadResourceString(IDS_REFUSED);
    }
}

// Answers the result edit's text: the line of a cancelled run, else empty.
wxString ShowConsoleError(const db::DbError& e, const db::ConsoleRefusal& why = {}) {
    if (e.Kind() == db::ErrorKind::Interrupted)
        return pf::LoadResourceString(IDS_CANCELLED);
    if (e.Kind() == db::ErrorKind::Refused)
        ui::Message(RefusalText(why), ui::Buttons::Ok, ui::Icon::Warning);
    else
        ShowComError(e, wxString(), wxString());
    return wxString();
}

// Enter answers No: a Yes cannot be taken back.
bool AskDangerous(const wxString& firstWord, const std::vector<wxString>& deletedTables = {}) {
    wxString question;
    if (deletedTables.empty()) {
        question = wxString::Format(pf::LoadResourceString(IDS_DANGEROUS), firstWord);
    } else {
        wxString tables;
        for (const wxString& table : deletedTables)
            tables += (tables.empty() ? "" : ", ") + table;
        question = wxString::Format(pf::LoadResourceString(IDS_DELETES), firstWord,
                                    (deletedTables.size() == 1 ? "tabellen " : "tabellerna ") + tables);
    }
    return ui::AskNoByDefault(question) == ui::Answer::Yes;
}

// A row of the result as text, each value a cell as the tabbed files write one: a value holding a tab or a
// line end, which would make a cell or a row of its own, stands in double quotes. Most rows are read as
// UTF-8 bytes and go to the file so, without a wide string for each column; a row holding bytes that are not
// well-formed UTF-8 is read column by column as before.
struct ResultRow {
    std::string utf8;
    wxString wide;
    bool isWide = false;

    // quoted counts the values written in quotes.
    void Read(const db::ConsoleStatement& statement, int& quoted) {
        utf8.clear();
        isWide = !statement.AppendRowUtf8(utf8, &m_cellStarts);
        if (isWide) {
            wide.clear();
            for (int column = 0; column < statement.ColumnCount(); ++column) {
                if (column > 0)
                    wide += '\t';
                wide += QuoteTabbedCell(statement.Field(column).AsString(), &quoted);
            }
            return;
        }
        // A row with a tab for each cell but the first, no quote and no line end needs no cell quoted.
        if (static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\t')) + 1 == m_cellStarts.size() &&
            utf8.find('"') == std::string::npos && !pf::text::HasLineEnd(utf8))
            return;
        m_cells.swap(utf8);
        utf8.clear();
        for (size_t k = 0; k < m_cellStarts.size(); ++k) {
            const size_t start = m_cellStarts[k];
            const size_t end = k + 1 < m_cellStarts.size() ? m_cellStarts[k + 1] - 1 : m_cells.size();
            if (k > 0)
                utf8.push_back('\t');
            AppendTabbedCell(std::string_view(m_cells).substr(start, end - start), utf8, &quoted);
        }
    }
    wxString Text() const { return isWide ? wide : wxString::FromUTF8(utf8.data(), utf8.size()); }
    void WriteTo(ZZTextIO& file) const {
        if (isWide)
            file.WriteLine(wide);
        else
            file.WriteUtf8Line(utf8);
    }

private:
    std::vector<size_t> m_cellStarts;
    std::string m_cells;
};

}  // namespace

SqlConsole::SqlConsole(db::Connection& connection) : m_runJob(&RunConsoleJob), m_connection(connection) {}

wxString SqlConsole::CommandText(const wxString& editText) {
    wxString command;
    size_t start = 0;
    while (start < editText.length()) {
        const size_t end = editText.find('\n', start);
        const bool lastLine = end == wxString::npos;
        const wxString line = editText.substr(start, lastLine ? wxString::npos : end - start);
        if (!line.StartsWith("#"))
            command += lastLine ? line : line + ' ';
        if (lastLine)
            break;
        start = end + 1;
    }
    return command;
}

bool SqlConsole::LoadCommandFile(const wxString& path, wxString& text) {
    ZZTextIO file;
    if (!file.Open(path)) {
        ui::Message(file.GetErrorText(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    text.clear();
    for (;;) {
        wxString line = file.ReadLine();
        const bool atEnd = file.GetEofState() != 0;
        if (atEnd && line.empty() && !text.empty())
            break;
        text += line.Trim(false) + "\r\n";
        if (atEnd)
            break;
    }
    return file.CheckEof() == 1;
}

wxString SqlConsole::Execute(const wxString& editText) {
    ui::WaitCursor wait;
    const wxString command = CommandText(editText);
    const size_t blank = command.find(' ');
    if (blank == wxString::npos || blank >= kFirstWordLimit)
        return wxString();
    const wxString firstWord = command.Left(blank);
    // The keyword begins no statement SQLite reads: whatever follows, the text never goes to it, and no
    // question about damage is asked for it.
    if (firstWord.IsSameAs("pelloran", false)) {
        const wxString word = command.Mid(kKeywordLength);
        if (!RepairCommands::IsCommand(word)) {
            ui::Message(
                wxString::Format(wxString::FromUTF8("\"%s\" är inget av konsolens inbyggda kommandon "
                                                    "(findloops, trimnames, fixgroups och trimsourc). "
                                                    "Ingenting har ändrats."),
                                 word.Left(kKeywordLength)),
                ui::Buttons::Ok, ui::Icon::Warning);
            return wxString();
        }
        if (m_nViewId == 0 && RepairCommands::FillsView(word)) {
            ui::Message(wxString::Format(wxString::FromUTF8("Välj först i listan Vy den vy som kommandot %s "
                                                            "skall lägga de personer det hittar i. Ingenting "
                                                            "har ändrats."),
                                         word.Left(kKeywordLength).Lower()),
                        ui::Buttons::Ok, ui::Icon::Information);
            return wxString();
        }
        wxString result;
        if (RunBuiltInCommand(word, result))
            return result;
        // findloops on a database without units.
        return wxString::FromUTF8("Databasen har inga personer att undersöka. Inga fel hittades.");
    }

    // With a view, "~" stands for its id; the text with it replaced is the statement when it is a select.
    std::unique_ptr<db::ConsoleStatement> statement;
    db::ConsoleRefusal why;
    try {
        if (m_nViewId > 0 && command.find('~', 1) != wxString::npos) {
            wxString replaced = command;
            replaced.Replace("~", wxString::Format("%d", m_nViewId));
            try {
                statement = std::make_unique<db::ConsoleStatement>(m_connection, replaced, &why);
                if (!statement->IsReadOnly() || statement->ColumnCount() == 0)
                    statement.reset();
            } catch (const db::DbError& e) {
                if (e.Kind() == db::ErrorKind::Refused)
                    throw;
                why = {};
            }
        }
        if (!statement)
            statement = std::make_unique<db::ConsoleStatement>(m_connection, command, &why);
    } catch (const db::DbError& e) {
        // Whether a statement SQLite cannot read would have written is not known: the question comes first,
        // as for every statement that may write; only a select shows its error at once.
        if (e.Kind() == db::ErrorKind::Refused || firstWord.IsSameAs("select", false) ||
            AskDangerous(firstWord))
            ShowConsoleError(e, why);
        return wxString();
    }
    if (statement->HasMoreStatements()) {
        ui::Message(pf::LoadResourceString(IDS_SEVERAL), ui::Buttons::Ok, ui::Icon::Warning);
        return wxString();
    }
    if (statement->IsEmpty())
        return wxString();
    if (statement->IsReadOnly() && statement->ColumnCount() > 0)
        return m_nViewId > 0 ? RunSelectIntoView(*statement) : RunSelectAsText(*statement);
    if (!statement->IsReadOnly() && !AskDangerous(firstWord, statement->DeletedTables()))
        return wxString();
    return RunStatement(*statement);
}

bool SqlConsole::RunBuiltInCommand(const wxString& word, wxString& result) {
    RepairCommands repairs(m_connection);
    repairs.m_nViewId = m_nViewId;
    repairs.m_bEmptyViewFirst = m_bEmptyViewFirst;
    std::optional<bool> ran;
    const std::optional<db::DbError> error = RunGuarded(
        m_runJob, nullptr, [&] { ran = repairs.Run(word, result); }, &repairs.m_stopRequested);
    if (error) {
        ShowComError(*error, wxString(), wxString());
        result.clear();
        return true;
    }
    return ran.value_or(false);
}

wxString SqlConsole::RunSelectIntoView(db::ConsoleStatement& statement) {
    if (statement.ColumnCount() != 1) {
        ui::Message(pf::LoadResourceString(IDS_ONE_COLUMN), ui::Buttons::Ok, ui::Icon::Warning);
        return wxString();
    }
    // The ids are read before the view changes: the select may read the view it fills, and SQLite must not
    // have rows change under a stepping query.
    const std::optional<db::DbError> error = RunGuarded(m_runJob, &statement, [&] {
        db::Transaction transaction(m_connection);
        std::vector<int> unitIds;
        while (statement.Step()) {
            const db::Value id = statement.Field(0);
            const bool integer =
                id.GetType() == db::Value::Type::Int || id.GetType() == db::Value::Type::Int64;
            if (integer && id.AsInt64() > 0 && id.AsInt64() <= INT32_MAX)
                unitIds.push_back(static_cast<int>(id.AsInt64()));
        }
        PersonSets sets(m_connection);
        if (m_bEmptyViewFirst)
            sets.Empty(m_nViewId);
        for (int unitId : unitIds)
            sets.AddMember(m_nViewId, unitId);
        transaction.Commit();
    });
    if (error)
        return ShowConsoleError(*error);
    return pf::LoadResourceString(IDS_DONE);
}

wxString SqlConsole::RunSelectAsText(db::ConsoleStatement& statement) {
    int quoted = 0;
    wxString heading;
    for (int column = 0; column < statement.ColumnCount(); ++column)
        heading += (column > 0 ? "\t" : "") + QuoteTabbedCell(statement.ColumnName(column), &quoted);
    wxString shown = heading + "\r\n";
    ZZTextIO file;
    bool fileOpen = false;
    bool fileRefused = false;
    const int charset = m_nTextCharset;
    const std::optional<db::DbError> error = RunGuarded(m_runJob, &statement, [&] {
        ReadTransaction reading(m_connection);
        ResultRow text;
        ResultRow firstRow;
        for (long long row = 1; statement.Step(); ++row) {
            text.Read(statement, quoted);
            if (row == 2) {
                ZFileDialog dialog(false, "txt", wxString(),
                                   ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                                   pf::LoadResourceString(IDS_TEXT_FILTER));
                dialog.m_request.refuseTarget = &ExportTargetRefusal;
                if (dialog.DoModal() == wxID_OK) {
                    if (!file.OpenWrite(dialog.GetPathName(), charset)) {
                        ui::Message(file.GetErrorText(), ui::Buttons::Ok, ui::Icon::Error);
                        fileRefused = true;
                        return;
                    }
                    fileOpen = true;
                    file.WriteLine(heading);
                    firstRow.WriteTo(file);
                }
            }
            if (row == 1)
                firstRow = text;
            if (shown.length() < kShownChars)
                shown += text.Text() + "\r\n";
            if (fileOpen && row >= 2)
                text.WriteTo(file);
        }
    });
    if (error || fileRefused) {
        // A file is written whole or not at all.
        if (fileOpen)
            file.Discard();
        return error ? ShowConsoleError(*error) : wxString();
    }
    if (fileOpen && !file.Close()) {
        ui::Message(file.GetErrorText(), ui::Buttons::Ok, ui::Icon::Error);
        return wxString();
    }
    if (quoted > 0)
        shown +=
            "\r\n" +
            wxString::Format(wxString::FromUTF8(quoted == 1 ? "%d värde med radbyte, tabb eller inledande "
                                                              "citattecken står inom citattecken."
                                                            : "%d värden med radbyte, tabb eller inledande "
                                                              "citattecken står inom citattecken."),
                             quoted) +
            "\r\n";
    return shown;
}

wxString SqlConsole::RunStatement(db::ConsoleStatement& statement) {
    long long changes = 0;
    std::optional<IdOutsideRange> outside;
    std::optional<db::DbError> error = RunGuarded(m_runJob, &statement, [&] {
        db::Transaction transaction(m_connection);
        while (statement.Step()) {
        }
        changes = statement.Changes();
        if (!statement.IsReadOnly()) {
            // An id the program would read as another one is refused here, as the next opening of the file
            // would refuse the whole database: the transaction takes the change back.
            outside = FindIdOutsideRange(m_connection);
            if (outside)
                return;
            MarkFamilyTablesStale(m_connection);
        }
        transaction.Commit();
    });
    // A key outside its range is refused by the connection as the statement writes it, and told in the
    // same words as an id the statement left elsewhere.
    if (error && error->KeyOutside()) {
        const db::OutsideKey& key = *error->KeyOutside();
        outside =
            IdOutsideRange{key.table, key.column, wxString::Format("%lld", key.key), key.least, key.largest};
        error.reset();
    }
    if (error)
        return ShowConsoleError(*error);
    if (outside) {
        ui::Message(wxString::Format(
                        wxString::FromUTF8("Kommandot utfördes inte: det skulle ha lagt id-värdet "
                                           "%s i kolumnen %s i tabellen %s, utanför %lld–%lld som "
                                           "programmet kan läsa. Databasen är som förut."),
                        outside->value, outside->column, outside->table, outside->least, outside->largest),
                    ui::Buttons::Ok, ui::Icon::Warning);
        return wxString();
    }
    return wxString::Format(pf::LoadResourceString(IDS_AFFECTED), static_cast<int>(changes));
}

void RunConsoleJob(const std::function<void(const SqlConsole::StopCheck&)>& work) {
    RepoJobStart start;
    start.titleId = IDS_CONSOLE_TITLE;
    start.lineFormatId = IDS_CONSOLE_LINE;
    start.text = pf::LoadResourceString(IDS_CONSOLE_LINE);
    RunRepoJob(start,
               [&work](JobProgress& progress) { work([&progress] { return progress.CancelRequested(); }); });
}
