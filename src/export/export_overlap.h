// Reading the export with its encoding detected on a second thread.
//
// uchardet takes most of the time of reading a large export, and its answer is needed before
// the text can be decoded. So the detector is started on its own thread over the bytes, and
// meanwhile the export is decoded in the likeliest encoding: the first of the Japanese
// candidates (UTF-8, EUC-JP, CP932) that decodes it strictly, the choice the run comes to
// whenever uchardet's answer is one of them or unsound. Once the detector has answered, the
// encoding is chosen exactly as decode_export() chooses it, from the outcomes of those same
// strict decodes; only when the choice is that guess do the guessed text and whatever was
// built on it stand. Otherwise decode_without_guess() decodes the export the one-thread way
// with the detector's answer, so that a wrong guess does not cost a second detection.
//
// While the detector works, the bytes it has passed are given back to the system once the
// guess no longer needs them, so that the export's bytes and its decoded text are not held in
// full at the same time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_decode.h"
#include "os/file_reading.h"
#include "os/thread.h"

// One strict decode of the guess and how it ended.
struct GuessAttempt {
  std::string encoding;
  bool decoded = false;
};

struct OverlappedExport {
  std::string path;             // the file read; empty when the bytes came from memory
  FileStamp stamp;              // of the file when it was read
  std::string_view source;      // the caller's bytes, when they came from memory
  char* bytes = nullptr;        // the export's bytes in private pages; null once unmapped
  std::size_t size = 0;
  std::size_t mapped_size = 0;  // what was mapped: the export's size, and a byte more
  std::size_t kept_size = 0;    // the head that choosing the encoding reads: never given back
  std::size_t released_end = 0;  // the pages from the head's end up to here were given back
  Thread detector;
  std::atomic<bool> guess_done{false};  // set once the guess no longer reads the bytes
  std::string detected;                 // uchardet's answer, once the detector has ended
  bool detector_failed = false;         // the detector could not run to its end
  std::vector<GuessAttempt> attempts;   // the guess's strict decodes, in order

  OverlappedExport() = default;
  OverlappedExport(const OverlappedExport&) = delete;
  OverlappedExport& operator=(const OverlappedExport&) = delete;
  ~OverlappedExport();  // waits for the detector and unmaps the bytes
};

// Reads the regular file at `path` and starts the detector on its bytes. False when the file
// cannot be read that way (the caller then reads it with decode_export(), which says why).
bool start_export_read(const std::string& path, OverlappedExport* reading);

// The same for an export in memory: its bytes are copied into fresh pages, as a file's are
// read. `bytes` must outlive the reading.
bool start_export_read_bytes(std::string_view bytes, OverlappedExport* reading);

// Decodes the bytes in the first Japanese candidate that decodes them strictly, into *out
// (byte-order mark dropped, as decode_export() does), and lets the detector give back the
// bytes behind it. False when none decodes them.
bool guess_decode(OverlappedExport* reading, const std::string& export_name, DecodedExport* out);

// Waits for the detector. True, with the encoding in *encoding, when decode_export() would
// have chosen the guess's encoding; false when it would have chosen another, the guess failed
// or the detector did not answer.
bool confirm_guess(OverlappedExport* reading, std::string* encoding);

enum class FallbackDecode : std::uint8_t { decoded, failed, start_again };

// After confirm_guess() said no: decodes the export exactly as decode_export() would, with the
// detector's answer instead of a second detection, from the bytes the reading still holds, or,
// where they were given back, from the caller's bytes or the file read again. `decoded` and
// `failed` (with decode_export()'s message) are decode_export()'s outcome. `start_again` when
// the detector gave no answer or the file no longer holds the bytes the detector saw: the
// caller then decodes the export from the start. The bytes are unmapped in every case.
FallbackDecode decode_without_guess(OverlappedExport* reading, const std::string& export_name,
                                    DecodedExport* out, std::string* encoding, std::string* err);
