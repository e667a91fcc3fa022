#include "os/file_name.h"

std::string file_name_of(std::string_view path) {
  const std::size_t separator = path.rfind('/');
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}
