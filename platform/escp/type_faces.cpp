/*
 * Loads the four styles of the printer's monospace type and works out, for each, which glyph draws
 * each of the 256 code page 437 bytes. The constructor does it all: fontconfig picks a font, cairo
 * wraps it as a face, and a temporary font of size one serves to look up glyphs and measure the
 * advance. The faces stay for later drawing; the temporary fonts are destroyed.
 */
#include "platform/escp/type_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>
#include <string>

#include "platform/cp437_unicode.h"

namespace escp {
namespace {

// The position here is also the index into faces_ and glyphs_: adding 1 gives bold, adding 2 gives
// oblique.
constexpr const char* kStyles[4] = {"DejaVu Sans Mono:style=Book", "DejaVu Sans Mono:style=Bold",
                                    "DejaVu Sans Mono:style=Oblique", "DejaVu Sans Mono:style=Bold Oblique"};

// The pattern stays referenced by the cairo face for the whole run.
cairo_font_face_t* findFace(const char* name) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcPatternAddInteger(wanted, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    // Both substitutions must come before the match, which expects a completed pattern.
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    // A missing family yields the closest other font, not null.
    if (match == nullptr) {
        throw std::runtime_error("no monospace font found (install fonts-dejavu-core)");
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    // Cairo reports failure through an error face, never a null pointer.
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot load the printer font ") + name);
    }
    return face;
}

// With identity matrices one em is one unit, so advances come out as fractions of an em. Metric
// hinting would round an advance of 0.6 to 1. The caller destroys the font.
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
    // Stays 0, the font's missing-glyph index, when the conversion fails.
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
        index = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
    return index;
}

}  // namespace

// Built on the first call; if that throws, the next call tries again.
const TypeFaces& TypeFaces::instance() {
    static const TypeFaces faces;
    return faces;
}

TypeFaces::TypeFaces() {
    for (size_t i = 0; i < faces_.size(); ++i) {
        faces_[i] = findFace(kStyles[i]);
        cairo_scaled_font_t* font = unitFont(faces_[i]);
        for (int byte = 0; byte < 256; ++byte) glyphs_[i][byte] = glyphOf(font, static_cast<unsigned char>(byte));
        // Only the first style is measured; its advance stands for all four.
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
