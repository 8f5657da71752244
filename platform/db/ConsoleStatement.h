#pragma once
// A statement the person typed into the SQL console. Running the person's SQL is that window's purpose, so
// the text goes to the database as written, but within limits the program needs to stay sound:
// - one statement per run: the text is prepared once, and a text holding a second statement is not run at
//   all (HasMoreStatements), so nothing after a first statement slips past the warning;
// - while the statement exists, the connection refuses what would reach past the database or break the
//   program's own use of it: ATTACH and DETACH (which VACUUM also needs: it attaches a scratch copy),
//   CREATE TRIGGER and CREATE VIEW of any kind (the program refuses a file holding ones it does not know at
//   its next open), PRAGMAs given a value, and transaction control (the console runs each statement in a
//   transaction of its own). Loading extensions stays off as on every connection;
// - a change to the schema of the main database (a table or index made, dropped or altered, a view or
//   trigger dropped): the program reads a fixed set of tables and refuses a file without them, so one
//   statement would make the file unusable. Temporary tables are the person's own and pass;
// - VACUUM, which would rewrite the whole file beside the program's own compaction (and cannot run anyway
//   without ATTACH);
// - the functions that reach into the engine itself: fts3_tokenizer() takes a raw pointer from SQL, and
//   load_extension() loads code.
// A refusal is a DbError of kind Refused with SQLite's text; ConsoleRefusal tells the caller which limit it
// was, for a message of its own. The program's own statements are not checked beyond ATTACH and DETACH, and
// only while a console statement steps.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

#include "platform/db/Value.h"

namespace db {

class Connection;

// Which limit a refused statement met.
struct ConsoleRefusal {
    enum class Kind { None, Limits, Schema, Vacuum, EngineFunction };
    Kind kind = Kind::None;
    // The table (or index, view, trigger) of a schema change; the function's name.
    wxString name;
};

class ConsoleStatement {
public:
    // Prepares the text on the connection. DbError for a syntax error or a refused statement; the refusal's
    // reason goes to `why` when given.
    ConsoleStatement(Connection& connection, const wxString& sql, ConsoleRefusal* why = nullptr);
    ~ConsoleStatement();
    ConsoleStatement(const ConsoleStatement&) = delete;
    ConsoleStatement& operator=(const ConsoleStatement&) = delete;

    // The text held nothing but blanks, comments and ';'.
    bool IsEmpty() const;
    // The text went on past its first statement with more than blanks, comments and ';'. Such a statement
    // must not be run.
    bool HasMoreStatements() const;
    // SQLite's own judgement, whatever the first word: false for anything that may write.
    bool IsReadOnly() const;
    // The tables of the main database the statement may delete rows from, each once, as written.
    const std::vector<wxString>& DeletedTables() const;
    // Statements that give rows: their columns.
    int ColumnCount() const;
    wxString ColumnName(int index) const;

    // Checked every few thousand steps of the engine while the statement runs: true stops it with a DbError
    // of kind Interrupted (SQLite's interrupt), and what it changed is undone with its transaction.
    void SetStopCheck(std::function<bool()> stopRequested);
    // One step: true when a row is ready. DbError on failure.
    bool Step();
    Value Field(int index) const;
    // The row's columns as UTF-8, a tab between two, appended to out: each column the text
    // Field(i).AsString() gives, without a wide string for every column (a file of every row reads its rows
    // so). cellStarts, when given, gets the offset in out where each column's text begins (a column's text
    // may hold a tab itself). False when a text or blob is not well-formed UTF-8 (out then holds part of the
    // row): what wxString makes of such bytes only Field tells.
    bool AppendRowUtf8(std::string& out, std::vector<size_t>* cellStarts = nullptr) const;
    // Rows the statement changed, once it has run to its end.
    long long Changes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace db
