// The report's outline (bookmarks), read back with QPDF: an entry per table at its first page,
// and under it an entry per module at the page where the module's first row stands, the rows
// without module as one "-"; the file opens with the outline shown.
#include <gtest/gtest.h>

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <map>
#include <ostream>
#include <set>

#include "drawn_report.h"
#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr double TITLE_SIZE = 20;

struct Entry {
  std::string title;
  int page = 0;  // from 1; 0 when the entry leads nowhere
  std::vector<Entry> kids;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "\"" << entry.title << "\" p" << entry.page;
  if (entry.kids.empty()) return;
  *out << " {";
  for (const Entry& kid : entry.kids) {
    *out << " ";
    PrintTo(kid, out);
  }
  *out << " }";
}

struct ReadOutline {
  std::string page_mode;
  std::vector<Entry> entries;
};

std::vector<Entry> entries_of(std::vector<QPDFOutlineObjectHelper> items,
                              const std::map<QPDFObjGen, int>& page_numbers) {
  std::vector<Entry> entries;
  for (QPDFOutlineObjectHelper& item : items) {
    const auto page = page_numbers.find(item.getDestPage().getObjGen());
    entries.push_back({item.getTitle(), page == page_numbers.end() ? 0 : page->second,
                       entries_of(item.getKids(), page_numbers)});
  }
  return entries;
}

ReadOutline read_outline(const std::string& pdf) {
  QPDF file;
  file.processFile(pdf.c_str());
  std::map<QPDFObjGen, int> page_numbers;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
    page_numbers.emplace(page.getObjectHandle().getObjGen(),
                         static_cast<int>(page_numbers.size()) + 1);
  }
  ReadOutline outline;
  QPDFObjectHandle mode = file.getRoot().getKey("/PageMode");
  outline.page_mode = mode.isName() ? mode.getName() : "";
  QPDFOutlineDocumentHelper outlines(file);
  outline.entries = entries_of(outlines.getTopLevelOutlines(), page_numbers);
  return outline;
}

// The outline a reader needs, found on the drawn pages alone: each title at the first page that
// shows it, and under it each module cell's text (wrapped lines joined; the blank of a further
// source row skipped) at the first page of that table that shows it.
std::vector<Entry> outline_of_drawn_pages(const std::string& pdf) {
  std::vector<Entry> entries;
  std::set<std::string> seen_modules;
  const std::vector<PageDrawing> pages = drawn_pages(pdf);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const int number = static_cast<int>(page) + 1;
    std::string title;
    for (const DrawnText& text : pages[page].texts) {
      if (text.size == TITLE_SIZE) title = text.text;
    }
    if (entries.empty() || entries.back().title != title) {
      entries.push_back({title, number, {}});
      seen_modules.clear();
    }
    for (const std::string& module : column_texts(pages[page], table_grid(pages[page]), 0)) {
      if (module != " " && seen_modules.insert(module).second) {
        entries.back().kids.push_back({module, number, {}});
      }
    }
  }
  return entries;
}

std::string report_of(const TempFolder& folder, const std::string& export_path,
                      const std::string& kind) {
  return report_from_export(folder.path, export_path, "outline", kind);
}

Entry at(std::string title, int page, std::vector<Entry> kids = {}) {
  return {std::move(title), page, std::move(kids)};
}

TEST(ReportOutline, TheSampleReportsOutlineTheirTablesAndModules) {
  const std::string long_module = "Communication_CAN_and_LIN_Interface_Layer";
  const std::vector<Entry> exclusions = {at("ブレーキ制御", 0), at(long_module, 0),
                                         at("Diagnostics", 0),  at("HMI表示", 0),
                                         at("Bootloader", 0),   at("-", 0)};
  const auto on_page = [](std::vector<Entry> kids, int page) {
    for (Entry& kid : kids) kid.page = page;
    return kids;
  };
  const struct {
    const char* kind;
    std::vector<Entry> outline;
  } cases[] = {
      {"s",
       {at("Coverage data source unit", 1,
           {at("EngineControl", 1), at("ブレーキ制御", 1), at(long_module, 1),
            at("Diagnostics", 1), at("HMI表示", 1), at("PowerSupply", 1), at("Bootloader", 2),
            at("Scheduler", 2), at("SensorInput", 2), at("-", 2)}),
        at("Exclusion data", 3, on_page(exclusions, 3))}},
      {"m",
       {at("Coverage data module unit", 1,
           {at("EngineControl", 1), at("ブレーキ制御", 1), at(long_module, 1),
            at("Diagnostics", 1), at("HMI表示", 1), at("PowerSupply", 1), at("Bootloader", 1),
            at("Scheduler", 1), at("SensorInput", 1), at("-", 1)}),
        at("Exclusion data", 2, on_page(exclusions, 2))}},
      {"x", {at("Exclusion data", 1, on_page(exclusions, 1))}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string pdf = report_of(folder, sample_export_path(), c.kind);
    const ReadOutline outline = read_outline(pdf);
    EXPECT_EQ(outline.page_mode, "/UseOutlines");
    EXPECT_EQ(outline.entries, c.outline);
    // The hand-written outline is also what the pages show.
    EXPECT_EQ(outline.entries, outline_of_drawn_pages(pdf));
  }
}

// Thousands of pages' worth: modules over several pages, modules whose rows without "X" never
// reach the exclusion pages, wrapped Japanese module names, rows without module among the rest.
TEST(ReportOutline, AGeneratedReportOutlinesEveryModuleAtItsFirstRow) {
  TempFolder folder;
  const std::string export_path = folder.path + "/generated.csv";
  std::string err;
  ASSERT_TRUE(generate_export(100000, export_path, &err)) << err;
  for (const char* kind : {"s", "m"}) {
    SCOPED_TRACE(kind);
    const std::string pdf = report_of(folder, export_path, kind);
    const ReadOutline outline = read_outline(pdf);
    EXPECT_EQ(outline.page_mode, "/UseOutlines");
    const std::vector<Entry> expected = outline_of_drawn_pages(pdf);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_GT(expected[0].kids.size(), 90u);
    EXPECT_GT(expected[1].kids.size(), 90u);
    EXPECT_EQ(outline.entries, expected);
  }
}

}  // namespace
