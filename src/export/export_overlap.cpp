#include "export/export_overlap.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "decoding/decode_output.h"
#include "decoding/strict_decode.h"
#include "export/encoding_detect.h"
#include "os/sha256.h"

namespace {

// A file smaller than a chunk is read whole into a buffer of its size, rather than one of a
// chunk's: both threads and every attempt of the guess make such a buffer.
LineChunks chunks_of(const OverlappedExport& reading) {
  const std::uint64_t whole_file = reading.size + 1;  // one more byte shows the end
  return line_chunks_of_file(reading.file, static_cast<std::size_t>(std::min<std::uint64_t>(
                                               reading.chunk_size, whole_file)));
}

// True when the file's stamp is still the one it had when it was opened.
bool file_unchanged(const OverlappedExport& reading) {
  FileStamp now;
  return stamp_open_file(reading.file, &now) && now == reading.stamp;
}

// True when the chunks reached the end of the bytes the export had when the reading started:
// no read failed, as many bytes came as there were, and the file's stamp is unchanged.
bool read_whole_and_unchanged(const OverlappedExport& reading, const LineChunks& chunks) {
  return !chunks.read_failed && chunks.handed_out == reading.size && file_unchanged(reading);
}

// Whether `head`, the start of the bytes, already holds all that choice_head_size() reads of
// the whole: the header line ended within it, and the few bytes a byte-order mark may take.
bool head_settled(std::string_view head) {
  const HeaderLine header = find_header_line(head);
  return header.stop < head.size() && head.size() >= UTF32LE_BYTE_ORDER_MARK.size();
}

// uchardet's answer, fed chunk by chunk as detect_encoding() feeds it the whole, and the head
// the encoding is chosen from.
void run_detector(void* argument) {
  OverlappedExport* reading = static_cast<OverlappedExport*>(argument);
  try {
    EncodingDetector detector = start_detector();
    if (detector.state == nullptr) {
      reading->detector_failed = true;
      return;
    }
    LineChunks chunks = chunks_of(*reading);
    chunks.longest_piece = LONGEST_DETECTION_PIECE;
    // The head is kept in its final size as soon as it is known: a string made at the end would
    // be made while the other thread's memory is at its height, and would then hold the top of
    // the heap, keeping all freed below it from going back to the system.
    std::string& head = reading->head;
    bool head_done = false;
    std::string_view chunk;
    while (next_line_chunk(&chunks, &chunk)) {
      if (!head_done) {
        head += chunk;
        head_done = head_settled(head);
        if (head_done) {
          head.resize(choice_head_size(head));
          head.shrink_to_fit();
        }
      }
      feed_detector(&detector, chunk);
    }
    reading->detected = end_detector(&detector);
    if (!head_done) head.resize(choice_head_size(head));
    reading->detector_failed = !read_whole_and_unchanged(*reading, chunks);
  } catch (const std::exception&) {  // out of memory: the one-thread path takes over
    reading->detector_failed = true;
  }
}

bool start_detector_thread(OverlappedExport* reading) {
  reading->detector_started = start_thread(&reading->detector, run_detector, reading);
  return reading->detector_started;
}

// The SHA-256 of the bytes the guess's attempts have read, each byte digested once: every
// attempt reads the same chunks from the start, and one goes further than the last only
// where that one failed, so the digest of the attempt that succeeds is the digest of it all.
struct GuessDigest {
  Sha256 digest;
  std::uint64_t digested = 0;  // the bytes from the start digested so far
};

void digest_chunk(const LineChunks& chunks, std::string_view chunk, GuessDigest* digest) {
  const std::uint64_t start = chunks.handed_out - chunk.size();
  if (chunks.handed_out <= digest->digested) return;
  sha256_add(&digest->digest, chunk.substr(static_cast<std::size_t>(digest->digested - start)));
  digest->digested = chunks.handed_out;
}

// Decodes the bytes chunk by chunk in `encoding`, one of the Japanese candidates, appending to
// *text and digesting the bytes not yet digested. In all three a line feed is a character of
// its own and never part of another, so a chunk ending after one decodes exactly as the same
// bytes do within the whole.
bool decode_in_chunks(const OverlappedExport& reading, const std::string& encoding,
                      std::string* piece, std::string* text, GuessDigest* digest,
                      bool* read_whole) {
  text->clear();
  LineChunks chunks = chunks_of(reading);
  std::string_view chunk;
  while (next_line_chunk(&chunks, &chunk)) {
    digest_chunk(chunks, chunk, digest);
    DecodeFailure failure;
    if (!decode_strictly(chunk, encoding, piece, &failure)) return false;
    text->append(*piece);
  }
  *read_whole = read_whole_and_unchanged(reading, chunks);
  return *read_whole;
}

// The guess's attempt with `encoding`, or null when the guess did not try it.
const GuessAttempt* attempt_with(const OverlappedExport& reading, const std::string& encoding) {
  for (const GuessAttempt& attempt : reading.attempts) {
    if (attempt.encoding == encoding) return &attempt;
  }
  return nullptr;
}

// The encodings decode_export() tries, in order, given the detector's answer.
std::vector<std::string> encodings_after_detection(const OverlappedExport& reading) {
  return encodings_to_try(reading.detected, reading.head);
}

}  // namespace

OverlappedExport::~OverlappedExport() {
  wait_for_thread(&detector);
  close_file(&file);
}

bool start_export_read(const std::string& path, OverlappedExport* reading) {
  if (!open_regular_file(path, &reading->file, &reading->stamp)) return false;
  // Too large to read: the one-thread way refuses it before reading.
  if (reading->stamp.size > MAX_EXPORT_BYTES) return false;
  reading->size = reading->stamp.size;
  return start_detector_thread(reading);
}

bool guess_decode(OverlappedExport* reading, const std::string& export_name, DecodedExport* out) {
  std::string text;
  // Room for the longest text the bytes can give, made as a decoder makes it, so that the text
  // never moves while the chunks' pieces are appended.
  start_output(&text, reading->size);
  std::string piece;
  GuessDigest digest;
  sha256_start(&digest.digest);
  for (std::string_view candidate : JAPANESE_CANDIDATES) {
    GuessAttempt attempt{std::string(candidate), false};
    bool read_whole = true;
    attempt.decoded =
        decode_in_chunks(*reading, attempt.encoding, &piece, &text, &digest, &read_whole);
    // A file that could not be read whole says nothing of the encoding.
    if (!read_whole) return false;
    reading->attempts.push_back(attempt);
    if (attempt.decoded) {
      // Without its digest the guess says nothing: the one-thread read decides, and says why.
      std::string sha256;
      std::string why;
      if (!sha256_hex(&digest.digest, &sha256, &why)) return false;
      take_decoded_text(export_name, attempt.encoding, reading->size, std::move(sha256), &text,
                        out);
      return true;
    }
  }
  return false;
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

bool decode_after_guess(OverlappedExport* reading, const std::string& path,
                        const std::string& export_name, DecodedExport* out, std::string* encoding,
                        std::string* err) {
  wait_for_thread(&reading->detector);
  if (!reading->detector_started || reading->detector_failed) {
    return decode_export(path, export_name, out, encoding, err);
  }
  // The file read again, and used only if it still is the file the detector read. A byte more
  // than the file had is asked for, to see that it did not grow.
  std::string bytes;
  try {
    bytes.resize(reading->size + 1);
  } catch (const std::exception&) {  // the one-thread read meets the same want, and says so
    return decode_export(path, export_name, out, encoding, err);
  }
  std::size_t got = 0;
  if (!read_file_at(reading->file, 0, bytes.data(), bytes.size(), &got) || got != reading->size ||
      !file_unchanged(*reading)) {
    bytes = std::string();
    return decode_export(path, export_name, out, encoding, err);
  }
  bytes.resize(got);
  return decode_in_first_encoding(bytes, encodings_after_detection(*reading), export_name, out,
                                  encoding, err);
}
