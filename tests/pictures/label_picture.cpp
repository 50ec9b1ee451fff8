// SPDX-License-Identifier: MIT
#include "tests/pictures/label_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace pictures {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// With exclusive ends, right - left is the width in dots and needs no correction by one.
struct Box {
    int left, top, right, bottom;  // right and bottom one past the last
};

// The die-cut outline is faint grey, so anything short of white is ink.
constexpr int kWhiteEnough = 250;

// An RGB24 pixel is a native 32-bit word whose top byte is unused, so only the lower three are
// compared. One channel below 250 is enough to make ink.
bool inkAt(const unsigned char* row, int x) {
    const auto pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return ((pixel >> 16) & 0xFF) < kWhiteEnough || ((pixel >> 8) & 0xFF) < kWhiteEnough ||
           (pixel & 0xFF) < kWhiteEnough;
}

// The box starts inside out, at width, height, 0, 0, so the first ink pixel sets all four sides.
// That pixel makes right at least 1, which is why right still being 0 means an empty page.
Box inkBox(cairo_surface_t* page) {
    cairo_surface_flush(page);
    const unsigned char* data = cairo_image_surface_get_data(page);
    const int width = cairo_image_surface_get_width(page);
    const int height = cairo_image_surface_get_height(page);
    const int stride = cairo_image_surface_get_stride(page);
    Box box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stride bytes apart, which can be more than width * 4.
            if (!inkAt(data + static_cast<ptrdiff_t>(y) * stride, x)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    if (box.right == 0) throw std::runtime_error("the page holds no label");
    // The margin is cut at the page's edge: ink that starts at dot 10 gives left 0, not -5.
    return {std::max(box.left - kMarginDots, 0), std::max(box.top - kMarginDots, 0),
            std::min(box.right + kMarginDots, width), std::min(box.bottom + kMarginDots, height)};
}

}  // namespace

void writeLabelPicture(const std::string& pagePngPath, const std::string& pngPath) {
    Surface page(cairo_image_surface_create_from_png(pagePngPath.c_str()), cairo_surface_destroy);
    // Cairo reports a failed load through the surface's status, not a null pointer. The format
    // must be RGB24 because inkAt reads four bytes a pixel and ignores alpha.
    if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(page.get()) != CAIRO_FORMAT_RGB24) {
        throw std::runtime_error("cannot read the page " + pagePngPath);
    }
    const Box box = inkBox(page.get());
    // The cast keeps 200 / 300 from becoming 0 in whole numbers; a box 900 dots wide gives 600
    // pixels.
    const double scale = static_cast<double>(kPictureDotsPerInch) / kPageDotsPerInch;
    Surface picture(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround((box.right - box.left) * scale)),
                                   static_cast<int>(std::lround((box.bottom - box.top) * scale))),
        cairo_surface_destroy);
    Context cr(cairo_create(picture.get()), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    // The scale is already set, so this offset counts in page dots; it puts the box's corner at
    // the picture's origin.
    cairo_set_source_surface(cr.get(), page.get(), -box.left, -box.top);
    // The filter belongs to the source pattern, so it has to follow the call that sets the source.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    if (cairo_surface_write_to_png(picture.get(), pngPath.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + pngPath);
    }
}

}  // namespace pictures
