#pragma once
// A database file of another program read as plain tables: table names, column names and rows of typed
// values. Jet files (.mdb) are read through libmdb; SQLite files through SQLite. Nothing is ever written to
// the file. Names of tables and columns are compared without regard to case, as Jet does. Every failure,
// a damaged file included, is a db::DbError; a stop the caller asked for is one of kind Interrupted.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

namespace pf {

// One value of a row. Dates, money and floating-point numbers arrive as their text.
class TableCell {
public:
    enum class Kind { Null, Integer, YesNo, Text, Bytes };

    TableCell() = default;
    static TableCell Integer(long long value);
    static TableCell YesNo(bool value);
    static TableCell Text(std::string utf8);
    static TableCell Bytes(std::string bytes);
    // The same in place: a reader that fills one row after another keeps each cell's buffer.
    void SetNull() { Set(Kind::Null, 0, "", 0); }
    void SetInteger(long long value) { Set(Kind::Integer, value, "", 0); }
    void SetYesNo(bool value) { Set(Kind::YesNo, value ? 1 : 0, "", 0); }
    void SetText(const char* utf8, size_t size) { Set(Kind::Text, 0, utf8, size); }
    void SetBytes(const char* bytes, size_t size) { Set(Kind::Bytes, 0, bytes, size); }

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    // An integer's value, 1 or 0 for yes and no, 0 for anything else.
    long long Int() const;
    // A text, or an integer in decimal; empty for anything else.
    wxString String() const;
    // The UTF-8 of a text or the bytes of a byte value; empty for anything else.
    const std::string& Data() const { return m_data; }

private:
    void Set(Kind kind, long long value, const char* data, size_t size) {
        m_kind = kind;
        m_int = value;
        m_data.assign(data, size);
    }

    Kind m_kind = Kind::Null;
    long long m_int = 0;
    std::string m_data;
};

using TableRow = std::vector<TableCell>;

// One pass over the rows of a table, in the order the file keeps them.
class TableReader {
public:
    virtual ~TableReader() = default;
    // The next row, one cell per column asked for in that order; false after the last row.
    virtual bool Next(TableRow& row) = 0;
};

class TableFile {
public:
    virtual ~TableFile() = default;
    virtual std::vector<wxString> TableNames() = 0;
    virtual bool HasTable(const wxString& table);
    // The columns of a table as the file names them; a missing table throws.
    virtual std::vector<wxString> ColumnNames(const wxString& table) = 0;
    // Reads the named columns (all of them when the list is empty); a missing table or column throws.
    virtual std::unique_ptr<TableReader> Read(const wxString& table,
                                              const std::vector<wxString>& columns) = 0;
};

// No single value is read larger than this: a picture of an older database is read whole.
constexpr size_t kMaxTableValueBytes = size_t(64) << 20;

// Asked while one step of the reading has waited longer than kStuckMs for its answer (a catalogue that
// libmdb reads in circles, a statement that runs long); true ends the reading there with a DbError of kind
// Interrupted. A reader that keeps answering goes on: where ordinary work stops is the caller's to decide.
using StopRequest = std::function<bool()>;
constexpr int kStuckMs = 2000;

// Opens a file by what its header says: "Standard Jet DB" or "Standard ACE DB" at byte 4 is a Jet file,
// "SQLite format 3" an SQLite file. Anything else, a file that cannot be read or is no regular file, and an
// SQLite file that holds views or triggers (which would run the file's own queries as the tables are read)
// throw. The stop request applies to everything read through the returned file.
std::unique_ptr<TableFile> OpenTableFile(const wxString& path, StopRequest stop = {});

// A Jet file is read by a process of its own, since libmdb may loop for ever or read past its buffers on a
// damaged file; a reader silent for longer than this is taken to hang on one. 30 s unless set.
void SetJetReaderSilenceLimit(int milliseconds);

namespace table_detail {
std::unique_ptr<TableFile> OpenJetTableFile(const wxString& path, StopRequest stop);
std::unique_ptr<TableFile> OpenSqliteTableFile(const wxString& path, StopRequest stop);
// The error a stop request gives.
[[noreturn]] void ThrowStopped(const char* source, const wxString& path);
// The position of a name in a list, compared without regard to case; -1 when it is not there.
int FindName(const std::vector<wxString>& names, const wxString& name);
// The positions among a table's column names of the columns asked for, in the order asked; every column
// when none is asked for. A name the table lacks throws db::DbError with the source and the file's path.
std::vector<int> ChooseColumns(const std::vector<wxString>& names, const std::vector<wxString>& asked,
                               const wxString& table, const char* source, const wxString& path);
}  // namespace table_detail

}  // namespace pf
