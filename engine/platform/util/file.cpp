// Opening the files the program reads.
#include "engine/platform/util/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/util/error.h"

std::FILE* plat_open_regular(const char* path, long max_bytes, long* length, std::string* why) {
    if (!path || !*path) return plat_fail<std::FILE*>(why, "no file name");
    // Non-blocking, so that opening a named pipe with no writer returns at once; the pipe is
    // refused just below.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return plat_fail<std::FILE*>(why, std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return plat_fail<std::FILE*>(why, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return plat_fail<std::FILE*>(why, S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
    }
    if (st.st_size > max_bytes) {
        close(fd);
        return plat_fail<std::FILE*>(
            why, "too large (" + std::to_string(st.st_size) + " bytes, at most " + std::to_string(max_bytes) + ")");
    }
    std::FILE* fp = fdopen(fd, "rb");
    if (!fp) {
        const int err = errno;
        close(fd);
        return plat_fail<std::FILE*>(why, std::strerror(err));
    }
    if (length) *length = static_cast<long>(st.st_size);
    return fp;
}

int plat_guard_standard_streams() {
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed |= 1 << fd;
        // The lowest free number: fd itself, the lower ones being open by now.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) close(null);
    }
    return closed;
}
