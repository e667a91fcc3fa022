// Reading the export's bytes and decoding them to UTF-8: the encoding detected, checked and
// tried in order, each attempt strict.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most bytes an export may hold: its text is held and addressed in 32-bit offsets with
// room for a mark, so a table holds at most 2 GiB of text, and an export of more bytes than
// that is refused before it is read.
inline constexpr std::uint64_t MAX_EXPORT_BYTES = 2147483647;

// The message for an export of more than MAX_EXPORT_BYTES: `size` its size in bytes where the
// file tells it, 0 where it cannot (a device, a pipe).
std::string too_large_message(const std::string& export_name, std::uint64_t size);

// The export decoded to UTF-8: byte-order mark dropped, line ends kept as they were.
struct DecodedExport {
  std::string export_name;  // the name messages give the export
  std::string text;
  // What the text was decoded from, as a report names it: the encoding, and the number and
  // SHA-256 (lower-case hexadecimal) of exactly the bytes decoded.
  std::string encoding{};
  std::uint64_t byte_count = 0;
  std::string sha256{};
};

// Fills *out with the text decoded in `encoding` (its byte-order mark dropped, *text moved
// out) from `byte_count` bytes whose SHA-256 is `sha256`: how every way of decoding hands its
// result over.
void take_decoded_text(const std::string& export_name, const std::string& encoding,
                       std::uint64_t byte_count, std::string sha256, std::string* text,
                       DecodedExport* out);

// Reads the file at `path` once, detects its encoding and decodes it strictly; *encoding gets
// the encoding actually used. On failure returns false with a message naming the export (and,
// for undecodable bytes, the line, byte offset and encoding of each attempt).
bool decode_export(const std::string& path, const std::string& export_name, DecodedExport* out,
                   std::string* encoding, std::string* err);

// The same for an export already in memory: detects, checks and decodes `bytes`.
bool decode_export_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* encoding, std::string* err);

// Decodes `bytes` in the first of `encodings` that decodes them strictly, as decode_export()
// does once it has chosen the encodings to try (see encodings_to_try()). Where none does and
// the bytes have the shape of UTF-16 without a byte-order mark (see unmarked_utf16()), they are
// decoded as that.
bool decode_in_first_encoding(std::string_view bytes, const std::vector<std::string>& encodings,
                              const std::string& export_name, DecodedExport* out,
                              std::string* encoding, std::string* err);
