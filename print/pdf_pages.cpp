#include "print/pdf_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "posix/descriptor_output.h"
#include "print/output_file.h"
#include "text/code_page_437.h"
#include "text/printer_control.h"

namespace amortize {

// The two FreeType faces and the four prints made of them, scaled so that
// the advance is exactly one cell and glyphs fall where the layout puts them.
struct PrintFonts::Faces {
  FT_Library library = nullptr;
  FT_Face files[2] = {nullptr, nullptr};
  cairo_font_face_t* faces[2] = {nullptr, nullptr};
  cairo_scaled_font_t* fonts[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};

  cairo_scaled_font_t* font(bool bold, int pitch) const { return fonts[bold][pitch == 12]; }

  ~Faces() {
    for (auto& row : fonts)
      for (cairo_scaled_font_t* font : row)
        if (font) cairo_scaled_font_destroy(font);
    for (cairo_font_face_t* face : faces)
      if (face) cairo_font_face_destroy(face);
    // What the drawing library keeps for the whole process (its caches hold
    // the faces) is freed before the faces themselves, so a leak check sees
    // only leaks of the program's own; the next drawing loads it again.
    cairo_debug_reset_static_data();
    for (FT_Face file : files)
      if (file) FT_Done_Face(file);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
constexpr double kBaselinePoints = 9;      // from the top of the line
constexpr double kGlyphHeightPoints = 10;  // the em of the font, at either pitch
constexpr double kUnderlineTopPoints = 1.2;  // below the baseline
constexpr double kUnderlinePoints = 0.7;
constexpr const char* kFontFiles[2] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};

// The advance of a digit of `face` at a size of 1 point.
double em_advance(cairo_font_face_t* face, const cairo_matrix_t* identity,
                  const cairo_font_options_t* options) {
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, 100, 100);
  cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &size, identity, options);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(probe, "0", &extents);
  cairo_scaled_font_destroy(probe);
  return extents.x_advance / 100;
}

// Where the PDF goes: the drawing library calls write_out with each piece.
struct Output {
  int fd;
  int error = 0;  // errno of the write that failed
};

// Called from inside the drawing library: nothing may be thrown from here.
cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) noexcept {
  Output* out = static_cast<Output*>(closure);
  if (write_all(out->fd, data, length)) return CAIRO_STATUS_SUCCESS;
  out->error = errno;
  return CAIRO_STATUS_WRITE_ERROR;
}

double left_of(int x) { return kHeadLeftPoints + x * kPointsPerUnit; }

// The cells of `cells` at `order[first, last)`, all on one line in one print,
// by one call: text in the order printed, each glyph at its own place.
void draw_cells(cairo_t* cr, const PrintFonts::Faces& fonts, const std::vector<PrintedCell>& cells,
                const std::vector<std::size_t>& order, std::size_t first, std::size_t last) {
  const PrintedCell& one = cells[order[first]];
  std::string utf8;
  for (std::size_t i = first; i < last; ++i) append_utf8(utf8, code_page_437_glyph(cells[order[i]].code));
  cairo_scaled_font_t* font = fonts.font(one.emphasized, one.pitch);
  double baseline = one.line * kLinePoints + kBaselinePoints;
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags;
  if (cairo_scaled_font_text_to_glyphs(font, left_of(one.x), baseline, utf8.data(),
                                       static_cast<int>(utf8.size()), &glyphs, &glyph_count,
                                       &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS)
    return;  // a failure to allocate: the next drawing shows it
  if (static_cast<std::size_t>(glyph_count) == last - first) {
    for (std::size_t i = first; i < last; ++i) {
      glyphs[i - first].x = left_of(cells[order[i]].x);
      glyphs[i - first].y = baseline;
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

// A page drawn by one call for each line and print (a line of text is one
// call, and overstrikes or a change of print on every character cost no
// more calls), the calls in the order their first cell was printed.
void draw_page(cairo_t* cr, const PrintFonts::Faces& fonts, const PrintedPage& page) {
  const std::vector<PrintedCell>& cells = page.cells;
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t group_of[kLinesPerPage][4];
  for (auto& line : group_of)
    for (std::size_t& group : line) group = kNone;
  std::vector<std::size_t> group(cells.size());
  std::vector<std::size_t> starts;  // for each group, where its cells start in `order`
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PrintedCell& cell = cells[i];
    std::size_t& g = group_of[cell.line][(cell.emphasized ? 2 : 0) + (cell.pitch == 12 ? 1 : 0)];
    if (g == kNone) {
      g = starts.size();
      starts.push_back(0);
    }
    group[i] = g;
    ++starts[g];
  }
  std::size_t next = 0;
  for (std::size_t& start : starts) next += std::exchange(start, next);
  std::vector<std::size_t> order(cells.size());
  std::vector<std::size_t> filled = starts;
  for (std::size_t i = 0; i < cells.size(); ++i) order[filled[group[i]]++] = i;
  for (std::size_t g = 0; g < starts.size(); ++g) draw_cells(cr, fonts, cells, order, starts[g], filled[g]);
  draw_underline(cr, cells);
  cairo_show_page(cr);
}

// A character that leaves no mark of its own: the blank, and the no-break
// space of byte 255.
bool is_blank(unsigned char code) { return code == ' ' || code == 0xFF; }

}  // namespace

std::string first_printed_line(const PrintedPage& page) {
  int top = kLinesPerPage;
  for (const PrintedCell& cell : page.cells)
    if (!is_blank(cell.code)) top = std::min(top, cell.line);
  std::vector<const PrintedCell*> line;
  for (const PrintedCell& cell : page.cells)
    if (cell.line == top && !is_blank(cell.code)) line.push_back(&cell);
  // By place; of the characters struck on one place, the first printed.
  std::stable_sort(line.begin(), line.end(),
                   [](const PrintedCell* a, const PrintedCell* b) { return a->x < b->x; });
  std::string text;
  int end = 0;  // where the last character taken ends, in 1/60 inch
  for (const PrintedCell* cell : line) {
    if (!text.empty() && cell->x < end) continue;
    // A gap of half a character or more held blanks.
    if (!text.empty() && 2 * (cell->x - end) >= cell->width()) text += ' ';
    append_utf8(text, code_page_437_glyph(cell->code));
    end = cell->x + cell->width();
  }
  return text;
}

PrintFonts::PrintFonts(const std::string& folder) : faces_(std::make_unique<Faces>()) {
  if (FT_Init_FreeType(&faces_->library) != 0) {
    faces_->library = nullptr;
    error_ = "cannot start the font library";
    return;
  }
  for (int bold = 0; bold < 2; ++bold) {
    const std::string path = folder + "/" + kFontFiles[bold];
    const std::string cannot = "cannot load the font " + path + ": ";
    const std::string package = std::string(" (it comes with the Debian package ") + kFontPackage + ")";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = cannot + std::strerror(errno) + package;
      return;
    }
    close(fd);
    FT_Face& file = faces_->files[bold];
    FT_Error failed = FT_New_Face(faces_->library, path.c_str(), 0, &file);
    if (failed != 0) {
      file = nullptr;
      error_ = failed == FT_Err_Out_Of_Memory ? "out of memory" : cannot + "not a font file" + package;
      return;
    }
    faces_->faces[bold] = cairo_ft_font_face_create_for_ft_face(file, 0);
  }
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  for (int bold = 0; bold < 2; ++bold) {
    cairo_font_face_t* face = faces_->faces[bold];
    double advance = em_advance(face, &identity, options);
    for (int twelve = 0; twelve < 2; ++twelve) {
      double cell = (twelve ? 5 : 6) * kPointsPerUnit;
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, advance > 0 ? cell / advance : cell, kGlyphHeightPoints);
      faces_->fonts[bold][twelve] = cairo_scaled_font_create(face, &matrix, &identity, options);
    }
  }
  cairo_font_options_destroy(options);
  for (const auto& row : faces_->fonts) {
    for (cairo_scaled_font_t* font : row) {
      if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        error_ = std::string("cannot set up the print font: ") +
                 cairo_status_to_string(cairo_scaled_font_status(font));
        return;
      }
    }
  }
}

PrintFonts::~PrintFonts() = default;

std::string PrintFonts::bytes_without_glyph() const {
  std::string missing;
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == printer_char::kDelete) continue;  // takes a place, prints nothing
    std::string utf8;
    append_utf8(utf8, code_page_437_glyph(static_cast<unsigned char>(byte)));
    for (bool bold : {false, true}) {
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      cairo_status_t status = cairo_scaled_font_text_to_glyphs(
          faces_->font(bold, 10), 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
          nullptr, nullptr, nullptr);
      bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
      cairo_glyph_free(glyphs);
      if (!found) {
        missing.push_back(static_cast<char>(byte));
        break;
      }
    }
  }
  return missing;
}

struct PdfPages::Drawing {
  const PrintFonts::Faces& fonts;
  Output output;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  bool titled = false;  // the title has its printed line

  Drawing(const PrintFonts::Faces& print_fonts, int fd) : fonts(print_fonts), output{fd} {}
  ~Drawing() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
  bool check() {
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    return status == CAIRO_STATUS_SUCCESS;
  }
};

PdfPages::PdfPages(int fd, const PrintFonts& fonts) : drawing_(std::make_unique<Drawing>(fonts.faces(), fd)) {
  Drawing& d = *drawing_;
  d.surface = cairo_pdf_surface_create_for_stream(write_out, &d.output, kPageWidthPoints, kPageHeightPoints);
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, "amortize-print");
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, kTitle);
  d.cr = cairo_create(d.surface);
  cairo_set_source_rgb(d.cr, 0, 0, 0);
  d.check();
}

PdfPages::~PdfPages() = default;

bool PdfPages::take_page(const PrintedPage& page) {
  Drawing& d = *drawing_;
  if (d.status != CAIRO_STATUS_SUCCESS) return false;
  if (!d.titled) {
    // The document's information is written at its end, so the title can
    // still change after pages went out.
    const std::string line = first_printed_line(page);
    if (!line.empty()) {
      cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE,
                                     (std::string(kTitle) + ": " + line).c_str());
      d.titled = true;
    }
  }
  draw_page(d.cr, d.fonts, page);
  return d.check();
}

bool PdfPages::finish() {
  Drawing& d = *drawing_;
  if (d.status != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_finish(d.surface);
  return d.check();
}

PdfPages::Failure PdfPages::failure() const {
  const Drawing& d = *drawing_;
  if (d.status == CAIRO_STATUS_SUCCESS) return Failure::kNone;
  return d.output.error != 0 ? Failure::kWrite : Failure::kDrawing;
}

std::string PdfPages::reason() const {
  const Drawing& d = *drawing_;
  if (d.output.error != 0) return std::strerror(d.output.error);
  return cairo_status_to_string(d.status);
}

}  // namespace amortize
