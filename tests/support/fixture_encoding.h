// Test fixtures written in the encodings covreport reads, the way the coverage tool's export
// would be: the bytes glibc's iconv writes, on every system. Where there is no iconv (Windows)
// they come from our decoders' tables turned around, which fixture_encoding_tests prove to
// write what iconv writes.
#pragma once

#include <string>
#include <string_view>

// `utf8` in `encoding` by iconv, or by encoded_from_tables where there is no iconv; throws
// std::invalid_argument where the fixture cannot be written.
std::string encoded(std::string_view utf8, std::string_view encoding);

// `utf8` in `encoding`: CP932, EUC-JP and the other stateless encodings read through a byte
// tree, ISO-2022-JP (back to ASCII at the end), UTF-16 (a byte-order mark, then little-endian
// as on x86), UTF-16LE and UTF-16BE. Throws std::invalid_argument for an encoding it does not write or a
// character the encoding lacks, as a test cannot go on with a fixture it did not mean.
std::string encoded_from_tables(std::string_view utf8, std::string_view encoding);
