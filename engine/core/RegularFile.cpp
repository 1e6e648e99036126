/*
 * Loads a whole file into a string, 4096 bytes at a time. Type and size are checked by path first,
 * then the type again on the open descriptor, and the size again as bytes arrive. Failures return
 * early, and each return after a successful open closes the descriptor.
 */
#include "engine/core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// "<what>: <OS message for errno>"; call right after the failing call.
std::string osError(const std::string& what) {
    return what + ": " + std::generic_category().message(errno);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

RegularFile::Status RegularFile::read(const std::string& path, std::int64_t maxBytes, std::string& text,
                                      std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status::Missing;
        error = osError("cannot look at it");
        return Status::Unusable;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("it is ") + kindOf(st.st_mode) + ", not a file";
        return Status::Unusable;
    }
    if (st.st_size > maxBytes) return Status::TooBig;
    // Without O_NONBLOCK, opening a FIFO swapped in after the stat would wait for a writer; with
    // it, the open returns and fstat rejects the FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Status::Missing;
        error = osError("cannot open");
        return Status::Unusable;
    }
    // The file may have been swapped between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return Status::Unusable;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close, which may overwrite errno.
            error = osError("cannot read");
            ::close(fd);
            return Status::Unusable;
        }
        text.append(buffer, static_cast<size_t>(n));
        // The file can grow after the stat, so the bytes held are counted: with maxBytes 10, ten
        // pass and eleven give TooBig, leaving the partial text behind.
        if (std::ssize(text) > maxBytes) {
            ::close(fd);
            return Status::TooBig;
        }
    }
    ::close(fd);
    return Status::Read;
}
