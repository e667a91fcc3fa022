#include "export/export_overlap.h"

#include <uchardet/uchardet.h>

#include <exception>

#include "export/encoding_detect.h"
#include "decoding/strict_decode.h"

namespace {

// The detector gives bytes back in steps of at least this much, to keep system calls few.
constexpr std::size_t RELEASE_STEP = std::size_t{4} << 20;

void unmap_bytes(OverlappedExport* reading) {
  unmap_pages(reading->bytes, reading->mapped_size);
  reading->bytes = nullptr;
}

// uchardet's answer, fed one line at a time exactly as detect_encoding() feeds it. Once the
// guess is done, the whole pages behind the line being fed are given back to the system, the
// head excepted.
void run_detector(void* argument) {
  OverlappedExport* reading = static_cast<OverlappedExport*>(argument);
  const std::string_view bytes(reading->bytes, reading->size);
  const std::size_t page = page_size();
  const std::size_t head_end = (reading->kept_size + page - 1) / page * page;
  std::size_t released = head_end;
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
        release_pages(reading->bytes, released, passed);
        released = passed;
        reading->released_end = released;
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

bool start_detector(OverlappedExport* reading) {
  reading->kept_size = choice_head_size(std::string_view(reading->bytes, reading->size));
  if (!start_thread(&reading->detector, run_detector, reading)) {  // no thread to be had
    unmap_bytes(reading);
    return false;
  }
  return true;
}

// The guess's attempt with `encoding`, or null when the guess did not try it.
const GuessAttempt* attempt_with(const OverlappedExport& reading, const std::string& encoding) {
  for (const GuessAttempt& attempt : reading.attempts) {
    if (attempt.encoding == encoding) return &attempt;
  }
  return nullptr;
}

// The encodings decode_export() tries, in order, given the detector's answer. Only the head is
// read, which is never given back.
std::vector<std::string> encodings_after_detection(const OverlappedExport& reading) {
  return encodings_to_try(reading.detected, std::string_view(reading.bytes, reading.kept_size));
}

}  // namespace

OverlappedExport::~OverlappedExport() {
  wait_for_thread(&detector);
  unmap_bytes(this);
}

bool start_export_read(const std::string& path, OverlappedExport* reading) {
  if (!read_file_into_pages(path, &reading->bytes, &reading->mapped_size, &reading->size,
                            &reading->stamp)) {
    return false;
  }
  reading->path = path;
  return start_detector(reading);
}

bool start_export_read_bytes(std::string_view bytes, OverlappedExport* reading) {
  if (!copy_into_pages(bytes, &reading->bytes, &reading->mapped_size)) return false;
  reading->size = bytes.size();
  reading->source = bytes;
  return start_detector(reading);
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
  drop_byte_order_mark(&text);
  out->export_name = export_name;
  out->text = std::move(text);
  return true;
}

// decode_export() takes the first encoding of its list that decodes the export. Every encoding
// the guess tried has a known outcome, and the guess stopped at its first success, so the guess
// stands when the list reaches that success past known failures only.
bool confirm_guess(OverlappedExport* reading, std::string* encoding) {
  wait_for_thread(&reading->detector);
  if (reading->detector_failed) return false;
  for (const std::string& candidate : encodings_after_detection(*reading)) {
    const GuessAttempt* known = attempt_with(*reading, candidate);
    if (known == nullptr) return false;
    if (!known->decoded) continue;
    *encoding = candidate;
    return true;
  }
  return false;
}

FallbackDecode decode_without_guess(OverlappedExport* reading, const std::string& export_name,
                                    DecodedExport* out, std::string* encoding, std::string* err) {
  wait_for_thread(&reading->detector);
  if (reading->detector_failed || reading->bytes == nullptr) {
    unmap_bytes(reading);
    return FallbackDecode::start_again;
  }
  const std::vector<std::string> encodings = encodings_after_detection(*reading);
  bool decoded = false;
  if (reading->released_end == 0) {
    decoded = decode_in_first_encoding(std::string_view(reading->bytes, reading->size), encodings,
                                       export_name, out, encoding, err);
    unmap_bytes(reading);
  } else if (reading->path.empty()) {
    unmap_bytes(reading);
    decoded = decode_in_first_encoding(reading->source, encodings, export_name, out, encoding, err);
  } else {
    // The bytes behind the detector were given back: the file is read again, and used only if
    // it still is the file the detector read.
    unmap_bytes(reading);
    std::string bytes;
    FileStamp stamp;
    std::string why;
    if (!read_whole_file(reading->path, &bytes, &stamp, &why) || !(stamp == reading->stamp) ||
        bytes.size() != reading->size) {
      return FallbackDecode::start_again;
    }
    decoded = decode_in_first_encoding(bytes, encodings, export_name, out, encoding, err);
  }
  return decoded ? FallbackDecode::decoded : FallbackDecode::failed;
}
