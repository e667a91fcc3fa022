/*
 * Hands the bytes to stdio unconverted and flushes after each call.
 */
#include "os/console.h"

#include <cstdio>

void write_console(ConsoleStream stream, std::string_view text) {
  FILE* file = stream == ConsoleStream::output ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}
