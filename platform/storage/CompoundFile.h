#pragma once
// Compound files (OLE structured storage) over libgsf: streams of the root storage read whole and written
// whole. A new file is built in a temporary file beside the target and renamed over it only when every
// stream is in, so a failed write leaves the old file as it was and no temporary file behind.
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

namespace pf {

// Whether the file starts with the compound-file signature.
bool IsCompoundFile(const wxString& path);

class CompoundFileReader {
public:
    CompoundFileReader();
    ~CompoundFileReader();
    CompoundFileReader(const CompoundFileReader&) = delete;
    CompoundFileReader& operator=(const CompoundFileReader&) = delete;

    // False, with ErrorText(), when the file cannot be read or its directory is damaged.
    bool Open(const wxString& path);
    bool HasStream(const std::string& name) const;
    // The whole stream of the root storage. False, with ErrorText(), when it is missing, larger than
    // maxBytes (checked before anything is allocated) or cannot be read whole.
    bool ReadStream(const std::string& name, std::string* bytes, size_t maxBytes);
    // The names of the sub-storages of the root storage.
    std::vector<std::string> StorageNames() const;
    const wxString& ErrorText() const { return m_error; }

private:
    struct Handles;
    Handles* m_handles;
    wxString m_error;
};

class CompoundFileWriter {
public:
    // A stream of the root storage, replaced when the name is given again; streams are written in the order
    // they were first given.
    void SetStream(const std::string& name, std::string bytes);
    const std::string* FindStream(const std::string& name) const;
    // Writes the compound file and renames it over path; false, with ErrorText() naming the reason, when any
    // step fails.
    bool Commit(const wxString& path);
    const wxString& ErrorText() const { return m_error; }

private:
    std::vector<std::pair<std::string, std::string>> m_streams;
    wxString m_error;
};

}  // namespace pf
