// PDF strings as the writer writes them, the way QPDF 11 writes the same (its
// newUnicodeString() and unparse()), so that the report keeps the syntax it has had:
// - a text string is PDFDocEncoding where every character has a code there, else UTF-16BE
//   after its byte-order mark;
// - a string's syntax is a literal "(...)" with \n \r \t \b \f \( \) \\ and octal escapes,
//   unless a byte has no printable form or more than a fifth of them are not ASCII: then hex.
#pragma once

#include <string>
#include <string_view>

// The bytes of the text string of `utf8`, an ill-formed sequence read as U+FFFD as
// next_code_point() reads it (QPDF's own reading would let an overlong C0 AF stand for '/').
std::string pdf_text_bytes(std::string_view utf8);

// The syntax of a string holding `bytes`, literal or hex as above.
std::string pdf_string_syntax(std::string_view bytes);

// The text string of `utf8` in PDF syntax: pdf_string_syntax(pdf_text_bytes(utf8)).
std::string pdf_text_string(std::string_view utf8);

// `bytes` as a hexadecimal string, "<...>" with lower-case digits, whatever they hold.
std::string pdf_hex_string(std::string_view bytes);

// `name` as a PDF name, with its slash: bytes other than the regular characters as #xx.
std::string pdf_name(std::string_view name);
