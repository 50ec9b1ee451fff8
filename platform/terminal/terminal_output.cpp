// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

void FdTerminalOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // A full non-blocking terminal gets up to a second to take more; after that the
            // remaining bytes are dropped.
            if (poll(&p, 1, 1000) <= 0) return;
        } else {
            return;
        }
    }
}

TerminalSize FdTerminalOutput::size() {
    winsize w{};
    // A zero width or height counts as unknown; the empty braces then give the 80 x 25 defaults.
    if (ioctl(fd_, TIOCGWINSZ, &w) != 0 || w.ws_col == 0 || w.ws_row == 0) return {};
    return {w.ws_col, w.ws_row};
}
