// Where the running program's own file lies, for the files shipped beside it.
#pragma once

#include <string>

// The folder holding the running executable, as UTF-8 without a trailing separator; false
// with *why where the system does not tell.
bool executable_folder(std::string* folder, std::string* why);

// Whether the system keeps shared files where Debian's packages put them (/usr/share): Linux
// does; on Windows a program's files lie beside it.
bool has_shared_data_folders();
