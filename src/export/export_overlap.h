// Reading the export with its encoding detected on a second thread.
//
// uchardet takes most of the time of reading a large export, and its answer is needed before
// the text can be decoded. So the detector is started on its own thread, reading the export
// line by line from the file itself, and meanwhile this thread decodes the export in the
// likeliest encoding: the first of the Japanese candidates (UTF-8, EUC-JP, CP932) that decodes
// it strictly, the choice the run comes to whenever uchardet's answer is one of them or
// unsound. Once the detector has answered, the encoding is chosen exactly as decode_export()
// chooses it, from the outcomes of those same strict decodes; only when the choice is that guess
// do the guessed text and whatever was built on it stand. Otherwise decode_after_guess()
// decodes the export the one-thread way with the detector's answer, so that a wrong guess does
// not cost a second detection.
//
// A run reads the export once this way: start_export_read(), then guess_decode() and what is
// built on it, then confirm_guess(); where the guess does not stand, decode_after_guess() is
// the one way on from there, whatever went wrong.
//
// Neither thread holds the export's bytes: each reads the file a chunk at a time into a buffer
// of its own, cut after a line feed (see line_chunks.h), so that the run holds the decoded text
// and never the bytes beside it, and no fresh memory is filled for them. Both read the one open
// file, and each checks at its end that it read as many bytes as the file had when it was
// opened and that the file's stamp has not changed since; where either finds otherwise, the
// reading starts again the one-thread way from the file as it then is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_decode.h"
#include "export/line_chunks.h"
#include "os/file_reading.h"
#include "os/thread.h"

// One strict decode of the guess and how it ended.
struct GuessAttempt {
  std::string encoding;
  bool decoded = false;
};

struct OverlappedExport {
  std::size_t chunk_size = LINE_CHUNK_SIZE;  // both threads read chunks of this size
  ReadableFile file;
  FileStamp stamp;         // of the file when it was opened
  std::uint64_t size = 0;  // of the export's bytes
  Thread detector;
  bool detector_started = false;  // by start_export_read()
  // Set by the detector's thread, read once it has ended:
  std::string detected;                // uchardet's answer
  std::string head;                    // the bytes choosing the encoding reads (choice_head_size())
  bool detector_failed = false;        // it did not read the export to its end, or the file changed
  std::vector<GuessAttempt> attempts;  // the guess's strict decodes, in order

  OverlappedExport() = default;
  OverlappedExport(const OverlappedExport&) = delete;
  OverlappedExport& operator=(const OverlappedExport&) = delete;
  ~OverlappedExport();  // waits for the detector and closes the file
};

// Opens the regular file at `path` and starts the detector on it. False when the file cannot
// be read that way (decode_after_guess() then reads it as decode_export() does, which says
// why).
bool start_export_read(const std::string& path, OverlappedExport* reading);

// Decodes the export in the first Japanese candidate that decodes it strictly, into *out
// (byte-order mark dropped, as decode_export() does). False when none decodes it, or the file
// could not be read to its end as it was when opened.
bool guess_decode(OverlappedExport* reading, const std::string& export_name, DecodedExport* out);

// Waits for the detector. True, with the encoding in *encoding, when decode_export() would
// have chosen the guess's encoding; false when it would have chosen another, the guess failed
// or the detector did not answer.
bool confirm_guess(OverlappedExport* reading, std::string* encoding);

// Where the guess did not stand or was never made: decodes the export at `path` exactly as
// decode_export() would, with the same outcome and message. Where the detector answered and the
// file still holds the bytes it read, its answer is used instead of a second detection;
// otherwise (the reading did not start, the detector failed, the file changed) the export is
// read and detected from the start.
bool decode_after_guess(OverlappedExport* reading, const std::string& path,
                        const std::string& export_name, DecodedExport* out, std::string* encoding,
                        std::string* err);
