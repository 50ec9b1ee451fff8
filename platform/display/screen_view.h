// SPDX-License-Identifier: MIT
// The user's view of the screen memory: the presenter the machine put in, shown the screen
// memory and the console's cursor. The devices above bring the view up to date through it.
#pragma once

#include <memory>

#include "platform/display/presenter.h"
#include "platform/display/video.h"

struct ScreenView {
    VideoAdapter* video = nullptr;
    const CursorPosition* cursor = nullptr;
    std::unique_ptr<Presenter>* presenter = nullptr;
};

// The machine plugs its own in when it is built.
void plugScreenView(const ScreenView& view);

VideoAdapter& screenMemory();
CursorPosition screenCursor();
Presenter& screenPresenter();
// Brings the user's view up to date with the screen memory.
void presentScreen();
