#include "os/spool_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/file_reading.h"

namespace {

// A name is taken only by another spool of the same report at the same moment, or by a file
// left by a run killed in the instant between making and unlinking it; each try draws anew.
constexpr int NAME_TRIES = 100;

std::atomic<unsigned> name_counter{0};

std::string system_reason(int error) { return std::strerror(error); }

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the file system cannot make a file without a name (O_TMPFILE is Linux's, and not every
// file system takes it), the file gets a fresh name and loses it at once.
int open_named_then_unlinked(const std::string& beside_path, int* error) {
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".spool%d-%u", static_cast<int>(getpid()),
                  name_counter.fetch_add(1));
    const std::string name = beside_path + suffix;
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *error = errno;
      return -1;
    }
    unlink(name.c_str());
    return fd;
  }
  *error = EEXIST;
  return -1;
}

}  // namespace

SpoolFile::~SpoolFile() { close_spool_file(this); }

bool open_spool_file(const std::string& beside_path, SpoolFile* file, std::string* why) {
  close_spool_file(file);
  int fd = -1;
  int error = 0;
#ifdef O_TMPFILE
  fd = open(folder_of(beside_path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  error = errno;
  // Only a file system without unnamed files is worth the second way; a missing or closed
  // folder refuses both alike.
  if (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
    fd = open_named_then_unlinked(beside_path, &error);
  }
#else
  fd = open_named_then_unlinked(beside_path, &error);
#endif
  if (fd < 0) {
    *why = system_reason(error);
    return false;
  }
  file->handle = fd;
  file->size = 0;
  return true;
}

bool append_to_spool_file(SpoolFile* file, std::string_view bytes, std::string* why) {
  if (!write_spool_file_at(*file, file->size, bytes, why)) return false;
  file->size += bytes.size();
  return true;
}

bool write_spool_file_at(const SpoolFile& file, std::uint64_t offset, std::string_view bytes,
                         std::string* why) {
  const int fd = static_cast<int>(file.handle);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = pwrite(fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      *why = system_reason(errno);
      return false;
    }
    if (wrote == 0) {
      *why = system_reason(ENOSPC);
      return false;
    }
    // A full disk may take part of the bytes and then refuse the rest.
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Read back as any open file is read at an offset; the read stops at once on a failure, so
// that errno still holds its reason.
bool read_spool_file(const SpoolFile& file, std::uint64_t offset, std::size_t size, char* out,
                     std::string* why) {
  std::size_t got = 0;
  if (!read_file_at(ReadableFile{file.handle}, offset, out, size, &got)) {
    *why = system_reason(errno);
    return false;
  }
  if (got < size) {
    *why = "the file ended early";
    return false;
  }
  return true;
}

void close_spool_file(SpoolFile* file) {
  if (file->handle >= 0) close(static_cast<int>(file->handle));
  file->handle = -1;
  file->size = 0;
}
