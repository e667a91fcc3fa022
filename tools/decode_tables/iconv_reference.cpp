#include "decode_tables/iconv_reference.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "decoding/decode_output.h"
#include "decoding/unicode_decode.h"

bool open_iconv(const std::string& encoding, IconvConverter* converter) {
  iconv_t handle = iconv_open("UTF-8", encoding.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return false;
  converter->handle = handle;
  converter->encoding = encoding;
  return true;
}

void close_iconv(IconvConverter* converter) {
  if (converter->handle != nullptr) iconv_close(static_cast<iconv_t>(converter->handle));
  converter->handle = nullptr;
}

// glibc writes well-formed UTF-8 (of up to six bytes for values it allows beyond U+10FFFF).
static void append_code_points(const char* utf8, std::size_t size, std::u32string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = p[i];
    int length = lead < 0x80   ? 1
                 : lead < 0xE0 ? 2
                 : lead < 0xF0 ? 3
                 : lead < 0xF8 ? 4
                 : lead < 0xFC ? 5
                               : 6;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < size; ++k) value = (value << 6) | (p[i + k] & 0x3F);
    out->push_back(value);
    i += static_cast<std::size_t>(length);
  }
}

std::string hex_bytes(std::string_view bytes) {
  constexpr std::size_t SHOWN = 48;
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes.substr(0, SHOWN)) {
    if (!text.empty()) text += ' ';
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 15];
  }
  if (bytes.size() > SHOWN) text += " ... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

IconvAnswer ask_iconv(IconvConverter* converter, std::string_view bytes) {
  auto handle = static_cast<iconv_t>(converter->handle);
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  IconvAnswer answer;
  std::string buffer(bytes.size() * 6 + 64, '\0');
  char* in = const_cast<char*>(bytes.data());  // iconv does not write to its input
  std::size_t in_left = bytes.size();
  char* written = buffer.data();
  std::size_t room = buffer.size();
  // The output has room for all, so one call reads every byte it can; then the shift state
  // is flushed (a character glibc holds back to join with a mark comes out there).
  const std::size_t result = iconv(handle, &in, &in_left, &written, &room);
  if (result == static_cast<std::size_t>(-1)) {
    answer.outcome =
        errno == EINVAL ? IconvAnswer::Outcome::incomplete : IconvAnswer::Outcome::invalid;
    answer.offset = static_cast<std::size_t>(in - bytes.data());
  } else {
    iconv(handle, nullptr, nullptr, &written, &room);
  }
  append_code_points(buffer.data(), static_cast<std::size_t>(written - buffer.data()),
                     &answer.code_points);
  return answer;
}

bool glibc_reports_past_the_character(IconvConverter* converter, std::string_view bytes,
                                      const DecodeFailure& ours, const DecodeFailure& theirs) {
  if (ours.truncated || theirs.truncated || ours.unknown_encoding || theirs.unknown_encoding ||
      theirs.offset <= ours.offset) {
    return false;
  }
  const std::string_view character = bytes.substr(ours.offset, theirs.offset - ours.offset);
  const IconvAnswer answer = ask_iconv(converter, character);
  return answer.outcome == IconvAnswer::Outcome::invalid && answer.offset == character.size() &&
         answer.code_points.empty();
}

// What follows is covreport's decode as it was made with glibc.

static constexpr std::size_t ICONV_CHUNK_SIZE = std::size_t{1} << 20;

static std::size_t euc_jp_c1_offset(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 && byte <= 0x9F && byte != 0x8E && byte != 0x8F) return i;
  }
  return std::string_view::npos;
}

// The converters opened so far, one an encoding, kept open (tests ask millions of questions)
// and closed at exit.
struct OpenConverters {
  std::map<std::string, iconv_t> by_encoding;
  ~OpenConverters() {
    for (const auto& [encoding, converter] : by_encoding) {
      if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    }
  }
};

static iconv_t cached_converter(const std::string& encoding) {
  static OpenConverters open_converters;
  const auto found = open_converters.by_encoding.find(encoding);
  if (found != open_converters.by_encoding.end()) return found->second;
  iconv_t converter = iconv_open("UTF-8", encoding.c_str());
  open_converters.by_encoding.emplace(encoding, converter);
  return converter;
}

static bool decode_whole_with_iconv(std::string_view bytes, const std::string& encoding,
                                    std::string* out, DecodeFailure* failure) {
  iconv_t converter = cached_converter(encoding);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *failure = DecodeFailure{};
    failure->unknown_encoding = true;
    return false;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  out->clear();
  const std::size_t most = bytes.size() * MAX_UTF8_BYTES_PER_INPUT_BYTE;
  out->reserve(most);
  const std::size_t chunk_size = std::min(ICONV_CHUNK_SIZE, most + 16);
  const auto chunk = std::make_unique_for_overwrite<char[]>(chunk_size);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  // The input first, then the flush of the shift state, which writes a character glibc still
  // holds back to join with a mark that might follow (Hebrew and Vietnamese code pages). The
  // flush is always made: covreport's decoder before this one skipped it when the call that
  // read the last bytes wrote nothing, and lost such a character at the end of the text.
  bool flushing = false;
  for (;;) {
    char* written = chunk.get();
    std::size_t room = chunk_size;
    const std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &written, &room)
                                        : iconv(converter, &in, &in_left, &written, &room);
    const int error = errno;
    out->append(chunk.get(), static_cast<std::size_t>(written - chunk.get()));
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) return true;
      if (in_left == 0) flushing = true;
      continue;
    }
    if (error == E2BIG) continue;
    const std::size_t offset = static_cast<std::size_t>(in - bytes.data());
    set_decode_failure(bytes, offset, error == EINVAL, *out, failure);
    return false;
  }
}

bool decode_with_iconv(std::string_view bytes, const std::string& encoding, std::string* out,
                       DecodeFailure* failure) {
  if (encoding == "UTF-8") return decode_utf8(bytes, out, failure);
  if (encoding == "EUC-JP") {
    const std::size_t c1 = euc_jp_c1_offset(bytes);
    if (c1 != std::string_view::npos) {
      if (!decode_whole_with_iconv(bytes.substr(0, c1), encoding, out, failure)) {
        failure->truncated = false;
        return false;
      }
      set_decode_failure(bytes, c1, false, bytes.substr(0, c1), failure);
      return false;
    }
  }
  return decode_whole_with_iconv(bytes, encoding, out, failure);
}
