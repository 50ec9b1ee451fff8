// SPDX-License-Identifier: MIT
// Draws a page of the model onto a cairo context whose user units are 1/10800 inch.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/escp/page_model.h"

namespace escp {

// How ink reaches the surface: as grey paint (PDF, colour images), or on an alpha-only image
// that starts opaque as white paper and loses alpha where ink falls (drawn with DEST_OUT),
// which makes a grey PNG a third the size of a colour one.
enum class Ink { grey, alphaCut };

// previous: the page before, whose last line may reach across the perforation onto this one.
void drawPage(cairo_t* cr, const Page& page, const Page* previous, Ink ink = Ink::grey);

// Every printable ASCII character in each type style the pages use, the styles in a fixed
// order: drawn before them, it makes a PDF's font subsets alike in every rendering whose text
// is ASCII, so that a later session can use the fonts an earlier one wrote.
void drawTypeSamples(cairo_t* cr, const std::vector<const Page*>& pages);

// Whether the type of the page's last lines reaches past its end.
bool overflowsPage(const Page& page);

}  // namespace escp
