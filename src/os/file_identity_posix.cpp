#include "os/file_identity.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

// The full path of `path` as far as its folder exists: the folder resolved, the last piece as
// it stands.
std::string full_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return path;
  std::string full = resolved;
  if (!full.ends_with('/')) full += '/';
  return full + name;
}

}  // namespace

bool names_same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return full_path(a) == full_path(b);
}
