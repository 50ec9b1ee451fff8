// SPDX-License-Identifier: MIT
#include "tests/pictures/screen_picture.h"

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace pictures {
namespace {

struct Rgb {
    double red, green, blue;
};

// What tmux leaves at the terminal's own colours: the PC's light grey on black.
constexpr Rgb kDefaultForeground{170 / 255.0, 170 / 255.0, 170 / 255.0};
constexpr Rgb kDefaultBackground{0, 0, 0};

Rgb colourOf(const std::string& colour, const Rgb& fallback, const char* defaultCode) {
    if (colour == defaultCode) return fallback;
    if (colour.size() != 7 || colour[0] != '#') {
        throw std::runtime_error("the capture has colour " + colour +
                                 ", not #rrggbb: run the program with "
                                 "COLORTERM=truecolor");
    }
    const long value = std::strtol(colour.c_str() + 1, nullptr, 16);
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Stretches the monospace face so that one advance fills a cell's width and ascent plus descent
// its height: then frames and blocks meet across cells, as on the PC's screen. Returns the
// baseline's distance from a cell's top.
double fitFontToCells(cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t letter;
    cairo_text_extents(cr, "M", &letter);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, kCellWidth / letter.x_advance, kCellHeight / (font.ascent + font.descent));
    cairo_set_font_matrix(cr, &matrix);
    return font.ascent * matrix.yy;
}

void fillCell(cairo_t* cr, int row, int column, const Rgb& colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
    cairo_rectangle(cr, (column - 1) * kCellWidth, (row - 1) * kCellHeight, kCellWidth, kCellHeight);
    cairo_fill(cr);
}

}  // namespace

void writeScreenPicture(const ScreenCells& cells, int rows, int columns, const std::string& pngPath) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * kCellWidth, rows * kCellHeight),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // Every background first, so that no cell paints over its neighbour's glyph.
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            fillCell(cr.get(), row, column, colourOf(cells.at(row, column).background, kDefaultBackground, "49"));
        }
    }
    const double baseline = fitFontToCells(cr.get());
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const CapturedCell cell = cells.at(row, column);
            if (cell.character == " ") continue;
            const Rgb ink = colourOf(cell.foreground, kDefaultForeground, "39");
            cairo_set_source_rgb(cr.get(), ink.red, ink.green, ink.blue);
            cairo_move_to(cr.get(), (column - 1) * kCellWidth, (row - 1) * kCellHeight + baseline);
            cairo_show_text(cr.get(), cell.character.c_str());
        }
    }
    if (cairo_surface_write_to_png(surface.get(), pngPath.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + pngPath);
    }
}

}  // namespace pictures
