/*
 * Reads and writes whole streams in the root storage of compound files through libgsf. The reader
 * first has DirectoryCheck walk the file's directory with plain reads, and only a directory that
 * passes is given to the library; the lookups then work on the root that Open stored. The writer
 * collects its streams in memory, and Commit hands ReplaceFileWith a function that writes them all
 * into the temporary file it is given. Failures leave a Swedish text or the system's or library's
 * own message in m_error.
 */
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
#include "platform/Process.h"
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
// Higher numbers are markers in the chains, such as the end of a chain, not places in the file.
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr size_t kEntrySize = 128;
constexpr size_t kHeaderDifatEntries = 109;

// Numbers in the file are little-endian whatever the machine: the bytes 01 02 00 00 give 1 + 2 *
// 256 = 513.
uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Works on a descriptor it borrows: the caller opens and closes it. Positions and links taken from
// the file are checked before they are followed. Run is meant for one call per object, as it adds
// to m_fat without emptying it.
class DirectoryCheck {
public:
    explicit DirectoryCheck(int fd) : m_fd(fd) {}

    // Empty when the directory may be given to libgsf; else what is wrong with it.
    wxString Run() {
        unsigned char header[512];
        if (!ReadAt(0, header, sizeof header))
            return wxString::FromUTF8("Filen tar slut inne i sitt filhuvud.");
        const unsigned shift = header[30] | unsigned(header[31]) << 8;
        // The shift is the power of two of the sector size: 9 gives 512 bytes, 12 gives 4096.
        // Refusing the rest also keeps the later shift and divisions in range.
        if (shift != 9 && shift != 12)
            return wxString::FromUTF8("Filhuvudet anger en okänd sektorstorlek.");
        m_sectorSize = size_t(1) << shift;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || st.st_size < 0)
            return wxString::FromUTF8("Filen kan inte läsas.");
        const unsigned long long size = static_cast<unsigned long long>(st.st_size);
        // A partly filled last sector is counted: with 512-byte sectors, 1536 bytes give 1535 /
        // 512 = 2 sectors and 1537 give 3. Reading such a sector whole still fails in ReadAt.
        m_sectors = size <= m_sectorSize ? 0 : (size - 1) / m_sectorSize;  // after the header's own sector

        // Where the sectors of the allocation table are: 109 in the header, the rest in a chain of its own.
        const uint32_t fatSectors = Get32(header + 44);
        // This bounds m_fat by the real file size, so a false count in the header cannot make it
        // grow without limit.
        if (fatSectors > m_sectors)
            return wxString::FromUTF8("Allokeringstabellen är större än filen.");
        // The 109 positions fill the header to its end: 76 + 4 * 109 = 512.
        for (size_t i = 0; i < kHeaderDifatEntries && m_fat.size() < fatSectors; ++i)
            m_fat.push_back(Get32(header + 76 + 4 * i));
        std::vector<unsigned char> sector(m_sectorSize);
        // The last four bytes of each such sector link to the next one, so a 512-byte sector holds
        // 128 - 1 = 127 positions.
        const size_t perDifatSector = m_sectorSize / 4 - 1;
        uint32_t next = Get32(header + 68);
        for (uint32_t steps = 0; m_fat.size() < fatSectors; ++steps) {
            // A chain that ends before all positions are found is caught too, since its end marker
            // is not a regular sector. One that loops still ends, because each pass adds positions
            // towards fatSectors.
            if (steps > m_sectors || !IsRegular(next) || !ReadSector(next, sector.data()))
                return wxString::FromUTF8("Allokeringstabellens kedja är skadad.");
            for (size_t i = 0; i < perDifatSector && m_fat.size() < fatSectors; ++i)
                m_fat.push_back(Get32(sector.data() + 4 * i));
            next = Get32(sector.data() + 4 * perDifatSector);
        }

        // The directory's own chain.
        const size_t entriesPerSector = m_sectorSize / kEntrySize;
        // Rounded up to whole sectors: four entries fit in 512 bytes, giving 515 / 4 = 128
        // sectors, and 32 fit in 4096, giving 543 / 32 = 16. Either way at most 64 KiB is
        // gathered.
        const size_t maxSectors = (kMaxDirectoryEntries + entriesPerSector - 1) / entriesPerSector;
        std::vector<unsigned char> entries;
        std::vector<uint32_t> seen;
        for (uint32_t at = Get32(header + 48); at != kEndOfChain;) {
            // A sector met twice means that the chain loops. The linear search stays cheap because
            // seen never holds more than maxSectors.
            if (!IsRegular(at) || std::find(seen.begin(), seen.end(), at) != seen.end())
                return wxString::FromUTF8("Katalogens sektorkedja är skadad.");
            // Tested before the sector is read, so the limit holds for the memory used as well. A
            // chain of exactly maxSectors passes, since the end marker stops the loop first.
            if (seen.size() == maxSectors)
                return wxString::Format(wxString::FromUTF8("Katalogen har fler än %u poster."),
                                        kMaxDirectoryEntries);
            seen.push_back(at);
            if (!ReadSector(at, sector.data()))
                return wxString::FromUTF8("Katalogens sektorkedja är skadad.");
            entries.insert(entries.end(), sector.begin(), sector.end());
            uint32_t following = 0;
            if (!NextInChain(at, &following))
                return wxString::FromUTF8("Katalogens sektorkedja är skadad.");
            // This may be the end marker, which ends the loop; any other value is checked at the
            // top of the next pass.
            at = following;
        }
        // A chain that ended at once leaves entries empty, and CheckTree reports that.
        return CheckTree(entries);
    }

private:
    // Both tests are needed: the first keeps the markers out, the second keeps the position inside
    // the file.
    bool IsRegular(uint32_t sector) const { return sector <= kLastRegularSector && sector < m_sectors; }

    bool ReadAt(unsigned long long offset, unsigned char* into, size_t size) const {
        size_t got = 0;
        // pread may deliver less than asked or be interrupted by a signal, so it is repeated until
        // the buffer is full. Zero means the file ended, which counts as failure.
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
        // Sector 0 comes right after the header's own sector, hence the 1: sector 3 of 512 bytes
        // starts at 4 * 512 = 2048. Widening first keeps the product from overflowing 32 bits.
        return ReadAt((static_cast<unsigned long long>(sector) + 1) * m_sectorSize, into, m_sectorSize);
    }

    bool NextInChain(uint32_t sector, uint32_t* next) const {
        const size_t perSector = m_sectorSize / 4;
        // The allocation table holds one four-byte link per sector. With 512-byte sectors, sector
        // 300 has its link in table sector 300 / 128 = 2, at entry 300 % 128 = 44, which is byte
        // 176.
        const size_t index = sector / perSector;
        // The positions in m_fat were gathered unchecked, so they are tested here, before use.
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
            return wxString::FromUTF8("Katalogen är tom.");
        std::vector<bool> reached(count, false);
        // The walk starts at the root, entry 0, and this list takes the place of recursion. An
        // entry adds its three links only once, so the list stays small whatever the file says.
        std::vector<uint32_t> pending = {0};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            // A missing sibling or child is normal and is no link out of the directory.
            if (id == kNoEntry)
                continue;
            // This also refuses an entry that two others point to without a ring, since a proper
            // tree reaches each entry by one path. The range test must come first, as it guards
            // the index into reached.
            if (id >= count || reached[id])
                return wxString::FromUTF8(
                    "Katalogens poster pekar på varandra i en ring eller ut ur katalogen.");
            reached[id] = true;
            const unsigned char* entry = entries.data() + size_t(id) * kEntrySize;
            // Left sibling, right sibling and first child, read from every entry whatever its
            // kind.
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

// The library's own words are English; the person is told in the program's.
wxString TakeError(GError* error, const wxString& text) {
    // The caller owns the error GLib hands back, so it is freed here; it may be null when the
    // library gave no reason.
    if (error)
        g_error_free(error);
    return text;
}

}  // namespace

bool IsCompoundFile(const wxString& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    unsigned char head[sizeof kSignature] = {};
    // A file shorter than the signature gives a short read and is simply no compound file.
    const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    return read && std::memcmp(head, kSignature, sizeof head) == 0;
}

// Keeps the libgsf types out of the header. Either pointer stays null until Open gets that far.
struct CompoundFileReader::Handles {
    GsfInput* source = nullptr;
    GsfInfile* root = nullptr;
};

CompoundFileReader::CompoundFileReader() : m_handles(new Handles) {}

CompoundFileReader::~CompoundFileReader() {
    // The root goes before the source it reads from; after a failed Open either may be missing.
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
    // An empty text is the sign of success here, so m_error is clear when the library takes over.
    m_error = DirectoryCheck(fd).Run();
    ::close(fd);
    if (!m_error.empty())
        return false;
    GError* error = nullptr;
    m_handles->source = gsf_input_stdio_new(path.utf8_string().c_str(), &error);
    if (!m_handles->source) {
        m_error = TakeError(error, wxString::FromUTF8("Filen kan inte läsas."));
        return false;
    }
    // If this step fails, the source stays in m_handles and the destructor releases it.
    m_handles->root = gsf_infile_msole_new(m_handles->source, &error);
    if (!m_handles->root) {
        m_error = TakeError(error, wxString::FromUTF8("Filen är ingen sammansatt fil."));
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
    // libgsf gives a negative number of children for a stream and zero or more for a storage, so
    // an empty storage is not taken for a stream.
    const bool stream = gsf_infile_num_children(GSF_INFILE(child)) < 0;
    g_object_unref(child);
    return stream;
}

// bytes is emptied first and again after a failed read, so the caller never sees an old or partial
// stream on false. The stream is read straight into the string's own buffer.
bool CompoundFileReader::ReadStream(const std::string& name, std::string* bytes, size_t maxBytes) {
    bytes->clear();
    GsfInput* child = m_handles->root ? gsf_infile_child_by_name(m_handles->root, name.c_str()) : nullptr;
    if (!child) {
        m_error = wxString::Format(wxString::FromUTF8("Filen har ingen ström %s."), wxString::FromUTF8(name));
        return false;
    }
    bool ok = false;
    const gsf_off_t size = gsf_input_size(child);
    // The size comes from the file, so it is held against the caller's limit before the string is
    // resized to it.
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        m_error = wxString::Format(wxString::FromUTF8("Strömmen %s är större än den kan vara."),
                                   wxString::FromUTF8(name));
    } else {
        bytes->resize(static_cast<size_t>(size));
        // An empty stream is complete without any read, so the null result of a read is used as a
        // failure only when there are bytes to fetch.
        ok = size == 0 || gsf_input_read(child, static_cast<size_t>(size),
                                         reinterpret_cast<guint8*>(bytes->data())) != nullptr;
        if (!ok) {
            bytes->clear();
            m_error = wxString::Format(wxString::FromUTF8("Strömmen %s tar slut för tidigt."),
                                       wxString::FromUTF8(name));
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
        // Only children that can have children of their own are storages; streams are passed over.
        // The name is copied into the vector before the child is released.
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

// The pointer leads into m_streams, so it is good only until the next SetStream, which may move or
// replace the bytes.
const std::string* CompoundFileWriter::FindStream(const std::string& name) const {
    for (const auto& stream : m_streams)
        if (stream.first == name)
            return &stream.second;
    return nullptr;
}

// The streams are not changed by writing. The producer's reason is kept apart from the one
// ReplaceFileWith reports, so that the more exact of the two can be chosen at the end.
bool CompoundFileWriter::Commit(const wxString& path) {
    InitGsf();
    wxString producerError;
    auto produce = [&](const wxString& tempPath) {
        // Written into the file it is given: by its path, the library would write a file of its own beside it
        // and rename that over it, which no sweep of another run knows to leave alone.
        FILE* file = std::fopen(tempPath.utf8_string().c_str(), "wbe");
        if (!file) {
            producerError = SystemErrorText(errno);
            return false;
        }
        // FALSE lets the sink close the file itself; only when no sink was made must it be closed
        // here.
        GsfOutput* sink = gsf_output_stdio_new_FILE(tempPath.utf8_string().c_str(), file, FALSE);
        if (!sink) {
            std::fclose(file);
            producerError = wxString::FromUTF8("Filen kan inte skapas.");
            return false;
        }
        GsfOutfile* root = gsf_outfile_msole_new(sink);
        g_object_unref(sink);  // the compound file holds its own reference
        if (!root) {
            producerError = wxString::FromUTF8("Den sammansatta filen kan inte göras.");
            return false;
        }
        bool ok = true;
        for (const auto& [name, bytes] : m_streams) {
            GsfOutput* child = gsf_outfile_new_child(root, name.c_str(), FALSE);
            if (!child) {
                ok = false;
                break;
            }
            // An empty stream still gets its entry through the new child; there is just nothing to
            // write.
            const bool written =
                bytes.empty() ||
                gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
            // The close can fail as well as the write, so both results count, and the child is
            // released before either is judged.
            const bool closed = gsf_output_close(child);
            g_object_unref(child);
            if (!written || !closed) {
                ok = false;
                break;
            }
        }
        // The root is closed even after a failed stream. On success the close completes the file's
        // tables and directory, so its result decides as much as the writes do.
        const bool closed = gsf_output_close(GSF_OUTPUT(root));
        if ((!ok || !closed) && producerError.empty()) {
            // The error belongs to the root, so its text is copied before the root is released.
            const GError* error = gsf_output_error(GSF_OUTPUT(root));
            producerError =
                error ? wxString::FromUTF8(error->message) : wxString::FromUTF8("Filen kan inte skrivas.");
        }
        g_object_unref(root);
        return ok && closed;
    };
    wxString error;
    if (ReplaceFileWith(path, produce, &error))
        return true;
    // When producing the file went well, producerError is empty and the reason lies in the
    // replacement itself.
    m_error = producerError.empty() ? error : producerError;
    return false;
}

}  // namespace pf
