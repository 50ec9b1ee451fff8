// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_modes.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Plain data only: signal handlers read these.
struct termios savedModes;
volatile sig_atomic_t haveSavedModes = 0;
volatile sig_atomic_t rawOn = 0;
int terminalFd = -1;
}  // namespace

bool enterRawMode(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) return false;
    // A resume after a stop calls this again, when the shell may have altered the terminal;
    // keeping the first modes means the end still restores what was found at the start.
    if (!haveSavedModes) {
        savedModes = modes;
        terminalFd = fd;
        haveSavedModes = 1;
    }
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    // Without line editing, a read returns as soon as one byte is there, with no timer.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &modes) != 0) return false;
    rawOn = 1;
    return true;
}

void leaveRawMode() {
    if (!rawOn || !haveSavedModes) return;
    tcsetattr(terminalFd, TCSANOW, &savedModes);
    rawOn = 0;
}

bool rawModeOn() { return rawOn != 0; }

void restoreTerminalFromSignal() {
    // With raw mode off nothing is written, so a second call is harmless; sizeof counts the
    // closing NUL, hence the minus one.
    if (terminalFd >= 0 && rawOn) {
        ssize_t written = write(STDOUT_FILENO, kPlainTerminalBelowScreen, sizeof kPlainTerminalBelowScreen - 1);
        (void)written;
    }
    leaveRawMode();
}
