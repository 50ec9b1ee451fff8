// SPDX-License-Identifier: MIT
// Shows the screen memory to the user. The machine calls it whenever the program waits or
// works, so what the user sees is always what the screen memory holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/video.h"

struct CursorPosition {
    int row = 1;
    int column = 1;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(const VideoAdapter& video, CursorPosition cursor) = 0;
    // The console's own bell.
    virtual void ringBell() = 0;
    // Puts the user's terminal back as it was found; safe to call more than once.
    virtual void restore() {}
    // A line of the host's own beside the PC's screen (which disk is in the drive); UTF-8,
    // empty for none. Shown at the next present.
    virtual void showStatusLine(const std::string& text) { statusLine = text; }
    std::string statusLine;
    // True while the user cannot see the screen (a notice stands in its place): keys typed
    // then are refused.
    virtual bool screenHidden() const { return false; }
};

// No terminal: tests read the screen memory directly.
class HeadlessPresenter : public Presenter {
public:
    void present(const VideoAdapter&, CursorPosition) override { ++presents; }
    void ringBell() override { ++bells; }
    int presents = 0;
    int bells = 0;
};
