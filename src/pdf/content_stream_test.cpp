#include "pdf/content_stream.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure_reason.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_document.h"
#include "support/temp_folder.h"

namespace {

// At most three decimals, the value as it is in binary rounded to the nearest thousandth (ties to
// even), no trailing zeros, no minus before a zero.
TEST(PdfDocument, AppendNumberRoundsTheBinaryValueToThousandths) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      // A table laid out by hand:
      // clang-format off
      {0, "0"},           {-0.0, "0"},          {-0.0004, "0"},        {0.0004, "0"},
      {0.0005, "0.001"},  // just above halfway in binary
      {0.0625, "0.062"},  {0.1875, "0.188"},    {-1.0625, "-1.062"},   // exact ties
      {1.5, "1.5"},       {-2.05, "-2.05"},     {841.8897637795276, "841.89"},
      {595.2755905511812, "595.276"},           {1000, "1000"},        {12.0001, "12"},
      {999999999.9996, "1000000000"},           {1e9, "1000000000"},   {-3e12, "-3000000000000"},
      // clang-format on
  };
  for (const auto& c : cases) {
    std::string out = "x";
    append_number(&out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text) << c.value;
  }
  // Every value a page draws, on a fine grid and just beside each thousandth and each halfway
  // point, comes out as the exact rounding of the value prints it.
  for (long long step = -2000000; step <= 2000000; step += 7) {
    const double base = static_cast<double>(step) / 2000;
    for (double value : {base, std::nextafter(base, -1e300), std::nextafter(base, 1e300),
                         base + 1e-9, base * 1.0000001}) {
      char expected[64];
      auto [end, ec] =
          std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, 3);
      ASSERT_EQ(ec, std::errc());
      std::string_view exact(expected, end - expected);
      while (exact.back() == '0') exact.remove_suffix(1);
      if (exact.back() == '.') exact.remove_suffix(1);
      if (exact == "-0") exact = "0";
      std::string out;
      append_number(&out, value);
      ASSERT_EQ(out, exact) << std::hexfloat << value;
    }
  }
}

// The path and colour operators a drawing is made of, each operand written as append_number
// writes it and single spaces between them.
TEST(ContentStream, PathsAndColoursAreWrittenWithTheirOperators) {
  std::string out;
  append_line(&out, 10, 20.5, -3.25, 0);
  append_rectangle(&out, 1, 2, 30.0004, 40.125);
  out += " f\n";
  append_colour(&out, LIGHT_GREY, "rg");
  append_colour(&out, BLACK, "RG");
  append_point(&out, 0.5, -0.0);
  EXPECT_EQ(out,
            "10 20.5 m -3.25 0 l S\n"
            "1 2 30 40.125 re f\n"
            "0.827 0.827 0.827 rg\n"
            "0 0 0 RG\n"
            "0.5 0");
}

}  // namespace

namespace {

// A line that could not be drawn is the document's failure: nothing more is drawn, and the page
// and the document's writing fail with the page's message.
TEST(ContentStream, ALineThatCouldNotBeDrawnFailsThePageAndTheDocument) {
  TempFolder folder(FolderRole::working);
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
  set_font(&doc, 10);
  draw_string(&doc, 1, 2, "A");
  EXPECT_EQ(doc.content, "BT /F1 10 Tf 1 0 0 1 1 2 Tm <0041> Tj ET\n");
  doc.drawing_failure = NOT_ENOUGH_MEMORY;  // as draw_string records a failed allocation
  draw_string(&doc, 1, 2, "B");
  EXPECT_EQ(doc.content, "BT /F1 10 Tf 1 0 0 1 1 2 Tm <0041> Tj ET\n");
  const std::string message = "report.pdf: cannot add a page to the report: not enough memory";
  EXPECT_FALSE(end_page(&doc, &err));
  EXPECT_EQ(err, message);
  err.clear();
  EXPECT_FALSE(save_document(&doc, &err));
  EXPECT_EQ(err, message);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

}  // namespace
