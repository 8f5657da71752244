/*
 * Reads the tables of a Jet database through libmdb and hands their rows over as typed cells, with
 * texts as UTF-8. A JetFile opens the file and its catalog, finds a table by name and makes a
 * JetTable, which owns the table definition and gives one row per call of Next until it returns
 * false. Plain values arrive as texts that libmdb writes into bound buffers, while long and binary
 * values are cut out of the page buffers after their bounds are checked. A JetTable works on its
 * file's handle, so the file must outlive it. What cannot be read is thrown as a Failure with a
 * Swedish message and the place.
 */
#include "jetreader/JetEngine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/JetReaderProtocol.h"

namespace jetreader {
namespace {

// A change of the column limit on one side alone stops the build here.
static_assert(pf::jet_protocol::kMaxColumns == MDB_MAX_COLS);

// Being noreturn, it may end a function that returns a value. Since it throws, a caller holding a
// table definition or an open handle must release it first.
[[noreturn]] void Fail(std::string message, std::string where) {
    throw Failure{std::move(message), std::move(where)};
}

// The text is cut at 1023 bytes. The arguments pass through C varargs, so a std::string must be
// given as c_str().
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Put together byte by byte, lowest first, so neither the alignment of p nor the byte order of the
// machine matters: 01 02 00 00 gives 0x201. Four bytes must be readable at p.
uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

unsigned Get16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Names compared as Jet compares them, without regard to case.
bool SameName(const std::string& a, const std::string& b) {
    // Case folding needs valid UTF-8, so a name that is not is compared byte for byte.
    if (!g_utf8_validate(a.data(), static_cast<gssize>(a.size()), nullptr) ||
        !g_utf8_validate(b.data(), static_cast<gssize>(b.size()), nullptr))
        return a == b;
    gchar* foldedA = g_utf8_casefold(a.data(), static_cast<gssize>(a.size()));
    gchar* foldedB = g_utf8_casefold(b.data(), static_cast<gssize>(b.size()));
    const bool same = std::strcmp(foldedA, foldedB) == 0;
    g_free(foldedA);
    g_free(foldedB);
    return same;
}

// A name's position here is the column's index in def->columns, which Read relies on. The columns
// must have been read already, as OpenTable does.
std::vector<std::string> ColumnNamesOf(MdbTableDef* def) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < def->num_cols; ++i)
        names.emplace_back(static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i))->name);
    return names;
}

void PutUtf8(char32_t c, std::string& out) {
    // UTF-8 has no form for a lone surrogate or a number above 0x10FFFF; U+FFFD takes its place.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four, six and six bits: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252, the code page the older databases were written in; its five unassigned bytes stand for the
// control characters of the same number.
std::string FromWindows1252(const std::string& bytes) {
    static const char16_t k80To9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        // char may be signed; without the cast a byte from 0x80 up could turn negative and miss
        // the range test below.
        const auto b = static_cast<unsigned char>(byte);
        // Outside 80 to 9F the byte is its own code point: E5 becomes U+00E5, written as C3 A5.
        PutUtf8(b >= 0x80 && b < 0xA0 ? k80To9F[b - 0x80] : b, utf8);
    }
    return utf8;
}

// Jet 4 keeps texts in UTF-16, or "compressed": after FF FE, runs of one byte per character (the high byte
// 0) and of two, a 0 byte where a character would begin switching between them. A surrogate pair becomes its
// one character; a lone half becomes U+FFFD.
std::string FromJet4Text(const std::string& bytes) {
    // Example: FF FE 41 42 00 AC 20 00 43 gives A and B from single bytes, U+20AC from a pair
    // after the first 0, and C after the second.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool packed = bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    bool oneByte = packed;
    std::u32string text;
    for (size_t i = packed ? 2 : 0; i < bytes.size();) {
        // Tested only where a character begins, so the 0 high byte of a pair is not taken for a
        // switch. In text without the mark 0 is an ordinary byte: 00 01 is U+0100.
        if (packed && b[i] == 0) {
            oneByte = !oneByte;
            ++i;
            continue;
        }
        char32_t unit;
        if (oneByte) {
            unit = b[i++];
        } else if (i + 1 < bytes.size()) {
            unit = Get16(b + i);
            i += 2;
        } else {
            // A single byte left over where a pair is needed is dropped.
            break;
        }
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The joined character
        // lies above the surrogates, so a further low half does not join it and stays alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF && !text.empty() && text.back() >= 0xD800 &&
            text.back() <= 0xDBFF)
            text.back() = 0x10000 + ((text.back() - 0xD800) << 10) + (unit - 0xDC00);
        else
            text.push_back(unit);
    }
    std::string utf8;
    for (const char32_t c : text)
        PutUtf8(c, utf8);
    return utf8;
}

}  // namespace

JetFile::JetFile(const std::string& path) : m_path(path) {
    m_mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!m_mdb)
        Fail("Jet-databasen kan inte öppnas.", path);
    // Dates reach ReadCell as text in this form, through its default case.
    mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(m_mdb, MDB_TABLE)) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        mdb_close(m_mdb);
        Fail("Jet-databasens förteckning över tabeller kan inte läsas.", path);
    }
}

JetFile::~JetFile() {
    if (m_mdb)
        mdb_close(m_mdb);
}

// The entries belong to libmdb's catalog: they are not to be freed and are gone once the file is
// closed.
std::vector<MdbCatalogEntry*> JetFile::UserTables() {
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            tables.push_back(entry);
    }
    return tables;
}

std::vector<std::string> JetFile::TableNames() {
    std::vector<std::string> names;
    for (MdbCatalogEntry* entry : UserTables())
        names.emplace_back(entry->object_name);
    return names;
}

// The first table whose name matches without regard to case is taken. The caller owns the
// definition returned and must free it or pass it on to a JetTable.
MdbTableDef* JetFile::OpenTable(const std::string& table) {
    for (MdbCatalogEntry* entry : UserTables()) {
        if (!SameName(entry->object_name, table))
            continue;
        MdbTableDef* def = mdb_read_table(entry);
        if (!def)
            Fail(Format("Tabellen %s kan inte läsas.", table.c_str()), m_path);
        // Later loops index the column array up to num_cols, so a count that differs from the
        // array's length is refused.
        if (!mdb_read_columns(def) || def->num_cols != def->columns->len) {
            mdb_free_tabledef(def);
            Fail(Format("Kolumnerna i tabellen %s kan inte läsas.", table.c_str()), m_path);
        }
        return def;
    }
    Fail(Format("Filen har ingen tabell %s.", table.c_str()), m_path);
}

std::vector<std::string> JetFile::ColumnNames(const std::string& table) {
    MdbTableDef* def = OpenTable(table);
    std::vector<std::string> names = ColumnNamesOf(def);
    mdb_free_tabledef(def);
    return names;
}

// An empty list means the whole table in its own column order; otherwise the cells follow the
// order of the names asked for.
std::unique_ptr<JetTable> JetFile::Read(const std::string& table, const std::vector<std::string>& columns) {
    MdbTableDef* def = OpenTable(table);
    const std::vector<std::string> names = ColumnNamesOf(def);
    std::vector<unsigned> chosen;
    if (columns.empty()) {
        for (unsigned i = 0; i < names.size(); ++i)
            chosen.push_back(i);
    }
    for (const std::string& name : columns) {
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&name](const std::string& n) { return SameName(n, name); });
        if (found == names.end()) {
            mdb_free_tabledef(def);
            Fail(Format("Tabellen %s har ingen kolumn %s.", table.c_str(), name.c_str()), m_path);
        }
        chosen.push_back(static_cast<unsigned>(found - names.begin()));
    }
    // From here the JetTable owns the definition and frees it.
    return std::make_unique<JetTable>(*this, def, chosen);
}

JetTable::JetTable(JetFile& file, MdbTableDef* table, const std::vector<unsigned>& columns)
    : m_file(file), m_mdb(file.m_mdb), m_table(table) {
    // Both vectors get their full size before the binding: libmdb keeps the addresses of buffers
    // and lengths, and a later resize would leave it writing to freed memory.
    m_buffers.resize(columns.size());
    m_lengths.resize(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, columns[k]));
        m_columns.push_back(column);
        // Long values and raw bytes are taken from the pages here, not as libmdb's texts.
        if (column->col_type == MDB_MEMO || column->col_type == MDB_OLE || column->col_type == MDB_BINARY ||
            column->col_type == MDB_BOOL)
            continue;
        m_buffers[k].assign(m_mdb->bind_size, '\0');
        // libmdb counts bound columns from 1, the array from 0.
        mdb_bind_column(table, static_cast<int>(columns[k]) + 1, m_buffers[k].data(), &m_lengths[k]);
    }
    mdb_rewind_table(table);
}

// The pointers in m_columns lead into this definition and end with it.
JetTable::~JetTable() {
    mdb_free_tabledef(m_table);
}

// The cells are read at once, because the next fetch may replace the page they are cut from. When
// there is no further row, the caller's row is left as it was.
bool JetTable::Next(std::vector<Cell>& row) {
    if (!mdb_fetch_row(m_table))
        return false;
    row.resize(m_columns.size());
    for (size_t k = 0; k < m_columns.size(); ++k)
        row[k] = ReadCell(k);
    return true;
}

std::string JetTable::Where(MdbColumn* column) const {
    return m_file.m_path + ", " + m_table->name + "." + column->name;
}

Cell JetTable::ReadCell(size_t k) {
    MdbColumn* column = m_columns[k];
    Cell cell;
    // A yes/no value lives in the row's null mask: the bit set means yes, and libmdb hands over the bit
    // cleared as the value's length.
    if (column->col_type == MDB_BOOL) {
        // Must come before the test for null: a yes has length 0 and would be taken for a missing
        // value.
        cell.kind = Cell::Kind::YesNo;
        cell.integer = column->cur_value_len == 0 ? 1 : 0;
        return cell;
    }
    // A null or zero-length value leaves the cell as it was constructed.
    if (column->cur_value_len <= 0)
        return cell;
    switch (column->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
            cell.kind = Cell::Kind::Integer;
            cell.integer = std::strtoll(m_buffers[k].data(), nullptr, 10);
            break;
        case MDB_MEMO:
            cell.kind = Cell::Kind::Text;
            cell.data = m_mdb->f->jet_version == MDB_VER_JET3 ? FromWindows1252(ReadLongValue(column))
                                                              : FromJet4Text(ReadLongValue(column));
            break;
        case MDB_OLE:
            cell.kind = Cell::Kind::Bytes;
            cell.data = ReadLongValue(column);
            break;
        case MDB_BINARY: {
            const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
            const size_t start = static_cast<size_t>(column->cur_value_start);
            const size_t length = static_cast<size_t>(column->cur_value_len);
            // Start is checked before the subtraction, which therefore cannot wrap. With a page of
            // 4096, start 4000 and length 100, only 96 bytes remain and the value is refused.
            if (column->cur_value_start < 0 || start > pageSize || length > pageSize - start)
                Fail("Ett värde ligger utanför sin sida.", Where(column));
            cell.kind = Cell::Kind::Bytes;
            cell.data.assign(reinterpret_cast<const char*>(m_mdb->pg_buf) + start, length);
            break;
        }
        default:
            cell.kind = Cell::Kind::Text;
            cell.data = m_buffers[k].data();
            break;
    }
    return cell;
}

// The low byte is the row, the rest the page: 0x12305 is row 5 on page 0x123. The page goes into
// libmdb's alternate buffer, so the current row stays intact in pg_buf; the pointer returned holds
// only until the next call.
std::pair<const unsigned char*, size_t> JetTable::ReadLongValueRow(uint32_t pageRow) {
    const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
    const unsigned page = pageRow >> 8;
    const unsigned row = pageRow & 0xFF;
    if (page == 0 || mdb_read_alt_pg(m_mdb, page) != m_mdb->fmt->pg_size)
        Fail(Format("Sidan %u med ett långt värde kan inte läsas.", page), m_file.m_path);
    const unsigned char* p = m_mdb->alt_pg_buf;
    // A data page: the row count, then one offset per row; the rows fill the page from its end, so a row
    // ends where the one before it begins. The top bits of an offset are flags.
    const size_t countAt = m_mdb->fmt->row_count_offset;
    if (countAt + 2 > pageSize || p[0] != MDB_PAGE_DATA)
        Fail(Format("Sidan %u med ett långt värde är skadad.", page), m_file.m_path);
    const unsigned rows = Get16(p + countAt);
    // The row's own offset must also lie within the page before it is read.
    if (row >= rows || countAt + 2 + 2 * (size_t(row) + 1) > pageSize)
        Fail(Format("Rad %u på sidan %u saknas.", row, page), m_file.m_path);
    const size_t start = Get16(p + countAt + 2 + 2 * row) & 0x1FFF;
    // The offset of the row before stands two bytes earlier. With row 0 at 4000 and row 1 at 3900,
    // row 1 is the 100 bytes from 3900 up to 4000.
    const size_t end = row == 0 ? pageSize : (Get16(p + countAt + 2 * row) & 0x1FFF);
    // A row may not reach into the offset table at the front of the page. An empty row passes
    // here.
    if (start > end || end > pageSize || start < countAt + 2 + 2 * size_t(rows))
        Fail(Format("Rad %u på sidan %u är skadad.", row, page), m_file.m_path);
    return {p + start, end - start};
}

std::string JetTable::ReadLongValue(MdbColumn* column) {
    // The row holds 12 bytes: the length with two flags in its top bits, then where the bytes are: after
    // these 12 bytes in the row itself (first flag), in one row of another page (second flag), or in a
    // chain of rows each of which begins with the page and row of the next (neither).
    const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
    const size_t start = static_cast<size_t>(column->cur_value_start);
    const size_t length = static_cast<size_t>(column->cur_value_len);
    if (column->cur_value_start < 0 || length < MDB_MEMO_OVERHEAD || start > pageSize ||
        length > pageSize - start)
        Fail("Ett långt värde ligger utanför sin sida.", Where(column));
    unsigned char head[MDB_MEMO_OVERHEAD];
    std::memcpy(head, m_mdb->pg_buf + start, sizeof head);
    const uint32_t word = Get32(head);
    const size_t total = word & 0x3FFFFFFF;
    constexpr size_t kMax = pf::jet_protocol::kMaxValueBytes;
    // Checked before anything is reserved, since a damaged length could claim up to 1 GB.
    if (total > kMax)
        Fail(Format("Ett värde på %zu byte är större än %zu MB.", total, kMax >> 20), Where(column));
    // The size comes from the field itself: one of 40 bytes holds 28 bytes of value.
    if (word & 0x80000000u)
        return std::string(reinterpret_cast<const char*>(m_mdb->pg_buf) + start + MDB_MEMO_OVERHEAD,
                           length - MDB_MEMO_OVERHEAD);
    if (word & 0x40000000u) {
        // Bytes 4 to 7 of the head hold the page and row; what the row has beyond the stated
        // length is left out.
        auto [data, size] = ReadLongValueRow(Get32(head + 4));
        return std::string(reinterpret_cast<const char*>(data), std::min(size, total));
    }
    std::string value;
    value.reserve(total);
    uint32_t next = Get32(head + 4);
    // With a total of 3000 and rows of 2004 and 1504 bytes, the first brings 2000 and the second
    // only the 1000 still lacking. A total of 0 reads no row and gives an empty value.
    while (value.size() < total) {
        if (next == 0)
            Fail("Ett långt värde slutar före sin längd.", Where(column));
        auto [data, size] = ReadLongValueRow(next);
        // Each step must bring bytes: a chain that runs in a circle ends at the length.
        if (size <= 4)
            Fail("Ett långt värde är skadat.", Where(column));
        // Link and bytes are both taken before the next round, whose page overwrites the buffer
        // that data points into.
        next = Get32(data);
        value.append(reinterpret_cast<const char*>(data) + 4, std::min(size - 4, total - value.size()));
    }
    return value;
}

}  // namespace jetreader
