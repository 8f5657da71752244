// Jet files, read by the Jet reader (jetreader/), a program of the program's own: libmdb trusts the file, and
// on a damaged one it may loop without end or read past its buffers. So each question to a Jet file is
// answered by a reader started for it, which opens the file, reads what was asked and sends the answer back
// as frames (platform/JetReaderProtocol.h). A reader that stops without its end frame, or stays silent too
// long, is taken for a damaged file; the program itself goes on. The reader is a program started through
// ChildProcess, never a copy of this one made by fork: such a copy, made from a worker while another thread
// held a lock of the system's libraries, waited for that lock for ever.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/JetReaderProtocol.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TableFile.h"
#include "platform/db/DbError.h"

namespace pf::table_detail {

namespace {

namespace protocol = jet_protocol;

const char kSource[] = "libmdb";

static_assert(protocol::kMaxValueBytes == kMaxTableValueBytes);

[[noreturn]] void Fail(const wxString& message, const wxString& detail) {
    throw db::DbError(message, kSource, detail);
}

uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::atomic<int> g_silenceLimitMs{30000};

// How often a wait for the reader looks at the stop request.
constexpr int kStopCheckMs = 100;

// The words for a reader that cannot be found or started, with where it was looked for.
wxString NoReader(const wxString& reason) {
    return wxString::Format(wxString::FromUTF8("Jet-databasen kan inte läsas: programmets läsprogram för Jet-"
                                               "databaser %s. Det söktes som %s."),
                            reason, HelperProgramPlacesText(protocol::kReaderName));
}

// One question asked of a reader started for it, and its answer read frame by frame.
class Answer {
public:
    Answer(const wxString& path, const std::vector<wxString>& question, const StopRequest& stop)
        : m_path(path), m_stop(stop) {
        const wxString reader = HelperProgramPath(protocol::kReaderName);
        if (reader.empty())
            Fail(NoReader(wxString::FromUTF8("saknas")), path);
        std::vector<std::string> argv{reader.utf8_string()};
        for (const wxString& word : question)
            argv.push_back(word.utf8_string());
        // What libmdb says of a damaged file goes where the program's own warnings go.
        const int started = m_child.StartConnected(argv, ChildProcess::kInherit);
        if (started != 0)
            Fail(NoReader(wxString::FromUTF8("kan inte startas (") + SystemErrorText(started) + ")"), path);
    }

    // The next frame; an error frame, a reader that stopped early or one that stays silent throws.
    char Next(std::string& payload) {
        char head[protocol::kHeadBytes];
        ReadExactly(head, sizeof head);
        const size_t size = protocol::SizeOf(head);
        if (size > kMaxTableValueBytes + 16)
            Broken(wxString::FromUTF8("ett svar är för långt"));
        payload.resize(size);
        ReadExactly(payload.data(), size);
        if (head[0] == protocol::kEnd)
            m_child.Kill();
        if (head[0] == protocol::kError) {
            m_child.Kill();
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
        for (char kind; (kind = Next(payload)) != protocol::kEnd;) {
            if (kind != protocol::kName)
                Broken(wxString::FromUTF8("ett namn väntades"));
            names.push_back(wxString::FromUTF8(payload));
        }
        return names;
    }

    [[noreturn]] void Broken(const wxString& why) {
        m_child.Kill();
        Fail(wxString::Format(wxString::FromUTF8("Jet-databasen kan inte läsas: %s."), why), m_path);
    }

private:
    void ReadExactly(char* into, size_t size) {
        size_t got = 0;
        while (got < size) {
            if (m_used == m_filled) {
                m_used = m_filled = 0;
                WaitForAnswer();
                const ssize_t n = ::recv(m_child.Socket(), m_buffer, sizeof m_buffer, 0);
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
                m_child.Kill();
                ThrowStopped(kSource, m_path);
            }
            const int limit = g_silenceLimitMs.load();
            if (waited >= limit)
                Broken(wxString::FromUTF8("läsprocessen svarade inte i tid"));
            pollfd wait{m_child.Socket(), POLLIN, 0};
            const int slice = m_stop ? std::min(kStopCheckMs, limit - waited) : limit - waited;
            const int ready = ::poll(&wait, 1, slice);
            if (ready > 0)
                return;
            if (ready == 0)
                waited += slice;
            else if (errno != EINTR)
                Broken(SystemErrorText(errno));
        }
    }

    wxString StoppedReason() {
        int code = 0;
        if (m_child.Wait(-1, &code))
            return code > 128
                       ? wxString::Format(wxString::FromUTF8("läsprocessen avbröts av signal %d"), code - 128)
                       : wxString::Format(wxString::FromUTF8("läsprocessen slutade med kod %d"), code);
        return wxString::FromUTF8("läsprocessen slutade");
    }

    wxString m_path;
    StopRequest m_stop;
    ChildProcess m_child;  // ended when the answer is whole, and at once when this goes before
    char m_buffer[1 << 16];
    size_t m_used = 0, m_filled = 0;
};

class JetReader : public TableReader {
public:
    // The reader first says that the table and its columns were found, so a wrong name throws here.
    JetReader(const wxString& path, const std::vector<wxString>& question, const StopRequest& stop)
        : m_answer(path, question, stop) {
        std::string payload;
        if (m_answer.Next(payload) != protocol::kName)
            m_answer.Broken(wxString::FromUTF8("tabellen öppnades inte"));
    }

    bool Next(TableRow& row) override {
        if (m_done)
            return false;
        std::string payload;
        const char kind = m_answer.Next(payload);
        if (kind == protocol::kEnd) {
            m_done = true;
            return false;
        }
        if (kind != protocol::kRow || payload.size() != 4)
            m_answer.Broken(wxString::FromUTF8("en rad väntades"));
        const uint32_t count = Get32(reinterpret_cast<const unsigned char*>(payload.data()));
        if (count > protocol::kMaxColumns)
            m_answer.Broken(wxString::FromUTF8("en rad har för många värden"));
        row.resize(count);
        for (TableCell& cell : row) {
            switch (m_answer.Next(payload)) {
                case protocol::kNull:
                    cell = TableCell();
                    break;
                case protocol::kInteger: {
                    long long value = 0;
                    if (payload.size() != sizeof value)
                        m_answer.Broken(wxString::FromUTF8("ett heltal är skadat"));
                    std::memcpy(&value, payload.data(), sizeof value);
                    cell = TableCell::Integer(value);
                    break;
                }
                case protocol::kYesNo:
                    cell = TableCell::YesNo(!payload.empty() && payload[0] != 0);
                    break;
                case protocol::kText:
                    cell = TableCell::Text(std::move(payload));
                    payload.clear();
                    break;
                case protocol::kBytes:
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
        m_tables = Answer(path, {protocol::kTables, path}, m_stop).Names();
    }

    std::vector<wxString> TableNames() override { return m_tables; }

    std::vector<wxString> ColumnNames(const wxString& table) override {
        return Answer(m_path, {protocol::kColumns, m_path, table}, m_stop).Names();
    }

    std::unique_ptr<TableReader> Read(const wxString& table, const std::vector<wxString>& columns) override {
        std::vector<wxString> question{protocol::kRows, m_path, table};
        question.insert(question.end(), columns.begin(), columns.end());
        return std::make_unique<JetReader>(m_path, question, m_stop);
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
