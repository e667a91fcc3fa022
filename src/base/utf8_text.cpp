#include "base/utf8_text.h"

namespace {

// The bytes a well-formed sequence may have after its lead byte: every continuation byte is
// 0x80 to 0xBF, but the second is narrower after the leads where the full range would allow
// an overlong form (E0, F0), a surrogate (ED) or a code point beyond U+10FFFF (F4).
struct LeadForm {
  int length = 0;  // 0 where the byte cannot begin a sequence
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

constexpr LeadForm lead_form(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

constexpr unsigned char LEAD_VALUE_MASK[5] = {0, 0, 0x1F, 0x0F, 0x07};

}  // namespace

char32_t next_code_point(std::string_view utf8, std::size_t* pos) {
  const auto lead = static_cast<unsigned char>(utf8[(*pos)++]);
  if (lead < 0x80) return lead;
  const LeadForm form = lead_form(lead);
  if (form.length == 0) return REPLACEMENT_CHARACTER;
  char32_t value = lead & LEAD_VALUE_MASK[form.length];
  for (int k = 1; k < form.length; ++k) {
    if (*pos == utf8.size()) return REPLACEMENT_CHARACTER;
    const auto next = static_cast<unsigned char>(utf8[*pos]);
    const unsigned char low = k == 1 ? form.second_low : 0x80;
    const unsigned char high = k == 1 ? form.second_high : 0xBF;
    // The byte that breaks the sequence is not part of it: it is read again, as a start.
    if (next < low || next > high) return REPLACEMENT_CHARACTER;
    value = (value << 6) | (next & 0x3F);
    ++*pos;
  }
  return value;
}

void append_utf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // A well-formed sequence is written back as the same bytes.
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(next_code_point(bytes, &pos), &out);
  return out;
}
