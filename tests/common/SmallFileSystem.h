#pragma once
// A file system of a few hundred kilobytes of its own (tmpfs), mounted on a fresh folder, for tests of what
// a full disk does to the program's writes. Mounting needs root: elsewhere Ok() is false and the test skips.
#include <string>
#include <wx/string.h>

namespace testing_support {

class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Ok() const { return m_mounted; }
    const wxString& Path() const { return m_path; }
    wxString File(const wxString& name) const { return m_path + "/" + name; }
    // Takes all free space but `leave` bytes with a file of its own, named so that it sorts first.
    void Fill(size_t leave = 0);
    // The names in the folder, sorted, without the filling file.
    std::string Names() const;

private:
    wxString m_path;
    bool m_mounted = false;
};

}  // namespace testing_support

// Skips the test, saying why, when the small file system cannot be had.
#define SKIP_WITHOUT_SMALL_FILE_SYSTEM(fs) \
    if (!(fs).Ok())                        \
    GTEST_SKIP() << "skipped: a small file system needs root to mount"
