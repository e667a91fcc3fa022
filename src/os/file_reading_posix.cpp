#include "os/file_reading.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t READ_BLOCK_SIZE = std::size_t{1} << 20;

FileStamp stamp_of(const struct stat& status) {
  return FileStamp{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec),
                   static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

// Reads from `fd` into [buffer, buffer + capacity) until the end of the file or the buffer is
// full; the bytes read, or -1 with errno set.
ssize_t read_fully(int fd, char* buffer, std::size_t capacity) {
  std::size_t filled = 0;
  while (filled < capacity) {
    const ssize_t got = ::read(fd, buffer + filled, capacity - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(filled);
}

char* map_fresh_pages(std::size_t size) {
  void* pages =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
}

}  // namespace

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_seconds == b.modified_seconds &&
         a.modified_nanoseconds == b.modified_nanoseconds;
}

bool read_whole_file(const std::string& path, std::string* bytes, FileStamp* stamp,
                     std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat status {};
  std::size_t expected = 0;
  if (::fstat(fd, &status) == 0) {
    *stamp = stamp_of(status);
    if (S_ISREG(status.st_mode)) expected = static_cast<std::size_t>(status.st_size);
  }
  bytes->clear();
  // Sized from the file so that a regular file is read with no regrowth; reading goes on to
  // the end in case the file is longer than it said.
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) bytes->resize(std::max(2 * bytes->size(), READ_BLOCK_SIZE));
    const ssize_t got = read_fully(fd, bytes->data() + filled, bytes->size() - filled);
    if (got < 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    filled += static_cast<std::size_t>(got);
    if (filled < bytes->size()) break;
  }
  ::close(fd);
  bytes->resize(filled);
  return true;
}

bool read_file_into_pages(const std::string& path, char** pages, std::size_t* mapped_size,
                          std::size_t* size, FileStamp* stamp) {
  *pages = nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  *stamp = stamp_of(status);
  const std::size_t capacity = static_cast<std::size_t>(status.st_size) + 1;
  char* mapped = map_fresh_pages(capacity);
  if (mapped == nullptr) {
    ::close(fd);
    return false;
  }
  const ssize_t got = read_fully(fd, mapped, capacity);
  ::close(fd);
  // A file that filled the extra byte grew while it was read.
  if (got < 0 || static_cast<std::size_t>(got) == capacity) {
    unmap_pages(mapped, capacity);
    return false;
  }
  *pages = mapped;
  *mapped_size = capacity;
  *size = static_cast<std::size_t>(got);
  return true;
}

bool copy_into_pages(std::string_view bytes, char** pages, std::size_t* mapped_size) {
  char* mapped = map_fresh_pages(bytes.size() + 1);
  if (mapped == nullptr) return false;
  if (!bytes.empty()) std::memcpy(mapped, bytes.data(), bytes.size());
  *pages = mapped;
  *mapped_size = bytes.size() + 1;
  return true;
}

void release_pages(char* pages, std::size_t from, std::size_t to) {
  if (to > from) ::madvise(pages + from, to - from, MADV_DONTNEED);
}

void unmap_pages(char* pages, std::size_t mapped_size) {
  if (pages != nullptr) ::munmap(pages, mapped_size);
}

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
