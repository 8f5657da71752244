// The Jet reader: a small program the Pellorania program starts (platform/TableFileJet) for each question to
// an older database's Jet file: the names of its tables, the columns of a table, or a table's rows. libmdb
// trusts the file, so a damaged one may send it round in circles or past its buffers; here that ends this
// process, which the program takes for a file it cannot read, and never the program. Being a program of its
// own, it starts clean, with no lock that another thread of the program held and no memory of the program's
// earlier reads.
//
// It answers over the socket on its standard input (platform/JetReaderProtocol.h) and ends as soon as the
// program closes its end, also in the middle of a question (platform/HelperProgram.h).
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "jetreader/JetEngine.h"
#include "platform/HelperProgram.h"
#include "platform/JetReaderProtocol.h"

namespace {

namespace protocol = pf::jet_protocol;

// The answer's frames, sent in pieces of some tens of kilobytes.
class Frames {
public:
    void Put(char kind, const void* data = nullptr, size_t size = 0) {
        char head[protocol::kHeadBytes];
        protocol::PutHead(kind, static_cast<uint32_t>(size), head);
        m_buffer.append(head, sizeof head);
        if (size)
            m_buffer.append(static_cast<const char*>(data), size);
        if (m_buffer.size() >= 1 << 16)
            Flush();
    }
    void Put(char kind, const std::string& data) { Put(kind, data.data(), data.size()); }
    void PutCell(const jetreader::Cell& cell) {
        switch (cell.kind) {
            case jetreader::Cell::Kind::Null:
                Put(protocol::kNull);
                break;
            case jetreader::Cell::Kind::Integer:
                Put(protocol::kInteger, &cell.integer, sizeof cell.integer);
                break;
            case jetreader::Cell::Kind::YesNo: {
                const char value = cell.integer ? 1 : 0;
                Put(protocol::kYesNo, &value, 1);
                break;
            }
            case jetreader::Cell::Kind::Text:
                Put(protocol::kText, cell.data);
                break;
            case jetreader::Cell::Kind::Bytes:
                Put(protocol::kBytes, cell.data);
                break;
        }
    }
    void Flush() {
        const char* p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t sent = ::send(pf::helper::kProgramSocket, p, left, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                ::_exit(pf::helper::kProgramGone);
            p += sent;
            left -= static_cast<size_t>(sent);
        }
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

// The answer to one question; false when the question is none the reader knows.
bool Answer(const std::string& question, const std::string& path, const std::vector<std::string>& rest,
            Frames& out) {
    jetreader::JetFile file(path);
    if (question == protocol::kTables && rest.empty()) {
        for (const std::string& name : file.TableNames())
            out.Put(protocol::kName, name);
    } else if (question == protocol::kColumns && rest.size() == 1) {
        for (const std::string& name : file.ColumnNames(rest[0]))
            out.Put(protocol::kName, name);
    } else if (question == protocol::kRows && !rest.empty()) {
        auto table = file.Read(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
        out.Put(protocol::kName);
        std::vector<jetreader::Cell> row;
        while (table->Next(row)) {
            const auto count = static_cast<uint32_t>(row.size());
            out.Put(protocol::kRow, &count, sizeof count);
            for (const jetreader::Cell& cell : row)
                out.PutCell(cell);
        }
    } else {
        return false;
    }
    out.Put(protocol::kEnd);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the socket and the standard streams are kept; nothing else of the program's reaches the reader.
    ::close_range(3, ~0U, 0);
    pf::helper::EndWithProgram();
    if (argc < 3)
        return 2;
    // libmdb converts Jet 3 texts from the code page that this variable names; the older databases were
    // written in windows-1252. Set unless it is set already.
    ::setenv("MDB_JET3_CHARSET", "CP1252", 0);
    const std::string path = argv[2];
    Frames out;
    bool known = true;
    try {
        known = Answer(argv[1], path, std::vector<std::string>(argv + 3, argv + argc), out);
    } catch (const jetreader::Failure& failure) {
        out.Put(protocol::kError, failure.message + "\n" + failure.where);
    } catch (const std::exception& e) {
        out.Put(protocol::kError, std::string(e.what()) + "\n" + path);
    }
    out.Flush();
    // What libmdb keeps to the end goes with the process; nothing of it needs freeing one by one.
    ::_exit(known ? 0 : 2);
}
