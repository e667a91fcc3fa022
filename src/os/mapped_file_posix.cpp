/*
 * Maps a file read-only through open, fstat and mmap, refusing it by kind and size before anything
 * is mapped. The view in `bytes` is the one record of the mapping: unmapping and releasing pages
 * both take their address and length from it.
 */
#include "os/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool map_file(const std::string& path, std::uint64_t most, MappedFile* file, bool* too_large,
              std::string* why) {
  *too_large = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat status {};
  // The reason is taken from errno before close(), which could overwrite it.
  if (::fstat(fd, &status) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *why = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > most) {
    *too_large = true;
    *why = "the file is too large";
    ::close(fd);
    return false;
  }
  file->bytes = {};
  // mmap() refuses a length of 0, so an empty file succeeds with an empty view and no mapping.
  if (size != 0) {
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    file->bytes = std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
  }
  // The mapping keeps the file's pages; the descriptor is not needed for it.
  ::close(fd);
  return true;
}

void unmap_file(MappedFile* file) {
  // An empty view means nothing is mapped, so a second call does nothing.
  if (!file->bytes.empty()) {
    ::munmap(const_cast<char*>(file->bytes.data()), file->bytes.size());
  }
  file->bytes = {};
}

void release_mapped_pages(const MappedFile& file) {
  if (file.bytes.empty()) return;
  // The mapping starts on a page; its pages are the file's, read again on the next touch.
  ::madvise(const_cast<char*>(file.bytes.data()), file.bytes.size(), MADV_DONTNEED);
}
