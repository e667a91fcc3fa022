#include "os/spool_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "os/file_reading.h"
#include "os/windows_text.h"

namespace {

// A name is taken only by another spool of the same report at the same moment; each try draws
// anew.
constexpr int NAME_TRIES = 100;

std::atomic<unsigned> name_counter{0};

HANDLE handle_of(const SpoolFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

// Where a write starts: Windows takes the offset of a write on a synchronous handle
// in the OVERLAPPED record.
OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// The most a single WriteFile moves.
constexpr std::size_t MAX_TRANSFER = 1u << 30;

}  // namespace

SpoolFile::~SpoolFile() { close_spool_file(this); }

bool open_spool_file(const std::string& beside_path, SpoolFile* file, std::string* why) {
  close_spool_file(file);
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".spool%lu-%u",
                  static_cast<unsigned long>(GetCurrentProcessId()), name_counter.fetch_add(1));
    // Deleted on close, which the system does for a process however it ends; nobody else may
    // open it meanwhile.
    const HANDLE handle = CreateFileW(
        file_call_path(beside_path + suffix).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      *why = system_error_text(error);
      return false;
    }
    file->handle = reinterpret_cast<std::intptr_t>(handle);
    file->size = 0;
    return true;
  }
  *why = "File exists";
  return false;
}

bool append_to_spool_file(SpoolFile* file, std::string_view bytes, std::string* why) {
  if (!write_spool_file_at(*file, file->size, bytes, why)) return false;
  file->size += bytes.size();
  return true;
}

bool write_spool_file_at(const SpoolFile& file, std::uint64_t offset, std::string_view bytes,
                         std::string* why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED where = at_offset(offset + done);
    const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, MAX_TRANSFER));
    DWORD wrote = 0;
    if (!WriteFile(handle_of(file), bytes.data() + done, chunk, &wrote, &where)) {
      *why = system_error_text(GetLastError());
      return false;
    }
    if (wrote == 0) {
      *why = system_error_text(ERROR_DISK_FULL);
      return false;
    }
    done += wrote;
  }
  return true;
}

// Read back as any open file is read at an offset; the read stops at once on a failure, so
// that the thread's last error still holds its reason.
bool read_spool_file(const SpoolFile& file, std::uint64_t offset, std::size_t size, char* out,
                     std::string* why) {
  std::size_t got = 0;
  if (!read_file_at(ReadableFile{file.handle}, offset, out, size, &got)) {
    *why = system_error_text(GetLastError());
    return false;
  }
  if (got < size) {
    *why = "the file ended early";
    return false;
  }
  return true;
}

void close_spool_file(SpoolFile* file) {
  if (file->handle != -1) CloseHandle(handle_of(*file));
  file->handle = -1;
  file->size = 0;
}
