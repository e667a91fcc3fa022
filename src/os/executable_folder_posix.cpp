/*
 * Finds the program's folder through /proc/self/exe, the link Linux keeps to the running
 * executable.
 */
#include "os/executable_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool executable_folder(std::string* folder, std::string* why) {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path short without an error, so a completely filled buffer counts as too
  // long.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
    *why = length < 0 ? std::strerror(errno) : "the program's path is too long";
    return false;
  }
  path.resize(static_cast<std::size_t>(length));
  *folder = path.substr(0, path.rfind('/'));
  return true;
}

bool has_shared_data_folders() { return true; }
