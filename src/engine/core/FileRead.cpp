/*
 * Reads whole files under a size cap and measures how deeply JSON text is nested. The reader opens
 * the file first and runs its checks on the descriptor, so type, size and bytes all come from the
 * same open file. Failures after the open close the descriptor, and the error text leaves out the
 * path, so the caller has to add it.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FileReadResult ReadWholeFile(const std::string& path, size_t maxBytes) {
    FileReadResult r;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        r.Status = err == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
        r.Error = err == ENOENT ? "is missing" : std::string("cannot be opened: ") + std::strerror(err);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.Error = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return r;
    }
    // Comes before the size check because for a pipe or device st_size does not tell how much
    // could be read.
    if (!S_ISREG(st.st_mode)) {
        r.Status = FileReadStatus::NotRegular;
        r.Error = "is not a regular file";
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.Status = FileReadStatus::TooLarge;
        r.Error = "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return r;
    }
    r.Data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read may deliver less than asked for, so loop until the buffer is full. Bytes appended after
    // fstat are not picked up, which keeps the result within maxBytes.
    while (got < r.Data.size()) {
        ssize_t n = ::read(fd, r.Data.data() + got, r.Data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.Error = std::string("cannot be read: ") + std::strerror(errno);
            r.Data.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;  // shrank while reading: keep what is there
        got += static_cast<size_t>(n);
    }
    r.Data.resize(got);
    ::close(fd);
    r.Status = FileReadStatus::Ok;
    return r;
}

size_t JsonNestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is consumed unseen, so an escaped quote does not end
            // the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                // A stray closer at depth 0 is ignored; the unsigned counter would otherwise wrap
                // to a huge value.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

}  // namespace engine
