/*
 * Points standard error at a file through dup2, so code writing to descriptor 2 keeps working
 * unchanged.
 */
#include "platform/foundation/stderr_redirect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

bool redirectStandardError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Text still buffered goes to the old target first.
    std::fflush(stderr);
    const bool moved = ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return moved;
}

}  // namespace platform
