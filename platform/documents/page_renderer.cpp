// SPDX-License-Identifier: MIT
#include "platform/documents/page_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437/cp437_unicode.h"
#include "platform/documents/type_faces.h"

namespace escp {
namespace {

// Draft is one pass of a worn ribbon; near-letter quality is struck fully black.
constexpr double kDraftDensity = 0.72;
// Outlines are a hairline in light grey: they show where a label is without reading as print.
constexpr double kOutlineDensity = 0.25;
constexpr double kOutlineWidth = kUnitsPerInch / 200.0;

// Counts a quarter of the type height below the baseline as part of the run: baseline 100 and
// height 40 give 110. overflowsPage and drawPage share this measure, so they agree on which runs
// reach the next sheet.
int32_t typeBottom(const GlyphRun& run) { return run.baseline + run.style.height / 4; }

void selectType(cairo_t* cr, const TypeStyle& style, Ink ink) {
    const TypeFaces& faces = TypeFaces::instance();
    cairo_set_font_face(cr, faces.face(style.emphasized, style.italic, style.doubleStrike));
    cairo_matrix_t matrix;
    // Width and height scale separately: dividing by the face's own advance makes a character fill
    // style.advance, however tall the type is.
    cairo_matrix_init_scale(&matrix, style.advance / faces.advancePerEm(), style.height);
    cairo_set_font_matrix(cr, &matrix);
    const double density = style.quality == Quality::draft ? kDraftDensity : 1.0;
    if (ink == Ink::alphaCut) {
        // Here alpha is the share of white paper cut away: draft leaves 1 - 0.72 = 0.28 of it, the
        // same grey the other branch sets as a colour.
        cairo_set_source_rgba(cr, 0, 0, 0, density);
    } else {
        cairo_set_source_rgb(cr, 1 - density, 1 - density, 1 - density);
    }
}

// The whole run in one call: the blanks go into the text layer as characters, so words stay
// apart there as on paper, and the PDF needs one position per run rather than one per word.
void drawGlyphs(cairo_t* cr, const GlyphRun& run, double shift) {
    const TypeFaces& faces = TypeFaces::instance();
    const TypeStyle& style = run.style;
    const size_t count = run.text.size();
    std::vector<cairo_glyph_t> glyphs(count);
    std::vector<cairo_text_cluster_t> clusters(count);
    std::string utf8;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(run.text[i]);
        glyphs[i].index = faces.glyph(style.emphasized, style.italic, byte);
        glyphs[i].x = run.x + static_cast<double>(style.advance) * static_cast<double>(i);
        glyphs[i].y = run.baseline + shift;
        const size_t before = utf8.size();
        cp437::appendUtf8(utf8, cp437::toUnicode(byte));
        // One cluster per character, pairing its UTF-8 byte count with a single glyph. The byte
        // counts must add up to the whole of utf8, or cairo rejects the call.
        clusters[i] = {static_cast<int>(utf8.size() - before), 1};
    }
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), static_cast<int>(count),
                           clusters.data(), static_cast<int>(count), static_cast<cairo_text_cluster_flags_t>(0));
}

void drawUnderline(cairo_t* cr, const GlyphRun& run, double shift) {
    const double thickness = run.style.height / 18.0;
    cairo_rectangle(cr, run.x, run.baseline + shift + run.style.height / 10.0, run.end() - run.x, thickness);
    cairo_fill(cr);
}

void drawRun(cairo_t* cr, const GlyphRun& run, double shift, Ink ink) {
    selectType(cr, run.style, ink);
    if (run.text.find_first_not_of(' ') != std::string::npos) drawGlyphs(cr, run, shift);
    // Outside the test for blanks, so underlined spaces still get their line.
    if (run.style.underline) drawUnderline(cr, run, shift);
}

void traceOutline(cairo_t* cr, const Outline& o) {
    // Held to half the shorter side so that the corner arcs cannot overlap: a 100 by 40 outline
    // with radius 30 is drawn with 20.
    const double r = std::min({static_cast<double>(o.cornerRadius), o.width / 2.0, o.height / 2.0});
    const double left = o.x, top = o.top, right = o.x + o.width, bottom = o.top + o.height;
    // Without a new sub-path, cairo would join the first arc to the previous outline with a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawOutlines(cairo_t* cr, const std::vector<Outline>& outlines, Ink ink) {
    if (outlines.empty()) return;
    if (ink == Ink::alphaCut) {
        cairo_set_source_rgba(cr, 0, 0, 0, kOutlineDensity);
    } else {
        cairo_set_source_rgb(cr, 1 - kOutlineDensity, 1 - kOutlineDensity, 1 - kOutlineDensity);
    }
    cairo_set_line_width(cr, kOutlineWidth);
    for (const Outline& o : outlines) traceOutline(cr, o);
    // All outlines are stroked as one path, so the light grey is not laid down twice where two of
    // them cross.
    cairo_stroke(cr);
}

}  // namespace

void drawTypeSamples(cairo_t* cr, const std::vector<const Page*>& pages) {
    // What picks a font and its size; the rest of a style changes only how it is drawn.
    using FontKey = std::tuple<bool, bool, bool, int32_t, int32_t>;
    // A set, so a font used by many runs gives one line of samples.
    std::set<FontKey> fonts;
    for (const Page* page : pages) {
        for (const GlyphRun& run : page->runs) {
            const TypeStyle& s = run.style;
            fonts.emplace(s.emphasized, s.italic, s.doubleStrike, s.advance, s.height);
        }
    }
    GlyphRun samples;
    for (int byte = 0x20; byte < 0x7f; ++byte) samples.text += static_cast<char>(byte);
    for (const auto& [emphasized, italic, doubleStrike, advance, height] : fonts) {
        samples.style =
            TypeStyle{advance, height, Script::normal, Quality::nearLetter, emphasized, doubleStrike, italic, false};
        // Moved down before drawing, because a baseline of 0 would put the first line above the
        // page's top edge.
        samples.baseline += height;
        selectType(cr, samples.style, Ink::grey);
        drawGlyphs(cr, samples, 0);
    }
}

// Starts from the last run but tests the others too before answering false. A run whose bottom is
// exactly page.length still fits.
bool overflowsPage(const Page& page) {
    for (auto it = page.runs.rbegin(); it != page.runs.rend(); ++it) {
        if (typeBottom(*it) > page.length) return true;
    }
    return false;
}

void drawPage(cairo_t* cr, const Page& page, const Page* previous, Ink ink) {
    // A clip can only shrink, and the PDF writer draws every sheet on one context; without this
    // save and its restore, a larger sheet would stay cut to the size of an earlier one.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, page.width, page.length);
    cairo_clip(cr);
    drawOutlines(cr, page.outlines, ink);
    if (previous != nullptr) {
        for (const GlyphRun& run : previous->runs) {
            // Repeats the run in this sheet's coordinates: with a previous length of 1000, a
            // baseline of 1010 lands at 10. The clip hides what falls above the top edge, the part
            // the previous sheet already shows.
            if (typeBottom(run) > previous->length) drawRun(cr, run, -previous->length, ink);
        }
    }
    for (const GlyphRun& run : page.runs) drawRun(cr, run, 0, ink);
    cairo_restore(cr);
}

}  // namespace escp
