/*
 * Reads from a font's 'CFF ' table how many glyphs it has, whether it is CID-keyed and, if so, the
 * CID of each glyph. The path runs from the header through the Name and Top DICT INDEXes to the
 * Top DICT, whose offsets lead to the CharStrings INDEX and the charset. Each step checks its
 * bounds before reading, and the later ones rely on what the earlier ones established.
 * read_face_cff_glyphs() fetches the table from a face, puts the face's name before the reason for
 * a failure, and compares the glyph count with the face's own.
 */
#include "pdf/cff_charset.h"

#include <hb.h>

#include <cstddef>
#include <memory>

namespace {

constexpr unsigned CFF_MAJOR_VERSION = 1;
constexpr std::size_t CFF_HEADER_SIZE = 4;
constexpr unsigned MAX_OFFSET_SIZE = 4;
// A DICT operator takes at most this many operands.
constexpr std::size_t MAX_DICT_OPERANDS = 48;

// Top DICT operators (an escaped one is 12 followed by its second byte).
constexpr unsigned DICT_ESCAPE = 12;
constexpr unsigned OP_CHARSET = 15;
constexpr unsigned OP_CHAR_STRINGS = 17;
// An escaped operator carries the 12 in its high byte, so that 12 30 (0x0C1E) cannot be mistaken
// for a one-byte operator.
constexpr unsigned OP_ROS = 0x0C00 | 30;

// Operand encodings.
constexpr unsigned DICT_SHORT_INT = 28;
constexpr unsigned DICT_LONG_INT = 29;
constexpr unsigned DICT_REAL = 30;
// Bytes up to 21 are operators and the rest begin operands. 22 to 27, 31 and 255 fit none of the
// encodings, and read_top_dict() refuses them.
constexpr unsigned DICT_LAST_OPERATOR = 21;
constexpr unsigned DICT_FIRST_SMALL_INT = 32, DICT_LAST_SMALL_INT = 246;
constexpr unsigned DICT_FIRST_POSITIVE_INT = 247, DICT_FIRST_NEGATIVE_INT = 251;
constexpr unsigned DICT_LAST_TWO_BYTE_INT = 254;
constexpr unsigned REAL_END_NIBBLE = 0xF;

// Charset offsets 0 to 2 stand for the predefined charsets of name-keyed fonts.
constexpr long LAST_PREDEFINED_CHARSET = 2;
constexpr unsigned MAX_CID = 0xFFFF;

// The table's bytes with big-endian reads. Only has() checks bounds: u8(), u16() and offset() need
// it, or an earlier check covering the same bytes, to have passed first.
struct Bytes {
  std::string_view data;

  bool has(std::size_t at, std::size_t count) const {
    // Comparing `at` first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. A count of 0 asks only that `at` is not beyond the end.
    return at <= data.size() && data.size() - at >= count;
  }
  unsigned u8(std::size_t at) const { return static_cast<unsigned char>(data[at]); }
  unsigned u16(std::size_t at) const { return u8(at) << 8 | u8(at + 1); }
  // An offset of `size` bytes, big-endian.
  std::size_t offset(std::size_t at, unsigned size) const {
    std::size_t value = 0;
    for (unsigned i = 0; i < size; ++i) value = value << 8 | u8(at + i);
    return value;
  }
};

// An INDEX: a count, the size of its offsets, count + 1 offsets counted from 1 at the byte
// before its data, then the data.
struct Index {
  unsigned count = 0;
  unsigned offset_size = 0;
  std::size_t offsets_at = 0;
  std::size_t data_base = 0;  // the byte before the first item's
  std::size_t end = 0;        // the byte after the INDEX
};

// Fills *index only after checking what it will be used for: the offsets lie in the table, start
// at 1, never fall, and end within the table. index_item() reads without checks on the strength of
// this.
bool read_index(const Bytes& table, std::size_t at, const char* name, Index* index,
                std::string* err) {
  const std::string what = std::string("the ") + name + " INDEX";
  if (!table.has(at, 2)) {
    *err = what + " runs past the table's end";
    return false;
  }
  index->count = table.u16(at);
  // An empty INDEX is its two-byte count alone, with no offset size and no offsets.
  if (index->count == 0) {
    index->end = at + 2;
    return true;
  }
  if (!table.has(at, 3)) {
    *err = what + " runs past the table's end";
    return false;
  }
  index->offset_size = table.u8(at + 2);
  if (index->offset_size == 0 || index->offset_size > MAX_OFFSET_SIZE) {
    *err = what + " has offsets of " + std::to_string(index->offset_size) +
           " bytes, where 1 to 4 are allowed";
    return false;
  }
  index->offsets_at = at + 3;
  // Widened before the addition and product; the most it can be is 65,536 * 4 = 262,144 bytes.
  const std::size_t offsets_size = (std::size_t{index->count} + 1) * index->offset_size;
  if (!table.has(index->offsets_at, offsets_size)) {
    *err = what + " runs past the table's end";
    return false;
  }
  // With the INDEX at 10, two items and one-byte offsets, the offsets are at 13 to 15 and the base
  // is 15. Offsets 1, 4 and 9 then put the items at 16 to 18 and 19 to 23, and the end at 24.
  index->data_base = index->offsets_at + offsets_size - 1;
  std::size_t previous = 1;
  for (unsigned i = 0; i <= index->count; ++i) {
    const std::size_t offset =
        table.offset(index->offsets_at + std::size_t{i} * index->offset_size, index->offset_size);
    // Equal neighbours are allowed and make an empty item; a falling offset would make
    // index_item()'s length wrap.
    if ((i == 0 && offset != 1) || offset < previous) {
      *err = what + "'s offsets are out of order";
      return false;
    }
    previous = offset;
  }
  // `previous` is now the last offset, the largest, so this one check covers the data of every
  // item.
  if (!table.has(index->data_base, previous)) {
    *err = what + " runs past the table's end";
    return false;
  }
  index->end = index->data_base + previous;
  return true;
}

// Where item `i` of the INDEX lies: read_index() has checked every offset.
std::string_view index_item(const Bytes& table, const Index& index, unsigned i) {
  // `i` must be below index.count: the item's end is read from the offset after its own.
  const std::size_t start =
      table.offset(index.offsets_at + std::size_t{i} * index.offset_size, index.offset_size);
  const std::size_t end =
      table.offset(index.offsets_at + std::size_t{i + 1} * index.offset_size, index.offset_size);
  return table.data.substr(index.data_base + start, end - start);
}

// What the Top DICT says that embedding needs. An offset operand that is no integer (a real)
// is refused as damage.
struct TopDict {
  bool ros = false;
  long charset = 0;  // the default: the predefined ISOAdobe charset
  bool has_char_strings = false;
  long char_strings = 0;
};

// Operands come before their operator, so they are gathered in `operands` until an operator uses
// or drops them. Operators other than the three looked for are passed over, and where one is
// repeated the last offset stands. Operands with no operator after them are ignored.
bool read_top_dict(std::string_view dict_bytes, TopDict* top, std::string* err) {
  const Bytes dict{dict_bytes};
  long operands[MAX_DICT_OPERANDS];
  bool integer[MAX_DICT_OPERANDS];
  std::size_t count = 0;
  std::size_t at = 0;
  const auto cut_short = [&] {
    *err = "the Top DICT is cut short";
    return false;
  };
  while (at < dict.data.size()) {
    const unsigned b0 = dict.u8(at);
    if (b0 <= DICT_LAST_OPERATOR) {
      unsigned op = b0;
      if (b0 == DICT_ESCAPE) {
        if (!dict.has(at, 2)) return cut_short();
        op = 0x0C00 | dict.u8(at + 1);
        at += 2;
      } else {
        at += 1;
      }
      if (op == OP_ROS) top->ros = true;
      if (op == OP_CHARSET || op == OP_CHAR_STRINGS) {
        // `integer` tells a real from a true 0, as a real is stored with the value 0.
        if (count != 1 || !integer[0]) {
          *err = std::string("the Top DICT's ") + (op == OP_CHARSET ? "charset" : "CharStrings") +
                 " offset is no offset";
          return false;
        }
        (op == OP_CHARSET ? top->charset : top->char_strings) = operands[0];
        if (op == OP_CHAR_STRINGS) top->has_char_strings = true;
      }
      count = 0;
      continue;
    }
    // Checked before an operand is decoded, so that the store below stays within both arrays.
    if (count == MAX_DICT_OPERANDS) {
      *err = "the Top DICT has more than 48 operands for one operator";
      return false;
    }
    long value = 0;
    bool is_integer = true;
    if (b0 == DICT_SHORT_INT) {
      if (!dict.has(at, 3)) return cut_short();
      // The cast gives the sign back: bytes FF FE are 65534 unsigned and -2 here.
      value = static_cast<std::int16_t>(dict.u16(at + 1));
      at += 3;
    } else if (b0 == DICT_LONG_INT) {
      if (!dict.has(at, 5)) return cut_short();
      // Shifted as unsigned, since a high half of 0x8000 or more would not fit a signed 32-bit
      // value.
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(dict.u16(at + 1)) << 16 |
                                        dict.u16(at + 3));
      at += 5;
    } else if (b0 == DICT_REAL) {
      is_integer = false;
      // A real is packed two nibbles to a byte and ends at the first nibble of 0xF, in either
      // half. Its value is not needed, only where it stops.
      for (at += 1;; ++at) {
        if (!dict.has(at, 1)) return cut_short();
        const unsigned b = dict.u8(at);
        if ((b >> 4) == REAL_END_NIBBLE || (b & 0xF) == REAL_END_NIBBLE) break;
      }
      at += 1;
    } else if (b0 >= DICT_FIRST_SMALL_INT && b0 <= DICT_LAST_SMALL_INT) {
      // Byte 32 gives -107, 139 gives 0 and 246 gives 107.
      value = static_cast<long>(b0) - 139;
      at += 1;
    } else if (b0 >= DICT_FIRST_POSITIVE_INT && b0 <= DICT_LAST_TWO_BYTE_INT) {
      if (!dict.has(at, 2)) return cut_short();
      const bool negative = b0 >= DICT_FIRST_NEGATIVE_INT;
      const unsigned high = b0 - (negative ? DICT_FIRST_NEGATIVE_INT : DICT_FIRST_POSITIVE_INT);
      // Goes on where the one-byte form stops: 247 0 is 108 and 250 255 is 3 * 256 + 255 + 108 =
      // 1131; 251 0 is -108 and 254 255 is -1131.
      const long magnitude = (static_cast<long>(high) << 8) + dict.u8(at + 1) + 108;
      value = negative ? -magnitude : magnitude;
      at += 2;
    } else {
      *err = "the Top DICT holds the reserved byte " + std::to_string(b0);
      return false;
    }
    operands[count] = value;
    integer[count] = is_integer;
    ++count;
  }
  return true;
}

// The CID of each glyph from a charset of format 0, 1 or 2 at `at`; glyph 0, .notdef, is not
// in the charset and is CID 0. Ranges reaching past the last glyph end with it.
bool read_charset(const Bytes& table, std::size_t at, unsigned glyph_count,
                  std::vector<std::uint16_t>* cids, std::string* err) {
  const auto past_end = [&] {
    *err = "the charset runs past the table's end";
    return false;
  };
  if (!table.has(at, 1)) return past_end();
  const unsigned format = table.u8(at);
  at += 1;
  // Glyph 0 is entered by hand, so from here on the vector's size is the number of the next glyph.
  cids->assign(1, 0);
  cids->reserve(glyph_count);
  if (format == 0) {
    // glyph_count must be at least 1 or the subtraction wraps; read_cff_glyphs() refuses a font
    // without glyphs beforehand.
    if (!table.has(at, 2 * std::size_t{glyph_count - 1})) return past_end();
    for (unsigned glyph = 1; glyph < glyph_count; ++glyph) {
      cids->push_back(static_cast<std::uint16_t>(table.u16(at + 2 * std::size_t{glyph - 1})));
    }
    return true;
  }
  if (format != 1 && format != 2) {
    *err = "the charset has format " + std::to_string(format) + ", which is none of 0, 1 and 2";
    return false;
  }
  // Formats 1 and 2 differ only in the width of a range's count.
  const unsigned count_size = format == 1 ? 1 : 2;
  // Each range adds at least one glyph, so the loop ends even on a damaged table.
  while (cids->size() < glyph_count) {
    if (!table.has(at, 2 + count_size)) return past_end();
    const unsigned first = table.u16(at);
    // The count leaves out the first CID: first 10 and left 3 stand for 10, 11, 12 and 13.
    const unsigned left = count_size == 1 ? table.u8(at + 2) : table.u16(at + 2);
    at += 2 + count_size;
    // Without this, a CID above 65535 would be cut to 16 bits and name another glyph.
    if (first + left > MAX_CID) {
      *err = "the charset's range from CID " + std::to_string(first) + " runs past CID 65535";
      return false;
    }
    for (unsigned cid = first; cid <= first + left && cids->size() < glyph_count; ++cid) {
      cids->push_back(static_cast<std::uint16_t>(cid));
    }
  }
  return true;
}

// Two glyphs of one CID could not both be drawn: the page's code names the CID.
bool check_cids_unique(const std::vector<std::uint16_t>& cids, std::string* err) {
  // One slot for each possible CID, holding the glyph that took it, or UINT32_MAX while free.
  // Glyph 0 takes CID 0 first, so a charset that gives 0 to a later glyph is refused too.
  std::vector<std::uint32_t> glyph_of_cid(MAX_CID + 1, UINT32_MAX);
  for (std::uint32_t glyph = 0; glyph < cids.size(); ++glyph) {
    std::uint32_t& seen = glyph_of_cid[cids[glyph]];
    if (seen != UINT32_MAX) {
      *err = "the charset gives CID " + std::to_string(cids[glyph]) + " to glyph " +
             std::to_string(seen) + " and to glyph " + std::to_string(glyph);
      return false;
    }
    seen = glyph;
  }
  return true;
}

}  // namespace

// The result is built in a local and moved out at the end, so *glyphs is untouched on failure.
bool read_cff_glyphs(std::string_view table_bytes, CffGlyphs* glyphs, std::string* err) {
  const Bytes table{table_bytes};
  if (!table.has(0, CFF_HEADER_SIZE)) {
    *err = "the header is cut short";
    return false;
  }
  if (table.u8(0) != CFF_MAJOR_VERSION) {
    *err = "the version is " + std::to_string(table.u8(0)) + ", not 1";
    return false;
  }
  Index names, top_dicts;
  // The Name INDEX starts where the header's own size byte says, and the Top DICT INDEX has no
  // offset of its own: it begins where the Name INDEX ends.
  if (!read_index(table, table.u8(2), "Name", &names, err) ||
      !read_index(table, names.end, "Top DICT", &top_dicts, err)) {
    return false;
  }
  if (names.count == 0 || top_dicts.count == 0) {
    *err = "it holds no font";
    return false;
  }
  TopDict top;
  // Only the first font is read, even if the table holds more.
  if (!read_top_dict(index_item(table, top_dicts, 0), &top, err)) return false;
  if (!top.has_char_strings) {
    *err = "the Top DICT has no CharStrings offset";
    return false;
  }
  // The sign is tested before the cast to an unsigned size. Only the position is checked here;
  // read_index() checks the extent.
  if (top.char_strings <= 0 || !table.has(static_cast<std::size_t>(top.char_strings), 0)) {
    *err = "the CharStrings offset is outside the table";
    return false;
  }
  Index char_strings;
  if (!read_index(table, static_cast<std::size_t>(top.char_strings), "CharStrings", &char_strings,
                  err)) {
    return false;
  }
  if (char_strings.count == 0) {
    *err = "the CharStrings INDEX holds no glyph";
    return false;
  }
  CffGlyphs read;
  read.cid_keyed = top.ros;
  read.glyph_count = char_strings.count;
  // For a name-keyed font the charset is not read, and cid_of_glyph stays empty.
  if (read.cid_keyed) {
    // This also catches a Top DICT without a charset operator, as its offset is then the default
    // 0.
    if (top.charset >= 0 && top.charset <= LAST_PREDEFINED_CHARSET) {
      *err = "the font is CID-keyed but its charset is a predefined one, of glyph names";
      return false;
    }
    if (top.charset < 0 || !table.has(static_cast<std::size_t>(top.charset), 0)) {
      *err = "the charset offset is outside the table";
      return false;
    }
    if (!read_charset(table, static_cast<std::size_t>(top.charset), read.glyph_count,
                      &read.cid_of_glyph, err) ||
        !check_cids_unique(read.cid_of_glyph, err)) {
      return false;
    }
  }
  *glyphs = std::move(read);
  return true;
}

bool read_face_cff_glyphs(const FontFace& face, CffGlyphs* glyphs, std::string* err) {
  const std::string face_name = face.file_name + ": face " + std::to_string(face.index);
  using Blob = std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)>;
  // The blob is a counted reference, given back when it leaves scope; `data` points into it, so it
  // must outlive the reading below.
  const Blob blob(hb_face_reference_table(face.face.get(), HB_TAG('C', 'F', 'F', ' ')),
                  hb_blob_destroy);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  // HarfBuzz gives an empty blob for a table the face lacks. CFF2 is then looked up only to word
  // the message.
  if (length == 0) {
    const Blob cff2(hb_face_reference_table(face.face.get(), HB_TAG('C', 'F', 'F', '2')),
                    hb_blob_destroy);
    *err = hb_blob_get_length(cff2.get()) == 0
               ? face_name + " has no 'CFF ' table"
               : face_name +
                     " is not a font to embed: its outlines are CFF2, and only TrueType ('glyf') "
                     "and CFF ('CFF ') outlines can be embedded";
    return false;
  }
  std::string detail;
  if (!read_cff_glyphs(std::string_view(data, length), glyphs, &detail)) {
    *err = face_name + " has a damaged 'CFF ' table: " + detail;
    return false;
  }
  const unsigned face_glyphs = font_glyph_count(face);
  // *glyphs is already filled when this fails, so a caller must go by the returned value.
  if (glyphs->glyph_count != face_glyphs) {
    *err = face_name + " has a damaged 'CFF ' table: it has " +
           std::to_string(glyphs->glyph_count) + " glyphs where the 'maxp' table says " +
           std::to_string(face_glyphs);
    return false;
  }
  return true;
}
