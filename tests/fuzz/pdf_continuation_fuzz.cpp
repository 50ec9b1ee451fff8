// SPDX-License-Identifier: MIT
// Continuing any file as a PDF document: one the printer does not take is refused, never a
// crash; one it takes gets a page (or its last page drawn on again), and what comes out is
// taken again with that many pages.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/documents/document_writer.h"
#include "platform/documents/pdf/pdf_document.h"

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/pdf-continuation-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

// One page with a line of type, as the printer renders a print run, made once.
const std::string& renderedPage() {
    static const std::string pdf = [] {
        escp::Page page;
        escp::GlyphRun run;
        run.x = escp::kLeftMargin;
        run.baseline = run.top = 1800;
        run.style.advance = 1080;
        run.style.height = 1800;
        run.text = "FUZZ.TXT";
        page.runs.push_back(run);
        return escp::renderPdfSheets({page}, 0, true);
    }();
    return pdf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/labels.pdf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        escp::PdfDocument document(path);
        size_t first = document.pageCount();
        if (size % 2 == 1 && first > 0) {
            document.keepLastPageUnderneath();
            --first;
        }
        document.replacePagesFrom(first, renderedPage(), {"fuzz", 1});
        const escp::PdfDocument again(path);
        if (again.pageCount() != first + 1 || !(again.record() == escp::PaperRecord{"fuzz", 1})) std::abort();
    } catch (const escp::DocumentRefused&) {
    } catch (const std::runtime_error&) {
    }
    unlink(path.c_str());
    return 0;
}
