#include "print/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "text/code_page_437.h"

namespace amortize {
namespace {

constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
constexpr double kBaselinePoints = 9;      // from the top of the line
constexpr double kGlyphHeightPoints = 10;  // the em of the font, at either pitch
constexpr double kUnderlineTopPoints = 1.2;  // below the baseline
constexpr double kUnderlinePoints = 0.7;

// The four prints (10 or 12 per inch, normal or bold) as scaled fonts whose
// advance is exactly one cell, so glyphs fall where the layout puts them.
class PrintFonts {
 public:
  PrintFonts() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    for (int bold = 0; bold < 2; ++bold) {
      cairo_font_face_t* face =
          cairo_toy_font_face_create(kPrintFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                     bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      double advance = em_advance(face, &identity, options);
      for (int twelve = 0; twelve < 2; ++twelve) {
        double cell = (twelve ? 5 : 6) * kPointsPerUnit;
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, advance > 0 ? cell / advance : cell, kGlyphHeightPoints);
        fonts_[bold][twelve] = cairo_scaled_font_create(face, &matrix, &identity, options);
      }
      cairo_font_face_destroy(face);
    }
    cairo_font_options_destroy(options);
  }
  ~PrintFonts() {
    for (auto& row : fonts_)
      for (cairo_scaled_font_t* font : row) cairo_scaled_font_destroy(font);
  }
  PrintFonts(const PrintFonts&) = delete;
  PrintFonts& operator=(const PrintFonts&) = delete;

  cairo_scaled_font_t* font(bool bold, int pitch) const { return fonts_[bold][pitch == 12]; }

  cairo_status_t status() const {
    for (const auto& row : fonts_)
      for (cairo_scaled_font_t* font : row)
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
          return cairo_scaled_font_status(font);
    return CAIRO_STATUS_SUCCESS;
  }

 private:
  // The advance of a digit at a size of 1 point.
  static double em_advance(cairo_font_face_t* face, const cairo_matrix_t* identity,
                           const cairo_font_options_t* options) {
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, 100, 100);
    cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &size, identity, options);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(probe, "0", &extents);
    cairo_scaled_font_destroy(probe);
    return extents.x_advance / 100;
  }

  cairo_scaled_font_t* fonts_[2][2];
};

// Cells next to each other on one line in the same print, drawn by one call.
struct Run {
  std::size_t first;
  std::size_t count;
};

bool continues(const PrintedCell& last, const PrintedCell& cell) {
  return cell.line == last.line && cell.pitch == last.pitch &&
         cell.emphasized == last.emphasized && cell.x == last.x + last.width();
}

double left_of(int x) { return kHeadLeftPoints + x * kPointsPerUnit; }

void draw_run(cairo_t* cr, const PrintFonts& fonts, const std::vector<PrintedCell>& cells,
              Run run) {
  const PrintedCell& first = cells[run.first];
  std::string utf8;
  for (std::size_t i = run.first; i < run.first + run.count; ++i)
    append_utf8(utf8, code_page_437_glyph(cells[i].code));
  cairo_scaled_font_t* font = fonts.font(first.emphasized, first.pitch);
  double baseline = first.line * kLinePoints + kBaselinePoints;
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags;
  if (cairo_scaled_font_text_to_glyphs(font, left_of(first.x), baseline, utf8.data(),
                                       static_cast<int>(utf8.size()), &glyphs, &glyph_count,
                                       &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS)
    return;  // the font's error shows in the status of the fonts
  if (static_cast<std::size_t>(glyph_count) == run.count) {
    for (std::size_t i = 0; i < run.count; ++i) {
      glyphs[i].x = left_of(cells[run.first + i].x);
      glyphs[i].y = baseline;
    }
  }
  cairo_set_scaled_font(cr, font);
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count,
                         clusters, cluster_count, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

// The underline of a page as one rule for each stretch of touching or
// overlapping underlined cells on a line.
void draw_underline(cairo_t* cr, const std::vector<PrintedCell>& cells) {
  std::vector<std::pair<int, std::pair<int, int>>> spans;  // line, [from, to) in units
  for (const PrintedCell& cell : cells)
    if (cell.underlined) spans.push_back({cell.line, {cell.x, cell.x + cell.width()}});
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 0; i < spans.size();) {
    int line = spans[i].first;
    int from = spans[i].second.first;
    int to = spans[i].second.second;
    std::size_t j = i + 1;
    for (; j < spans.size() && spans[j].first == line && spans[j].second.first <= to; ++j)
      to = std::max(to, spans[j].second.second);
    cairo_rectangle(cr, left_of(from), line * kLinePoints + kBaselinePoints + kUnderlineTopPoints,
                    (to - from) * kPointsPerUnit, kUnderlinePoints);
    i = j;
  }
  cairo_fill(cr);
}

void draw_page(cairo_t* cr, const PrintFonts& fonts, const PrintedPage& page) {
  const std::vector<PrintedCell>& cells = page.cells;
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t j = i + 1;
    while (j < cells.size() && continues(cells[j - 1], cells[j])) ++j;
    draw_run(cr, fonts, cells, Run{i, j - i});
    i = j;
  }
  draw_underline(cr, cells);
  cairo_show_page(cr);
}

// Frees what the drawing library and the font configuration keep for the
// whole process, once everything drawn with them is gone; the next drawing
// loads them again. So a leak check sees only leaks of the program's own.
void release_static_data() {
  cairo_debug_reset_static_data();
  FcFini();
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool render_pdf(const PrintedDocument& document, std::string& pdf, std::string& error) {
  pdf.clear();
  std::string out;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_bytes, &out, kPageWidthPoints, kPageHeightPoints);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "amortize-print");
  cairo_t* cr = cairo_create(surface);
  cairo_status_t status;
  {
    PrintFonts fonts;
    status = fonts.status();
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PrintedPage& page : document.pages) {
      if (status != CAIRO_STATUS_SUCCESS) break;
      draw_page(cr, fonts, page);
      status = cairo_status(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
  }
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  release_static_data();
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  pdf = std::move(out);
  return true;
}

std::string bytes_without_glyph() {
  std::string missing;
  {
    PrintFonts fonts;
    for (int byte = 32; byte < 256; ++byte) {
      if (byte == 127) continue;  // DEL prints nothing
      std::string utf8;
      append_utf8(utf8, code_page_437_glyph(static_cast<unsigned char>(byte)));
      for (bool bold : {false, true}) {
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        cairo_status_t status = cairo_scaled_font_text_to_glyphs(
            fonts.font(bold, 10), 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
            &count, nullptr, nullptr, nullptr);
        bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
        cairo_glyph_free(glyphs);
        if (!found) {
          missing.push_back(static_cast<char>(byte));
          break;
        }
      }
    }
  }
  release_static_data();
  return missing;
}

}  // namespace amortize

