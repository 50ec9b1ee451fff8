// Draws a page of the model onto a cairo context whose user units are 1/10800 inch.
#pragma once

#include <cairo.h>

#include "platform/escp/page_model.h"

namespace escp {

// previous: the page before, whose last line may reach across the perforation onto this one.
void drawPage(cairo_t* cr, const Page& page, const Page* previous);

// Whether the type of the page's last lines reaches past its end.
bool overflowsPage(const Page& page);

}  // namespace escp
