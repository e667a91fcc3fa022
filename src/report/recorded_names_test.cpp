/*
 * Checks both name functions against one table, so each input also shows what the attachment name
 * changes beyond the recorded one.
 */
#include "report/recorded_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// The name recorded, and the name an attachment gets, for names a Linux folder may hold.
TEST(RecordedNames, RecordedAndAttachmentNames) {
  // The bytes C0 AF, an overlong form of '/', must give two U+FFFD and no separator. That literal
  // is split before "evil" because the hex escape would otherwise take in the 'e'. The NUL row
  // passes its length, 17, as a plain literal would end at the NUL.
  const struct {
    std::string name;
    std::string recorded;
    std::string attachment;
  } cases[] = {
      {"engine.csv", "engine.csv", "engine.csv"},
      {"報告 エンジン.csv", "報告 エンジン.csv", "報告 エンジン.csv"},
      {".hidden.csv", ".hidden.csv", ".hidden.csv"},
      {"...", "...", "..."},
      {"..\xC0\xAF..\xC0\xAF" "evil.csv", ".." + R + R + ".." + R + R + "evil.csv",
       ".." + R + R + ".." + R + R + "evil.csv"},
      {"back\\sl\\ash.csv", "back\\sl\\ash.csv", "back_sl_ash.csv"},
      {"..\\..\\evil.csv", "..\\..\\evil.csv", ".._.._evil.csv"},
      {"a/b.csv", "a/b.csv", "a_b.csv"},
      {"bad\xFF\x01\x7F.csv", "bad" + R + R + R + ".csv", "bad" + R + R + R + ".csv"},
      {std::string("nul\0tab\tline\n.csv", 17), "nul" + R + "tab" + R + "line" + R + ".csv",
       "nul" + R + "tab" + R + "line" + R + ".csv"},
      {"", "", "_"},
      {".", ".", "_"},
      {"..", "..", "_"},
      {"\\", "\\", "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recorded_file_name(c.name), c.recorded) << c.name;
    EXPECT_EQ(attachment_file_name(c.name), c.attachment) << c.name;
  }
}

}  // namespace
