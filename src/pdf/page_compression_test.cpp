#include "pdf/page_compression.h"

#include <gtest/gtest.h>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <algorithm>
#include <cstdint>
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

// Pages of very different sizes, an empty one among them, handed over one after another as fast
// as they come: fewer than wake the worker (it takes them when told to finish), and so many that
// both threads compress some. Every page is told as spooled once, under its tag, and comes back
// from where it was said to go as it was drawn; together the pages fill the spool without gap
// or overlap. (An empty page compresses to nothing at all.)
TEST(PageCompression, EachPageComesBackFromWhereItWasSaidToGo) {
  for (const std::size_t page_count : {WAKE_WORKER_PAGES - 1, 2 * MAX_WAITING_PAGES + 3}) {
    SCOPED_TRACE(page_count);
    TempFolder folder;
    auto spool = std::make_shared<SpoolFile>();
    std::string why;
    ASSERT_TRUE(open_spool_file(folder.path + "/report.pdf", spool.get(), &why)) << why;
    std::vector<std::string> pages;
    for (std::size_t page = 0; page < page_count; ++page) {
      const std::size_t lines = page % 7 == 3 ? 0 : (page * 37) % 900;
      std::string content;
      for (std::size_t line = 0; line < lines; ++line) {
        content += "BT /F1 9 Tf 1 0 0 1 " + std::to_string((line * 7 + page) % 1000) +
                   " 500 Tm <0" + std::to_string(line % 10) + "> Tj ET\n";
      }
      pages.push_back(content);
    }
    PageCompression compression;
    start_page_compression(&compression, spool);
    std::vector<SpooledPage> spooled;
    for (std::size_t tag = 0; tag < pages.size(); ++tag) {
      std::string content = pages[tag];
      ASSERT_EQ(compress_page(&compression, &content, tag, &spooled, &why), PageOutcome::spooled);
      EXPECT_TRUE(content.empty());
    }
    ASSERT_EQ(finish_page_compression(&compression, &spooled, &why), PageOutcome::spooled);

    ASSERT_EQ(spooled.size(), pages.size());
    std::vector<SpoolExtent> extents(pages.size(), SpoolExtent{0, SIZE_MAX});
    for (const SpooledPage& page : spooled) {
      ASSERT_LT(page.tag, pages.size());
      EXPECT_EQ(extents[page.tag].size, SIZE_MAX) << "page " << page.tag << " told twice";
      extents[page.tag] = page.extent;
    }
    std::vector<SpoolExtent> by_offset = extents;
    std::sort(by_offset.begin(), by_offset.end(),
              [](const SpoolExtent& a, const SpoolExtent& b) {
                return a.offset != b.offset ? a.offset < b.offset : a.size < b.size;
              });
    std::uint64_t next_offset = 0;
    for (const SpoolExtent& extent : by_offset) {
      EXPECT_EQ(extent.offset, next_offset);
      next_offset = extent.offset + extent.size;
    }
    EXPECT_EQ(spool->size, next_offset);
    for (std::size_t tag = 0; tag < pages.size(); ++tag) {
      EXPECT_EQ(inflate(read_back(*spool, extents[tag])), pages[tag]) << "page " << tag;
    }
  }
}

}  // namespace
