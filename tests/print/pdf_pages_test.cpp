// The PDF drawing: the print font has every character of the code page, and
// a document becomes a whole PDF with one page for each sheet. What the pages
// show is read back with the PDF tools in render_test.py.
#include "print/pdf_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace amortize {
namespace {

TEST(PdfPages, FontHasEveryCharacterOfTheCodePage) { EXPECT_EQ(bytes_without_glyph(), ""); }

TEST(PdfPages, MakesAWholeDocumentOfOnePagePerSheet) {
  PrintedDocument document = lay_out_pages("A\fB\fC");
  ASSERT_EQ(document.pages.size(), 3u);
  std::string pdf;
  std::string error;
  ASSERT_TRUE(render_pdf(document, pdf, error)) << error;
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace amortize
