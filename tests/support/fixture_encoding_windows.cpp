/*
 * Encodes fixture text through encoded_from_tables, so no iconv is needed here.
 */
#include "support/fixture_encoding.h"

std::string encoded(std::string_view utf8, std::string_view encoding) {
  return encoded_from_tables(utf8, encoding);
}
