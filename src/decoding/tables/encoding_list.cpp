// Generated from the iconv of glibc 2.36 by tools/decode_tables/generate_decode_tables.
// Do not edit: run the generator again (see the README).
#include "decoding/decode_tables.h"

namespace {
[[maybe_unused]] constexpr std::uint32_t N = INVALID_SEQUENCE;
[[maybe_unused]] constexpr std::uint32_t X = NEXT_NODE;
}  // namespace

extern const ByteTrie ISO_8859_1_TRIE;
extern const ByteTrie ISO_8859_2_TRIE;
extern const ByteTrie ISO_8859_3_TRIE;
extern const ByteTrie ISO_8859_4_TRIE;
extern const ByteTrie ISO_8859_5_TRIE;
extern const ByteTrie ISO_8859_6_TRIE;
extern const ByteTrie ISO_8859_7_TRIE;
extern const ByteTrie ISO_8859_8_TRIE;
extern const ByteTrie ISO_8859_9_TRIE;
extern const ByteTrie ISO_8859_10_TRIE;
extern const ByteTrie ISO_8859_11_TRIE;
extern const ByteTrie ISO_8859_13_TRIE;
extern const ByteTrie ISO_8859_15_TRIE;
extern const ByteTrie ISO_8859_16_TRIE;
extern const ByteTrie WINDOWS_1250_TRIE;
extern const ByteTrie WINDOWS_1251_TRIE;
extern const ByteTrie WINDOWS_1252_TRIE;
extern const ByteTrie WINDOWS_1253_TRIE;
extern const ByteTrie WINDOWS_1256_TRIE;
extern const ByteTrie WINDOWS_1257_TRIE;
extern const ByteTrie KOI8_R_TRIE;
extern const ByteTrie IBM852_TRIE;
extern const ByteTrie IBM855_TRIE;
extern const ByteTrie IBM866_TRIE;
extern const ByteTrie MAC_CENTRALEUROPE_TRIE;
extern const ByteTrie MAC_CYRILLIC_TRIE;
extern const ByteTrie TIS_620_TRIE;
extern const ByteTrie VISCII_TRIE;
extern const ByteTrie WINDOWS_1255_TRIE;
extern const std::size_t WINDOWS_1255_COMPOSITION_COUNT;
extern const Composition* const WINDOWS_1255_COMPOSITION_LIST;
extern const ByteTrie WINDOWS_1258_TRIE;
extern const std::size_t WINDOWS_1258_COMPOSITION_COUNT;
extern const Composition* const WINDOWS_1258_COMPOSITION_LIST;
extern const ByteTrie CP932_TRIE;
extern const ByteTrie EUC_JP_TRIE;
extern const ByteTrie UHC_TRIE;
extern const ByteTrie BIG5_TRIE;
extern const ByteTrie EUC_TW_TRIE;
extern const ByteTrie GB18030_TRIE;
extern const std::size_t GB18030_RUN_COUNT;
extern const LinearRun* const GB18030_RUN_LIST;
extern const ByteTrie* const* const ISO_2022_JP_CHARSET_LIST;
extern const std::size_t ISO_2022_JP_CHARSET_COUNT;
extern const ByteTrie* const* const ISO_2022_KR_CHARSET_LIST;
extern const std::size_t ISO_2022_KR_CHARSET_COUNT;
extern const ByteTrie* const* const ISO_2022_CN_CHARSET_LIST;
extern const std::size_t ISO_2022_CN_CHARSET_COUNT;

static const EncodingTables ENCODINGS[] = {
    {"UTF-8", DecoderFamily::utf8},
    {"UTF-16LE", DecoderFamily::utf16le},
    {"UTF-16BE", DecoderFamily::utf16be},
    {"UTF-32LE", DecoderFamily::utf32le},
    {"UTF-32BE", DecoderFamily::utf32be},
    {"ISO-8859-1", DecoderFamily::byte_trie, &ISO_8859_1_TRIE},
    {"ISO-8859-2", DecoderFamily::byte_trie, &ISO_8859_2_TRIE},
    {"ISO-8859-3", DecoderFamily::byte_trie, &ISO_8859_3_TRIE},
    {"ISO-8859-4", DecoderFamily::byte_trie, &ISO_8859_4_TRIE},
    {"ISO-8859-5", DecoderFamily::byte_trie, &ISO_8859_5_TRIE},
    {"ISO-8859-6", DecoderFamily::byte_trie, &ISO_8859_6_TRIE},
    {"ISO-8859-7", DecoderFamily::byte_trie, &ISO_8859_7_TRIE},
    {"ISO-8859-8", DecoderFamily::byte_trie, &ISO_8859_8_TRIE},
    {"ISO-8859-9", DecoderFamily::byte_trie, &ISO_8859_9_TRIE},
    {"ISO-8859-10", DecoderFamily::byte_trie, &ISO_8859_10_TRIE},
    {"ISO-8859-11", DecoderFamily::byte_trie, &ISO_8859_11_TRIE},
    {"ISO-8859-13", DecoderFamily::byte_trie, &ISO_8859_13_TRIE},
    {"ISO-8859-15", DecoderFamily::byte_trie, &ISO_8859_15_TRIE},
    {"ISO-8859-16", DecoderFamily::byte_trie, &ISO_8859_16_TRIE},
    {"WINDOWS-1250", DecoderFamily::byte_trie, &WINDOWS_1250_TRIE},
    {"WINDOWS-1251", DecoderFamily::byte_trie, &WINDOWS_1251_TRIE},
    {"WINDOWS-1252", DecoderFamily::byte_trie, &WINDOWS_1252_TRIE},
    {"WINDOWS-1253", DecoderFamily::byte_trie, &WINDOWS_1253_TRIE},
    {"WINDOWS-1256", DecoderFamily::byte_trie, &WINDOWS_1256_TRIE},
    {"WINDOWS-1257", DecoderFamily::byte_trie, &WINDOWS_1257_TRIE},
    {"KOI8-R", DecoderFamily::byte_trie, &KOI8_R_TRIE},
    {"IBM852", DecoderFamily::byte_trie, &IBM852_TRIE},
    {"IBM855", DecoderFamily::byte_trie, &IBM855_TRIE},
    {"IBM866", DecoderFamily::byte_trie, &IBM866_TRIE},
    {"MAC-CENTRALEUROPE", DecoderFamily::byte_trie, &MAC_CENTRALEUROPE_TRIE},
    {"MAC-CYRILLIC", DecoderFamily::byte_trie, &MAC_CYRILLIC_TRIE},
    {"TIS-620", DecoderFamily::byte_trie, &TIS_620_TRIE},
    {"VISCII", DecoderFamily::byte_trie, &VISCII_TRIE},
    {"WINDOWS-1255", DecoderFamily::composing, &WINDOWS_1255_TRIE, WINDOWS_1255_COMPOSITION_LIST, WINDOWS_1255_COMPOSITION_COUNT},
    {"WINDOWS-1258", DecoderFamily::composing, &WINDOWS_1258_TRIE, WINDOWS_1258_COMPOSITION_LIST, WINDOWS_1258_COMPOSITION_COUNT},
    {"CP932", DecoderFamily::byte_trie, &CP932_TRIE},
    {"EUC-JP", DecoderFamily::byte_trie, &EUC_JP_TRIE},
    {"UHC", DecoderFamily::byte_trie, &UHC_TRIE},
    {"BIG5", DecoderFamily::byte_trie, &BIG5_TRIE},
    {"EUC-TW", DecoderFamily::byte_trie, &EUC_TW_TRIE},
    {"GB18030", DecoderFamily::gb18030, &GB18030_TRIE, nullptr, 0, GB18030_RUN_LIST, GB18030_RUN_COUNT},
    {"ISO-2022-JP", DecoderFamily::iso2022_jp, nullptr, nullptr, 0, nullptr, 0, ISO_2022_JP_CHARSET_LIST, ISO_2022_JP_CHARSET_COUNT},
    {"ISO-2022-KR", DecoderFamily::iso2022_kr, nullptr, nullptr, 0, nullptr, 0, ISO_2022_KR_CHARSET_LIST, ISO_2022_KR_CHARSET_COUNT},
    {"ISO-2022-CN", DecoderFamily::iso2022_cn, nullptr, nullptr, 0, nullptr, 0, ISO_2022_CN_CHARSET_LIST, ISO_2022_CN_CHARSET_COUNT},
};

std::span<const EncodingTables> all_encoding_tables() { return ENCODINGS; }

const EncodingTables* find_encoding_tables(std::string_view name) {
  for (const EncodingTables& encoding : ENCODINGS) {
    if (encoding.name == name) return &encoding;
  }
  return nullptr;
}
