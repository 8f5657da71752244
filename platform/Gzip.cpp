/*
 * Compresses bytes to gzip through a caller's output function, and reads a file in pieces whether
 * it is gzip or plain. Write and Finish set the input, and State's loop drains zlib into one
 * buffer that it passes on each round. A failure is kept, so later calls refuse at once; the
 * stream is complete only after Finish.
 */
#include "platform/Gzip.h"

#include <algorithm>
#include <vector>
#include <unistd.h>
#include <zlib.h>

#include "platform/RegularFile.h"

namespace pf {

struct GzipWriter::State {
    Output output;
    z_stream z{};
    std::vector<Bytef> out;
    bool started = false;
    bool failed = false;

    bool Keep(bool ok) {
        failed = failed || !ok;
        return ok;
    }
    bool Deflate(int flush) {
        for (;;) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                return Keep(false);
            const size_t produced = out.size() - z.avail_out;
            if (produced > 0 && !Keep(output(reinterpret_cast<const char*>(out.data()), produced)))
                return false;
            // Without a flush, a full buffer may mean more output is waiting, so the loop goes
            // round even when the input is used up. Z_FINISH ends only at Z_STREAM_END, when the
            // trailer is out.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
                return true;
        }
    }
};

GzipWriter::GzipWriter(Output output, int level) : m(std::make_unique<State>()) {
    m->output = std::move(output);
    // Window bits 15 + 16: a gzip header and trailer around the deflate stream.
    m->started = deflateInit2(&m->z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    m->failed = !m->started;
    m->out.resize(1 << 18);
}

GzipWriter::~GzipWriter() {
    if (m->started)
        deflateEnd(&m->z);
}

bool GzipWriter::Write(const char* data, size_t size) {
    if (m->failed)
        return false;
    // deflate takes at most 4 GB at a time.
    while (size > 0) {
        // 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB, each within avail_in's range.
        const size_t piece = std::min<size_t>(size, 1u << 30);
        m->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m->z.avail_in = static_cast<uInt>(piece);
        if (!m->Deflate(Z_NO_FLUSH))
            return false;
        data += piece;
        size -= piece;
    }
    return true;
}

bool GzipWriter::Finish() {
    if (m->failed)
        return false;
    m->z.next_in = nullptr;
    m->z.avail_in = 0;
    return m->Deflate(Z_FINISH);
}

bool GzipWriter::Failed() const {
    return m->failed;
}

bool ReadPossiblyCompressed(const wxString& path,
                            const std::function<void(const char* data, size_t size)>& piece) {
    const int fd = OpenRegularFile(path);
    gzFile file = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
    if (!file) {
        // gzdopen owns the descriptor only when it succeeds, and gzclose then closes it.
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    gzbuffer(file, 1 << 18);
    std::vector<char> buffer(size_t{1} << 18);
    bool ok = true;
    for (;;) {
        const int got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        // Pieces go out as they are read, so a false result can follow data already handed over.
        piece(buffer.data(), static_cast<size_t>(got));
    }
    gzclose(file);
    return ok;
}

}  // namespace pf
