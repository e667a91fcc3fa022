// Choosing the encoding in which to decode an export: uchardet's answer, mapped to a decoder
// name and checked against what the export must be able to hold.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Tried in this order when uchardet's answer is missing or unsound; see encodings_to_try().
inline constexpr std::array<std::string_view, 3> JAPANESE_CANDIDATES = {"UTF-8", "EUC-JP",
                                                                       "CP932"};

// uchardet's name for the encoding of `bytes`, fed one line at a time; empty when it has no
// answer.
std::string detect_encoding(std::string_view bytes);

// One past the line feed that ends the line starting at `start`, or the end of the bytes: the
// detector is fed the export one such line at a time.
std::size_t detection_line_end(std::string_view bytes, std::size_t start);

// The decoder's name for the encoding uchardet calls `detected`; empty for no answer.
std::string decoder_name(std::string_view detected, std::string_view bytes);

// True when `decoder` (a decoder name) can hold Japanese text.
bool is_japanese_capable(std::string_view decoder);

// True when the first line that is neither empty nor blank holds a byte above 0x7F.
bool header_has_non_ascii(std::string_view bytes);

// The decoder names to try in order on `bytes`, given uchardet's answer `detected`.
std::vector<std::string> encodings_to_try(std::string_view detected, std::string_view bytes);
