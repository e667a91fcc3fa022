/*
 * Builds each message by appending to one string; the overload with a value extends the other's
 * result with the value in its escaped form.
 */
#include "base/located_error.h"

#include <cstdio>

std::string located_error(std::string_view file, std::size_t line, std::string_view what) {
  std::string message(file);
  if (line > 0) {
    message.push_back(':');
    message.append(std::to_string(line));
  }
  message.append(": ");
  message.append(what);
  return message;
}

std::string located_error(std::string_view file, std::size_t line, std::string_view what,
                          std::string_view value) {
  std::string message = located_error(file, line, what);
  message.append(", got ");
  message.append(quoted_value(value));
  return message;
}

std::string quoted_value(std::string_view value) {
  std::string quoted = "\"";
  for (char c : value) {
    // Plain char may be signed: a UTF-8 byte such as 0xE3 would then be negative and pass the `<
    // 0x20` test below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Holds the four characters and the terminating null: byte 0x01 gives \x01.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}
