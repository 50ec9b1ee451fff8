// SPDX-License-Identifier: MIT
#include "platform/documents/vector_pages.h"

#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "platform/documents/cairo_handles.h"
#include "platform/documents/page_renderer.h"
#include "platform/documents/sheets.h"

namespace escp {
namespace {

// Draws pages as vector documents held in memory, using cairo surfaces that stream their output
// into a string. Both render functions lay the pages out as sheets, open a surface sized in
// points, and scale the context so that drawing is done in page units. drawSheet then puts down
// one sheet at a time, and finish completes the stream and checks for errors. The string is
// complete only after finish, so it is returned after that.
double pointsOf(int32_t units) { return units * kPointsPerUnit; }

// The surface keeps the address of out, so out must outlive it and stay where it is; callers
// declare the string before the surface.
Surface surfaceFor(DocumentKind kind, std::string& out, const Page& sheet) {
    const double width = pointsOf(sheet.width), height = pointsOf(sheet.length);
    if (kind == DocumentKind::svg)
        return Surface(cairo_svg_surface_create_for_stream(writeToString, &out, width, height));
    Surface surface(cairo_ps_surface_create_for_stream(writeToString, &out, width, height));
    // Has to be set before anything is drawn on the surface.
    if (kind == DocumentKind::eps) cairo_ps_surface_set_eps(surface.get(), 1);
    return surface;
}

// White paper under the print: cairo gives PostScript the bounding box of what is drawn, which
// is then the sheet's rather than the ink's, and an SVG shows a page, not ink on nothing.
void drawSheet(cairo_t* cr, const Sheets& sheets, size_t index) {
    // Save and restore keep the white source from becoming the colour of the print.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    drawPage(cr, sheets[index], sheets.before(index));
    cairo_show_page(cr);
}

void finish(cairo_surface_t* surface, Context& cr, const std::string& shownPath) {
    // The context's own error is read before reset lets go of it.
    check(cairo_status(cr.get()), shownPath);
    cr.reset();
    // Finishing writes out what cairo still holds, so the surface's status is checked afterwards
    // to catch a failure in that last output too.
    cairo_surface_finish(surface);
    check(cairo_surface_status(surface), shownPath);
}

}  // namespace

std::string renderPostScript(const std::vector<Page>& pages, const std::string& shownPath) {
    const Sheets sheets(pages);
    std::string out;
    // There must be a first sheet: its size opens the surface.
    const Surface surface = surfaceFor(DocumentKind::postScript, out, sheets[0]);
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Sheets may differ in size, and cairo takes a page's size only before drawing on that
        // page begins.
        cairo_ps_surface_set_size(surface.get(), pointsOf(sheets[i].width), pointsOf(sheets[i].length));
        drawSheet(cr.get(), sheets, i);
    }
    finish(surface.get(), cr, shownPath);
    return out;
}

std::string renderVectorSheet(const std::vector<Page>& pages, size_t sheet, DocumentKind kind,
                              const std::string& shownPath) {
    const Sheets sheets(pages);
    std::string out;
    // sheet must be below the number of sheets these pages give; it is not checked here.
    const Surface surface = surfaceFor(kind, out, sheets[sheet]);
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
    drawSheet(cr.get(), sheets, sheet);
    finish(surface.get(), cr, shownPath);
    return out;
}

}  // namespace escp
