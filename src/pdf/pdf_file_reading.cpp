/*
 * Reads back parts of a PDF held in memory by searching its bytes for known markers instead of
 * parsing its objects, so it depends on the layout the report's writer gives a file. The view that
 * find_xmp_packet() cuts out of the file is the input read_xmp_properties() splits into names and
 * decoded values. The attached file is found by its type entry, and its dictionary supplies the
 * lengths needed to inflate the data. Nothing is kept between calls.
 */
#include "pdf/pdf_file_reading.h"

#include <libdeflate.h>

#include <charconv>
#include <limits>

namespace {

constexpr std::string_view PACKET_BEGIN = "<?xpacket begin";
constexpr std::string_view PACKET_END = "<?xpacket end=";
constexpr std::string_view EMBEDDED_FILE_TYPE = "/Type /EmbeddedFile";
constexpr std::string_view STREAM_START = "stream\n";

// `text` with the five XML entities and numeric character references decoded, as
// xmp_packet_text() encodes its values.
std::string xml_decoded(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '&') {
      out.push_back(text[at++]);
      continue;
    }
    const std::size_t end = text.find(';', at);
    // With no semicolon left, the rest is copied as it stands, ampersand included.
    if (end == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    const std::string_view entity = text.substr(at + 1, end - at - 1);
    if (entity == "amp") {
      out.push_back('&');
    } else if (entity == "lt") {
      out.push_back('<');
    } else if (entity == "gt") {
      out.push_back('>');
    } else if (entity == "quot") {
      out.push_back('"');
    } else if (entity == "apos") {
      out.push_back('\'');
    } else if (entity == "#xD") {
      out.push_back('\r');
    } else {
      // A reference not listed above is kept whole, from its ampersand to its semicolon.
      out.append(text.substr(at, end - at + 1));
    }
    // Decoded characters are not scanned again: "&amp;lt;" becomes "&lt;", not "<".
    at = end + 1;
  }
  return out;
}

// The integer after `key` in `dictionary` ("/Length 186"); false where there is none.
bool integer_after(std::string_view dictionary, std::string_view key, std::uint64_t* value) {
  const std::size_t at = dictionary.find(key);
  if (at == std::string_view::npos) return false;
  const char* start = dictionary.data() + at + key.size();
  const char* end = dictionary.data() + dictionary.size();
  while (start < end && *start == ' ') ++start;
  // A sign or a number too large for 64 bits is an error here. The character after the digits is
  // checked too, so "186>>" gives 186 while "18.6" is refused.
  const auto [stop, error] = std::from_chars(start, end, *value);
  // An indirect length ("/Length 12 0 R") is not how the writer writes it.
  return error == std::errc() && (stop == end || *stop == ' ' || *stop == '/' || *stop == '>') &&
         !(stop + 4 <= end && std::string_view(stop, 4) == " 0 R");
}

// The stream inflated whole into exactly `expected` bytes: libdeflate, given the size, does it
// several times faster than zlib's streaming interface.
bool inflate_all(std::string_view compressed, std::uint64_t expected, std::string* data) {
  // Checked before the cast below, which would drop high bits where size_t has 32.
  if (expected > std::numeric_limits<std::size_t>::max() / 2) return false;
  data->assign(static_cast<std::size_t>(expected), '\0');
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor == nullptr) return false;
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      decompressor, compressed.data(), compressed.size(), data->data(), data->size(), &inflated);
  libdeflate_free_decompressor(decompressor);
  // Given a place for the inflated size, libdeflate reports success for data that ends early, so
  // the size must be compared as well.
  return result == LIBDEFLATE_SUCCESS && inflated == data->size();
}

// Where the line holding `offset` begins.
std::size_t line_start(std::string_view pdf, std::size_t offset) {
  // The search starts one byte back, so a line feed at `offset` itself ends its line. Offset 0 is
  // set apart because 0 - 1 would wrap and search the whole file.
  const std::size_t feed = offset == 0 ? std::string_view::npos : pdf.rfind('\n', offset - 1);
  return feed == std::string_view::npos ? 0 : feed + 1;
}

}  // namespace

// Takes the first packet, both markers included. The result is a view into `pdf`, which must
// outlive it, and is left unset on failure.
bool find_xmp_packet(std::string_view pdf, std::string_view* packet) {
  const std::size_t begin = pdf.find(PACKET_BEGIN);
  if (begin == std::string_view::npos) return false;
  const std::size_t end = pdf.find(PACKET_END, begin);
  if (end == std::string_view::npos) return false;
  const std::size_t close = pdf.find("?>", end);
  if (close == std::string_view::npos) return false;
  *packet = pdf.substr(begin, close + 2 - begin);
  return true;
}

// Only elements opened and closed on one line count: "<pdf:Producer>a&amp;b</pdf:Producer>" gives
// pdf:Producer with the value "a&b".
std::vector<XmpProperty> read_xmp_properties(std::string_view packet) {
  std::vector<XmpProperty> properties;
  for (std::size_t at = 0; at < packet.size();) {
    std::size_t end = packet.find('\n', at);
    if (end == std::string_view::npos) end = packet.size();
    std::string_view line = packet.substr(at, end - at);
    // Moved on before the checks, so that each `continue` goes to the next line.
    at = end + 1;
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string_view::npos || line[open] != '<') continue;
    line.remove_prefix(open + 1);
    const std::size_t name_end = line.find('>');
    if (name_end == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, name_end);
    // Passes over closing tags and tags with attributes. As the name then holds no slash, the
    // closing tag cannot overlap it, and the value's length below cannot wrap.
    if (name.find(':') == std::string_view::npos ||
        name.find_first_of(" /=") != std::string_view::npos) {
      continue;
    }
    const std::string closing = "</" + std::string(name) + ">";
    if (!line.ends_with(closing)) continue;
    const std::string_view value =
        line.substr(name_end + 1, line.size() - name_end - 1 - closing.size());
    properties.push_back({std::string(name), xml_decoded(value)});
  }
  return properties;
}

// A file without an attachment is a success with *found false; a damaged attachment returns false
// with *found true and a message.
bool find_embedded_file(std::string_view pdf, FoundEmbeddedFile* file, bool* found,
                        std::string* err) {
  *found = false;
  const std::size_t type = pdf.find(EMBEDDED_FILE_TYPE);
  if (type == std::string_view::npos) return true;
  *found = true;
  // The stream's dictionary stands on the line that begins it, its data after "stream".
  const std::size_t dictionary_start = line_start(pdf, type);
  const std::size_t stream = pdf.find(STREAM_START, type);
  if (stream == std::string_view::npos) {
    *err = "the attached export's stream has no data";
    return false;
  }
  const std::string_view dictionary = pdf.substr(dictionary_start, stream - dictionary_start);
  std::uint64_t length = 0;
  std::uint64_t size = 0;
  const std::size_t data_start = stream + STREAM_START.size();
  // The length is compared with the bytes left after data_start, as adding it to data_start could
  // overflow.
  if (!integer_after(dictionary, "/Length", &length) ||
      !integer_after(dictionary, "/Size", &size) || length > pdf.size() - data_start) {
    *err = "the attached export's stream has no length of its own, or a length past the file's end";
    return false;
  }
  if (!inflate_all(pdf.substr(data_start, static_cast<std::size_t>(length)), size, &file->data)) {
    *err = "the attached export's data cannot be inflated to its /Size";
    return false;
  }
  const std::size_t date = dictionary.find("/ModDate (");
  const std::size_t date_end = date == std::string_view::npos ? date : dictionary.find(')', date);
  // A missing date is no failure and leaves `modified` empty. The 10 is the length of "/ModDate
  // (", so only the text between the parentheses is kept.
  file->modified = date_end == std::string_view::npos
                       ? std::string()
                       : std::string(dictionary.substr(date + 10, date_end - date - 10));
  return true;
}

// Takes the last " 0 obj" that starts at or before `offset` and reads the number standing before
// it on its line. 0 means no object, as PDF gives no real object that number.
std::uint32_t object_at_offset(std::string_view pdf, std::size_t offset) {
  std::size_t at = std::min(offset, pdf.size());
  while (at > 0) {
    const std::size_t marker = pdf.rfind(" 0 obj", at);
    if (marker == std::string_view::npos) return 0;
    const std::size_t start = line_start(pdf, marker);
    std::uint32_t number = 0;
    const auto [stop, error] = std::from_chars(pdf.data() + start, pdf.data() + marker, number);
    if (error == std::errc() && stop == pdf.data() + marker) {
      const std::size_t end = pdf.find("endobj", marker);
      // An offset past the object's "endobj" lies between objects: with "endobj" at 100, offset
      // 106 still gives the number and 107 gives 0.
      return end != std::string_view::npos && end + 6 < offset ? 0 : number;
    }
    at = marker;
  }
  return 0;
}
