// SPDX-License-Identifier: MIT
// cairo surfaces and contexts that destroy themselves, and the checks and sinks every
// document writer gives cairo.
#pragma once

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace escp {

struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// Throws std::runtime_error naming path when cairo failed.
inline void check(cairo_status_t status, const std::string& path) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot render " + path + ": " + cairo_status_to_string(status));
    }
}

// A cairo write function that appends to the std::string closure.
inline cairo_status_t writeToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace escp
