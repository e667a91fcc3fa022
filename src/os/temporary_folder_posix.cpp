/*
 * Makes a private folder with mkdtemp(), and holds a copy of bytes in a memfd that is reached
 * through its /proc/self/fd path. The copy needs no folder; its open descriptor is what keeps both
 * the bytes and the path usable. remove_temporary_copy() closes that descriptor, so it must come
 * after the last opening of the path.
 */
#include "os/temporary_folder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool make_temporary_folder(std::string* path, std::string* why) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/covreport-XXXXXX";
  // mkdtemp() writes the name it chose over the X's in place, so the pattern is the path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  *path = pattern;
  return true;
}

namespace {

bool write_all(int fd, std::string_view bytes, std::string* why) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (done < 0) {
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      return false;
    }
    // write() may take fewer bytes than asked; the next round goes on after them.
    written += static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

void remove_temporary_folder(const std::string& folder) {
  if (!folder.empty()) ::rmdir(folder.c_str());
}

bool make_temporary_copy(const std::string& /*folder*/, std::string_view bytes, TemporaryCopy* copy,
                         std::string* why) {
  const int fd = ::memfd_create("covreport-copy", MFD_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (!write_all(fd, bytes, why)) {
    ::close(fd);
    return false;
  }
  copy->handle = fd;
  // Opened by this path, the file in memory reads from its start, as a file on disk would.
  copy->path = "/proc/self/fd/" + std::to_string(fd);
  return true;
}

void remove_temporary_copy(TemporaryCopy* copy) {
  if (copy->handle >= 0) ::close(static_cast<int>(copy->handle));
  copy->handle = -1;
  copy->path.clear();
}
