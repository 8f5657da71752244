#pragma once
// gzip streams for the floors above, which do not see the compression library: a writer that compresses
// piece by piece into an output of the caller's, and a reader of a file that may be gzip-compressed or not.
#include <cstddef>
#include <functional>
#include <memory>
#include <wx/string.h>

namespace pf {

// Compresses what it is given into one gzip stream (header, deflate data, trailer) and hands the bytes to the
// output as they come. The first failure, of the compression or of the output, is kept: every later call
// answers false and writes nothing.
class GzipWriter {
public:
    // True when the bytes were taken.
    using Output = std::function<bool(const char* data, size_t size)>;

    explicit GzipWriter(Output output, int level = 9);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    bool Write(const char* data, size_t size);
    // Ends the stream with its trailer.
    bool Finish();
    bool Failed() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// Reads a file in pieces, uncompressed when it is a gzip file and as it is otherwise. False when it cannot be
// opened, is no regular file (platform/RegularFile.h) or a read fails; the pieces read before a failure have
// been handed over.
bool ReadPossiblyCompressed(const wxString& path,
                            const std::function<void(const char* data, size_t size)>& piece);

}  // namespace pf
