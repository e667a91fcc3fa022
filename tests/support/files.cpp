/*
 * Gives the tests whole files and folder listings under UTF-8 names, which go through utf8_path on
 * the way in and utf8_text on the way out; files are opened in binary, so line ends stay as they
 * are.
 */
#include "support/files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "os/sha256.h"

std::filesystem::path utf8_path(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string read_file(const std::string& path) {
  std::ifstream in(utf8_path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(utf8_path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then is still seen by the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write the test file " + path);
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow a link, and a path it cannot examine counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(utf8_path(path), ignored));
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(utf8_path(folder))) {
    names.push_back(utf8_text(entry.path().filename()));
  }
  // The iterator's order is unspecified, and tests compare the list as a whole.
  std::sort(names.begin(), names.end());
  return names;
}

std::string sha256_text(std::string_view bytes) {
  std::string hex;
  std::string why;
  return sha256_of(bytes, &hex, &why) ? hex : "no digest: " + why;
}
