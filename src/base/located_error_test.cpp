#include "base/located_error.h"

#include <gtest/gtest.h>

namespace {

TEST(LocatedError, NamesTheFileLineAndValueOnOneLine) {
  const struct {
    std::size_t line;
    const char* value;  // null: no value
    const char* message;
  } cases[] = {
      {12, nullptr, "export.csv:12: bad"},
      {0, nullptr, "export.csv: bad"},
      {3, "12.5", "export.csv:3: bad, got \"12.5\""},
      {3, "", "export.csv:3: bad, got \"\""},
      // Quotes, backslashes and control characters are escaped, so the message stays one line.
      {3, "a\"b\\c\nd\re\tf\x01g\x7fh", "export.csv:3: bad, got \"a\\\"b\\\\c\\nd\\re\\tf\\x01g\\x7fh\""},
      // Bytes above 0x7F are UTF-8 text and stay as they are.
      {3, "モジュール", "export.csv:3: bad, got \"モジュール\""},
  };
  for (const auto& c : cases) {
    const std::string message = c.value == nullptr ? located_error("export.csv", c.line, "bad")
                                                   : located_error("export.csv", c.line, "bad",
                                                                   c.value);
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
