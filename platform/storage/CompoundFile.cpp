#include "platform/storage/CompoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace pf {

namespace {

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// The directory of a compound file is a tree of 128-byte entries (storages and streams, each with a left
// and a right sibling and, for a storage, a first child) in a chain of sectors. libgsf reads it by recursion
// over every link and trusts the chain and the links: tens of thousands of nested or chained entries
// overflow its stack or take seconds, and a link back makes it loop. A tree file holds three entries, so the
// directory is walked here first, without recursion, and refused beyond a few hundred entries or with any
// link out of range or back.
constexpr uint32_t kMaxDirectoryEntries = 512;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr size_t kEntrySize = 128;
constexpr size_t kHeaderDifatEntries = 109;

uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class DirectoryCheck {
public:
    explicit DirectoryCheck(int fd) : m_fd(fd) {}

    // Empty when the directory may be given to libgsf; else what is wrong with it.
    wxString Run() {
        unsigned char header[512];
        if (!ReadAt(0, header, sizeof header))
            return "The file ends inside its header.";
        const unsigned shift = header[30] | unsigned(header[31]) << 8;
        if (shift != 9 && shift != 12)
            return "The header names an unknown sector size.";
        m_sectorSize = size_t(1) << shift;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || st.st_size < 0)
            return "The file cannot be read.";
        const unsigned long long size = static_cast<unsigned long long>(st.st_size);
        m_sectors = size <= m_sectorSize ? 0 : (size - 1) / m_sectorSize;  // after the header's own sector

        // Where the sectors of the allocation table are: 109 in the header, the rest in a chain of its own.
        const uint32_t fatSectors = Get32(header + 44);
        if (fatSectors > m_sectors)
            return "The allocation table is larger than the file.";
        for (size_t i = 0; i < kHeaderDifatEntries && m_fat.size() < fatSectors; ++i)
            m_fat.push_back(Get32(header + 76 + 4 * i));
        std::vector<unsigned char> sector(m_sectorSize);
        const size_t perDifatSector = m_sectorSize / 4 - 1;
        uint32_t next = Get32(header + 68);
        for (uint32_t steps = 0; m_fat.size() < fatSectors; ++steps) {
            if (steps > m_sectors || !IsRegular(next) || !ReadSector(next, sector.data()))
                return "The allocation table's chain is damaged.";
            for (size_t i = 0; i < perDifatSector && m_fat.size() < fatSectors; ++i)
                m_fat.push_back(Get32(sector.data() + 4 * i));
            next = Get32(sector.data() + 4 * perDifatSector);
        }

        // The directory's own chain.
        const size_t entriesPerSector = m_sectorSize / kEntrySize;
        const size_t maxSectors = (kMaxDirectoryEntries + entriesPerSector - 1) / entriesPerSector;
        std::vector<unsigned char> entries;
        std::vector<uint32_t> seen;
        for (uint32_t at = Get32(header + 48); at != kEndOfChain;) {
            if (!IsRegular(at) || std::find(seen.begin(), seen.end(), at) != seen.end())
                return "The directory's chain of sectors is damaged.";
            if (seen.size() == maxSectors)
                return wxString::Format("The directory holds more than %u entries.", kMaxDirectoryEntries);
            seen.push_back(at);
            if (!ReadSector(at, sector.data()))
                return "The directory's chain of sectors is damaged.";
            entries.insert(entries.end(), sector.begin(), sector.end());
            uint32_t following = 0;
            if (!NextInChain(at, &following))
                return "The directory's chain of sectors is damaged.";
            at = following;
        }
        return CheckTree(entries);
    }

private:
    bool IsRegular(uint32_t sector) const { return sector <= kLastRegularSector && sector < m_sectors; }

    bool ReadAt(unsigned long long offset, unsigned char* into, size_t size) const {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, into + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

    bool ReadSector(uint32_t sector, unsigned char* into) const {
        return ReadAt((static_cast<unsigned long long>(sector) + 1) * m_sectorSize, into, m_sectorSize);
    }

    bool NextInChain(uint32_t sector, uint32_t* next) const {
        const size_t perSector = m_sectorSize / 4;
        const size_t index = sector / perSector;
        if (index >= m_fat.size() || !IsRegular(m_fat[index]))
            return false;
        unsigned char entry[4];
        if (!ReadAt(
                (static_cast<unsigned long long>(m_fat[index]) + 1) * m_sectorSize + 4 * (sector % perSector),
                entry, sizeof entry))
            return false;
        *next = Get32(entry);
        return true;
    }

    // Every entry reachable from the root at most once, every link inside the directory.
    static wxString CheckTree(const std::vector<unsigned char>& entries) {
        const size_t count = entries.size() / kEntrySize;
        if (count == 0)
            return "The directory is empty.";
        std::vector<bool> reached(count, false);
        std::vector<uint32_t> pending = {0};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry)
                continue;
            if (id >= count || reached[id])
                return "The directory's entries link to each other in a circle or out of it.";
            reached[id] = true;
            const unsigned char* entry = entries.data() + size_t(id) * kEntrySize;
            for (size_t link : {68, 72, 76})
                pending.push_back(Get32(entry + link));
        }
        return {};
    }

    int m_fd;
    size_t m_sectorSize = 512;
    unsigned long long m_sectors = 0;
    std::vector<uint32_t> m_fat;  // where each sector of the allocation table is
};

wxString TakeError(GError* error, const wxString& fallback) {
    if (!error)
        return fallback;
    const wxString text = wxString::FromUTF8(error->message);
    g_error_free(error);
    return text;
}

}  // namespace

bool IsCompoundFile(const wxString& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    unsigned char head[sizeof kSignature] = {};
    const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    return read && std::memcmp(head, kSignature, sizeof head) == 0;
}

struct CompoundFileReader::Handles {
    GsfInput* source = nullptr;
    GsfInfile* root = nullptr;
};

CompoundFileReader::CompoundFileReader() : m_handles(new Handles) {}

CompoundFileReader::~CompoundFileReader() {
    if (m_handles->root)
        g_object_unref(m_handles->root);
    if (m_handles->source)
        g_object_unref(m_handles->source);
    delete m_handles;
}

bool CompoundFileReader::Open(const wxString& path) {
    InitGsf();
    const int fd = OpenRegularFile(path, &m_error);
    if (fd < 0)
        return false;
    m_error = DirectoryCheck(fd).Run();
    ::close(fd);
    if (!m_error.empty())
        return false;
    GError* error = nullptr;
    m_handles->source = gsf_input_stdio_new(path.utf8_string().c_str(), &error);
    if (!m_handles->source) {
        m_error = TakeError(error, "The file cannot be read.");
        return false;
    }
    m_handles->root = gsf_infile_msole_new(m_handles->source, &error);
    if (!m_handles->root) {
        m_error = TakeError(error, "The file is no compound file.");
        return false;
    }
    return true;
}

bool CompoundFileReader::HasStream(const std::string& name) const {
    if (!m_handles->root)
        return false;
    GsfInput* child = gsf_infile_child_by_name(m_handles->root, name.c_str());
    if (!child)
        return false;
    const bool stream = gsf_infile_num_children(GSF_INFILE(child)) < 0;
    g_object_unref(child);
    return stream;
}

bool CompoundFileReader::ReadStream(const std::string& name, std::string* bytes, size_t maxBytes) {
    bytes->clear();
    GsfInput* child = m_handles->root ? gsf_infile_child_by_name(m_handles->root, name.c_str()) : nullptr;
    if (!child) {
        m_error = wxString::Format("The file has no stream %s.", wxString::FromUTF8(name));
        return false;
    }
    bool ok = false;
    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        m_error = wxString::Format("The stream %s is larger than it can be.", wxString::FromUTF8(name));
    } else {
        bytes->resize(static_cast<size_t>(size));
        ok = size == 0 || gsf_input_read(child, static_cast<size_t>(size),
                                         reinterpret_cast<guint8*>(bytes->data())) != nullptr;
        if (!ok) {
            bytes->clear();
            m_error = wxString::Format("The stream %s ends early.", wxString::FromUTF8(name));
        }
    }
    g_object_unref(child);
    return ok;
}

std::vector<std::string> CompoundFileReader::StorageNames() const {
    std::vector<std::string> names;
    if (!m_handles->root)
        return names;
    const int count = gsf_infile_num_children(m_handles->root);
    for (int i = 0; i < count; ++i) {
        GsfInput* child = gsf_infile_child_by_index(m_handles->root, i);
        if (!child)
            continue;
        if (gsf_infile_num_children(GSF_INFILE(child)) >= 0)
            if (const char* name = gsf_infile_name_by_index(m_handles->root, i))
                names.emplace_back(name);
        g_object_unref(child);
    }
    return names;
}

void CompoundFileWriter::SetStream(const std::string& name, std::string bytes) {
    const auto it = std::find_if(m_streams.begin(), m_streams.end(),
                                 [&](const auto& stream) { return stream.first == name; });
    if (it != m_streams.end())
        it->second = std::move(bytes);
    else
        m_streams.emplace_back(name, std::move(bytes));
}

const std::string* CompoundFileWriter::FindStream(const std::string& name) const {
    for (const auto& stream : m_streams)
        if (stream.first == name)
            return &stream.second;
    return nullptr;
}

bool CompoundFileWriter::Commit(const wxString& path) {
    InitGsf();
    wxString producerError;
    auto produce = [&](const wxString& tempPath) {
        GError* error = nullptr;
        GsfOutput* sink = gsf_output_stdio_new(tempPath.utf8_string().c_str(), &error);
        if (!sink) {
            producerError = TakeError(error, "The file cannot be created.");
            return false;
        }
        GsfOutfile* root = gsf_outfile_msole_new(sink);
        g_object_unref(sink);  // the compound file holds its own reference
        if (!root) {
            producerError = "The compound file cannot be made.";
            return false;
        }
        bool ok = true;
        for (const auto& [name, bytes] : m_streams) {
            GsfOutput* child = gsf_outfile_new_child(root, name.c_str(), FALSE);
            if (!child) {
                ok = false;
                break;
            }
            const bool written =
                bytes.empty() ||
                gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
            const bool closed = gsf_output_close(child);
            g_object_unref(child);
            if (!written || !closed) {
                ok = false;
                break;
            }
        }
        const bool closed = gsf_output_close(GSF_OUTPUT(root));
        if ((!ok || !closed) && producerError.empty()) {
            const GError* error = gsf_output_error(GSF_OUTPUT(root));
            producerError =
                error ? wxString::FromUTF8(error->message) : wxString("The file cannot be written.");
        }
        g_object_unref(root);
        return ok && closed;
    };
    wxString error;
    if (ReplaceFileWith(path, produce, &error))
        return true;
    m_error = producerError.empty() ? error : producerError;
    return false;
}

}  // namespace pf
