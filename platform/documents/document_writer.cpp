// SPDX-License-Identifier: MIT
#include "platform/documents/document_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/documents/cairo_handles.h"
#include "platform/documents/grey_png.h"
#include "platform/documents/page_renderer.h"
#include "platform/documents/pdf/pdf_document.h"
#include "platform/documents/png_document.h"
#include "platform/documents/sheets.h"
#include "platform/documents/staging/atomic_file.h"
#include "platform/documents/staging/staged_files.h"
#include "platform/documents/type_faces.h"

namespace escp {
namespace {

// Pages drawn at once: at most four letter-size pages of 8.4 million grey pixels in memory.
constexpr size_t kMostPngWorkers = 4;
constexpr int64_t kPngPixelBudget = int64_t{4} * 2550 * 3300;

// A short write becomes a cairo error status that stays on the surface, so renderSheets finds it
// in its last check.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    std::FILE* stream = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, stream) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// On an alpha-only surface opaque is white paper; its bytes are the grey image. Ink cut out
// of an earlier page's pixels darkens them as it would on paper printed twice.
void startPaper(cairo_surface_t* surface, cairo_t* cr, const GreyPixels* underneath) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (underneath != nullptr) {
        if (underneath->width != width || underneath->height != height) {
            throw std::runtime_error("the earlier page is not the size of this sheet");
        }
        // Cairo needs a flush before its pixels are touched directly and mark_dirty afterwards;
        // otherwise later drawing could work from stale contents.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Copied row by row because cairo may pad its rows to a stride wider than the width, while
        // the earlier pixels are packed without gaps.
        for (int y = 0; y < height; ++y) {
            std::memcpy(data + static_cast<ptrdiff_t>(y) * stride,
                        underneath->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                        static_cast<size_t>(width));
        }
        cairo_surface_mark_dirty(surface);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
}

void writePngPage(const Page& page, const Page* previous, const GreyPixels* underneath, const std::string& path,
                  int stagedFile, const std::vector<PngText>& texts) {
    const int width = pngDotsOf(page.width);
    const int height = std::max(pngDotsOf(page.length), 1);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    Context cr(cairo_create(surface.get()));
    startPaper(surface.get(), cr.get(), underneath);
    cairo_scale(cr.get(), static_cast<double>(kPngDotsPerInch) / kUnitsPerInch,
                static_cast<double>(kPngDotsPerInch) / kUnitsPerInch);
    drawPage(cr.get(), page, previous, Ink::alphaCut);
    check(cairo_status(cr.get()), path);
    cairo_surface_flush(surface.get());
    std::FILE* stream = fdopen(dup(stagedFile), "wb");
    if (stream == nullptr) throw std::runtime_error("cannot write " + path);
    try {
        writeGreyPng(stream,
                     GreyImage{cairo_image_surface_get_data(surface.get()), width, height,
                               cairo_image_surface_get_stride(surface.get()), kPngDotsPerInch},
                     texts);
    } catch (const std::runtime_error& e) {
        std::fclose(stream);
        throw std::runtime_error(path + ": " + e.what());
    }
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    const int error = errno;
    if (std::fclose(stream) != 0 || !written) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(written ? errno : error));
    }
}

// Pages left by an earlier, longer document of the same name would read as part of this one.
// Only the printer's own pages go: any other file is left alone.
void removePagesAfter(const std::string& path, size_t count) {
    // Stops at the first name that isPrinterPng rejects. With count 3 the first candidate is index
    // 3, FILE-4.png.
    for (size_t i = count; isPrinterPng(pngPagePath(path, i)); ++i) unlink(pngPagePath(path, i).c_str());
}

std::vector<PngText> pngTexts(const PaperRecord& record) {
    return {{"Software", kDocumentCreator},
            {kPngLayoutKey, record.layout},
            {kPngCellsKey, std::to_string(record.cellsUsed)}};
}

void drawTypeSamplesOf(cairo_t* cr, const Sheets& sheets, size_t first) {
    std::vector<const Page*> drawn;
    // Begins one page before first, because that page's last line may reach onto the first sheet
    // drawn: with first 3, the samples take in page 2 as well.
    for (size_t i = first > 0 ? first - 1 : 0; i < sheets.size(); ++i) drawn.push_back(&sheets[i]);
    drawTypeSamples(cr, drawn);
    cairo_show_page(cr);
}

// Needs first to be below sheets.size(). The write function and closure are used until the surface
// is finished, so they must stay valid throughout.
void renderSheets(cairo_write_func_t write, void* closure, const Sheets& sheets, size_t first, const std::string& path,
                  bool typeSamplesFirst = false) {
    Surface surface(cairo_pdf_surface_create_for_stream(write, closure, sheets[first].width * kPointsPerUnit,
                                                        sheets[first].length * kPointsPerUnit));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kDocumentCreator);
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
    if (typeSamplesFirst) drawTypeSamplesOf(cr.get(), sheets, first);
    for (size_t i = first; i < sheets.size(); ++i) {
        // The size applies to the current page and has to be set before anything is drawn on it.
        // The scale set above carries over from page to page.
        cairo_pdf_surface_set_size(surface.get(), sheets[i].width * kPointsPerUnit, sheets[i].length * kPointsPerUnit);
        drawPage(cr.get(), sheets[i], sheets.before(i));
        cairo_show_page(cr.get());
    }
    check(cairo_status(cr.get()), path);
    // Finishing writes out the rest of the PDF, so a write error can appear only now. The context
    // is checked before it is released, the surface after it is finished.
    cr.reset();
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()), path);
}

}  // namespace

size_t sheetCount(const std::vector<Page>& pages) { return Sheets(pages).size(); }

void writePdfDocument(const std::vector<Page>& pages, const std::string& path) {
    const Sheets sheets(pages);
    AtomicFile file(path);
    renderSheets(writeToFile, file.stream(), sheets, 0, path);
    file.commit();
}

// Returns an empty string when first is past the last sheet, even if type samples were asked for.
std::string renderPdfSheets(const std::vector<Page>& pages, size_t first, bool typeSamplesFirst) {
    const Sheets sheets(pages);
    std::string pdf;
    if (first < sheets.size()) renderSheets(writeToString, &pdf, sheets, first, "the pages", typeSamplesFirst);
    return pdf;
}

// Pages are independent images, so several are drawn and compressed at once, as many as the
// pixel budget allows.
void writePngDocument(const std::vector<Page>& pages, const std::string& path, size_t firstPage,
                      const PngPlacement& placement) {
    const Sheets sheets(pages);
    if (firstPage >= sheets.size()) return;
    StagedFiles staged(path);
    // Made in the pages' order, which is the order they are moved into place: a session ended
    // between two moves leaves its first pages, never a later one without those before it.
    std::vector<int> files;
    for (size_t i = firstPage; i < sheets.size(); ++i)
        files.push_back(staged.create(pngPagePath(path, placement.firstFile + i)));
    const std::vector<PngText> texts = pngTexts(placement.record);
    TypeFaces::instance();  // fontconfig is set up once, on this thread, before the workers start
    std::atomic<size_t> next{firstPage};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i = next++; i < sheets.size(); i = next++) {
            try {
                writePngPage(sheets[i], sheets.before(i), i == 0 ? placement.underneath : nullptr,
                             pngPagePath(path, placement.firstFile + i), files[i - firstPage], texts);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    int64_t largest = 1;
    for (size_t i = firstPage; i < sheets.size(); ++i) {
        largest = std::max(largest, int64_t{sheets[i].width} * sheets[i].length);
    }
    const int64_t pagePixels = largest / kUnitsPerInch * kPngDotsPerInch / kUnitsPerInch * kPngDotsPerInch;
    const size_t workers =
        std::min<size_t>({kMostPngWorkers, sheets.size() - firstPage, std::max(1u, std::thread::hardware_concurrency()),
                          static_cast<size_t>(std::max<int64_t>(1, kPngPixelBudget / pagePixels))});
    {
        // Joined at the end of the block, also when starting a later helper throws.
        std::vector<std::jthread> helpers;
        for (size_t i = 1; i < workers; ++i) helpers.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    staged.commit();
    removePagesAfter(path, placement.firstFile + sheets.size());
}

}  // namespace escp
