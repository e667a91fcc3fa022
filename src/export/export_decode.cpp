// decode_export(): the export's bytes read once, their encoding chosen and checked, and the
// text decoded strictly.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "export/encoding_detect.h"
#include "export/export_reading.h"
#include "export/located_error.h"
#include "export/strict_decode.h"

static constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
static constexpr std::size_t READ_BLOCK_SIZE = std::size_t{1} << 20;

// The whole file at `path` in *bytes; false with the system's reason in *why.
static bool read_whole_file(const std::string& path, std::string* bytes, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat status {};
  std::size_t expected = 0;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    expected = static_cast<std::size_t>(status.st_size);
  }
  bytes->clear();
  // Sized from the file so that a regular file is read with no regrowth; reading goes on to
  // the end in case the file is longer than it said.
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) bytes->resize(std::max(2 * bytes->size(), READ_BLOCK_SIZE));
    const ssize_t got = ::read(fd, bytes->data() + filled, bytes->size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes->resize(filled);
  return true;
}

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

static bool decode_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* file_encode, std::string* err) {
  const std::vector<std::string> tried = encodings_to_try(detect_encoding(bytes), bytes);
  std::string text;
  std::vector<FailedAttempt> failed;
  for (const std::string& encoding : tried) {
    DecodeFailure failure;
    if (decode_strictly(bytes, encoding, &text, &failure)) {
      // The mark is not part of the text, whichever encoding carried it.
      if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.erase(0, UTF8_BYTE_ORDER_MARK.size());
      out->export_name = export_name;
      out->text = std::move(text);
      *file_encode = encoding;
      return true;
    }
    // A name the decoder does not know (uchardet has a few) is as if it had not been given.
    if (!failure.unknown_encoding) failed.push_back({encoding, failure});
  }
  if (failed.empty()) {  // only if glibc were missing its converters
    *err = located_error(export_name, 0, "no decoder for " + joined(tried));
    return false;
  }
  *err = undecodable_message(export_name, failed);
  return false;
}

static bool decode_file(const std::string& path, const std::string& export_name,
                        DecodedExport* out, std::string* file_encode, std::string* err) {
  std::string bytes;
  std::string why;
  if (!read_whole_file(path, &bytes, &why)) {
    *err = located_error(export_name, 0, "cannot read the export: " + why);
    return false;
  }
  return decode_bytes(bytes, export_name, out, file_encode, err);
}

bool decode_export(const std::string& path, const std::string& export_name, DecodedExport* out,
                   std::string* file_encode, std::string* err) {
  try {
    return decode_file(path, export_name, out, file_encode, err);
  } catch (const std::exception& e) {  // out of memory on a huge export
    *err = located_error(export_name, 0, std::string("cannot read the export: ") + e.what());
    return false;
  }
}

bool decode_export_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* file_encode, std::string* err) {
  try {
    return decode_bytes(bytes, export_name, out, file_encode, err);
  } catch (const std::exception& e) {
    *err = located_error(export_name, 0, std::string("cannot read the export: ") + e.what());
    return false;
  }
}
