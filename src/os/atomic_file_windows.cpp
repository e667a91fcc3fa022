#include "os/atomic_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "os/atomic_file_steps.h"
#include "os/windows_text.h"

namespace {

// A name is taken only by another writer of the same report at the same moment, or by a file
// left by a killed run; each try draws a new name.
constexpr int NAME_TRIES = 100;

std::atomic<unsigned> name_counter{0};

// The longest name a folder takes, in UTF-16 units, and the length a temporary name keeps
// after the mark for the process number and the counter.
constexpr std::size_t LONGEST_NAME = 255;
constexpr std::size_t NUMBERS_LENGTH = 2 * 10 + 1;

std::size_t name_start(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// What a temporary name of `final_path` begins with: the final name and the mark, the final
// name cut short, at a character's start, where the whole would be longer than a folder takes.
std::string partial_prefix(const std::string& final_path) {
  std::string name = final_path.substr(name_start(final_path));
  const std::size_t longest_kept = LONGEST_NAME - PARTIAL_FILE_MARK.size() - NUMBERS_LENGTH;
  while (utf16_from_utf8(name).size() > longest_kept) {
    name.pop_back();
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
      name.pop_back();
    }
    // A lead byte without its continuation bytes goes too.
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0) name.pop_back();
  }
  return name + std::string(PARTIAL_FILE_MARK);
}

std::string partial_name(const std::string& final_path) {
  return final_path.substr(0, name_start(final_path)) + partial_prefix(final_path) +
         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(name_counter.fetch_add(1));
}

// Set while committed files change their names: a console's interrupt then waits for the last
// of them.
std::atomic<bool> names_changing{false};

// A console's Ctrl+C, Ctrl+Break or closing calls this on a thread of its own; once it returns
// FALSE, the next handler, the system's, ends the process. It waits while names change, for at
// most the time Windows gives a closing console (5 seconds) less a margin.
BOOL WINAPI wait_for_names(DWORD) {
  for (int waited = 0; names_changing.load() && waited < 400; ++waited) Sleep(10);
  return FALSE;
}

// Marks the open file for deletion when its last handle closes, or clears the mark.
bool set_delete_on_close(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Removes the named temporary files of `final_path` whose process has ended: a file marked for
// deletion goes with its process, however that ends, but one whose mark was already cleared,
// in the instant before its rename, stays.
void remove_left_partials(const std::string& final_path) {
  const std::wstring pattern =
      file_call_path(final_path.substr(0, name_start(final_path)) + partial_prefix(final_path) + "*");
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::string folder = final_path.substr(0, name_start(final_path));
  const std::string prefix = partial_prefix(final_path);
  do {
    const std::string name = utf8_from_utf16(found.cFileName);
    if (!name.starts_with(prefix)) continue;
    char* end = nullptr;
    const unsigned long process = std::strtoul(name.c_str() + prefix.size(), &end, 10);
    if (process == 0 || *end != '-') continue;
    const HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    if (running != nullptr) {
      const bool ended = WaitForSingleObject(running, 0) == WAIT_OBJECT_0;
      CloseHandle(running);
      if (!ended) continue;
    } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;  // a process there, of another user
    }
    DeleteFileW(file_call_path(folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Why a write to the stream failed. The C runtime keeps the system's error of a failed write;
// when the disk took only part of the bytes it sets no system error, only ENOSPC.
std::string write_failure_reason() {
  if (_doserrno != 0) return system_error_text(_doserrno);
  if (errno == ENOSPC) return system_error_text(ERROR_DISK_FULL);
  return "write error";
}

// Windows refuses to replace a file another program holds open: a PDF viewer showing the
// previous report does. It says so with a sharing violation, or a denied access when the file
// itself may be written.
bool held_by_another_program(DWORD error, const std::string& path) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(file_call_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

namespace {

// The temporary file of `final_path`, into *file.
bool open_temporary_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  *file = AtomicFile{};
  remove_left_partials(final_path);
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    std::string temp_path = partial_name(final_path);
    // DELETE access and sharing let the file be marked for deletion, and renamed.
    const HANDLE handle =
        CreateFileW(file_call_path(temp_path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                    FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      *why = system_error_text(error);
      return false;
    }
    // Until the commit, the file goes when its handle closes: at a discard, and when the
    // process ends in any way (Ctrl+C, Ctrl+Break, the console closed, the task manager).
    if (!set_delete_on_close(handle, true)) {
      *why = system_error_text(GetLastError());
      CloseHandle(handle);
      DeleteFileW(file_call_path(temp_path).c_str());
      return false;
    }
    // The stream owns the handle from here: closing the stream closes it.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "w+b");
    if (stream == nullptr) {
      *why = "cannot open a stream on the temporary file";
      if (descriptor >= 0) {
        _close(descriptor);
      } else {
        CloseHandle(handle);
      }
      return false;
    }
    file->final_path = final_path;
    file->temp_path = std::move(temp_path);
    file->stream = stream;
    // From here on a failed write leaves its reason in these, for commit_atomic_file.
    errno = 0;
    _doserrno = 0;
    return true;
  }
  *why = "File exists";
  return false;
}

// Writes all of `size` bytes to `handle`; false with the system's error.
bool write_all(HANDLE handle, const char* bytes, std::size_t size, DWORD* error) {
  while (size > 0) {
    const DWORD piece = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, bytes, piece, &written, nullptr)) {
      *error = GetLastError();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

// Copies the temporary file's content into the device or pipe its final name names, opened
// for writing and never created or replaced.
bool write_into_stream(const AtomicFile& file, std::string* why) {
  const bool standard_output = file.final_path == STANDARD_OUTPUT_NAME;
  const HANDLE out =
      standard_output
          ? GetStdHandle(STD_OUTPUT_HANDLE)
          : CreateFileW(file_call_path(file.final_path).c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) {
    *why = system_error_text(GetLastError());
    return false;
  }
  std::rewind(file.stream);
  DWORD error = 0;
  bool copied = true;
  std::vector<char> buffer(1 << 16);
  while (copied) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.stream);
    if (got == 0) {
      copied = std::ferror(file.stream) == 0;
      if (!copied) error = ERROR_READ_FAULT;
      break;
    }
    copied = write_all(out, buffer.data(), got, &error);
  }
  if (!standard_output) CloseHandle(out);
  if (!copied) *why = system_error_text(error);
  return copied;
}

}  // namespace

// The mark for deletion is cleared before the file is closed.
bool ready_atomic_file(AtomicFile* file, std::string* why) {
  std::string failure;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0) {
    // A writer's own last flush may ignore a failed write, a full disk among them (QPDF's
    // does): the stream's error flag still tells.
    failure = write_failure_reason();
  } else if (file->into_stream) {
    write_into_stream(*file, &failure);
    discard_atomic_file(file);
    *why = failure;
    return failure.empty();
  } else {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file->stream)));
    if (!FlushFileBuffers(handle) || !set_delete_on_close(handle, false)) {
      failure = system_error_text(GetLastError());
    }
  }
  const int close_result = std::fclose(file->stream);
  file->stream = nullptr;
  if (failure.empty() && close_result != 0) failure = write_failure_reason();
  if (!failure.empty()) {
    discard_atomic_file(file);
    *why = failure;
    return false;
  }
  return true;
}

namespace {

bool move_file(const std::string& from, const std::string& to, bool replace) {
  return MoveFileExW(file_call_path(from).c_str(), file_call_path(to).c_str(),
                     MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)) != 0;
}

// Gives the ready temporary file its final name and keeps the earlier file of that name under
// *earlier_path, so that it can be put back: a second name for the earlier file first, where
// the file system has hard links; elsewhere the earlier file is moved aside for the instant
// before the rename.
bool place_keeping_earlier(AtomicFile* file, std::string* earlier_path, DWORD* error) {
  earlier_path->clear();
  const std::wstring final_call = file_call_path(file->final_path);
  const DWORD attributes = GetFileAttributesW(final_call.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = ERROR_ACCESS_DENIED;
      return false;
    }
    const std::string aside = partial_name(file->final_path);
    if (CreateHardLinkW(file_call_path(aside).c_str(), final_call.c_str(), nullptr)) {
      *earlier_path = aside;
    } else if (move_file(file->final_path, aside, false)) {
      *earlier_path = aside;
    } else {
      *error = GetLastError();
      file->final_file_in_use = held_by_another_program(*error, file->final_path);
      return false;
    }
  }
  if (!move_file(file->temp_path, file->final_path, true)) {
    *error = GetLastError();
    file->final_file_in_use = held_by_another_program(*error, file->final_path);
    if (!earlier_path->empty()) {
      // Back under its name where it was moved aside; the second name goes where it was linked.
      if (GetFileAttributesW(final_call.c_str()) == INVALID_FILE_ATTRIBUTES) {
        move_file(*earlier_path, file->final_path, false);
      }
      DeleteFileW(file_call_path(*earlier_path).c_str());
      earlier_path->clear();
    }
    return false;
  }
  file->temp_path.clear();
  return true;
}

// The names Windows keeps for its devices in every folder, whatever follows a dot.
constexpr const char* DEVICE_NAMES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

bool names_device(const std::string& path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  std::string name = path.substr(name_start(path));
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const char* device : DEVICE_NAMES) {
    if (name == device) return true;
  }
  const bool numbered = name.size() == 4 && name[3] >= '1' && name[3] <= '9';
  return numbered && (name.starts_with("COM") || name.starts_with("LPT"));
}

}  // namespace

bool place_atomic_file(AtomicFile* file, bool keep_earlier, PlacedFile* placed,
                       std::string* why) {
  placed->final_path = file->final_path;
  placed->earlier_path.clear();
  DWORD error = 0;
  if (keep_earlier) {
    if (!place_keeping_earlier(file, &placed->earlier_path, &error)) {
      *why = system_error_text(error);
      return false;
    }
    return true;
  }
  if (!move_file(file->temp_path, file->final_path, true)) {
    error = GetLastError();
    file->final_file_in_use = held_by_another_program(error, file->final_path);
    *why = system_error_text(error);
    return false;
  }
  file->temp_path.clear();
  return true;
}

void put_back_earlier_file(const PlacedFile& placed) {
  if (placed.earlier_path.empty()) {
    DeleteFileW(file_call_path(placed.final_path).c_str());
  } else {
    move_file(placed.earlier_path, placed.final_path, true);
  }
}

void let_go_of_earlier_file(const PlacedFile& placed) {
  if (!placed.earlier_path.empty()) DeleteFileW(file_call_path(placed.earlier_path).c_str());
}

void hold_interrupts() { names_changing.store(true); }

void release_interrupts() { names_changing.store(false); }

DestinationKind destination_kind(const std::string& path) {
  if (path == STANDARD_OUTPUT_NAME || names_device(path)) return DestinationKind::stream;
  const DWORD attributes = GetFileAttributesW(file_call_path(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return DestinationKind::folder;
  }
  return DestinationKind::file;
}

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  if (const std::string refusal = destination_refusal(destination_kind(final_path));
      !refusal.empty()) {
    *file = AtomicFile{};
    *why = refusal;
    return false;
  }
  return open_temporary_file(final_path, file, why);
}

bool open_atomic_stream(const std::string& stream_path, const std::string& beside_path,
                        AtomicFile* file, std::string* why) {
  if (!open_temporary_file(beside_path, file, why)) return false;
  file->final_path = stream_path;
  file->into_stream = true;
  return true;
}

void discard_atomic_file(AtomicFile* file) {
  // Still marked for deletion, unless the commit cleared the mark; the name is removed as well
  // for the file whose mark was cleared.
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->temp_path.empty()) DeleteFileW(file_call_path(file->temp_path).c_str());
  file->temp_path.clear();
}

// Replacing a file takes DELETE access to it, which a program that opened it without
// FILE_SHARE_DELETE withholds: asking for that access alone shows whether the rename would.
bool final_file_held(const AtomicFile& file) {
  if (file.into_stream) return false;
  const HANDLE handle =
      CreateFileW(file_call_path(file.final_path).c_str(), DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  }
  CloseHandle(handle);
  return false;
}

// A console's Ctrl+C, Ctrl+Break or closing ends the process by the default handler with
// STATUS_CONTROL_C_EXIT (0xC000013A), and a temporary file, marked for deletion, goes with it;
// the handler added here only holds that end while committed files change their names.
void remove_partial_files_on_interrupt() { SetConsoleCtrlHandler(wait_for_names, TRUE); }
