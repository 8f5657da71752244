// Jet files through libmdb. libmdb finds the tables, their columns and the rows; the values of long columns
// (memo texts and OLE values) are read here from their pages, with every offset and length checked against
// the page and the whole value bounded, because the file comes from elsewhere and may be damaged.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/TableFile.h"
#include "platform/db/DbError.h"
#include "platform/text/Utf.h"

// glib first: mdbtools.h uses its types without including it in every version.
#include <glib.h>
#include <mdbtools.h>

namespace pf::table_detail {

namespace {

const char kSource[] = "libmdb";

[[noreturn]] void Fail(const wxString& message, const wxString& detail) {
    throw db::DbError(message, kSource, detail);
}

uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

unsigned Get16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

wxString Utf8Name(const char* name) {
    return wxString::FromUTF8(name);
}

std::vector<wxString> ColumnNamesOf(MdbTableDef* def) {
    std::vector<wxString> names;
    for (unsigned i = 0; i < def->num_cols; ++i)
        names.push_back(Utf8Name(static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i))->name));
    return names;
}

class JetEngine;

// The reading itself, done in a process of its own (below).
class JetEngineReader : public TableReader {
public:
    JetEngineReader(JetEngine& file, MdbTableDef* table, std::vector<int> columns);
    ~JetEngineReader() override;
    bool Next(TableRow& row) override;

private:
    TableCell ReadCell(size_t k);
    // The bytes of a memo or OLE value of the current row.
    std::string ReadLongValue(MdbColumn* column);
    // One row of a page that holds long values: its bytes, valid until the next page is read.
    std::pair<const unsigned char*, size_t> ReadLongValueRow(uint32_t pageRow);
    wxString Where(MdbColumn* column) const;

    JetEngine& m_file;
    MdbHandle* m_mdb;
    MdbTableDef* m_table;
    std::vector<MdbColumn*> m_columns;
    std::vector<std::vector<char>> m_buffers;  // bound texts, one per column asked for
    std::vector<int> m_lengths;
};

class JetEngine : public TableFile {
public:
    JetEngine(MdbHandle* mdb, const wxString& path) : m_mdb(mdb), m_path(path) {}
    ~JetEngine() override { mdb_close(m_mdb); }

    std::vector<wxString> TableNames() override {
        std::vector<wxString> names;
        for (MdbCatalogEntry* entry : UserTables())
            names.push_back(Utf8Name(entry->object_name));
        return names;
    }

    std::vector<wxString> ColumnNames(const wxString& table) override {
        MdbTableDef* def = OpenTable(table);
        std::vector<wxString> names = ColumnNamesOf(def);
        mdb_free_tabledef(def);
        return names;
    }

    std::unique_ptr<TableReader> Read(const wxString& table, const std::vector<wxString>& columns) override {
        if (m_busy)
            Fail(wxString::FromUTF8("En annan tabell i filen läses redan."), table);
        MdbTableDef* def = OpenTable(table);
        std::vector<int> chosen;
        try {
            chosen = ChooseColumns(ColumnNamesOf(def), columns, table, kSource, m_path);
        } catch (...) {
            mdb_free_tabledef(def);
            throw;
        }
        return std::make_unique<JetEngineReader>(*this, def, std::move(chosen));
    }

    MdbHandle* Handle() const { return m_mdb; }
    const wxString& Path() const { return m_path; }
    bool m_busy = false;

private:
    std::vector<MdbCatalogEntry*> UserTables() {
        std::vector<MdbCatalogEntry*> tables;
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
                tables.push_back(entry);
        }
        return tables;
    }

    MdbTableDef* OpenTable(const wxString& table) {
        for (MdbCatalogEntry* entry : UserTables()) {
            if (!Utf8Name(entry->object_name).IsSameAs(table, false))
                continue;
            MdbTableDef* def = mdb_read_table(entry);
            if (!def)
                Fail(wxString::Format(wxString::FromUTF8("Tabellen %s kan inte läsas."), table), m_path);
            if (!mdb_read_columns(def) || def->num_cols != def->columns->len) {
                mdb_free_tabledef(def);
                Fail(wxString::Format(wxString::FromUTF8("Kolumnerna i tabellen %s kan inte läsas."), table),
                     m_path);
            }
            return def;
        }
        Fail(wxString::Format("Filen har ingen tabell %s.", table), m_path);
    }

    MdbHandle* m_mdb;
    wxString m_path;
};

JetEngineReader::JetEngineReader(JetEngine& file, MdbTableDef* table, std::vector<int> columns)
    : m_file(file), m_mdb(file.Handle()), m_table(table) {
    m_file.m_busy = true;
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
        mdb_bind_column(table, columns[k] + 1, m_buffers[k].data(), &m_lengths[k]);
    }
    mdb_rewind_table(table);
}

JetEngineReader::~JetEngineReader() {
    mdb_free_tabledef(m_table);
    m_file.m_busy = false;
}

bool JetEngineReader::Next(TableRow& row) {
    if (!mdb_fetch_row(m_table))
        return false;
    row.resize(m_columns.size());
    for (size_t k = 0; k < m_columns.size(); ++k)
        row[k] = ReadCell(k);
    return true;
}

wxString JetEngineReader::Where(MdbColumn* column) const {
    return wxString::Format("%s, %s.%s", m_file.Path(), Utf8Name(m_table->name), Utf8Name(column->name));
}

TableCell JetEngineReader::ReadCell(size_t k) {
    MdbColumn* column = m_columns[k];
    // A yes/no value lives in the row's null mask: the bit set means yes, and libmdb hands over the bit
    // cleared as the value's length.
    if (column->col_type == MDB_BOOL)
        return TableCell::YesNo(column->cur_value_len == 0);
    if (column->cur_value_len <= 0)
        return TableCell();
    switch (column->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return TableCell::Integer(std::strtoll(m_buffers[k].data(), nullptr, 10));
        case MDB_MEMO: {
            const std::string bytes = ReadLongValue(column);
            std::string utf8;
            if (m_mdb->f->jet_version == MDB_VER_JET3)
                return TableCell::Text(DecodeCodePage(bytes, CodePage::Windows1252).utf8_string());
            // Jet 4 keeps texts in UTF-16, or "compressed": after FF FE, runs of one byte per character
            // (the high byte 0) and of two, a 0 byte where a character would begin switching between them.
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
            const bool packed = bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
            bool oneByte = packed;
            std::wstring text;
            for (size_t i = packed ? 2 : 0; i < bytes.size();) {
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
                    break;
                }
                if (text::IsLowSurrogate(unit) && !text.empty() && text::IsHighSurrogate(text.back()))
                    text.back() = static_cast<wchar_t>(text::JoinSurrogates(text.back(), unit));
                else
                    text.push_back(static_cast<wchar_t>(unit));
            }
            text::AppendUtf8(text.data(), text.size(), utf8);
            return TableCell::Text(std::move(utf8));
        }
        case MDB_OLE:
            return TableCell::Bytes(ReadLongValue(column));
        case MDB_BINARY: {
            const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
            const size_t start = static_cast<size_t>(column->cur_value_start);
            const size_t length = static_cast<size_t>(column->cur_value_len);
            if (column->cur_value_start < 0 || start > pageSize || length > pageSize - start)
                Fail(wxString::FromUTF8("Ett värde ligger utanför sin sida."), Where(column));
            return TableCell::Bytes(
                std::string(reinterpret_cast<const char*>(m_mdb->pg_buf) + start, length));
        }
        default:
            return TableCell::Text(std::string(m_buffers[k].data()));
    }
}

std::pair<const unsigned char*, size_t> JetEngineReader::ReadLongValueRow(uint32_t pageRow) {
    const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
    const unsigned page = pageRow >> 8;
    const unsigned row = pageRow & 0xFF;
    if (page == 0 || mdb_read_alt_pg(m_mdb, page) != m_mdb->fmt->pg_size)
        Fail(wxString::Format(wxString::FromUTF8("Sidan %u med ett långt värde kan inte läsas."), page),
             m_file.Path());
    const unsigned char* p = m_mdb->alt_pg_buf;
    // A data page: the row count, then one offset per row; the rows fill the page from its end, so a row
    // ends where the one before it begins. The top bits of an offset are flags.
    const size_t countAt = m_mdb->fmt->row_count_offset;
    if (countAt + 2 > pageSize || p[0] != MDB_PAGE_DATA)
        Fail(wxString::Format(wxString::FromUTF8("Sidan %u med ett långt värde är skadad."), page),
             m_file.Path());
    const unsigned rows = Get16(p + countAt);
    if (row >= rows || countAt + 2 + 2 * (size_t(row) + 1) > pageSize)
        Fail(wxString::Format(wxString::FromUTF8("Rad %u på sidan %u saknas."), row, page), m_file.Path());
    const size_t start = Get16(p + countAt + 2 + 2 * row) & 0x1FFF;
    const size_t end = row == 0 ? pageSize : (Get16(p + countAt + 2 * row) & 0x1FFF);
    if (start > end || end > pageSize || start < countAt + 2 + 2 * size_t(rows))
        Fail(wxString::Format(wxString::FromUTF8("Rad %u på sidan %u är skadad."), row, page), m_file.Path());
    return {p + start, end - start};
}

std::string JetEngineReader::ReadLongValue(MdbColumn* column) {
    // The row holds 12 bytes: the length with two flags in its top bits, then where the bytes are: after
    // these 12 bytes in the row itself (first flag), in one row of another page (second flag), or in a
    // chain of rows each of which begins with the page and row of the next (neither).
    const size_t pageSize = static_cast<size_t>(m_mdb->fmt->pg_size);
    const size_t start = static_cast<size_t>(column->cur_value_start);
    const size_t length = static_cast<size_t>(column->cur_value_len);
    if (column->cur_value_start < 0 || length < MDB_MEMO_OVERHEAD || start > pageSize ||
        length > pageSize - start)
        Fail(wxString::FromUTF8("Ett långt värde ligger utanför sin sida."), Where(column));
    unsigned char head[MDB_MEMO_OVERHEAD];
    std::memcpy(head, m_mdb->pg_buf + start, sizeof head);
    const uint32_t word = Get32(head);
    const size_t total = word & 0x3FFFFFFF;
    if (total > kMaxTableValueBytes)
        Fail(wxString::Format(wxString::FromUTF8("Ett värde på %zu byte är större än %zu MB."), total,
                              kMaxTableValueBytes >> 20),
             Where(column));
    if (word & 0x80000000u)
        return std::string(reinterpret_cast<const char*>(m_mdb->pg_buf) + start + MDB_MEMO_OVERHEAD,
                           length - MDB_MEMO_OVERHEAD);
    if (word & 0x40000000u) {
        auto [data, size] = ReadLongValueRow(Get32(head + 4));
        return std::string(reinterpret_cast<const char*>(data), std::min(size, total));
    }
    std::string value;
    value.reserve(total);
    uint32_t next = Get32(head + 4);
    while (value.size() < total) {
        if (next == 0)
            Fail(wxString::FromUTF8("Ett långt värde slutar före sin längd."), Where(column));
        auto [data, size] = ReadLongValueRow(next);
        // Each step must bring bytes: a chain that runs in a circle ends at the length.
        if (size <= 4)
            Fail(wxString::FromUTF8("Ett långt värde är skadat."), Where(column));
        next = Get32(data);
        value.append(reinterpret_cast<const char*>(data) + 4, std::min(size - 4, total - value.size()));
    }
    return value;
}

std::unique_ptr<TableFile> OpenJetEngine(const wxString& path) {
    // libmdb converts Jet 3 texts from the code page that this variable names; the older databases were
    // written in windows-1252. Set unless it is set already; only the reading process sees it.
    setenv("MDB_JET3_CHARSET", "CP1252", 0);
    MdbHandle* mdb = mdb_open(path.utf8_string().c_str(), MDB_NOFLAGS);
    if (!mdb)
        Fail(wxString::FromUTF8("Jet-databasen kan inte öppnas."), path);
    auto file = std::make_unique<JetEngine>(mdb, path);
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        Fail(wxString::FromUTF8("Jet-databasens förteckning över tabeller kan inte läsas."), path);
    return file;
}

// libmdb trusts the file: on a damaged one it may loop without end or read past its buffers. So each
// question to a Jet file is answered by a process of its own, forked for it, which opens the file, does
// the reading above and sends the answer back through a pipe as frames: a kind byte, a 32-bit length and
// the payload. A reader that stops without its end frame, or stays silent too long, is taken for a damaged
// file; the program itself goes on.
enum FrameKind : char {
    kName = 'N',
    kRow = 'R',
    kNull = '0',
    kInteger = 'I',
    kYesNo = 'Y',
    kText = 'S',
    kBytes = 'B',
    kEnd = 'E',
    kError = 'X',
};

std::atomic<int> g_silenceLimitMs{30000};

class FrameWriter {
public:
    explicit FrameWriter(int fd) : m_fd(fd) {}

    void Put(char kind, const void* data = nullptr, size_t size = 0) {
        char head[5] = {kind, char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
        Append(head, sizeof head);
        Append(data, size);
    }
    void Put(char kind, const std::string& data) { Put(kind, data.data(), data.size()); }
    void PutCell(const TableCell& cell) {
        switch (cell.GetKind()) {
            case TableCell::Kind::Null:
                Put(kNull);
                break;
            case TableCell::Kind::Integer: {
                const long long value = cell.Int();
                Put(kInteger, &value, sizeof value);
                break;
            }
            case TableCell::Kind::YesNo: {
                const char value = cell.Int() ? 1 : 0;
                Put(kYesNo, &value, 1);
                break;
            }
            case TableCell::Kind::Text:
                Put(kText, cell.Data());
                break;
            case TableCell::Kind::Bytes:
                Put(kBytes, cell.Data());
                break;
        }
    }
    void Flush() {
        const char* p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = write(m_fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);  // the asking side has gone
            p += n;
            left -= static_cast<size_t>(n);
        }
        m_buffer.clear();
    }

private:
    void Append(const void* data, size_t size) {
        if (size)
            m_buffer.append(static_cast<const char*>(data), size);
        if (m_buffer.size() >= 1 << 16)
            Flush();
    }

    int m_fd;
    std::string m_buffer;
};

using ChildWork = std::function<void(TableFile& file, FrameWriter& out)>;

// How often a wait for the reader looks at the stop request.
constexpr int kStopCheckMs = 100;

// One question asked of a forked reading process, and its answer read frame by frame.
class Answer {
public:
    Answer(const wxString& path, const ChildWork& work, const StopRequest& stop)
        : m_path(path), m_stop(stop) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            Fail(wxString::Format(wxString::FromUTF8("Ingen förbindelse med läsprocessen: %s"),
                                  wxString::FromUTF8(std::strerror(errno))),
                 path);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid < 0) {
            const int error = errno;
            close(fds[0]);
            close(fds[1]);
            Fail(wxString::Format(wxString::FromUTF8("Läsprocessen kan inte startas: %s"),
                                  wxString::FromUTF8(std::strerror(error))),
                 path);
        }
        if (m_pid == 0) {
            // Ends with the thread that asked, should that end first.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            close(fds[0]);
            FrameWriter out(fds[1]);
            try {
                std::unique_ptr<TableFile> file = OpenJetEngine(path);
                work(*file, out);
                out.Put(kEnd);
            } catch (const db::DbError& e) {
                out.Put(kError, (e.Message() + '\n' + e.Description()).utf8_string());
            } catch (const std::exception& e) {
                out.Put(kError, std::string(e.what()) + "\n" + path.utf8_string());
            }
            out.Flush();
            _exit(0);
        }
        close(fds[1]);
        m_fd = fds[0];
    }

    ~Answer() { Stop(); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // The next frame; an error frame, a reader that stopped early or one that stays silent throws.
    char Next(std::string& payload) {
        char head[5];
        ReadExactly(head, sizeof head);
        const size_t size = static_cast<unsigned char>(head[1]) |
                            size_t(static_cast<unsigned char>(head[2])) << 8 |
                            size_t(static_cast<unsigned char>(head[3])) << 16 |
                            size_t(static_cast<unsigned char>(head[4])) << 24;
        if (size > kMaxTableValueBytes + 16)
            Broken(wxString::FromUTF8("ett svar är för långt"));
        payload.resize(size);
        ReadExactly(payload.data(), size);
        if (head[0] == kEnd)
            Stop();
        if (head[0] == kError) {
            Stop();
            const size_t cut = payload.find('\n');
            Fail(wxString::FromUTF8(payload.substr(0, cut)),
                 cut == std::string::npos ? m_path : wxString::FromUTF8(payload.substr(cut + 1)));
        }
        return head[0];
    }

    // Reads a whole answer of names.
    std::vector<wxString> Names() {
        std::vector<wxString> names;
        std::string payload;
        for (char kind; (kind = Next(payload)) != kEnd;) {
            if (kind != kName)
                Broken(wxString::FromUTF8("ett namn väntades"));
            names.push_back(wxString::FromUTF8(payload));
        }
        return names;
    }

    [[noreturn]] void Broken(const wxString& why) {
        Stop();
        Fail(wxString::Format(wxString::FromUTF8("Jet-databasen kan inte läsas: %s."), why), m_path);
    }

private:
    void ReadExactly(char* into, size_t size) {
        size_t got = 0;
        while (got < size) {
            if (m_used == m_filled) {
                m_used = m_filled = 0;
                WaitForAnswer();
                const ssize_t n = read(m_fd, m_buffer, sizeof m_buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    Broken(StoppedReason());
                m_filled = static_cast<size_t>(n);
            }
            const size_t take = std::min(size - got, m_filled - m_used);
            std::memcpy(into + got, m_buffer + m_used, take);
            m_used += take;
            got += take;
        }
    }

    // Until the reader has something to say; a stop request once it has been silent a while, or silence
    // beyond the limit, ends the reader.
    void WaitForAnswer() {
        int waited = 0;
        for (;;) {
            if (waited >= kStuckMs && m_stop && m_stop()) {
                Stop();
                ThrowStopped(kSource, m_path);
            }
            const int limit = g_silenceLimitMs.load();
            if (waited >= limit)
                Broken(wxString::FromUTF8("läsprocessen svarade inte i tid"));
            pollfd wait{m_fd, POLLIN, 0};
            const int slice = m_stop ? std::min(kStopCheckMs, limit - waited) : limit - waited;
            const int ready = poll(&wait, 1, slice);
            if (ready > 0)
                return;
            if (ready == 0)
                waited += slice;
            else if (errno != EINTR)
                Broken(wxString::FromUTF8(std::strerror(errno)));
        }
    }

    wxString StoppedReason() {
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
            m_pid = -1;
            if (WIFSIGNALED(status))
                return wxString::Format("its reader stopped on signal %d", WTERMSIG(status));
            return wxString::Format("its reader stopped with code %d", WEXITSTATUS(status));
        }
        return "its reader stopped";
    }

    void Stop() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
    }

    wxString m_path;
    StopRequest m_stop;
    pid_t m_pid = -1;
    int m_fd = -1;
    char m_buffer[1 << 16];
    size_t m_used = 0, m_filled = 0;
};

class ForkedReader : public TableReader {
public:
    // The reading side first says that the table and its columns were found, so a wrong name throws here.
    ForkedReader(const wxString& path, const ChildWork& work, const StopRequest& stop)
        : m_answer(path, work, stop) {
        std::string payload;
        if (m_answer.Next(payload) != kName)
            m_answer.Broken(wxString::FromUTF8("tabellen öppnades inte"));
    }

    bool Next(TableRow& row) override {
        if (m_done)
            return false;
        std::string payload;
        const char kind = m_answer.Next(payload);
        if (kind == kEnd) {
            m_done = true;
            return false;
        }
        if (kind != kRow || payload.size() != 4)
            m_answer.Broken(wxString::FromUTF8("en rad väntades"));
        const uint32_t count = Get32(reinterpret_cast<const unsigned char*>(payload.data()));
        if (count > MDB_MAX_COLS)
            m_answer.Broken(wxString::FromUTF8("en rad har för många värden"));
        row.resize(count);
        for (TableCell& cell : row) {
            switch (m_answer.Next(payload)) {
                case kNull:
                    cell = TableCell();
                    break;
                case kInteger: {
                    long long value = 0;
                    if (payload.size() != sizeof value)
                        m_answer.Broken(wxString::FromUTF8("ett heltal är skadat"));
                    std::memcpy(&value, payload.data(), sizeof value);
                    cell = TableCell::Integer(value);
                    break;
                }
                case kYesNo:
                    cell = TableCell::YesNo(!payload.empty() && payload[0] != 0);
                    break;
                case kText:
                    cell = TableCell::Text(std::move(payload));
                    payload.clear();
                    break;
                case kBytes:
                    cell = TableCell::Bytes(std::move(payload));
                    payload.clear();
                    break;
                default:
                    m_answer.Broken(wxString::FromUTF8("ett värde väntades"));
            }
        }
        return true;
    }

private:
    Answer m_answer;
    bool m_done = false;
};

class JetFile : public TableFile {
public:
    JetFile(const wxString& path, StopRequest stop) : m_path(path), m_stop(std::move(stop)) {
        m_tables = Answer(
                       path,
                       [](TableFile& file, FrameWriter& out) {
                           for (const wxString& name : file.TableNames())
                               out.Put(kName, name.utf8_string());
                       },
                       m_stop)
                       .Names();
    }

    std::vector<wxString> TableNames() override { return m_tables; }

    std::vector<wxString> ColumnNames(const wxString& table) override {
        return Answer(
                   m_path,
                   [table](TableFile& file, FrameWriter& out) {
                       for (const wxString& name : file.ColumnNames(table))
                           out.Put(kName, name.utf8_string());
                   },
                   m_stop)
            .Names();
    }

    std::unique_ptr<TableReader> Read(const wxString& table, const std::vector<wxString>& columns) override {
        return std::make_unique<ForkedReader>(
            m_path,
            [table, columns](TableFile& file, FrameWriter& out) {
                auto reader = file.Read(table, columns);
                out.Put(kName);
                TableRow row;
                while (reader->Next(row)) {
                    const uint32_t count = static_cast<uint32_t>(row.size());
                    out.Put(kRow, &count, sizeof count);
                    for (const TableCell& cell : row)
                        out.PutCell(cell);
                }
            },
            m_stop);
    }

private:
    wxString m_path;
    StopRequest m_stop;
    std::vector<wxString> m_tables;
};

}  // namespace

std::unique_ptr<TableFile> OpenJetTableFile(const wxString& path, StopRequest stop) {
    return std::make_unique<JetFile>(path, std::move(stop));
}

}  // namespace pf::table_detail

void pf::SetJetReaderSilenceLimit(int milliseconds) {
    pf::table_detail::g_silenceLimitMs = milliseconds;
}
