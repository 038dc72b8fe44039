// The PDF drawing: the print font has every character of the code page and
// is read from its own files, and pages become a whole PDF, one page for
// each sheet, written as they come. What the pages show is read back with
// the PDF tools in render_test.py.
#include "print/pdf_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

namespace amortize {
namespace {

TEST(PdfPages, FontHasEveryCharacterOfTheCodePage) {
  PrintFonts fonts;
  ASSERT_TRUE(fonts.loaded()) << fonts.error();
  EXPECT_EQ(fonts.bytes_without_glyph(), "");
}

TEST(PdfPages, AMissingFontIsAnErrorNamingItsPackage) {
  PrintFonts fonts("/nonexistent");
  EXPECT_FALSE(fonts.loaded());
  EXPECT_EQ(fonts.error(),
            "cannot load the font /nonexistent/DejaVuSansMono.ttf: No such file or directory "
            "(it comes with the Debian package fonts-dejavu-core)");
}

// The first sheet a stream prints, kept for a look at its lines.
struct FirstSheet : PageSink {
  std::optional<PrintedPage> page;
  bool take_page(const PrintedPage& sheet) override {
    if (!page) page = sheet;
    return true;
  }
};

TEST(PdfPages, TheTitleLineIsTheFirstLineWithACharacterPrinted) {
  struct Case {
    const char* what;
    std::string stream;
    std::string want;
  };
  const Case cases[] = {
      {"the report's heading after its set-up line", "\x12\x1bX\x05K\x1b" "E\r\nJOS\x90 MU\xA5OZ\r\n1 MAIN\r\n",
       "JOS\xC3\x89 MU\xC3\x91OZ"},
      {"blanks before, between and after", "\r\n   \r\n  JOHN   SMITH  \r\nX", "JOHN SMITH"},
      {"a character struck over another: the first", "A\bB C", "A C"},
      {"at 12 characters per inch", "\x1bMAB CD", "AB CD"},
      {"underlined blanks are no printed line", "\x1b-1   \x1b-0\r\nTITLE", "TITLE"},
      {"the no-break space is a blank", "A\xFF" "B", "A B"},
      {"nothing printed", "   \r\n\x1b-1 \x1b-0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirstSheet sink;
    PageLayout layout(sink, 10);
    ASSERT_TRUE(layout.feed(c.stream) && layout.finish());
    EXPECT_EQ(sink.page ? first_printed_line(*sink.page) : "", c.want);
  }
}

std::string contents(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  return bytes;
}

TEST(PdfPages, WritesEachPageAsItComesAndAWholeDocumentAtTheEnd) {
  PrintFonts fonts;
  ASSERT_TRUE(fonts.loaded()) << fonts.error();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    PdfPages pdf(fileno(file), fonts);
    PageLayout layout(pdf, 10);
    ASSERT_TRUE(layout.feed("A\fB\f"));
    const std::size_t after_two = contents(file).size();
    ASSERT_TRUE(layout.feed("C\fD"));
    EXPECT_GT(contents(file).size(), after_two);  // the third page is out
    ASSERT_TRUE(layout.finish());
    ASSERT_TRUE(pdf.finish()) << pdf.reason();
    EXPECT_EQ(pdf.failure(), PdfPages::Failure::kNone);
  }
  const std::string pdf = contents(file);
  std::fclose(file);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  EXPECT_NE(pdf.find("/Count 4"), std::string::npos);
}

TEST(PdfPages, AFailedWriteIsKeptWithItsReason) {
  PrintFonts fonts;
  ASSERT_TRUE(fonts.loaded()) << fonts.error();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    PdfPages pdf(fileno(full), fonts);
    PageLayout layout(pdf, 10);
    bool written = layout.feed("A\fB\f") && layout.finish() && pdf.finish();
    EXPECT_FALSE(written);
    EXPECT_EQ(pdf.failure(), PdfPages::Failure::kWrite);
    EXPECT_EQ(pdf.reason(), "No space left on device");
  }
  std::fclose(full);
}

}  // namespace
}  // namespace amortize
