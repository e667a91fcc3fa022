#include "os/environment.h"

#include <windows.h>

#include "os/windows_text.h"

// Read as UTF-16: getenv() gives the ANSI code page, which cannot hold every value.
bool environment_variable(const std::string& name, std::string* value) {
  const std::wstring wide_name = utf16_from_utf8(name);
  std::wstring wide(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), wide.data(), static_cast<DWORD>(wide.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value->clear();  // set, and empty
      return true;
    }
    if (length < wide.size()) {
      wide.resize(length);
      *value = utf8_from_utf16(wide);
      return true;
    }
    wide.resize(length);  // the room needed, its terminating zero included
  }
}
