/*
 * Takes the folder from the name Windows gives for the running executable, cut before its last
 * separator.
 */
#include "os/executable_folder.h"

#include <windows.h>

#include "os/windows_text.h"

bool executable_folder(std::string* folder, std::string* why) {
  // Long paths: the room doubles until the whole name fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      *why = "the system does not tell where the program lies";
      return false;
    }
    // A name that does not fit is cut and the buffer's size returned, so only a smaller length is
    // whole: 260 filled means another try with 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  *folder = utf8_from_utf16(separator == std::wstring::npos ? path : path.substr(0, separator));
  return true;
}

bool has_shared_data_folders() { return false; }
