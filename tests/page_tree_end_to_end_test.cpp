// The page tree of the benchmark's largest report, every function its own source: tens of
// thousands of pages, which readers find through the tree's nodes.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "pdf/page_tree.h"
#include "pdf/pdf_readback_test_util.h"
#include "support/temp_folder.h"

namespace {

// Read back with QPDF: every page at one depth under nodes of at most PAGE_TREE_FAN_OUT kids,
// the counts and parents right at every node, and the pages in the order QPDF lists them.
TEST(ReportPageTree, TheLargestBenchmarkReportHangsEveryPageInSmallNodes) {
  TempFolder folder;
  const std::string export_path = folder.path + "/every_function_its_own_source.csv";
  std::string err;
  ASSERT_TRUE(generate_export(1000000, export_path, &err, 1)) << err;
  const std::string pdf_path = report_from_export(folder.path, export_path, "pages", "s");
  QPDF pdf;
  pdf.processFile(pdf_path.c_str());
  const PageTreeShape shape = read_page_tree(pdf);
  EXPECT_EQ(shape.pages.size(), 42339u);
  EXPECT_EQ(shape.depth, 4);  // 16^3 < 42,339 <= 16^4
  EXPECT_LE(shape.most_kids, PAGE_TREE_FAN_OUT);
  const std::vector<QPDFPageObjectHelper> listed = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(listed.size(), shape.pages.size());
  for (std::size_t page = 0; page < listed.size(); ++page) {
    ASSERT_EQ(listed[page].getObjectHandle().getObjGen(), shape.pages[page]) << page;
  }
}

}  // namespace
