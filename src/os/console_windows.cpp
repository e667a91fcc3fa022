#include "os/console.h"

#include <windows.h>

#include <algorithm>

#include "os/windows_text.h"

// WriteConsoleW is given at most this many UTF-16 units a call: older consoles fail on large
// writes.
static constexpr std::size_t CONSOLE_CHUNK = 8192;

void write_console(ConsoleStream stream, std::string_view text) {
  const HANDLE handle =
      GetStdHandle(stream == ConsoleStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = utf16_from_utf8(text);
    for (std::size_t start = 0; start < wide.size(); start += CONSOLE_CHUNK) {
      const auto count = static_cast<DWORD>(std::min(CONSOLE_CHUNK, wide.size() - start));
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + start, count, &written, nullptr)) return;
    }
    return;
  }
  // Redirected to a file or pipe: the UTF-8 bytes as they are.
  std::size_t start = 0;
  while (start < text.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size() - start, 1 << 20));
    if (!WriteFile(handle, text.data() + start, count, &written, nullptr) || written == 0) return;
    start += written;
  }
}
