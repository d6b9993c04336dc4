/*
 * Checks the text the PDF writer produces, first single numbers and then a one-page document. The
 * document is compared piece by piece with the expected bytes and then handed to qpdf and pdfinfo,
 * which read it independently of the writer.
 */
#include "photo_app/transfer/pdf_writer.h"

#include <gtest/gtest.h>

#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::transfer::pdf {
namespace {

using namespace transfer::testing;

TEST(PdfNumbers, WholeNumbersWithoutAPointOthersShortest) {
  EXPECT_EQ(number(0.0f), "0");
  EXPECT_EQ(number(-0.0f), "0");
  EXPECT_EQ(number(612.0f), "612");
  EXPECT_EQ(number(-3.0f), "-3");
  // The float nearest 595.276 is 595.2760009765625; the shortest digits that read back as the same
  // float are printed instead.
  EXPECT_EQ(number(595.276f), "595.276");
  EXPECT_EQ(number(841.89f), "841.89");
  EXPECT_EQ(number(0.00001f), "0.00001") << "never an exponent";
  EXPECT_EQ(number(28.346457f), "28.346457");
}

TEST(PdfDocument, LayoutAndCrossReferences) {
  Document document;
  Dictionary inner;
  inner.add("Im0", reference(3));
  Dictionary page;
  page.add("Type", "/Page").add("Parent", reference(2)).add("MediaBox", "[0 0 612 792]")
      .add("Contents", reference(4)).add("Resources", Dictionary().add("XObject", inner));
  // Objects go in as 4, 3, 5, 2, 1, out of number order and with references to ones not yet added,
  // so the cross-reference table has to find each by its number.
  document.add_stream(4, Dictionary(), std::string_view("0 0 m\n10 0 l\n10 10 l\nh\nf"));
  // An image object with a tiny JPEG would need pixels; a form stands in.
  Dictionary form;
  form.add("Type", "/XObject").add("Subtype", "/Form").add("BBox", "[0 0 1 1]");
  document.add_stream(3, form, std::string_view(""));
  document.add_object(5, page);
  document.add_object(2, Dictionary().add("Type", "/Pages").add("Kids", "[5 0 R]").add("Count", "1"));
  document.add_object(1, Dictionary().add("Type", "/Catalog").add("Pages", reference(2)));
  const std::vector<std::uint8_t> bytes = std::move(document).finish(1);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 16), "%PDF-1.7\n%\x80\x80\x80\x80\n\n");
  EXPECT_NE(text.find("5 0 obj\n<<\n  /Type /Page\n  /Parent 2 0 R\n"), std::string::npos);
  EXPECT_NE(text.find("  /Resources <<\n    /XObject <<\n      /Im0 3 0 R\n    >>\n  >>\n>>"), std::string::npos);
  // Length counts the stream's bytes: the five lines have 5 + 6 + 7 + 1 + 1 characters and 4 line
  // breaks, 24 in all.
  EXPECT_NE(text.find("<<\n  /Length 24\n>>\nstream\n0 0 m"), std::string::npos);
  EXPECT_TRUE(text.ends_with("%%EOF\n"));

  TempDir dir;
  const fs::path file = dir.path() / "d.pdf";
  write_bytes(file, bytes);
  EXPECT_NE(run("qpdf --check " + shell_quoted(file)).find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_NE(run("pdfinfo " + shell_quoted(file)).find("Pages:           1"), std::string::npos);
}

}  // namespace
}  // namespace photo_app::transfer::pdf
