// SPDX-License-Identifier: MIT
// The printer's type: a monospace face with every code page 437 glyph (DejaVu Sans Mono where
// fontconfig finds it), in upright and bold, roman and oblique, each also struck twice.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>

namespace escp {

class TypeFaces {
public:
    // Found once; throws std::runtime_error when fontconfig has no monospace face at all.
    static const TypeFaces& instance();

    // Double strike is a face of its own whose glyphs are the outlines struck bolder: a PDF
    // holds each glyph once, rather than an outline at every use.
    cairo_font_face_t* face(bool bold, bool italic, bool doubleStrike = false) const {
        return (doubleStrike ? struck_ : faces_)[(bold ? 1 : 0) + (italic ? 2 : 0)];
    }
    // The glyph of a code page 437 byte in the face.
    unsigned long glyph(bool bold, bool italic, unsigned char byte) const {
        return glyphs_[(bold ? 1 : 0) + (italic ? 2 : 0)][byte];
    }
    // The face's advance as a fraction of its em, to scale it to any pitch.
    double advancePerEm() const { return advancePerEm_; }

private:
    TypeFaces();
    std::array<cairo_font_face_t*, 4> faces_{};
    std::array<cairo_font_face_t*, 4> struck_{};
    std::array<std::array<unsigned long, 256>, 4> glyphs_{};
    double advancePerEm_ = 0.6;
};

}  // namespace escp
