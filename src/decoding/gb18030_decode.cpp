/*
 * Decodes in one pass, using the trie for one- and two-byte characters and arithmetic plus a
 * search of the runs for four-byte ones. The second byte chooses between the two longer forms.
 * Output goes through one cursor, with room made block by block. A failure is reported at the
 * character's first byte, after the text before it has been kept.
 */
#include "decoding/gb18030_decode.h"

#include <algorithm>

#include "decoding/decode_output.h"
#include "decoding/trie_decode.h"

std::uint32_t gb18030_four_byte_code_point(const EncodingTables& tables, std::uint32_t index) {
  const LinearRun* end = tables.runs + tables.run_count;
  // The last run starting at or before `index`.
  const LinearRun* run = std::upper_bound(
      tables.runs, end, index,
      [](std::uint32_t key, const LinearRun& entry) { return key < entry.first_index; });
  // No run starts at or before the index, and stepping back would leave the array; an empty run
  // list ends here too.
  if (run == tables.runs) return INVALID_SEQUENCE;
  --run;
  // The index falls in a gap after this run.
  if (index - run->first_index >= run->count) return INVALID_SEQUENCE;
  return run->code_point + (index - run->first_index);
}

static bool is_four_byte_second(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }
static bool is_four_byte_third(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool decode_gb18030(std::string_view text_bytes, const EncodingTables& tables, std::string* out,
                    DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const ByteTrie& trie = *tables.trie;
  const std::uint32_t* root_cells = trie.cells + trie.nodes[0].cells;
  char* cursor = start_output(out, size);
  std::size_t i = 0;
  while (i < size) {
    // Only a character's start is held to the block; its bytes may run past block_end, so length
    // checks use size.
    const std::size_t block_end = start_block(out, cursor, i, size);
    while (i < block_end) {
      const std::uint32_t cell = root_cells[bytes[i]];
      if (cell <= LAST_CODE_POINT) {
        cursor = put_utf8(cursor, cell);
        ++i;
        continue;
      }
      // Must precede the longer forms: an invalid lead is invalid even as the last byte, not
      // truncated.
      if (cell == INVALID_SEQUENCE) return fail_output(out, cursor, text_bytes, i, false, failure);
      if (size - i < 2) return fail_output(out, cursor, text_bytes, i, true, failure);
      if (!is_four_byte_second(bytes[i + 1])) {
        const TrieStep step = read_trie_sequence(trie, bytes, i, size, cell);
        if (step.code_point == INVALID_SEQUENCE) {
          return fail_output(out, cursor, text_bytes, i, step.truncated, failure);
        }
        cursor = put_utf8(cursor, step.code_point);
        i += step.length;
        continue;
      }
      if (size - i < 4) return fail_output(out, cursor, text_bytes, i, true, failure);
      const unsigned char third = bytes[i + 2];
      const unsigned char fourth = bytes[i + 3];
      if (!is_four_byte_third(third) || !is_four_byte_second(fourth)) {
        return fail_output(out, cursor, text_bytes, i, false, failure);
      }
      // Mixed-radix number with digits of 10, 126 and 10 values below the lead: 95 32 82 36 gives
      // ((20 * 10 + 2) * 126 + 1) * 10 + 6 = 254536.
      const std::uint32_t index =
          (((bytes[i] - 0x81u) * 10 + (bytes[i + 1] - 0x30u)) * 126 + (third - 0x81u)) * 10 +
          (fourth - 0x30u);
      const std::uint32_t code_point = gb18030_four_byte_code_point(tables, index);
      if (code_point == INVALID_SEQUENCE) {
        return fail_output(out, cursor, text_bytes, i, false, failure);
      }
      cursor = put_utf8(cursor, code_point);
      i += 4;
    }
  }
  finish_output(out, cursor);
  return true;
}
