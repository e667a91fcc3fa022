#include "pdf/pdf_strings.h"

#include <array>
#include <cstdint>
#include <utility>

#include "base/utf8_text.h"
#include "os/digest.h"

namespace {

// The characters PDFDocEncoding puts at codes of their own, below 0x20 and from 0x80 to 0xA0;
// from 0xA1 to 0xFF it is Latin-1, but for 0xAD, which it leaves out.
constexpr std::array<std::pair<char32_t, unsigned char>, 41> PDF_DOC_CODES = {{
    {0x02d8, 0x18}, {0x02c7, 0x19}, {0x02c6, 0x1a}, {0x02d9, 0x1b}, {0x02dd, 0x1c},
    {0x02db, 0x1d}, {0x02da, 0x1e}, {0x02dc, 0x1f}, {0x2022, 0x80}, {0x2020, 0x81},
    {0x2021, 0x82}, {0x2026, 0x83}, {0x2014, 0x84}, {0x2013, 0x85}, {0x0192, 0x86},
    {0x2044, 0x87}, {0x2039, 0x88}, {0x203a, 0x89}, {0x2212, 0x8a}, {0x2030, 0x8b},
    {0x201e, 0x8c}, {0x201c, 0x8d}, {0x201d, 0x8e}, {0x2018, 0x8f}, {0x2019, 0x90},
    {0x201a, 0x91}, {0x2122, 0x92}, {0xfb01, 0x93}, {0xfb02, 0x94}, {0x0141, 0x95},
    {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017d, 0x99}, {0x0131, 0x9a},
    {0x0142, 0x9b}, {0x0153, 0x9c}, {0x0161, 0x9d}, {0x017e, 0x9e}, {0xfffd, 0x9f},
    {0x20ac, 0xa0},
}};

// The PDFDocEncoding code of `code`, or 0 where it has none.
unsigned char pdf_doc_code(char32_t code) {
  if (code < 0x80) return (code >= 0x18 && code <= 0x1f) || code == 0x7f ? 0 : code;
  if (code > 0xa0 && code < 0x100) return code == 0xad ? 0 : static_cast<unsigned char>(code);
  for (const auto& [character, pdf_doc] : PDF_DOC_CODES) {
    if (character == code) return pdf_doc;
  }
  return 0;
}

void append_utf16(char32_t code, std::string* out) {
  const auto unit = [out](unsigned value) {
    out->push_back(static_cast<char>(value >> 8));
    out->push_back(static_cast<char>(value & 0xff));
  };
  if (code <= 0xffff) {
    unit(code);
  } else {
    code -= 0x10000;
    unit(0xd800 + (code >> 10));
    unit(0xdc00 + (code & 0x3ff));
  }
}

// PDFDocEncoding where every character has a code, and the text does not then begin as a
// byte-order mark would (þÿ, ÿþ, ï»¿): false otherwise.
bool pdf_doc_bytes(std::string_view utf8, std::string* out) {
  if (utf8.size() >= 4 && utf8[0] == '\xc3' &&
      (utf8.substr(1, 3) == "\xbe\xc3\xbf" || utf8.substr(1, 3) == "\xbf\xc3\xbe" ||
       utf8.substr(1, 5) == "\xaf\xc2\xbb\xc2\xbf")) {
    return false;
  }
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t code = next_code_point(utf8, &pos);
    const unsigned char pdf_doc = pdf_doc_code(code);
    // NUL is a character of its own, with code 0.
    if (pdf_doc == 0 && code != 0) return false;
    out->push_back(static_cast<char>(pdf_doc));
  }
  return true;
}

// Whether QPDF writes the string in hex: a control character other than \n \r \t \b \f, or
// more than a fifth of the bytes outside printable ASCII (bytes 24 to 31 and 128 up).
bool written_in_hex(std::string_view bytes) {
  std::size_t not_ascii = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) continue;
    if (byte >= 24) {
      ++not_ascii;
    } else if (!(c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f')) {
      return true;
    }
  }
  return 5 * not_ascii > bytes.size();
}

}  // namespace

std::string pdf_text_bytes(std::string_view utf8) {
  std::string bytes;
  if (pdf_doc_bytes(utf8, &bytes)) return bytes;
  bytes = "\xfe\xff";
  for (std::size_t pos = 0; pos < utf8.size();) {
    append_utf16(next_code_point(utf8, &pos), &bytes);
  }
  return bytes;
}

std::string pdf_string_syntax(std::string_view bytes) {
  if (written_in_hex(bytes)) return pdf_hex_string(bytes);
  std::string out = "(";
  for (const char c : bytes) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += c;
        break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 32 && byte <= 126) || byte >= 160) {
          out += c;
        } else {
          out += '\\';
          out += static_cast<char>('0' + (byte >> 6));
          out += static_cast<char>('0' + ((byte >> 3) & 7));
          out += static_cast<char>('0' + (byte & 7));
        }
      }
    }
  }
  out += ')';
  return out;
}

std::string pdf_text_string(std::string_view utf8) {
  return pdf_string_syntax(pdf_text_bytes(utf8));
}

std::string pdf_hex_string(std::string_view bytes) { return "<" + hex_text(bytes) + ">"; }

std::string pdf_name(std::string_view name) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  constexpr std::string_view DELIMITERS = "()<>[]{}/%#";
  std::string text = "/";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte < 0x7F && DELIMITERS.find(c) == std::string_view::npos) {
      text += c;
    } else {
      text += '#';
      text += HEX[byte >> 4];
      text += HEX[byte & 0xF];
    }
  }
  return text;
}
