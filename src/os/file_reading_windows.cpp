#include "os/file_reading.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "os/windows_text.h"

namespace {

// ReadFile takes at most 4 GiB a call; reads go in blocks of this size.
constexpr DWORD READ_BLOCK_SIZE = DWORD{1} << 24;

HANDLE open_for_reading(const std::string& path) {
  std::wstring call_path;
  try {
    call_path = file_call_path(path);
  } catch (const std::bad_alloc&) {  // the system's own want of memory, told the same way
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  // Others may go on reading and writing the file, as they may on Linux.
  return CreateFileW(call_path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The stamp of an open file; false for anything but a plain file (a folder, a device, a pipe).
bool stamp_of(HANDLE file, FileStamp* stamp) {
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // In 100 ns steps since 1601, made steps since 1970 as POSIX counts them.
  constexpr std::int64_t STEPS_PER_SECOND = 10000000;
  constexpr std::int64_t STEPS_1601_TO_1970 = 116444736000000000;
  const std::int64_t written =
      static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime) -
      STEPS_1601_TO_1970;
  // Whole seconds rounded down, so that a time before 1970 has a fraction from 0 up too.
  std::int64_t seconds = written / STEPS_PER_SECOND;
  std::int64_t steps = written % STEPS_PER_SECOND;
  if (steps < 0) {
    --seconds;
    steps += STEPS_PER_SECOND;
  }
  *stamp = FileStamp{information.dwVolumeSerialNumber,
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                     (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
                     seconds, steps * 100};
  return true;
}

// Reads into [buffer, buffer + capacity) until the end of the file or the buffer is full; false
// with the system's error code on a failed read.
bool read_fully(HANDLE file, char* buffer, std::size_t capacity, std::size_t* filled,
                DWORD* error) {
  *filled = 0;
  while (*filled < capacity) {
    const auto wanted =
        static_cast<DWORD>(std::min<std::size_t>(capacity - *filled, READ_BLOCK_SIZE));
    DWORD got = 0;
    if (!ReadFile(file, buffer + *filled, wanted, &got, nullptr)) {
      *error = GetLastError();
      return false;
    }
    if (got == 0) break;
    *filled += got;
  }
  return true;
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
  const HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) {
    *why = system_error_text(GetLastError());
    return false;
  }
  std::size_t expected = 0;
  if (stamp_of(file, stamp) && GetFileType(file) == FILE_TYPE_DISK) {
    if (stamp->size > most) {
      *too_large = true;
      CloseHandle(file);
      return false;
    }
    expected = static_cast<std::size_t>(stamp->size);
  }
  bytes->clear();
  // Sized from the file so that it is read with no regrowth; reading goes on to the end in case
  // the file is longer than it said, but not past `most` and one byte more.
  const std::size_t largest = static_cast<std::size_t>(most) + 1;
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) {
      bytes->resize(std::min(largest, std::max<std::size_t>(2 * bytes->size(), READ_BLOCK_SIZE)));
    }
    std::size_t got = 0;
    DWORD error = 0;
    if (!read_fully(file, bytes->data() + filled, bytes->size() - filled, &got, &error)) {
      *why = system_error_text(error);
      CloseHandle(file);
      return false;
    }
    filled += got;
    if (filled > most) {
      *too_large = true;
      CloseHandle(file);
      bytes->clear();
      bytes->shrink_to_fit();
      return false;
    }
    if (filled < bytes->size()) break;
  }
  CloseHandle(file);
  bytes->resize(filled);
  return true;
}

bool open_regular_file(const std::string& path, ReadableFile* file, FileStamp* stamp) {
  const HANDLE opened = open_for_reading(path);
  if (opened == INVALID_HANDLE_VALUE) return false;
  if (!stamp_of(opened, stamp)) {
    CloseHandle(opened);
    return false;
  }
  file->handle = reinterpret_cast<std::intptr_t>(opened);
  return true;
}

// A read given its offset in an OVERLAPPED record reads there even on a handle opened for
// plain reads, and leaves the other thread's reads where they are.
bool read_file_at(const ReadableFile& file, std::uint64_t offset, char* buffer, std::size_t capacity,
                  std::size_t* got) {
  const HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
  *got = 0;
  while (*got < capacity) {
    const std::uint64_t at = offset + *got;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(capacity - *got, READ_BLOCK_SIZE));
    DWORD read = 0;
    if (!ReadFile(handle, buffer + *got, wanted, &read, &place)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return false;
    }
    if (read == 0) break;
    *got += read;
  }
  return true;
}

bool stamp_open_file(const ReadableFile& file, FileStamp* stamp) {
  return stamp_of(reinterpret_cast<HANDLE>(file.handle), stamp);
}

void close_file(ReadableFile* file) {
  if (file->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file->handle));
  file->handle = -1;
}
