// SPDX-License-Identifier: MIT
#include "platform/documents/type_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>
#include <string>

#include "platform/cp437/cp437_unicode.h"

namespace escp {
namespace {

constexpr const char* kStyles[4] = {"DejaVu Sans Mono:style=Book", "DejaVu Sans Mono:style=Bold",
                                    "DejaVu Sans Mono:style=Oblique", "DejaVu Sans Mono:style=Bold Oblique"};

// The pattern stays referenced by the cairo face for the whole run.
cairo_font_face_t* findFace(const char* name) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcPatternAddInteger(wanted, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (match == nullptr) {
        throw std::runtime_error("no monospace font found (install fonts-dejavu-core)");
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot load the printer font ") + name);
    }
    return face;
}

cairo_scaled_font_t* unitFont(cairo_font_face_t* face) {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &identity, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

unsigned long glyphOf(cairo_scaled_font_t* font, unsigned char byte) {
    std::string utf8;
    cp437::appendUtf8(utf8, cp437::toUnicode(byte));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
        index = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
    return index;
}

// Double strike thickens every stroke by this part of the em.
constexpr double kDoubleStrikeWeight = 0.035;
const cairo_user_data_key_t kBaseFace{};

// Each glyph of the struck face is the base face's outline filled and stroked once more.
cairo_status_t renderStruckGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                 cairo_text_extents_t* extents) {
    auto* base = static_cast<cairo_font_face_t*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kBaseFace));
    cairo_set_font_face(cr, base);
    cairo_set_font_size(cr, 1.0);
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t baseExtents;
    cairo_glyph_extents(cr, &g, 1, &baseExtents);
    extents->x_advance = baseExtents.x_advance;
    cairo_glyph_path(cr, &g, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kDoubleStrikeWeight);
    cairo_stroke(cr);
    return CAIRO_STATUS_SUCCESS;
}

// The base face's ascent and descent, so the text layer boxes struck words as the others.
cairo_status_t initStruckFont(cairo_scaled_font_t* font, cairo_t* cr, cairo_font_extents_t* extents) {
    cairo_set_font_face(cr, static_cast<cairo_font_face_t*>(
                                cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kBaseFace)));
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents(cr, extents);
    return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* struckFace(cairo_font_face_t* base) {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(face, initStruckFont);
    cairo_user_font_face_set_render_glyph_func(face, renderStruckGlyph);
    cairo_font_face_set_user_data(face, &kBaseFace, base, nullptr);
    return face;
}

}  // namespace

const TypeFaces& TypeFaces::instance() {
    static const TypeFaces faces;
    return faces;
}

TypeFaces::TypeFaces() {
    for (size_t i = 0; i < faces_.size(); ++i) {
        faces_[i] = findFace(kStyles[i]);
        struck_[i] = struckFace(faces_[i]);
        cairo_scaled_font_t* font = unitFont(faces_[i]);
        for (int byte = 0; byte < 256; ++byte) glyphs_[i][byte] = glyphOf(font, static_cast<unsigned char>(byte));
        if (i == 0) {
            cairo_glyph_t m{glyphs_[0]['M'], 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(font, &m, 1, &extents);
            if (extents.x_advance > 0) advancePerEm_ = extents.x_advance;
        }
        cairo_scaled_font_destroy(font);
    }
}

}  // namespace escp

// Fontconfig loses a few bytes once while it parses its configuration files (the stack of that
// allocation ends inside the library, so only the library can be named); leak-checking builds
// are told so, and still see every leak of this program's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
