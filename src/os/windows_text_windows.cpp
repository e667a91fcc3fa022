/*
 * Converts text and paths for Windows calls, words system errors and quotes command-line
 * arguments. Both conversions, and the full path, call the system twice: once to learn the size,
 * once to fill a string of that size. The path and error functions build on the conversions.
 */
#include "os/windows_text.h"

#include <windows.h>

#include <cstdio>

std::wstring utf16_from_utf8(std::string_view text) {
  // The system call treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string utf8_from_utf16(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                      size, nullptr, nullptr);
  return narrow;
}

std::wstring file_call_path(std::string_view path) {
  const std::wstring wide = utf16_from_utf8(path);
  const auto already_whole = [](const std::wstring& p) {
    return p.starts_with(L"\\\\?\\") || p.starts_with(L"\\\\.\\");
  };
  if (already_whole(wide)) return wide;
  // The size the full path needs, its terminating zero counted as the old limit counts it.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // A size of 260 is 259 characters and the zero, which still fits. A path that cannot be resolved
  // also goes on unchanged, leaving the file call to report the reason.
  if (size == 0 || size <= MAX_PATH) return wide;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // On success the count leaves out the zero, so it is below size; a larger one means the path
  // outgrew the buffer between the calls, as when the working folder changes.
  if (written == 0 || written >= size) return wide;
  full.resize(written);
  if (already_whole(full)) return full;
  // A share keeps its server name but loses its two leading backslashes: \\server\share\a becomes
  // \\?\UNC\server\share\a.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string system_error_text(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    default:
      break;
  }
  wchar_t* message = nullptr;
  // The system allocates the message, hence LocalFree below. Inserts are ignored because no
  // arguments are passed to fill them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text;
  if (length > 0 && message != nullptr) {
    text = utf8_from_utf16(std::wstring_view(message, length));
    // System messages usually end in a period and a line break, which would break up a message
    // they are placed in.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
      text.pop_back();
    }
  }
  if (message != nullptr) LocalFree(message);
  if (text.empty()) {
    char code[32];
    std::snprintf(code, sizeof code, "system error %lu", error);
    text = code;
  }
  return text;
}

void append_command_line_argument(const std::wstring& argument, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += argument;
    return;
  }
  *line += L'"';
  // Backslashes are held back until the next character shows whether they need doubling; only
  // those before a quote do.
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two for itself and one to escape the quote.
    if (c == L'"') backslashes = 2 * backslashes + 1;
    line->append(backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  // The closing quote follows, so trailing backslashes are doubled too: "my dir\" would otherwise
  // escape it.
  line->append(2 * backslashes, L'\\');
  *line += L'"';
}
