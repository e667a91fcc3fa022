#include "export/line_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/encoding_detect.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> all_chunks(LineChunks chunks) {
  std::vector<std::string> got;
  std::string_view chunk;
  while (next_line_chunk(&chunks, &chunk)) got.emplace_back(chunk);
  EXPECT_FALSE(chunks.read_failed);
  return got;
}

// At any chunk size: the chunks put together are the bytes,
// every chunk but the last ends in a line feed, and none but a single over-long line is longer
// than a chunk.
TEST(LineChunks, CutOnlyAfterLineFeeds) {
  const std::string inputs[] = {
      "",
      "no line end",
      "\n",
      "a\r\nb\r\nc\r\n",
      "one\ntwo\nthree without end",
      "\n\n\n\r\r\n",
      std::string(100, 'x') + "\nshort\n" + std::string(37, 'y'),
      std::string("nul\0inside\n", 11),
  };
  TempFolder dir;
  for (const std::string& bytes : inputs) {
    ReadableFile file;
    FileStamp stamp;
    ASSERT_TRUE(open_regular_file(dir.write("export.csv", bytes), &file, &stamp));
    EXPECT_EQ(stamp.size, bytes.size());
    for (const std::size_t chunk_size : {1, 2, 7, 64, 1 << 20}) {
      SCOPED_TRACE(testing::PrintToString(bytes) + " in chunks of " + std::to_string(chunk_size));
      const std::vector<std::string> chunks = all_chunks(line_chunks_of_file(file, chunk_size));
      std::string joined;
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_FALSE(chunks[i].empty());
        if (i + 1 < chunks.size()) {
          EXPECT_EQ(chunks[i].back(), '\n');
        }
        const std::size_t line_ends =
            static_cast<std::size_t>(std::count(chunks[i].begin(), chunks[i].end(), '\n'));
        if (chunks[i].size() > chunk_size) {
          EXPECT_LE(line_ends, 1u);
        }
        joined += chunks[i];
      }
      EXPECT_EQ(joined, bytes);
    }
    close_file(&file);
  }
}

// A file read at offsets stops at its end, and a second reader of the same open file is not
// disturbed by the first.
TEST(LineChunks, TwoReadersOfOneFile) {
  TempFolder dir;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  ReadableFile file;
  FileStamp stamp;
  ASSERT_TRUE(open_regular_file(dir.write("export.csv", bytes), &file, &stamp));
  LineChunks first = line_chunks_of_file(file, 1000);
  LineChunks second = line_chunks_of_file(file, 333);
  std::string first_joined;
  std::string second_joined;
  std::string_view chunk;
  bool more = true;
  while (more) {
    more = false;
    if (next_line_chunk(&first, &chunk)) {
      first_joined += chunk;
      more = true;
    }
    if (next_line_chunk(&second, &chunk)) {
      second_joined += chunk;
      more = true;
    }
  }
  EXPECT_EQ(first_joined, bytes);
  EXPECT_EQ(second_joined, bytes);
  EXPECT_EQ(first.handed_out, bytes.size());
  close_file(&file);
}

// The detector's chunks cut a line longer than the longest piece into pieces of that size from
// its start, at exactly the places the one-thread detection cuts it (detection_line_end()), so
// that both feed the detector alike; the buffer never holds much more than one piece.
TEST(LineChunks, TheDetectorsPiecesOfALongLineAreBounded) {
  const std::size_t longest = LONGEST_DETECTION_PIECE;
  const std::string bytes = "head,er\n" + std::string(2 * longest + 12345, 'x') + "\nshort\n" +
                            std::string(longest - 1, 'y') + "\n" + std::string(longest + 7, 'z');
  std::vector<std::size_t> one_thread;
  for (std::size_t start = 0; start < bytes.size();) {
    start = detection_line_end(bytes, start);
    one_thread.push_back(start);
  }
  TempFolder dir;
  ReadableFile file;
  FileStamp stamp;
  ASSERT_TRUE(open_regular_file(dir.write("export.csv", bytes), &file, &stamp));
  LineChunks chunks = line_chunks_of_file(file);
  chunks.longest_piece = longest;
  std::vector<std::size_t> detector;
  std::string together;
  std::string_view chunk;
  while (next_line_chunk(&chunks, &chunk)) {
    EXPECT_LE(chunk.size(), longest);
    for (std::size_t start = 0; start < chunk.size();) {
      start = detection_line_end(chunk, start);
      detector.push_back(together.size() + start);
    }
    together += chunk;
  }
  EXPECT_FALSE(chunks.read_failed);
  EXPECT_TRUE(together == bytes);
  EXPECT_EQ(detector, one_thread);
  EXPECT_LE(chunks.buffer.capacity(), 2 * longest);
  close_file(&file);
}

}  // namespace
