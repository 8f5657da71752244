#pragma once
// Jet files through libmdb, in the Jet reader. libmdb finds the tables, their columns and the rows; the
// values of long columns (memo texts and OLE values) are read here from their pages, with every offset and
// length checked against the page and the whole value bounded, because the file comes from elsewhere and may
// be damaged. libmdb itself trusts the file: on a damaged one it may loop without end or read past its
// buffers, which is why all of this runs in a process of its own.
#include <memory>
#include <string>
#include <vector>

// glib first: mdbtools.h uses its types without including it in every version.
#include <glib.h>
#include <mdbtools.h>

namespace jetreader {

// A failure in the program's words: what went wrong, and where (the file, its table and column).
struct Failure {
    std::string message;
    std::string where;
};

struct Cell {
    enum class Kind { Null, Integer, YesNo, Text, Bytes };
    Kind kind = Kind::Null;
    long long integer = 0;  // an integer's value, 1 or 0 for yes and no
    std::string data;       // a text's UTF-8 or a value's bytes
};

class JetTable;

// Every failure below is thrown as a Failure.
class JetFile {
public:
    explicit JetFile(const std::string& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    std::vector<std::string> TableNames();
    // Tables and columns are named without regard to case, as Jet names them.
    std::vector<std::string> ColumnNames(const std::string& table);
    // The columns asked for in that order; every column when none is.
    std::unique_ptr<JetTable> Read(const std::string& table, const std::vector<std::string>& columns);

private:
    friend class JetTable;
    std::vector<MdbCatalogEntry*> UserTables();
    MdbTableDef* OpenTable(const std::string& table);

    MdbHandle* m_mdb = nullptr;
    std::string m_path;
};

// One pass over the rows of a table.
class JetTable {
public:
    JetTable(JetFile& file, MdbTableDef* table, const std::vector<unsigned>& columns);
    ~JetTable();
    JetTable(const JetTable&) = delete;
    JetTable& operator=(const JetTable&) = delete;
    // The next row, one cell per column asked for; false after the last row.
    bool Next(std::vector<Cell>& row);

private:
    Cell ReadCell(size_t k);
    // The bytes of a memo or OLE value of the current row.
    std::string ReadLongValue(MdbColumn* column);
    // One row of a page that holds long values: its bytes, valid until the next page is read.
    std::pair<const unsigned char*, size_t> ReadLongValueRow(uint32_t pageRow);
    std::string Where(MdbColumn* column) const;

    JetFile& m_file;
    MdbHandle* m_mdb;
    MdbTableDef* m_table;
    std::vector<MdbColumn*> m_columns;
    std::vector<std::vector<char>> m_buffers;  // bound texts, one per column asked for
    std::vector<int> m_lengths;
};

}  // namespace jetreader
