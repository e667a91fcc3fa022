// Text between covreport (UTF-8) and the Windows API (UTF-16), and the system's reasons as
// text. Used by the Windows implementations in this folder only.
#pragma once

#include <string>
#include <string_view>

// `text` as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring utf16_from_utf8(std::string_view text);

// `text` as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::wstring_view text);

// The path (UTF-8, relative to the working folder or absolute, with slashes or backslashes) as
// a file call takes it: as it is when its full form is shorter than MAX_PATH (260), else the
// full path in the "\\?\" form (or "\\?\UNC\"), which the calls take up to 32,767
// characters whether or not the machine allows long paths. Forward slashes and "." and ".."
// are resolved first, as the "\\?\" form takes every character as it stands.
std::wstring file_call_path(std::string_view path);

// The reason for the system error `error` (a GetLastError() code): the C library's words for
// the errors a run meets most (a missing file or folder, a denied access, a full disk), so that
// messages read as they do on Linux; the system's own message otherwise.
std::string system_error_text(unsigned long error);

// Appends `argument` to a command line so that the C runtime of the program started splits it
// back out as it was: quoted when it is empty or holds a blank or quote, with the backslashes
// before a quote doubled.
void append_command_line_argument(const std::wstring& argument, std::wstring* line);
