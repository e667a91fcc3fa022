// Choosing the encoding in which to decode an export: uchardet's answer, mapped to a decoder
// name and checked against what the export must be able to hold.
#pragma once

#include <uchardet/uchardet.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The byte-order marks that may open an export; a decoded text may begin with the UTF-8 one
// whatever encoding carried the mark.
inline constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
inline constexpr std::string_view UTF16LE_BYTE_ORDER_MARK{"\xFF\xFE", 2};
inline constexpr std::string_view UTF16BE_BYTE_ORDER_MARK{"\xFE\xFF", 2};
inline constexpr std::string_view UTF32LE_BYTE_ORDER_MARK{"\xFF\xFE\x00\x00", 4};
inline constexpr std::string_view UTF32BE_BYTE_ORDER_MARK{"\x00\x00\xFE\xFF", 4};

// Removes the UTF-8 byte-order mark from the start of decoded text: it is not part of the text.
void drop_byte_order_mark(std::string* text);

// Tried in this order when uchardet's answer is missing or unsound; see encodings_to_try().
inline constexpr std::array<std::string_view, 3> JAPANESE_CANDIDATES = {"UTF-8", "EUC-JP", "CP932"};

// uchardet fed an export from its start, one line at a time, a line longer than
// LONGEST_DETECTION_PIECE in pieces of that size. Both ways of reading an export feed it
// through feed_detector(), so that both give uchardet the same bytes in the same calls and get
// the same answer.
struct EncodingDetector {
  uchardet_t state = nullptr;  // null when uchardet could not start (out of memory)
};

EncodingDetector start_detector();

// Feeds the next bytes of the export. Bytes given in several calls are fed as the whole would
// be, provided each call's bytes end just after a line feed or at the end of a line's longest
// piece (see line_chunks.h), or at the export's end.
void feed_detector(EncodingDetector* detector, std::string_view bytes);

// uchardet's name for the encoding of the bytes fed, empty when it has no answer; the detector
// is gone afterwards.
std::string end_detector(EncodingDetector* detector);

// uchardet's name for the encoding of `bytes`, fed as above; empty when it has no answer.
std::string detect_encoding(std::string_view bytes);

// One past the line feed that ends the line starting at `start`, or the end of the bytes: the
// detector is fed one such line at a time, a line longer than LONGEST_DETECTION_PIECE in pieces
// of that size.
std::size_t detection_line_end(std::string_view bytes, std::size_t start);

// The decoder's name for the encoding uchardet calls `detected`; empty for no answer.
std::string decoder_name(std::string_view detected, std::string_view bytes);

// True when `decoder` (a decoder name) can hold Japanese text.
bool is_japanese_capable(std::string_view decoder);

// The first line that is neither empty nor blank (the header the encoding is checked against):
// where it starts and ends (before its line end) in the bytes, and whether it holds a byte
// above 0x7F. Both ends are the bytes' size when there is no such line.
struct HeaderLine {
  std::size_t start = 0;
  std::size_t stop = 0;
  bool non_ascii = false;
};
HeaderLine find_header_line(std::string_view bytes);

// How many bytes from the start encodings_to_try() reads: the header line with its line end,
// and at least the four bytes a byte-order mark may take. Giving encodings_to_try() only these
// bytes gives the same list.
std::size_t choice_head_size(std::string_view bytes);

// "UTF-16LE" or "UTF-16BE" when `bytes` look like UTF-16 text without a byte-order mark: an
// even number of bytes whose two-byte units include ASCII characters (a zero byte beside one
// from 0x01 to 0x7F), most of them with the zero in the same place, the second byte for
// little-endian. Empty otherwise. A unit of a CJK character may look like ASCII the other way
// round (U+4E00 is 00 4E little-endian), but an export's commas, digits and line ends outnumber
// those by far.
std::string_view unmarked_utf16(std::string_view bytes);

// The decoder names to try in order on `bytes`, given uchardet's answer `detected`.
std::vector<std::string> encodings_to_try(std::string_view detected, std::string_view bytes);
