// Files read and written whole, for setting up a test and checking what it left.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The path of UTF-8 text, whatever the system's narrow code page (Windows).
std::filesystem::path utf8_path(const std::string& path);
// The path as UTF-8 text.
std::string utf8_text(const std::filesystem::path& path);
// The bytes of the file, or "" when it cannot be read.
std::string read_file(const std::string& path);
// Replaces the file's bytes; throws when the file cannot be written, as the test cannot go on.
void write_file(const std::string& path, std::string_view bytes);
// Whether anything is at the path, a dangling link included.
bool file_exists(const std::string& path);
// The SHA-256 of `bytes` in hexadecimal, or "no digest: " and why where it could not be.
std::string sha256_text(std::string_view bytes);
// The names of the entries of a folder, sorted.
std::vector<std::string> folder_entries(const std::string& folder);
