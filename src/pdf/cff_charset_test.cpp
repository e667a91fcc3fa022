/*
 * Builds small CFF tables byte by byte and checks what read_cff_glyphs and read_face_cff_glyphs
 * make of them, then does the same with fixture fonts. int_operand and index_of encode the pieces,
 * and cff_of joins them into a table whose Top DICT offsets point at the real parts. The tables of
 * glyphs_cases serve twice: whole, to compare the glyphs read, and cut at each shorter length, to
 * show that a cut is survived. Damaged tables are compared by their whole message, so rewording an
 * error in the reader means changing it here too.
 */
#include "pdf/cff_charset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/font_program.h"
#include "pdf/font_test_util.h"
#include "support/files.h"

namespace {

// Big-endian, as CFF stores its numbers; bits above the low 16 are dropped.
std::string u16_bytes(unsigned value) {
  return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// The forms of a DICT integer operand: 5 bytes (29 and 32 bits), 3 bytes (28 and 16 bits),
// 2 bytes (247 to 254, magnitudes 108 to 1131).
enum class IntForm { five_bytes, three_bytes, two_bytes };

// The caller picks the form, and nothing here checks that the value fits it: two_bytes needs a
// magnitude of 108 to 1131, and three_bytes a signed 16-bit value.
std::string int_operand(long value, IntForm form) {
  // The unsigned cast gives the two's complement bits, so -5 becomes 0xFFFFFFFB and its 3-byte
  // form ends in FF FB.
  const auto v = static_cast<std::uint32_t>(value);
  if (form == IntForm::five_bytes) {
    return std::string(1, '\x1D') + u16_bytes(v >> 16) + u16_bytes(v & 0xFFFF);
  }
  if (form == IntForm::three_bytes) return std::string(1, '\x1C') + u16_bytes(v & 0xFFFF);
  // The 2-byte form stores the magnitude less 108, its high part added to 247 for a positive value
  // or 251 for a negative one. 1000 leaves 892, which is 3 * 256 + 124, so the bytes are 250 and
  // 124; -200 leaves 92, so they are 251 and 92.
  const long magnitude = (value < 0 ? -value : value) - 108;
  const int first = (value < 0 ? 251 : 247) + static_cast<int>(magnitude / 256);
  return {static_cast<char>(first), static_cast<char>(magnitude % 256)};
}

std::string long_int(long value) { return int_operand(value, IntForm::five_bytes); }

// An INDEX of 1-byte offsets, or 2-byte ones where its data is longer than 254 bytes.
std::string index_of(const std::vector<std::string>& items) {
  // An empty INDEX is its zero count alone, with neither an offset size nor offsets after it.
  if (items.empty()) return u16_bytes(0);
  std::string data;
  for (const std::string& item : items) data += item;
  // The last offset is the data's size plus 1, so 254 bytes of data give 255, the largest value
  // one byte holds.
  const bool short_offsets = data.size() < 255;
  std::string index =
      u16_bytes(static_cast<unsigned>(items.size())) + (short_offsets ? '\x01' : '\x02');
  // Offsets count from the byte before the data, which makes the first one 1 and not 0.
  std::size_t offset = 1;
  const auto add_offset = [&] {
    index += short_offsets ? std::string(1, static_cast<char>(offset))
                           : u16_bytes(static_cast<unsigned>(offset));
  };
  // There is one offset more than there are items, the last marking the end of the data: {"F"}
  // gives the offsets 1 and 2.
  add_offset();
  for (const std::string& item : items) {
    offset += item.size();
    add_offset();
  }
  return index + data;
}

// A single byte from 32 to 246 is an integer 139 higher than its value, so 0x8B is 0 and 0x8C is
// 1.
const std::string ROS = "\x8B\x8C\x8B\x0C\x1E";  // SIDs 0 and 1, supplement 0, then 12 30

// A CFF table of `glyphs` charstrings (each an endchar), its Top DICT holding `top_prefix`, then
// the charset's offset (where `charset` is not empty) and the CharStrings'. The parts follow
// each other: header, Name, Top DICT, String and Global Subr INDEXes, charset, CharStrings; or
// the charset last, where a charset cut short is to meet the table's end. The String INDEX
// holds one string of 120 bytes, so that every offset can take the 2-byte form.
std::string cff_of(const std::string& top_prefix, const std::string& charset, unsigned glyphs,
                   bool charset_last = false, IntForm form = IntForm::five_bytes) {
  // The length is given because the second byte is zero, where a plain literal would end.
  const std::string header("\x01\x00\x04\x01", 4);
  const std::string names = index_of({"F"});
  const std::string strings = index_of({std::string(120, 's')});
  // The offsets depend on the Top DICT's size, and that size on how the offsets are written. A
  // form has the same width for each value it can hold, so any such value measures it; 1000 suits
  // all three forms.
  const std::size_t operand_size = int_operand(1000, form).size();
  // Each offset is followed by its one-byte operator, hence the two additions of 1.
  const std::size_t top_size =
      top_prefix.size() + (charset.empty() ? 0 : operand_size + 1) + operand_size + 1;
  // Count, offset size and two 1-byte offsets, then the data. This holds while the Top DICT is
  // shorter than 255 bytes; a longer one would get 2-byte offsets from index_of and shift
  // everything after it.
  const std::size_t top_index_size = 2 + 1 + 2 + top_size;
  const std::string char_strings = index_of(std::vector<std::string>(glyphs, "\x0E"));
  // The final 2 is the empty Global Subr INDEX. With ROS, a charset and 5-byte operands the Top
  // DICT takes 5 + 6 + 6 = 17 bytes and its INDEX 22, so the first part after it starts at 4 + 6 +
  // 22 + 125 + 2 = 159.
  const std::size_t first_at = header.size() + names.size() + top_index_size + strings.size() + 2;
  const std::size_t charset_at = charset_last ? first_at + char_strings.size() : first_at;
  const std::size_t char_strings_at = charset_last ? first_at : first_at + charset.size();
  std::string top = top_prefix;
  // Operator 15 takes the charset's offset and operator 17, below, that of the CharStrings.
  // Without a charset the operator is left out altogether.
  if (!charset.empty()) top += int_operand(static_cast<long>(charset_at), form) + '\x0F';
  top += int_operand(static_cast<long>(char_strings_at), form) + '\x11';
  const std::string start = header + names + index_of({top}) + strings + u16_bytes(0);
  return charset_last ? start + char_strings + charset : start + charset + char_strings;
}

// The CIDs expected of one consecutive range: 0 for glyph 0, then count - 1 values from first.
// cids_from(1000, 260) is 0 followed by 1000 to 1258.
std::vector<std::uint16_t> cids_from(std::uint16_t first, unsigned count) {
  std::vector<std::uint16_t> cids{0};
  for (unsigned i = 0; i + 1 < count; ++i) cids.push_back(static_cast<std::uint16_t>(first + i));
  return cids;
}

// A table and what reading it must give; cids stays empty for a name-keyed font.
struct GlyphsCase {
  const char* name;
  std::string table;
  bool cid_keyed;
  unsigned glyph_count;
  std::vector<std::uint16_t> cids;
};

// Tables that must be read without error. A format 0 charset starts with a zero byte, so it is
// built with an explicit length: a plain "\0" would be an empty string, which cff_of takes as no
// charset. The name-keyed case carries the unknown format 7, so it passes only if its charset is
// left alone. In the case whose range runs past the last glyph, the range offers 11 CIDs from 7
// and the two glyphs left take 7 and 8.
std::vector<GlyphsCase> glyphs_cases() {
  // The second number counts the CIDs after the first, so 258 makes a range of 259, which with
  // glyph 0 fills 260 glyphs. A count above 255 shows that both its bytes are read.
  std::string range2_charset = std::string("\x02") + u16_bytes(1000) + u16_bytes(258);
  return {
      {"name-keyed, its charset not read", cff_of("", "\x07", 3), false, 3, {}},
      {"format 0",
       cff_of(ROS, std::string("\0", 1) + u16_bytes(5) + u16_bytes(3) + u16_bytes(9), 4),
       true,
       4,
       {0, 5, 3, 9}},
      {"format 1, one range",
       cff_of(ROS, std::string("\x01") + u16_bytes(10) + "\x02", 4),
       true,
       4,
       {0, 10, 11, 12}},
      {"format 1, two ranges",
       cff_of(ROS, std::string("\x01") + u16_bytes(1) + '\0' + u16_bytes(100) + "\x01", 4),
       true,
       4,
       {0, 1, 100, 101}},
      {"format 1, the last range past the last glyph",
       cff_of(ROS, std::string("\x01") + u16_bytes(7) + "\x0A", 3),
       true,
       3,
       {0, 7, 8}},
      {"format 2, a range of more than 256", cff_of(ROS, range2_charset, 260), true, 260,
       cids_from(1000, 260)},
      {"format 2, up to CID 65535",
       cff_of(ROS, std::string("\x02") + u16_bytes(65534) + u16_bytes(1), 3),
       true,
       3,
       {0, 65534, 65535}},
      {"offsets of 3 bytes",
       cff_of(ROS, std::string("\0", 1) + u16_bytes(5) + u16_bytes(3), 3, false,
              IntForm::three_bytes),
       true,
       3,
       {0, 5, 3}},
      {"offsets of 2 bytes",
       cff_of(ROS, std::string("\0", 1) + u16_bytes(5) + u16_bytes(3), 3, false,
              IntForm::two_bytes),
       true,
       3,
       {0, 5, 3}},
      {"offsets of 2 bytes, the charset last",
       cff_of(ROS, std::string("\0", 1) + u16_bytes(5) + u16_bytes(3), 3, true, IntForm::two_bytes),
       true,
       3,
       {0, 5, 3}},
      {"one glyph, an empty charset", cff_of(ROS, std::string("\0", 1), 1), true, 1, {0}},
  };
}

TEST(CffCharset, ReadsWhetherCidKeyedTheGlyphCountAndEachGlyphsCid) {
  for (const GlyphsCase& c : glyphs_cases()) {
    SCOPED_TRACE(c.name);
    CffGlyphs glyphs;
    std::string err;
    // A failed read ends the test here, since the comparisons below would then say nothing of use.
    ASSERT_TRUE(read_cff_glyphs(c.table, &glyphs, &err)) << err;
    EXPECT_EQ(glyphs.cid_keyed, c.cid_keyed);
    EXPECT_EQ(glyphs.glyph_count, c.glyph_count);
    EXPECT_EQ(glyphs.cid_of_glyph, c.cids);
  }
}

TEST(CffCharset, RefusesADamagedTableSayingWhatIsWrong) {
  // The CharStrings come last in this table, so dropping its final byte cuts them and not the
  // charset.
  const std::string good = cff_of(ROS, std::string("\0", 1) + u16_bytes(5), 2);
  std::string bad_offset_size = good;
  // The header takes bytes 0 to 3, so the Name INDEX has its count in bytes 4 and 5, its offset
  // size in byte 6 and its offsets from byte 7.
  bad_offset_size[6] = 5;  // the Name INDEX's offset size
  std::string name_offsets_out_of_order = good;
  name_offsets_out_of_order[7] = 2;  // its first offset, which must be 1
  // One operand more than the 48 allowed, each a zero, before a single operator.
  std::string many_operands = std::string(49, '\x8B') + '\x0E';
  // Several tables end right after the Top DICT INDEX. Their messages blame the Top DICT or its
  // offset, so they also fix the order of the checks: a reader that first asked for the String
  // INDEX would report something else. The charsets cut short are placed last, since otherwise the
  // CharStrings' bytes would be read as more of the charset.
  const struct {
    const char* name;
    std::string table;
    const char* message;
  } cases[] = {
      {"empty", "", "the header is cut short"},
      {"a cut header", good.substr(0, 3), "the header is cut short"},
      {"version 2", std::string("\x02") + good.substr(1), "the version is 2, not 1"},
      {"a header size past the end", std::string("\x01\x00\xF0\x01", 4),
       "the Name INDEX runs past the table's end"},
      {"offsets of 5 bytes", bad_offset_size,
       "the Name INDEX has offsets of 5 bytes, where 1 to 4 are allowed"},
      {"offsets out of order", name_offsets_out_of_order,
       "the Name INDEX's offsets are out of order"},
      {"no font", std::string("\x01\x00\x04\x01", 4) + u16_bytes(0) + u16_bytes(0),
       "it holds no font"},
      {"a cut Top DICT operand",
       std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) +
           index_of({std::string("\x1D\x00\x01", 3)}),
       "the Top DICT is cut short"},
      {"a reserved byte", cff_of("\xFF", "", 1), "the Top DICT holds the reserved byte 255"},
      {"more than 48 operands", cff_of(many_operands, "", 1),
       "the Top DICT has more than 48 operands for one operator"},
      {"no CharStrings", std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) + index_of({ROS}),
       "the Top DICT has no CharStrings offset"},
      {"a real CharStrings offset",
       std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) + index_of({"\x1E\x1F\x11"}),
       "the Top DICT's CharStrings offset is no offset"},
      {"two CharStrings operands",
       std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) + index_of({"\x8C\x8C\x11"}),
       "the Top DICT's CharStrings offset is no offset"},
      {"a CharStrings offset past the end",
       std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) + index_of({long_int(4000) + "\x11"}),
       "the CharStrings offset is outside the table"},
      {"a negative CharStrings offset",
       std::string("\x01\x00\x04\x01", 4) + index_of({"F"}) +
           index_of({int_operand(-200, IntForm::two_bytes) + "\x11"}),
       "the CharStrings offset is outside the table"},
      {"a negative charset offset",
       cff_of(ROS + int_operand(-5, IntForm::three_bytes) + "\x0F", "", 2),
       "the charset offset is outside the table"},
      {"CharStrings cut short", good.substr(0, good.size() - 1),
       "the CharStrings INDEX runs past the table's end"},
      {"no glyph", cff_of("", "", 0), "the CharStrings INDEX holds no glyph"},
      {"a CID-keyed font with a predefined charset", cff_of(ROS, "", 2),
       "the font is CID-keyed but its charset is a predefined one, of glyph names"},
      {"charset format 3", cff_of(ROS, "\x03", 2),
       "the charset has format 3, which is none of 0, 1 and 2"},
      {"a format 0 charset cut short", cff_of(ROS, std::string("\0", 1) + u16_bytes(5), 3, true),
       "the charset runs past the table's end"},
      {"a format 1 charset of too few ranges",
       cff_of(ROS, std::string("\x01") + u16_bytes(1) + '\0', 3, true),
       "the charset runs past the table's end"},
      {"a format 2 range past CID 65535",
       cff_of(ROS, std::string("\x02") + u16_bytes(65535) + u16_bytes(1), 3),
       "the charset's range from CID 65535 runs past CID 65535"},
      {"a CID twice", cff_of(ROS, std::string("\0", 1) + u16_bytes(5) + u16_bytes(5), 3),
       "the charset gives CID 5 to glyph 1 and to glyph 2"},
      {"CID 0 for a glyph other than .notdef", cff_of(ROS, std::string("\0", 1) + u16_bytes(0), 2),
       "the charset gives CID 0 to glyph 0 and to glyph 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CffGlyphs glyphs;
    std::string err;
    EXPECT_FALSE(read_cff_glyphs(c.table, &glyphs, &err));
    EXPECT_EQ(err, c.message);
  }
}

// Every prefix of a table, as a file cut short would give: a failure, or (where what is cut
// off is not read) the whole table's glyphs. Under AddressSanitizer no byte past a prefix is read.
TEST(CffCharset, ReadsEveryPrefixOfATableWithoutReadingPastIt) {
  for (const GlyphsCase& c : glyphs_cases()) {
    SCOPED_TRACE(c.name);
    // Starts at the empty prefix and stops one byte short of the whole table, which the first test
    // covers.
    for (std::size_t size = 0; size < c.table.size(); ++size) {
      const std::string prefix = c.table.substr(0, size);
      // A copy of its own, so that AddressSanitizer sees a read past its end.
      const auto bytes = std::make_unique<char[]>(size + 1);
      prefix.copy(bytes.get(), size);
      CffGlyphs glyphs;
      std::string err;
      if (read_cff_glyphs(std::string_view(bytes.get(), size), &glyphs, &err)) {
        EXPECT_EQ(glyphs.glyph_count, c.glyph_count) << size;
        EXPECT_EQ(glyphs.cid_of_glyph, c.cids) << size;
      } else {
        // Which message comes depends on where the cut falls, so just its form is checked.
        EXPECT_EQ(err.substr(0, 4) == "the " || err == "it holds no font", true) << err;
      }
    }
  }
}

TEST(CffCharset, ReadsTheCffTablesOfFonts) {
  CffGlyphs glyphs;
  std::string err;
  ASSERT_TRUE(read_face_cff_glyphs(open_test_font(NOTO_SANS_CJK_FILE, 0), &glyphs, &err)) << err;
  EXPECT_TRUE(glyphs.cid_keyed);
  EXPECT_EQ(glyphs.glyph_count, 65535u);
  // Must hold before the loop indexes the vector.
  ASSERT_EQ(glyphs.cid_of_glyph.size(), 65535u);
  for (std::uint32_t glyph = 0; glyph < 65535; ++glyph) {
    ASSERT_EQ(glyphs.cid_of_glyph[glyph], glyph) << "Adobe-Identity-0: the CID is the glyph id";
  }

  ASSERT_TRUE(read_face_cff_glyphs(open_test_font(TINY_CID_KEYED_FONT_FILE), &glyphs, &err)) << err;
  EXPECT_TRUE(glyphs.cid_keyed);
  EXPECT_EQ(glyphs.glyph_count, 6u);
  // The CIDs are neither in order nor equal to the glyph ids, so a reader that returned glyph ids
  // or sorted the CIDs would fail here.
  EXPECT_EQ(glyphs.cid_of_glyph, (std::vector<std::uint16_t>{0, 17, 3, 200, 201, 202}));

  // glyphs still holds the CIDs of the font before, so the empty vector expected below also shows
  // that a read clears what an earlier one left.
  ASSERT_TRUE(read_face_cff_glyphs(open_test_font(TINY_NAME_KEYED_FONT_FILE), &glyphs, &err))
      << err;
  EXPECT_FALSE(glyphs.cid_keyed);
  EXPECT_EQ(glyphs.glyph_count, 6u);
  EXPECT_TRUE(glyphs.cid_of_glyph.empty());
}

TEST(CffCharset, RefusesAFaceWhoseCffCannotBeReadNamingTheFileAndFace) {
  const std::string tiny = read_file(TINY_CID_KEYED_FONT_FILE);
  std::string cff2 = tiny;
  // Changes just the table's tag in the font's directory; the table's own bytes stay as they were.
  cff2.replace(font_table(tiny, "CFF ").entry, 4, "CFF2");
  std::string more_glyphs_in_maxp = tiny;
  // The 'maxp' table opens with a 4-byte version, then the 2-byte glyph count, whose low byte is
  // thus at 5. The font has 6 glyphs, so 7 disagrees with its CharStrings by one.
  more_glyphs_in_maxp[font_table(tiny, "maxp").offset + 5] = 7;  // numGlyphs' low byte
  std::string charset_format_3 = tiny;
  // fontTools writes the charset of glyph names cidNNNNN after the Global Subr INDEX: format 1.
  const std::size_t cff_at = font_table(tiny, "CFF ").offset;
  CffGlyphs glyphs;
  std::string err;
  // Format 1, then three ranges of a 2-byte CID and a 1-byte count of those after it: 17 alone, 3
  // alone, and 200 with 2 more. These are the CIDs 17, 3, 200, 201 and 202 of glyphs 1 to 5. The
  // search begins at the 'CFF ' table so that the same bytes earlier in the file cannot match.
  const std::size_t charset_at =
      tiny.find(std::string("\x01\x00\x11\x00\x00\x03\x00\x00\xC8\x02", 10), cff_at);
  // Stops the test before npos could be used as an index below.
  ASSERT_NE(charset_at, std::string::npos) << "the fixture's charset as fontTools writes it";
  charset_format_3[charset_at] = 3;
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"CFF2", cff2,
       "t.otf: face 0 is not a font to embed: its outlines are CFF2, and only TrueType ('glyf') "
       "and CFF ('CFF ') outlines can be embedded"},
      {"more glyphs in maxp", more_glyphs_in_maxp,
       "t.otf: face 0 has a damaged 'CFF ' table: it has 6 glyphs where the 'maxp' table says 7"},
      {"a damaged charset", charset_format_3,
       "t.otf: face 0 has a damaged 'CFF ' table: the charset has format 3, which is none of 0, "
       "1 and 2"},
      {"TrueType", read_file(IPAEX_GOTHIC_FILE), "t.otf: face 0 has no 'CFF ' table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // glyphs and err are shared by the cases, so comparing the whole message also shows that each
    // failure replaces the text of the one before and does not add to it.
    EXPECT_FALSE(read_face_cff_glyphs(open_test_face("t.otf", c.bytes), &glyphs, &err));
    EXPECT_EQ(err, c.message);
  }
}

}  // namespace
