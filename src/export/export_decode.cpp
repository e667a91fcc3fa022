// The export's bytes read once, their encoding chosen and checked, and the text decoded
// strictly.
#include "export/export_decode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "os/sha256.h"
#include "export/encoding_detect.h"
#include "os/file_reading.h"
#include "decoding/strict_decode.h"

static std::string hex_byte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

static std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

struct FailedAttempt {
  std::string encoding;
  DecodeFailure failure;
};

static std::string failure_point(const DecodeFailure& failure) {
  const std::string where = " at byte offset " + std::to_string(failure.offset);
  if (failure.truncated) return "incomplete character" + where + " at the end of the file";
  return "byte " + hex_byte(failure.byte) + where;
}

// The message for an export that decodes in none of the encodings tried. It is placed at the
// failure that got furthest into the file, since the encoding that read most of it is the
// likeliest one and the byte it stopped at the likeliest fault; the other attempts follow.
static std::string undecodable_message(const std::string& export_name,
                                       const std::vector<FailedAttempt>& attempts) {
  std::size_t furthest = 0;
  for (std::size_t i = 1; i < attempts.size(); ++i) {
    if (attempts[i].failure.offset > attempts[furthest].failure.offset) furthest = i;
  }
  const FailedAttempt& main = attempts[furthest];
  std::string what = failure_point(main.failure) + " cannot be decoded as " + main.encoding;
  std::string others;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    if (i == furthest) continue;
    others += others.empty() ? " (" : "; ";
    others += "nor as " + attempts[i].encoding + ": line " +
              std::to_string(attempts[i].failure.line) + ", " +
              failure_point(attempts[i].failure);
  }
  if (!others.empty()) what += others + ")";
  return located_error(export_name, main.failure.line, what);
}

void take_decoded_text(const std::string& export_name, const std::string& encoding,
                       std::uint64_t byte_count, std::string sha256, std::string* text,
                       DecodedExport* out) {
  // The mark is not part of the text, whichever encoding carried it.
  drop_byte_order_mark(text);
  out->export_name = export_name;
  out->text = std::move(*text);
  out->encoding = encoding;
  out->byte_count = byte_count;
  out->sha256 = std::move(sha256);
}

static bool take_decoded(std::string_view bytes, const std::string& export_name,
                         const std::string& candidate, std::string* text, DecodedExport* out,
                         std::string* encoding, std::string* err) {
  std::string sha256;
  std::string why;
  if (!sha256_of(bytes, &sha256, &why)) {
    *err = located_error(export_name, 0, "cannot read the export: " + why);
    return false;
  }
  take_decoded_text(export_name, candidate, bytes.size(), std::move(sha256), text, out);
  *encoding = candidate;
  return true;
}

static bool decode_first_fitting(std::string_view bytes, const std::vector<std::string>& encodings,
                                 const std::string& export_name, DecodedExport* out,
                                 std::string* encoding, std::string* err) {
  std::string text;
  std::vector<FailedAttempt> failed;
  for (const std::string& candidate : encodings) {
    DecodeFailure failure;
    if (decode_strictly(bytes, candidate, &text, &failure)) {
      return take_decoded(bytes, export_name, candidate, &text, out, encoding, err);
    }
    // A name the decoder does not know (uchardet's HZ-GB-2312) is as if it had not been given.
    if (!failure.unknown_encoding) failed.push_back({candidate, failure});
  }
  // UTF-16 without a byte-order mark is named by no detector answer and no candidate, and
  // fails in every one of them; its shape gives it away.
  const std::string utf16(unmarked_utf16(bytes));
  DecodeFailure utf16_failure;
  if (!utf16.empty() && decode_strictly(bytes, utf16, &text, &utf16_failure)) {
    return take_decoded(bytes, export_name, utf16, &text, out, encoding, err);
  }
  if (failed.empty()) {  // not met: the candidates always have decoders
    *err = located_error(export_name, 0, "no decoder for " + joined(encodings));
    return false;
  }
  *err = undecodable_message(export_name, failed);
  return false;
}

static bool decode_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* encoding, std::string* err) {
  return decode_first_fitting(bytes, encodings_to_try(detect_encoding(bytes), bytes),
                              export_name, out, encoding, err);
}

std::string too_large_message(const std::string& export_name, std::uint64_t size) {
  const std::string limit = std::to_string(MAX_EXPORT_BYTES) + " bytes (2 GiB) covreport reads";
  return located_error(export_name, 0,
                       size == 0 ? "the export is more than the " + limit
                                 : "the export is " + std::to_string(size) +
                                       " bytes, more than the " + limit);
}

static bool decode_file(const std::string& path, const std::string& export_name,
                        DecodedExport* out, std::string* encoding, std::string* err) {
  std::string bytes;
  FileStamp stamp;
  bool too_large = false;
  std::string why;
  if (!read_whole_file(path, MAX_EXPORT_BYTES, &bytes, &stamp, &too_large, &why)) {
    const std::uint64_t told_size = stamp.size > MAX_EXPORT_BYTES ? stamp.size : 0;
    *err = too_large ? too_large_message(export_name, told_size)
                     : located_error(export_name, 0, "cannot read the export: " + why);
    return false;
  }
  return decode_bytes(bytes, export_name, out, encoding, err);
}

// Out of memory on a huge export, the one exception reading and decoding can meet.
static bool read_failed(const std::string& export_name, const std::exception& e, std::string* err) {
  *err = located_error(export_name, 0, "cannot read the export: " + failure_reason(e));
  return false;
}

bool decode_export(const std::string& path, const std::string& export_name, DecodedExport* out,
                   std::string* encoding, std::string* err) {
  try {
    return decode_file(path, export_name, out, encoding, err);
  } catch (const std::exception& e) {
    return read_failed(export_name, e, err);
  }
}

bool decode_export_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* encoding, std::string* err) {
  try {
    return decode_bytes(bytes, export_name, out, encoding, err);
  } catch (const std::exception& e) {
    return read_failed(export_name, e, err);
  }
}

bool decode_in_first_encoding(std::string_view bytes, const std::vector<std::string>& encodings,
                              const std::string& export_name, DecodedExport* out,
                              std::string* encoding, std::string* err) {
  try {
    return decode_first_fitting(bytes, encodings, export_name, out, encoding, err);
  } catch (const std::exception& e) {
    return read_failed(export_name, e, err);
  }
}
