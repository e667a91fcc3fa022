/*
 * Splits and joins paths as plain text at '/', without asking the system whether anything exists
 * there.
 */
#include "os/file_name.h"

std::string file_name_of(std::string_view path) {
  const std::size_t separator = path.rfind('/');
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string path_in_folder(std::string_view folder, std::string_view name) {
  return std::string(folder) + "/" + std::string(name);
}
