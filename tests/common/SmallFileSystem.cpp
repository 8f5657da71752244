/*
 * Mounts a tmpfs of a chosen size on a fresh temporary folder, so that writing to a full disk can
 * be tried without filling a real one. The constructor mounts, Fill uses up the room with a filler
 * file, Names lists what else lies there, and the destructor unmounts and removes the folder.
 */
#include "tests/common/SmallFileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

namespace {
const char kFiller[] = " filler";
}

SmallFileSystem::SmallFileSystem(size_t bytes) {
    // Mounting needs root; for anyone else the path stays empty, which the destructor takes as
    // nothing to undo.
    if (::geteuid() != 0)
        return;
    std::string folder = (std::filesystem::temp_directory_path() / "pelloran-small-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return;
    m_path = wxString::FromUTF8(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (m_path.empty())
        return;
    // Detaching works even while a file there is still open, and must come first: a mount point
    // cannot be removed.
    if (m_mounted)
        ::umount2(m_path.utf8_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(m_path.utf8_string(), ignored);
}

void SmallFileSystem::Fill(size_t leave) {
    const std::string path = File(kFiller).utf8_string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::vector<char> block(4096, 'f');
    // Whole blocks until one fails, then single bytes for the rest.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    // Cutting the filler's tail gives room back; a `leave` above its size empties it.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (leave > 0)
        (void)::ftruncate(fd, std::max<off_t>(0, size - static_cast<off_t>(leave)));
    ::close(fd);
}

std::string SmallFileSystem::Names() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(m_path.utf8_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != kFiller)
                names.push_back(name);
        }
        ::closedir(d);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

}  // namespace testing_support
