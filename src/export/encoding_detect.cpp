#include "export/encoding_detect.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "export/line_chunks.h"

namespace {

// Detector names that are renamed for the decoder. Shift_JIS exports come from Windows tools,
// which write code page 932: its vendor characters (①, ㈱, Roman numerals) are not Shift_JIS
// and would fail to decode. Pure ASCII is read as UTF-8, of which it is a part. Every other
// name (EUC-JP, ISO-2022-JP, UTF-8, the single-byte sets) is the decoder's name as it is, but
// HZ-GB-2312, which has no decoder (nor had one in glibc, whose decoding ours matches); UTF-16
// and UTF-32 are settled by the byte-order mark in decoder_name().
constexpr std::pair<std::string_view, std::string_view> DETECTOR_TO_DECODER[] = {
    {"ASCII", "UTF-8"},
    {"SHIFT_JIS", "CP932"},
};

constexpr std::string_view JAPANESE_CAPABLE_DECODERS[] = {
    "UTF-8", "CP932", "EUC-JP", "ISO-2022-JP", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE",
};

bool starts_with_bytes(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// UTF-16 or UTF-32 with the byte order fixed: a byte-order mark decides; without one, the
// order in the detector's name, or big-endian as for unmarked text.
std::string unicode_with_byte_order(std::string_view detected, std::string_view bytes) {
  const bool utf32 = detected.starts_with("UTF-32");
  const std::string_view little_mark = utf32 ? UTF32LE_BYTE_ORDER_MARK : UTF16LE_BYTE_ORDER_MARK;
  const std::string_view big_mark = utf32 ? UTF32BE_BYTE_ORDER_MARK : UTF16BE_BYTE_ORDER_MARK;
  const std::string base = utf32 ? "UTF-32" : "UTF-16";
  if (starts_with_bytes(bytes, little_mark)) return base + "LE";
  if (starts_with_bytes(bytes, big_mark)) return base + "BE";
  if (detected.ends_with("LE")) return base + "LE";
  return base + "BE";
}

}  // namespace

std::size_t detection_line_end(std::string_view bytes, std::size_t start) {
  const std::size_t searched = std::min(bytes.size() - start, LONGEST_DETECTION_PIECE);
  const void* line_feed = std::memchr(bytes.data() + start, '\n', searched);
  if (line_feed == nullptr) return start + searched;
  return static_cast<std::size_t>(static_cast<const char*>(line_feed) - bytes.data()) + 1;
}

EncodingDetector start_detector() { return EncodingDetector{uchardet_new()}; }

// libuchardet 0.0.7 has no call saying it is sure, so it is fed every line.
void feed_detector(EncodingDetector* detector, std::string_view bytes) {
  if (detector->state == nullptr) return;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t stop = detection_line_end(bytes, start);
    // A failure here (out of memory) leaves a weaker answer, which is checked all the same.
    uchardet_handle_data(detector->state, bytes.data() + start, stop - start);
    start = stop;
  }
}

std::string end_detector(EncodingDetector* detector) {
  if (detector->state == nullptr) return {};
  uchardet_data_end(detector->state);
  const char* charset = uchardet_get_charset(detector->state);
  std::string name = charset == nullptr ? "" : charset;
  uchardet_delete(detector->state);
  detector->state = nullptr;
  return name;
}

std::string detect_encoding(std::string_view bytes) {
  EncodingDetector detector = start_detector();
  feed_detector(&detector, bytes);
  return end_detector(&detector);
}

std::string decoder_name(std::string_view detected, std::string_view bytes) {
  if (detected.starts_with("UTF-16") || detected.starts_with("UTF-32")) {
    return unicode_with_byte_order(detected, bytes);
  }
  for (const auto& [detector, decoder] : DETECTOR_TO_DECODER) {
    if (detected == detector) return std::string(decoder);
  }
  return std::string(detected);
}

bool is_japanese_capable(std::string_view decoder) {
  return std::find(std::begin(JAPANESE_CAPABLE_DECODERS), std::end(JAPANESE_CAPABLE_DECODERS),
                   decoder) != std::end(JAPANESE_CAPABLE_DECODERS);
}

std::string_view unmarked_utf16(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % 2 != 0) return {};
  std::size_t little = 0;
  std::size_t big = 0;
  const auto is_ascii = [](unsigned char byte) { return byte >= 0x01 && byte <= 0x7F; };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second == 0 && is_ascii(first)) ++little;
    if (first == 0 && is_ascii(second)) ++big;
  }
  if (little > big) return "UTF-16LE";
  if (big > little) return "UTF-16BE";
  return {};
}

void drop_byte_order_mark(std::string* text) {
  if (text->starts_with(UTF8_BYTE_ORDER_MARK)) text->erase(0, UTF8_BYTE_ORDER_MARK.size());
}

HeaderLine find_header_line(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    HeaderLine line{start, start, false};
    bool blank = true;
    while (line.stop < bytes.size() && bytes[line.stop] != '\n' && bytes[line.stop] != '\r') {
      if (bytes[line.stop] != ' ' && bytes[line.stop] != '\t') blank = false;
      if (static_cast<unsigned char>(bytes[line.stop]) > 0x7F) line.non_ascii = true;
      ++line.stop;
    }
    if (!blank) return line;
    start = line.stop + 1;
  }
  return HeaderLine{bytes.size(), bytes.size(), false};
}

std::size_t choice_head_size(std::string_view bytes) {
  const HeaderLine header = find_header_line(bytes);
  return std::min(bytes.size(), std::max(header.stop + 1, UTF32LE_BYTE_ORDER_MARK.size()));
}

// uchardet's answer is kept wherever it is sound, and tried first. It is unsound when it
// names an encoding that cannot hold Japanese while the header (whose column names are
// Japanese) holds non-ASCII bytes: uchardet 0.0.7 calls large CP932 exports with Japanese
// names ISO-8859-x, which decode without error into mojibake. An answer that does not decode
// the whole export strictly is unsound too; so is no answer at all (an empty file, or bytes it
// cannot place), and then the candidates alone are tried.
//
// The candidates go from the most selective strict decoding to the least, so that the first
// one that decodes the whole export is almost certainly the real one:
// - UTF-8 first: every non-ASCII byte must belong to a well-formed multi-byte sequence of
//   strictly bounded lead and continuation bytes. Japanese text in EUC-JP or CP932 breaks that
//   within its first few characters.
// - EUC-JP next: both bytes of every character lie in 0xA1-0xFE (or follow the single shifts
//   0x8E and 0x8F), and 0x80-0x9F stand for nothing else. CP932 text fails on its lead bytes
//   0x81-0x9F, on trail bytes below 0xA1, and on half-width kana standing alone.
// - CP932 last: nearly any byte pair with a lead byte in 0x81-0x9F or 0xE0-0xFC decodes, and
//   single bytes 0xA1-0xDF are half-width kana, so EUC-JP and even UTF-8 text would often pass
//   as CP932 mojibake if it were tried earlier.
std::vector<std::string> encodings_to_try(std::string_view detected, std::string_view bytes) {
  std::vector<std::string> encodings;
  const std::string answer = decoder_name(detected, bytes);
  if (!answer.empty() && (is_japanese_capable(answer) || !find_header_line(bytes).non_ascii)) {
    encodings.push_back(answer);
  }
  for (std::string_view candidate : JAPANESE_CANDIDATES) {
    if (candidate != answer) encodings.emplace_back(candidate);
  }
  return encodings;
}
