#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace testsupport {

/// Things that can stand where a loader expects a small JSON file: a FIFO (an open that waits for a
/// writer for ever), an endless device, a folder and a file over the size cap (sparse: no disk used).
/// Each comes with the words the loader's error should carry. An alarm turns a hang into a failure.
class HostileFiles {
public:
    struct Case {
        std::string Path;
        std::string Reason;
    };

    explicit HostileFiles(size_t capBytes) : _dir(TempDir("hostile")) {
        ::alarm(30);
        std::string fifo = _dir + "/fifo.json", folder = _dir + "/folder.json", huge = _dir + "/huge.json";
        ::mkfifo(fifo.c_str(), 0600);
        std::filesystem::create_directories(folder);
        int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0) {
            if (::ftruncate(fd, static_cast<off_t>(capBytes) + 1) != 0) {}
            ::close(fd);
        }
        _cases = {{fifo, "is not a regular file"},
                  {"/dev/zero", "is not a regular file"},
                  {folder, "is not a regular file"},
                  {huge, "is larger than the limit"}};
    }
    ~HostileFiles() {
        ::alarm(0);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    const std::vector<Case>& Cases() const { return _cases; }
    const std::string& Dir() const { return _dir; }

private:
    std::string _dir;
    std::vector<Case> _cases;
};

}  // namespace testsupport
