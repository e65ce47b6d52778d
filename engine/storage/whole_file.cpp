/*
 * Reads and writes files in full, turning a failure into false plus a reason. The reader opens
 * first and then examines the open descriptor, so the file it checks is the one it reads, and its
 * buffer can grow to one byte past the limit. The writer works directly on the final name.
 */
#include "engine/storage/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

bool failed(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* why) {
    out.clear();
    // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting for one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(why, std::strerror(errno));
    // Closes the descriptor on every later return; the reason text is built from errno before this
    // runs.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(why, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return failed(why, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return failed(why, "is not a regular file");
    if (std::size_t(st.st_size) > maxBytes) return failed(why, "is larger than " + sizeText(maxBytes));
    // The file may grow while it is read: read at most one byte past the limit to notice.
    out.resize(std::size_t(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        // With a limit of 10 and a file growing from 6 bytes, the buffer is 7 bytes, then min(14,
        // 11) = 11; filling all 11 shows that the file is too large.
        if (have == out.size()) {
            if (have > maxBytes) return failed(why, "is larger than " + sizeText(maxBytes));
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(why, std::strerror(errno));
        if (n == 0) break;
        have += std::size_t(n);
    }
    if (have > maxBytes) return failed(why, "is larger than " + sizeText(maxBytes));
    out.resize(have);
    return true;
}

// The old contents are gone once the open succeeds, so a failed write can leave a short file.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return failed(why, std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return failed(why, std::strerror(e));
        }
        done += std::size_t(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return failed(why, std::strerror(errno));
    return true;
}

} // namespace eng
