/*
 * Exercises a spool file through its whole life on a real temporary folder: opening, appending,
 * reading at offsets, closing and failing to open. Each test ends by listing the folder, since a
 * spool must leave no entry there, whether closed by hand, by its destructor or never opened.
 */
#include "os/spool_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

std::string read_back(const SpoolFile& file, std::uint64_t offset, std::size_t size) {
  std::string out(size, '?');
  std::string why;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; a failed
  // read still hands back its buffer.
  EXPECT_TRUE(read_spool_file(file, offset, size, out.data(), &why)) << why;
  return out;
}

// Pieces of every size around a page of the file system, appended one after another, read
// back in another order: each from where its append began.
TEST(SpoolFile, ReadsBackEachAppendFromItsOffsetAndLeavesNothingBehind) {
  TempFolder folder;
  folder.write("report.pdf", "earlier");
  const std::string beside = folder.path + "/report.pdf";
  SpoolFile file;
  std::string why;
  ASSERT_TRUE(open_spool_file(beside, &file, &why)) << why;
  EXPECT_EQ(file.size, 0u);
  std::vector<std::string> pieces;
  for (std::size_t size : {1u, 0u, 4095u, 4096u, 4097u, 70000u}) {
    std::string piece(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      // The piece's index shifts the pattern, so pieces differ from one another: the 4096-byte
      // piece, index 3, starts 3, 34, 65. The pattern repeats every 251 bytes, which does not
      // divide a page, so data displaced by a page shows.
      piece[i] = static_cast<char>((i * 31 + pieces.size()) % 251);
    }
    pieces.push_back(piece);
  }
  std::vector<std::uint64_t> offsets;
  std::uint64_t expected_size = 0;
  for (const std::string& piece : pieces) {
    // Taken before the append, which moves the size on: the offsets come out as 0, 1, 1, 4096,
    // 8192 and 12289.
    offsets.push_back(file.size);
    ASSERT_TRUE(append_to_spool_file(&file, piece, &why)) << why;
    expected_size += piece.size();
    EXPECT_EQ(file.size, expected_size);
  }
  for (std::size_t i = pieces.size(); i-- > 0;) {
    // Compared inside EXPECT_TRUE, so that a failure prints the index and not up to 70000 raw
    // bytes.
    EXPECT_TRUE(read_back(file, offsets[i], pieces[i].size()) == pieces[i]) << i;
  }
  EXPECT_TRUE(read_back(file, offsets[3] + 1, 2) == pieces[3].substr(1, 2));

  // Reading past the end is a failure, not a short piece.
  std::string out(8, '?');
  // Only 4 of the 8 bytes asked for exist.
  EXPECT_FALSE(read_spool_file(file, file.size - 4, 8, out.data(), &why));
  EXPECT_FALSE(why.empty());

  close_spool_file(&file);
  close_spool_file(&file);  // a second close finds nothing left to do
  EXPECT_EQ(file.handle, -1);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(beside), "earlier");
}

// A spool left open is closed, and so removed, with its record.
TEST(SpoolFile, TwoSpoolsBesideOneFileAreApartAndLeaveNothingBehind) {
  TempFolder folder;
  const std::string beside = folder.path + "/report.pdf";
  std::string why;
  {
    // The destructors close both at the end of this block, before the folder is listed.
    SpoolFile first;
    SpoolFile second;
    ASSERT_TRUE(open_spool_file(beside, &first, &why)) << why;
    ASSERT_TRUE(open_spool_file(beside, &second, &why)) << why;
    ASSERT_TRUE(append_to_spool_file(&first, "first", &why)) << why;
    ASSERT_TRUE(append_to_spool_file(&second, "second", &why)) << why;
    // Both appends went to offset 0, so a shared file would read back "secon" here.
    EXPECT_EQ(read_back(first, 0, 5), "first");
    EXPECT_EQ(read_back(second, 0, 6), "second");
  }
  EXPECT_TRUE(folder.entries().empty());
}

TEST(SpoolFile, FailuresGiveTheSystemsReasonAndLeaveNothingBehind) {
  TempFolder folder;
  folder.write("plain", "a file, not a folder");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing/report.pdf", "No such file or directory"},
      {"plain/report.pdf", THROUGH_A_FILE_REASON},
  };
  for (const auto& c : cases) {
    SpoolFile file;
    std::string why;
    EXPECT_FALSE(open_spool_file(folder.path + "/" + c.name, &file, &why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    // A failed open must leave the record closed, so that its destructor has nothing to close.
    EXPECT_EQ(file.handle, -1) << c.name;
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
}

}  // namespace
