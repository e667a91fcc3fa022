// Reading the export with its encoding detected on a second thread.
//
// uchardet takes most of the time of reading a large export, and its answer is needed before
// the text can be decoded. So the detector is started on its own thread over the bytes, and
// meanwhile the export is decoded in the likeliest encoding: the first of the Japanese
// candidates (UTF-8, EUC-JP, CP932) that decodes it strictly, the choice the run comes to
// whenever uchardet's answer is one of them or unsound. Once the detector has answered, the
// encoding is chosen exactly as decode_export() chooses it, from the outcomes of those same
// strict decodes; only when the choice is that guess do the guessed text and whatever was
// built on it stand. Otherwise the caller starts again with decode_export(), one thread after
// the other.
//
// While the detector works, the bytes it has passed are given back to the system once the
// guess no longer needs them, so that the export's bytes and its decoded text are not held in
// full at the same time.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "export/export_reading.h"
#include "export/strict_decode.h"

// One strict decode of the guess and how it ended.
struct GuessAttempt {
  std::string encoding;
  bool decoded = false;
};

struct OverlappedExport {
  char* bytes = nullptr;  // the export's bytes, mapped privately; null for an empty export
  std::size_t size = 0;
  std::size_t mapped_size = 0;  // what was mapped: the file's size when read, and a byte more
  std::size_t kept_size = 0;  // the head that choosing the encoding reads: never given back
  std::thread detector;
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

// Decodes the bytes in the first Japanese candidate that decodes them strictly, into *out
// (byte-order mark dropped, as decode_export() does), and lets the detector give back the
// bytes behind it. False when none decodes them.
bool guess_decode(OverlappedExport* reading, const std::string& export_name, DecodedExport* out);

// Waits for the detector and unmaps the bytes. True, with the encoding in *file_encode, when
// decode_export() would have chosen the guess's encoding; false when it would have chosen
// another or the guess failed.
bool confirm_guess(OverlappedExport* reading, std::string* file_encode);
