#include "export/export_overlap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

#include "export/encoding_detect.h"

namespace {

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The detector gives bytes back in steps of at least this much, to keep system calls few.
constexpr std::size_t RELEASE_STEP = std::size_t{4} << 20;

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// The bytes of the export that encodings_to_try() reads: the first line that is neither empty
// nor blank with its line end, and at least the four bytes a byte-order mark may take.
std::size_t head_size(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = start;
    bool blank = true;
    while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') {
      if (bytes[stop] != ' ' && bytes[stop] != '\t') blank = false;
      ++stop;
    }
    if (!blank) {
      start = stop + 1;
      break;
    }
    start = stop + 1;
  }
  return std::min(bytes.size(), std::max<std::size_t>(start, 4));
}

// Reads the whole regular file into fresh private pages; false on any failure, or when the
// file grows while it is read (the one-thread path then reads it its own way).
bool read_into_pages(const std::string& path, OverlappedExport* reading) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  const std::size_t capacity = static_cast<std::size_t>(status.st_size) + 1;
  void* pages = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
  if (pages == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  reading->bytes = static_cast<char*>(pages);
  reading->mapped_size = capacity;
  std::size_t filled = 0;
  bool ok = true;
  while (ok && filled < capacity) {
    const ssize_t got = ::read(fd, reading->bytes + filled, capacity - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  reading->size = filled;
  return ok && filled < capacity;
}

void unmap_bytes(OverlappedExport* reading) {
  if (reading->bytes != nullptr) ::munmap(reading->bytes, reading->mapped_size);
  reading->bytes = nullptr;
}

// uchardet's answer, fed one line at a time exactly as detect_encoding() feeds it. Once the
// guess is done, the whole pages behind the line being fed are given back to the system, the
// head excepted.
void run_detector(OverlappedExport* reading) {
  const std::string_view bytes(reading->bytes, reading->size);
  const std::size_t page = page_size();
  std::size_t released = (reading->kept_size + page - 1) / page * page;
  try {
    uchardet_t detector = uchardet_new();
    if (detector == nullptr) {
      reading->detector_failed = true;
      return;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t stop = detection_line_end(bytes, start);
      uchardet_handle_data(detector, bytes.data() + start, stop - start);
      start = stop;
      const std::size_t passed = start / page * page;
      if (passed >= released + RELEASE_STEP &&
          reading->guess_done.load(std::memory_order_acquire)) {
        ::madvise(reading->bytes + released, passed - released, MADV_DONTNEED);
        released = passed;
      }
    }
    uchardet_data_end(detector);
    const char* charset = uchardet_get_charset(detector);
    reading->detected = charset == nullptr ? "" : charset;
    uchardet_delete(detector);
  } catch (const std::exception&) {  // out of memory: the one-thread path takes over
    reading->detector_failed = true;
  }
}

// The guess's attempt with `encoding`, or null when the guess did not try it.
const GuessAttempt* attempt_with(const OverlappedExport& reading, const std::string& encoding) {
  for (const GuessAttempt& attempt : reading.attempts) {
    if (attempt.encoding == encoding) return &attempt;
  }
  return nullptr;
}

}  // namespace

OverlappedExport::~OverlappedExport() {
  if (detector.joinable()) detector.join();
  unmap_bytes(this);
}

bool start_export_read(const std::string& path, OverlappedExport* reading) {
  if (!read_into_pages(path, reading)) {
    unmap_bytes(reading);
    return false;
  }
  reading->kept_size = head_size(std::string_view(reading->bytes, reading->size));
  try {
    reading->detector = std::thread(run_detector, reading);
  } catch (const std::exception&) {  // no thread to be had
    unmap_bytes(reading);
    return false;
  }
  return true;
}

bool guess_decode(OverlappedExport* reading, const std::string& export_name, DecodedExport* out) {
  const std::string_view bytes(reading->bytes, reading->size);
  std::string text;
  bool decoded = false;
  for (std::string_view candidate : JAPANESE_CANDIDATES) {
    GuessAttempt attempt{std::string(candidate), false};
    DecodeFailure failure;
    attempt.decoded = decode_strictly(bytes, attempt.encoding, &text, &failure);
    reading->attempts.push_back(attempt);
    if (attempt.decoded) {
      decoded = true;
      break;
    }
  }
  reading->guess_done.store(true, std::memory_order_release);
  if (!decoded) return false;
  if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.erase(0, UTF8_BYTE_ORDER_MARK.size());
  out->export_name = export_name;
  out->text = std::move(text);
  return true;
}

// decode_export() takes the first encoding of its list that decodes the export. Every encoding
// the guess tried has a known outcome, and the guess stopped at its first success, so the guess
// stands when the list reaches that success past known failures only.
bool confirm_guess(OverlappedExport* reading, std::string* file_encode) {
  if (reading->detector.joinable()) reading->detector.join();
  bool confirmed = false;
  if (!reading->detector_failed) {
    const std::string_view head(reading->bytes, reading->kept_size);
    for (const std::string& encoding : encodings_to_try(reading->detected, head)) {
      const GuessAttempt* known = attempt_with(*reading, encoding);
      if (known == nullptr) break;
      if (known->decoded) {
        confirmed = true;
        *file_encode = encoding;
        break;
      }
    }
  }
  unmap_bytes(reading);
  return confirmed;
}
