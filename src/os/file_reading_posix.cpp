/*
 * Reads files through POSIX descriptors in two ways: whole into a string under a size limit, or
 * piecemeal at given offsets through a handle that stays open. Both take the stamp with fstat from
 * the open descriptor, not from the path, so it describes the file being read even if the path is
 * replaced meanwhile. A handle goes from open_regular_file through read_file_at and
 * stamp_open_file to close_file.
 */
#include "os/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
  // A pipe may hand over less than asked, so a short count does not mean the end; only a read of 0
  // does.
  while (filled < capacity) {
    const ssize_t got = ::read(fd, buffer + filled, capacity - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(filled);
}

}  // namespace

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_seconds == b.modified_seconds &&
         a.modified_nanoseconds == b.modified_nanoseconds;
}

bool read_whole_file(const std::string& path, std::uint64_t most, std::string* bytes,
                     FileStamp* stamp, bool* too_large, std::string* why) {
  *too_large = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat status {};
  std::size_t expected = 0;
  if (::fstat(fd, &status) == 0) {
    *stamp = stamp_of(status);
    if (S_ISREG(status.st_mode)) {
      if (stamp->size > most) {
        *too_large = true;
        ::close(fd);
        return false;
      }
      expected = static_cast<std::size_t>(status.st_size);
    }
  }
  bytes->clear();
  // Sized from the file so that a regular file is read with no regrowth; reading goes on to
  // the end in case the file is longer than it said, but not past `most` and one byte more.
  const std::size_t largest = static_cast<std::size_t>(most) + 1;
  // The spare byte lets one pass find the end: a 10-byte file gets room for 11, read_fully stops
  // at 10, and the loop ends without growing. A pipe or device starts with room for 1.
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    // A full buffer means the end has not been seen yet. Under a large `most` the room goes from 1
    // byte to 1 MiB, then 2 MiB and so on; filling the last possible byte trips the limit check
    // below.
    if (filled == bytes->size()) {
      bytes->resize(std::min(largest, std::max(2 * bytes->size(), READ_BLOCK_SIZE)));
    }
    const ssize_t got = read_fully(fd, bytes->data() + filled, bytes->size() - filled);
    if (got < 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    filled += static_cast<std::size_t>(got);
    if (filled > most) {
      *too_large = true;
      ::close(fd);
      bytes->clear();
      // clear() alone would keep the capacity.
      bytes->shrink_to_fit();
      return false;
    }
    if (filled < bytes->size()) break;
  }
  ::close(fd);
  bytes->resize(filled);
  return true;
}

bool open_regular_file(const std::string& path, ReadableFile* file, FileStamp* stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  *stamp = stamp_of(status);
  file->handle = fd;
  return true;
}

bool read_file_at(const ReadableFile& file, std::uint64_t offset, char* buffer, std::size_t capacity,
                  std::size_t* got) {
  *got = 0;
  while (*got < capacity) {
    // pread neither uses nor moves the descriptor's own position, so threads sharing the handle do
    // not disturb each other.
    const ssize_t read = ::pread(static_cast<int>(file.handle), buffer + *got, capacity - *got,
                                 static_cast<off_t>(offset + *got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) break;
    *got += static_cast<std::size_t>(read);
  }
  return true;
}

bool stamp_open_file(const ReadableFile& file, FileStamp* stamp) {
  struct stat status {};
  if (::fstat(static_cast<int>(file.handle), &status) != 0) return false;
  *stamp = stamp_of(status);
  return true;
}

void close_file(ReadableFile* file) {
  if (file->handle >= 0) ::close(static_cast<int>(file->handle));
  // Marks the handle as not open, so that closing it again does nothing.
  file->handle = -1;
}
