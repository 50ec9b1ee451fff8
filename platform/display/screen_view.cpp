// SPDX-License-Identifier: MIT
#include "platform/display/screen_view.h"

namespace {
// Keeps the pointers through which the functions below reach the machine's screen; plugScreenView
// must come first, since they dereference them.
constinit ScreenView view{};
}  // namespace

void plugScreenView(const ScreenView& plugged) { view = plugged; }

VideoAdapter& screenMemory() { return *view.video; }
CursorPosition screenCursor() { return *view.cursor; }
Presenter& screenPresenter() { return **view.presenter; }

void presentScreen() { screenPresenter().present(screenMemory(), screenCursor()); }
