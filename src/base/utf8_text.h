// Reading UTF-8 that may not be well formed (a Linux file name may hold any bytes): every
// place that reads such text reads it with next_code_point(), so that a name is replaced alike
// wherever it is written.
#pragma once

#include <string>
#include <string_view>

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The next code point of `utf8` at *pos, advancing *pos past it. An ill-formed sequence (a
// byte that cannot begin one, an overlong form, a surrogate, a code point beyond U+10FFFF, a
// sequence cut short) gives one U+FFFD for each maximal subpart, as Unicode's chapter 3 and
// the WHATWG decoder replace it: the longest start of a well-formed sequence found there, or
// else one byte.
char32_t next_code_point(std::string_view utf8, std::size_t* pos);

// Appends `code`, a Unicode scalar value, as UTF-8.
void append_utf8(char32_t code, std::string* out);

// `bytes` with each ill-formed sequence replaced by U+FFFD as next_code_point() reads it.
std::string valid_utf8(std::string_view bytes);
