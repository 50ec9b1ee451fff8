// SPDX-License-Identifier: MIT
// The text a page of the virtual printer carries, as a reader of the paper would copy it out.
#pragma once

#include <string>

#include "platform/escp/page_model.h"

namespace escp {

// The page's printed lines from top to bottom in UTF-8 (code page 437 mapped to Unicode), each
// ended by "\n". On a line the characters stand in the order they are printed across, with a
// blank for each character's width the head skipped; a character struck over another one
// shows once. Blanks at a line's end and blank lines at the page's end are left out.
std::string textOfPage(const Page& page);

}  // namespace escp
