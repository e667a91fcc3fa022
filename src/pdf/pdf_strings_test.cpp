#include "pdf/pdf_strings.h"

#include <gtest/gtest.h>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "base/utf8_text.h"

namespace {

// Text strings of every kind come out as QPDF makes and writes them: its bytes
// (newUnicodeString) and their syntax (unparse), whether PDFDocEncoding or UTF-16, literal or
// hex.
TEST(PdfStrings, TextStringsAsQpdfWritesThem) {
  const std::string cases[] = {
      "",
      "covreport 1.0.0",
      "D:20261215213456+09'00'",
      "(nested) \\ back\\slash",
      "tab\tline\nreturn\rback\bform\f",
      std::string("nul\0x", 5),
      "\x01\x17 controls",
      "\x18\x1f\x7f PDFDoc's own low codes",
      "café Ærø ÿ",                        // Latin-1, PDFDocEncoding's upper half
      "\xc2\xa0 no-break space",           // U+00A0, which PDFDocEncoding has elsewhere
      "\xc2\xad soft hyphen",              // U+00AD, which it leaves out
      "€ • † ™ ﬁ Ł œ ž \xef\xbf\xbd",      // its codes from 0x80 to 0xA0
      "\xc3\xbe\xc3\xbf starts as a byte-order mark",
      "\xc3\xbf\xc3\xbe and the other",
      "\xc3\xaf\xc2\xbb\xc2\xbf and UTF-8's",
      "報告 エンジン制御.csv",
      "𠮷 beyond the BMP",
      "mostly \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",  // more than a fifth not ASCII
      std::string(300, 'a') + "é",
  };
  for (const std::string& text : cases) {
    QPDFObjectHandle theirs = QPDFObjectHandle::newUnicodeString(text);
    EXPECT_EQ(pdf_text_bytes(text), theirs.getStringValue()) << text;
    EXPECT_EQ(pdf_text_string(text), theirs.unparse()) << text;
  }
}

// Text that is not UTF-8 is the text with each ill-formed sequence replaced by U+FFFD, written
// as QPDF writes that: never what QPDF's lenient reading makes of the bytes, which takes an
// overlong C0 AF for '/'.
TEST(PdfStrings, IllFormedTextIsWrittenAsItsReplacement) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"..\xc0\xaf..\xc0\xaf" "evil.csv", "..\x9f\x9f..\x9f\x9f" "evil.csv"},
      {"\xff\xfe not UTF-8", "\x9f\x9f not UTF-8"},
      {"\xe3\x81 cut short", "\x9f cut short"},
      {"\xed\xa0\x80 a surrogate", "\x9f\x9f\x9f a surrogate"},
      {"\xf8\x88\x80\x80\x80 five bytes", "\x9f\x9f\x9f\x9f\x9f five bytes"},
      {"\xf4\x90\x80\x80 beyond", "\x9f\x9f\x9f\x9f beyond"},
      {"報\xff", std::string("\xfe\xff\x58\x31\xff\xfd", 6)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pdf_text_bytes(c.text), c.bytes) << c.text;
    QPDFObjectHandle replaced = QPDFObjectHandle::newUnicodeString(valid_utf8(c.text));
    EXPECT_EQ(pdf_text_bytes(c.text), replaced.getStringValue()) << c.text;
    EXPECT_EQ(pdf_text_string(c.text), replaced.unparse()) << c.text;
  }
}

// Bytes that are no text (a digest) in hex, as QPDF writes them when asked to.
TEST(PdfStrings, HexStringsAsQpdfWritesThem) {
  for (const std::string& bytes : {std::string(), std::string("\x00\x9f\xff\x10", 4),
                                  std::string("plain")}) {
    EXPECT_EQ(pdf_hex_string(bytes), QPDFObjectHandle::newString(bytes).unparseBinary());
  }
}

}  // namespace

namespace {

// A name written with #xx where PDF asks for it reads back, in QPDF, as the name itself.
TEST(PdfStrings, NamesReadBackAsThemselves) {
  const struct {
    std::string name;
    std::string syntax;
  } cases[] = {
      {"HeiseiKakuGo-W5", "/HeiseiKakuGo-W5"},
      {"text/csv", "/text#2Fcsv"},
      {"a b#(c)%", "/a#20b#23#28c#29#25"},
      {"名", "/#E5#90#8D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pdf_name(c.name), c.syntax);
    EXPECT_EQ(QPDFObjectHandle::parse(pdf_name(c.name)).getName(), "/" + c.name);
  }
}

}  // namespace
