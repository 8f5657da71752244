#pragma once
// A file that replaces another is written to a temporary file in the same folder and renamed over the
// old one only when complete; a failure leaves the old file as it was and removes the temporary one.
#include <functional>
#include <string>
#include <wx/string.h>

namespace pf {

class AtomicFile {
public:
    explicit AtomicFile(const wxString& targetPath);
    ~AtomicFile();  // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false with ErrorText() set when it cannot.
    bool Open();
    const wxString& TempPath() const { return m_tempPath; }
    bool Write(const void* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, syncs and renames over the target.
    bool Commit();
    void Discard();
    const wxString& ErrorText() const { return m_error; }

private:
    wxString m_target, m_tempPath, m_error;
    int m_fd = -1;
    bool m_committed = false;
};

// Writes bytes to a path atomically; false with *error set on failure.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* error = nullptr);
// For writers that produce a file themselves (a library writing to a path): gives a temporary path in the
// target's folder to the producer and renames it over the target when the producer returns true.
bool ReplaceFileWith(const wxString& path, const std::function<bool(const wxString& tempPath)>& produce,
                     wxString* error = nullptr);

}  // namespace pf
