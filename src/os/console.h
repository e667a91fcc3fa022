// The console: where progress lines and errors go.
#pragma once

#include <string_view>

enum class ConsoleStream { output, error };

// Writes UTF-8 `text` to the standard output or error, at once. To a Windows console it goes as
// UTF-16, so that Japanese shows whatever the console's code page (932 or 65001); to a file or
// pipe, and everywhere on Linux, as the UTF-8 bytes themselves.
void write_console(ConsoleStream stream, std::string_view text);
