#include "report/page_compression.h"

#include <gtest/gtest.h>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

std::string inflate(const std::string& compressed) {
  std::string out;
  Pl_String sink("inflated", nullptr, out);
  Pl_Flate inflater("inflate", &sink, Pl_Flate::a_inflate);
  inflater.write(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size());
  inflater.finish();
  return out;
}

std::string read_back(const SpoolFile& file, const SpoolExtent& extent) {
  std::string out(extent.size, '?');
  std::string why;
  EXPECT_TRUE(read_spool_file(file, extent.offset, extent.size, out.data(), &why)) << why;
  return out;
}

// Pages of very different sizes, an empty one among them, handed over one after another: each
// hand-over tells where the page before went, the finish where the last did, and every page
// comes back from there as it was drawn, in the order drawn.
TEST(PageCompression, EachPageComesBackFromWhereItWasSaidToGo) {
  TempFolder folder;
  auto spool = std::make_shared<SpoolFile>();
  std::string why;
  ASSERT_TRUE(open_spool_file(folder.path + "/report.pdf", spool.get(), &why)) << why;
  std::vector<std::string> pages;
  for (std::size_t lines : {3u, 0u, 5000u, 1u, 700u}) {
    std::string page;
    for (std::size_t line = 0; line < lines; ++line) {
      page += "BT /F1 9 Tf 1 0 0 1 " + std::to_string(line * 7 % 1000) + " 500 Tm <0" +
              std::to_string(line % 10) + "> Tj ET\n";
    }
    pages.push_back(page);
  }
  PageCompression compression;
  start_page_compression(&compression, spool);
  std::vector<SpoolExtent> extents;
  for (const std::string& page : pages) {
    std::string content = page;
    SpoolExtent previous;
    ASSERT_EQ(hand_over_page(&compression, &content, &previous, &why), PageOutcome::spooled);
    EXPECT_TRUE(content.empty());
    if (&page != &pages.front()) extents.push_back(previous);
  }
  SpoolExtent last;
  ASSERT_EQ(finish_page_compression(&compression, &last, &why), PageOutcome::spooled);
  extents.push_back(last);

  ASSERT_EQ(extents.size(), pages.size());
  std::uint64_t next_offset = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    EXPECT_EQ(extents[k].offset, next_offset) << "page " << k;
    next_offset += extents[k].size;
    EXPECT_EQ(inflate(read_back(*spool, extents[k])), pages[k]) << "page " << k;
  }
  EXPECT_EQ(spool->size, next_offset);
}

}  // namespace
