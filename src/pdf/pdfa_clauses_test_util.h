// Test support: the clauses of ISO 19005-3 (PDF/A-3, level B) that apply to our files, each
// checked on a file read back with QPDF, and its XMP packet read by an XML parser
// (testdata/read_xmp.py, on Python's expat), as veraPDF's published PDF/A-3B profile states the
// clause's test. Linux only, where QPDF and Python are.
#pragma once

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/commands.h"
#include "support/temp_folder.h"

// Reads a finished PDF into a PdfaFile and answers, one clause at a time, why it breaks the
// standard. read_pdfa_file parses the bytes with QPDF and turns the XMP packet into tab-separated
// records. pdfa_clause_failure then takes that PdfaFile and an id from pdfa_clauses, and returns
// the first reason it meets, or an empty string. Questions of layout (offsets, line ends,
// hexadecimal strings) are put to the raw bytes, questions of structure to QPDF's objects, and
// questions of metadata to the records. The PdfaFile has to come from read_pdfa_file, as the
// checks dereference its QPDF at once.
struct PdfaClause {
  std::string_view id;    // the clause, and the test of veraPDF's profile it follows
  std::string_view rule;  // what it asks, in short
};

// The clauses that apply to a report (its fonts' aside: 6.2.11.x, checked where the fonts are
// made), as docs/pdfa.md lists them.
inline const std::vector<PdfaClause>& pdfa_clauses() {
  // The ids are matched letter for letter by the chain of comparisons in pdfa_clause_failure, so
  // an entry added here needs a branch there. The views point at string literals, which live as
  // long as the program.
  static const std::vector<PdfaClause> clauses = {
      {"6.1.2", "the header %PDF-1.n at byte 0, then % and four bytes above 127"},
      {"6.1.3", "an /ID in the trailer, no /Encrypt, nothing after %%EOF but one end of line"},
      {"6.1.6", "hexadecimal strings of hexadecimal digits, an even number"},
      {"6.1.7.1", "each stream's /Length its data, stream and endstream on ends of line"},
      {"6.1.7.2", "standard filters only, no LZWDecode, no Crypt"},
      {"6.1.9", "\"n 0 obj\" with single spaces, at the offsets the cross-reference gives"},
      {"6.1.13", "integers, reals, strings, names, object count and page boxes within limits"},
      {"6.2.2", "every page with its own /Resources"},
      {"6.2.3", "one GTS_PDFA1 output intent with an RGB, CMYK or grey ICC v2-4 profile"},
      {"6.2.4.3", "DeviceRGB and DeviceGray only under an RGB output intent"},
      {"6.2.5", "no transfer functions, halftones or TR, TR2, HTP keys"},
      {"6.2.10", "no transparency: no /SMask, /CA, /ca, /BM, /Group"},
      {"6.3", "no annotations"},
      {"6.4", "no interactive form, no NeedsRendering, no signatures"},
      {"6.5", "no actions but GoTo, no JavaScript, no additional actions"},
      {"6.6.2.1", "the catalog's XMP metadata, well-formed UTF-8, no bytes or encoding"},
      {"6.6.2.3.1", "every XMP property predefined or described by an extension schema"},
      {"6.6.2.3.2", "every extension schema with all its fields"},
      {"6.6.2.3.3", "the extension schema container's namespaces, prefixes and values"},
      {"6.6.3", "every document information entry the same as its XMP counterpart"},
      {"6.6.4", "pdfaid:part 3 and pdfaid:conformance B"},
      {"6.8", "embedded files with a MIME /Subtype, /F and /UF, /AFRelationship, in an /AF"},
      {"6.9", "no optional content"},
      {"6.10", "no alternate presentations, no /PresSteps"},
      {"6.11", "no /Requirements in the catalog"},
  };
  return clauses;
}

// A report read back: its bytes, QPDF's reading of them and the XML parser's of its packet.
struct PdfaFile {
  // QPDF reads from this buffer without copying it, so it must not be changed or reallocated while
  // pdf is in use. It is declared before pdf so that it is destroyed after it.
  std::string bytes;
  std::unique_ptr<QPDF> pdf;
  int xmp_status = -1;  // read_xmp.py's; -1 without a packet
  // The first field of a line is its kind, which the checks select by: packet-header, namespace,
  // schema, described, property or field. What the other fields mean depends on the kind.
  std::vector<std::vector<std::string>> xmp;  // its lines, split at tabs
  std::string xmp_error;
};

// The level says how far QPDF undoes the filters: qpdf_dl_all includes the lossy image ones,
// qpdf_dl_generalized stops at the general-purpose ones. The string is built from pointer and
// size, so zero bytes in binary data such as an ICC profile are kept.
inline std::string stream_bytes(QPDFObjectHandle stream, qpdf_stream_decode_level_e level) {
  std::shared_ptr<Buffer> data = stream.getStreamData(level);
  return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// Copies the bytes into the result first and lets QPDF parse that copy, so the caller's string
// need not outlive the call. The packet goes through a temporary file to the Python script, whose
// exit status, output and error text are kept for the XMP checks to judge.
inline PdfaFile read_pdfa_file(const std::string& bytes) {
  PdfaFile file;
  file.bytes = bytes;
  file.pdf = std::make_unique<QPDF>();
  file.pdf->processMemoryFile("report.pdf", file.bytes.data(), file.bytes.size());
  QPDFObjectHandle metadata = file.pdf->getRoot().getKey("/Metadata");
  // Without a metadata stream the status stays -1 and there are no records. The XMP checks then
  // report a failure, so a missing packet needs no exception here.
  if (!metadata.isStream()) return file;
  const TempFolder folder;
  const std::string packet = folder.write("packet.xml", stream_bytes(metadata, qpdf_dl_all));
  const ProcessResult read = run_command(std::string(READ_XMP_PYTHON) + " '" +
                                         READ_XMP_SCRIPT + "' '" + packet + "'");
  file.xmp_status = read.status;
  file.xmp_error = read.err;
  std::istringstream lines(read.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields are kept, so that a missing value shows as an empty field and does not shift
    // the ones after it: "property", a URI, a name and nothing after the third tab make four
    // fields, the last empty. Even an empty line gives one field, which is why the checks may read
    // line[0] without asking for its size.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    file.xmp.push_back(std::move(fields));
  }
  return file;
}

// --- What the checks share ----------------------------------------------------------------

// Every direct and indirect object of the file, each dictionary, array and stream dictionary
// visited once, with the key it stands under ("" in an array or at the top).
struct PdfaVisit {
  QPDFObjectHandle object;
  // Set just for a value written directly in a dictionary. An indirect value is reached as an
  // object of its own and has "" here, whichever key refers to it.
  std::string key;
};
// Walks with an explicit stack, starting from the indirect objects and the trailer and going down
// through direct values alone. References are not followed, since their targets are in the
// starting list already; that also keeps loops, such as a page's /Parent and its parent's /Kids,
// from running forever.
inline std::vector<PdfaVisit> all_values(QPDF& pdf) {
  std::vector<PdfaVisit> out;
  std::vector<PdfaVisit> todo;
  for (QPDFObjectHandle object : pdf.getAllObjects()) todo.push_back({object, ""});
  todo.push_back({pdf.getTrailer(), ""});
  while (!todo.empty()) {
    // A copy, not a reference: the entry is popped at once, and the pushes below may move the
    // vector's storage.
    PdfaVisit visit = todo.back();
    todo.pop_back();
    out.push_back(visit);
    QPDFObjectHandle object = visit.object;
    // A stream's dictionary gets no visit of its own; its values are pushed from the visit of the
    // stream. Checks that look for keys therefore go through dictionary_of.
    if (object.isStream()) object = object.getDict();
    if (object.isDictionary()) {
      for (const std::string& key : object.getKeys()) {
        QPDFObjectHandle value = object.getKey(key);
        if (!value.isIndirect()) todo.push_back({value, key});
      }
    } else if (object.isArray()) {
      for (QPDFObjectHandle item : object.getArrayAsVector()) {
        if (!item.isIndirect()) todo.push_back({item, ""});
      }
    }
  }
  return out;
}

// Lets a check ask for keys without caring whether it holds a dictionary or a stream. Other kinds
// of object come back as they are, so the caller still has to test isDictionary.
inline QPDFObjectHandle dictionary_of(QPDFObjectHandle object) {
  return object.isStream() ? object.getDict() : object;
}

// The streams written at the file's top level, by where their data starts: found from each
// object the cross-reference puts at an offset.
struct PdfaStream {
  QPDFObjectHandle stream;
  std::uint64_t object_offset = 0;
  std::size_t data_start = std::string::npos;  // npos where "stream" and an end of line is not
};
// Combines the two views of the file: the cross-reference says where an object starts, and the raw
// bytes from there on say where its data starts. The data's position can be had from the bytes
// alone, because QPDF's handle gives a stream's content and not its place.
inline std::vector<PdfaStream> top_level_streams(PdfaFile& file) {
  std::vector<PdfaStream> streams;
  for (const auto& [id, entry] : file.pdf->getXRefTable()) {
    // Type 1 entries lie at a byte offset. Type 2 entries lie inside an object stream, where no
    // stream may be, and have no offset of their own.
    if (entry.getType() != 1) continue;
    QPDFObjectHandle object = file.pdf->getObjectByObjGen(id);
    if (!object.isStream()) continue;
    PdfaStream stream{object, static_cast<std::uint64_t>(entry.getOffset())};
    const std::size_t keyword = file.bytes.find(">>\nstream", stream.object_offset);
    if (keyword != std::string::npos) {
      // The search text is nine characters long, so this is the byte after "stream". With the
      // match at 500, a line feed at 509 puts the data at 510, and a carriage return with line
      // feed puts it at 511. A carriage return alone leaves data_start at npos, as the standard
      // does not allow it there.
      std::size_t at = keyword + 9;
      if (file.bytes.compare(at, 2, "\r\n") == 0) {
        stream.data_start = at + 2;
      } else if (file.bytes[at] == '\n') {
        stream.data_start = at + 1;
      }
    }
    streams.push_back(stream);
  }
  return streams;
}

// Each entry is a namespace URI, one space and a property name. The check of 6.6.2.3.1 builds its
// lookup key the same way, so a new entry must keep that form, the URI's final slash included.
inline const std::set<std::string>& predefined_xmp() {
  // The properties of the standard XMP schemas (and PDF/A's own) that our packets use.
  static const std::set<std::string> names = {
      "http://ns.adobe.com/xap/1.0/ CreateDate",
      "http://ns.adobe.com/xap/1.0/ ModifyDate",
      "http://ns.adobe.com/xap/1.0/ MetadataDate",
      "http://ns.adobe.com/xap/1.0/ CreatorTool",
      "http://ns.adobe.com/pdf/1.3/ Producer",
      "http://ns.adobe.com/pdf/1.3/ Keywords",
      "http://purl.org/dc/elements/1.1/ format",
      "http://purl.org/dc/elements/1.1/ title",
      "http://purl.org/dc/elements/1.1/ creator",
      "http://purl.org/dc/elements/1.1/ description",
      "http://www.aiim.org/pdfa/ns/id/ part",
      "http://www.aiim.org/pdfa/ns/id/ conformance",
      "http://www.aiim.org/pdfa/ns/extension/ schemas",
  };
  return names;
}

// Returns the value of the first property record with this namespace and name. *found tells a
// property that is present but empty from one that is absent, as both return "".
inline std::string xmp_value(const PdfaFile& file, std::string_view uri, std::string_view name,
                             bool* found) {
  *found = false;
  for (const std::vector<std::string>& line : file.xmp) {
    if (line.size() == 4 && line[0] == "property" && line[1] == uri && line[2] == name) {
      *found = true;
      return line[3];
    }
  }
  return "";
}

// "D:YYYYMMDDHHmmSS+HH'mm'" as "YYYY-MM-DDTHH:mm:SS+HH:mm", the form xmp:CreateDate has.
inline std::string pdf_date_as_xmp(const std::string& date) {
  // The whole string must match, with an offset of hours and minutes; the last apostrophe may be
  // left out. An offset of +01'00' becomes +01:00. A shorter date, or one ending in Z, comes back
  // as a message instead, which equals no XMP date and so shows up in the failure's text.
  const std::regex form(R"(D:(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})([+-])(\d{2})'(\d{2})'?)");
  std::smatch m;
  if (!std::regex_match(date, m, form)) return "not a full date: " + date;
  return m[1].str() + "-" + m[2].str() + "-" + m[3].str() + "T" + m[4].str() + ":" + m[5].str() +
         ":" + m[6].str() + m[7].str() + m[8].str() + ":" + m[9].str();
}

// Hexadecimal strings in PDF syntax outside literal strings, comments and stream data.
inline std::vector<std::string> hex_strings(std::string_view text) {
  // A small scanner that passes over whatever may contain a "<" that opens no hexadecimal string.
  // It knows nothing of streams, so the caller must blank out their data first.
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      int depth = 1;
      for (++i; i < text.size() && depth > 0; ++i) {
        // A backslash takes the next character with it, so an escaped parenthesis does not change
        // the depth. In (a\(b) the string ends at the last parenthesis, with the depth going from
        // 1 to 0 there.
        if (text[i] == '\\') ++i;
        else if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
      }
      // The inner loop stops one past the closing parenthesis; stepping back lets the outer loop's
      // increment land on the next character without skipping it.
      --i;
    } else if (c == '%') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
      // Skips the second "<" of a dictionary's opening, which would otherwise be taken for the
      // start of a hexadecimal string on the next turn.
      ++i;
    } else if (c == '<') {
      const std::size_t end = text.find('>', i);
      found.emplace_back(text.substr(i + 1, end - i - 1));
      i = end;
    }
  }
  return found;
}

// --- The checks ---------------------------------------------------------------------------

// Why the file breaks the clause, or "" where it holds.
inline std::string pdfa_clause_failure(std::string_view id, PdfaFile& file) {
  QPDF& pdf = *file.pdf;
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle trailer = pdf.getTrailer();
  const std::string& bytes = file.bytes;
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  // Looks through the dictionaries of the whole file, those of streams and the direct ones nested
  // in others included, and names the first of the given keys it meets. An empty result means that
  // none of them is present, so a check can return it as its own answer.
  const auto any_key = [&](std::initializer_list<const char*> keys) -> std::string {
    for (PdfaVisit visit : all_values(pdf)) {
      QPDFObjectHandle dictionary = dictionary_of(visit.object);
      if (!dictionary.isDictionary()) continue;
      for (const char* key : keys) {
        if (dictionary.hasKey(key)) return std::string("a dictionary has ") + key;
      }
    }
    return "";
  };

  if (id == "6.1.2") {
    // The nine bytes are %PDF-1., one digit and a line feed, so the comment that must follow
    // starts at index 9 and its four high bytes are at 10 to 13.
    if (!std::regex_search(bytes.substr(0, 9), std::regex("^%PDF-1\\.[0-7]\n"))) {
      return "header " + bytes.substr(0, 9);
    }
    if (bytes.size() < 15 || bytes[9] != '%') return "no comment after the header";
    for (std::size_t i = 10; i < 14; ++i) {
      // The cast matters where char is signed: a byte of 0xE2 would compare as a negative number
      // and be reported as too low.
      if (static_cast<unsigned char>(bytes[i]) <= 127) return "a comment byte of 127 or less";
    }
    return "";
  }
  if (id == "6.1.3") {
    QPDFObjectHandle ids = trailer.getKey("/ID");
    if (!ids.isArray() || ids.getArrayNItems() != 2) return "no /ID of two strings";
    for (int i = 0; i < 2; ++i) {
      if (!ids.getArrayItem(i).isString() || ids.getArrayItem(i).getStringValue().size() != 16) {
        return "an /ID string not of 16 bytes";
      }
    }
    if (trailer.hasKey("/Encrypt")) return "/Encrypt in the trailer";
    const std::size_t eof = bytes.rfind("%%EOF");
    // The last marker counts, and the five characters of %%EOF are stepped over. Without any
    // marker the "x" stands in for trailing data, so that the test below fails and such a file is
    // not let through.
    const std::string after = eof == std::string::npos ? "x" : bytes.substr(eof + 5);
    if (after != "" && after != "\n" && after != "\r\n" && after != "\r") {
      return "data after %%EOF";
    }
    return "";
  }
  if (id == "6.1.6") {
    // A working copy, as file.bytes has to stay as it is for QPDF and for the other checks.
    std::string text = bytes;  // stream data blanked out
    for (PdfaStream stream : top_level_streams(file)) {
      if (stream.data_start == std::string::npos) continue;
      const std::size_t length = stream.stream.getDict().getKey("/Length").getIntValue();
      // The data is replaced by as many spaces as it had bytes, so the offsets found for the
      // streams still to come remain right.
      text.replace(stream.data_start, length, length, ' ');
      if (stream.stream.getDict().getKey("/Type").isNameAndEquals("/ObjStm")) {
        // Objects inside an object stream are compressed in the file, and their strings would be
        // missed. Their decoded text goes at the end, after every offset in use, and is scanned
        // along with the rest.
        text += stream_bytes(stream.stream, qpdf_dl_all);
      }
    }
    for (const std::string& hex : hex_strings(text)) {
      std::size_t digits = 0;
      for (const char c : hex) {
        // White space between the digits is allowed and not counted: <41 42> has four digits and
        // passes, <41 4> has three and is reported.
        if (std::isxdigit(static_cast<unsigned char>(c))) ++digits;
        else if (!std::isspace(static_cast<unsigned char>(c))) return "<" + hex + "> not hex";
      }
      if (digits % 2 != 0) return "<" + hex + "> of an odd number of digits";
    }
    return "";
  }
  if (id == "6.1.7.1") {
    for (PdfaStream stream : top_level_streams(file)) {
      const std::string at = " at offset " + std::to_string(stream.object_offset);
      if (stream.data_start == std::string::npos) return "no end of line after stream" + at;
      QPDFObjectHandle dictionary = stream.stream.getDict();
      const auto length = static_cast<std::size_t>(dictionary.getKey("/Length").getIntValue());
      const std::size_t end = stream.data_start + length;
      // The data must end exactly where /Length says, with the end of line outside the count. A
      // file written with PdfTrailer's end_of_line_before_endstream off fails here, since
      // "endstream" then follows the last data byte directly.
      if (bytes.compare(end, 10, "\nendstream") != 0 &&
          bytes.compare(end, 11, "\r\nendstream") != 0 &&
          bytes.compare(end, 10, "\rendstream") != 0) {
        return "no end of line then endstream after /Length bytes" + at;
      }
      // These keys would place the stream's data in an external file.
      for (const char* key : {"/F", "/FFilter", "/FDecodeParms"}) {
        if (dictionary.hasKey(key)) return std::string(key) + " in a stream" + at;
      }
    }
    return "";
  }
  if (id == "6.1.7.2") {
    static const std::set<std::string> allowed = {
        "/ASCIIHexDecode", "/ASCII85Decode", "/FlateDecode", "/RunLengthDecode",
        "/CCITTFaxDecode", "/JBIG2Decode",   "/DCTDecode",   "/JPXDecode"};
    for (PdfaVisit visit : all_values(pdf)) {
      if (!visit.object.isStream()) continue;
      // /Filter may be absent, a single name or an array of names. An absent one reads as null and
      // leaves the list empty, so an unfiltered stream passes.
      QPDFObjectHandle filter = visit.object.getDict().getKey("/Filter");
      std::vector<QPDFObjectHandle> names;
      if (filter.isArray()) names = filter.getArrayAsVector();
      else if (!filter.isNull()) names.push_back(filter);
      for (QPDFObjectHandle name : names) {
        if (!name.isName() || !allowed.count(name.getName())) {
          return "filter " + name.unparse();
        }
      }
    }
    return "";
  }
  if (id == "6.1.9") {
    for (const auto& [objgen, entry] : pdf.getXRefTable()) {
      if (entry.getType() != 1) continue;
      const std::string start = std::to_string(objgen.getObj()) + " " +
                                std::to_string(objgen.getGen()) + " obj";
      const auto offset = static_cast<std::size_t>(entry.getOffset());
      // Compares the bytes at the recorded offset with the exact header, such as "12 0 obj", and
      // wants an end of line straight after it. A wrong offset and a second space both show up as
      // a mismatch.
      if (bytes.compare(offset, start.size(), start) != 0 ||
          (bytes[offset + start.size()] != '\n' && bytes[offset + start.size()] != '\r')) {
        return "object " + std::to_string(objgen.getObj()) + " does not start \"" + start + "\"";
      }
      const std::size_t endobj = bytes.find("endobj", offset);
      if (endobj == std::string::npos || (bytes[endobj - 1] != '\n' && bytes[endobj - 1] != '\r')) {
        return "endobj of object " + std::to_string(objgen.getObj()) + " not on its own line";
      }
    }
    return "";
  }
  if (id == "6.1.13") {
    if (pdf.getObjectCount() > 8388607) return "more than 8388607 objects";
    for (PdfaVisit visit : all_values(pdf)) {
      QPDFObjectHandle value = visit.object;
      // QPDF returns the integer as a long long, which is wider than the 32-bit range asked for,
      // so a value just outside the range can be compared without wrapping.
      if (value.isInteger() && (value.getIntValue() > 2147483647LL ||
                                value.getIntValue() < -2147483648LL)) {
        return "integer " + value.unparse();
      }
      if (value.isReal() && std::fabs(value.getNumericValue()) > 3.403e38) return "a real too large";
      if (value.isString() && value.getStringValue().size() > 32767) return "a string too long";
      // QPDF's name includes the leading slash, which does not count towards the limit: a name of
      // 127 bytes has a size of 128 here and passes.
      if (value.isName() && value.getName().size() - 1 > 127) return "a name too long";
    }
    for (const QPDFPageObjectHelper& page : pages) {
      // getMediaBox also finds a box inherited from the page tree, so pages without one of their
      // own are measured too. The cast is there because the helper's methods are not const.
      QPDFObjectHandle::Rectangle box = const_cast<QPDFPageObjectHelper&>(page)
                                            .getMediaBox()
                                            .getArrayAsRectangle();
      // Measured from corner to corner, as the box need not start at zero: [ 10 10 110 210 ] is
      // 100 by 200.
      const double width = box.urx - box.llx;
      const double height = box.ury - box.lly;
      if (width < 3 || width > 14400 || height < 3 || height > 14400) return "a page box size";
    }
    return "";
  }
  if (id == "6.2.2") {
    for (const QPDFPageObjectHelper& page : pages) {
      // hasKey asks the page's own dictionary and ignores what the page tree would pass down,
      // which is the very difference this clause is about.
      if (!const_cast<QPDFPageObjectHelper&>(page).getObjectHandle().hasKey("/Resources")) {
        return "a page inherits its resources";
      }
    }
    return "";
  }
  if (id == "6.2.3") {
    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    if (!intents.isArray()) return "no /OutputIntents";
    int pdfa = 0;
    for (QPDFObjectHandle intent : intents.getArrayAsVector()) {
      // Output intents of other kinds are passed over and not counted; exactly one of this kind
      // must remain at the end.
      if (!intent.getKey("/S").isNameAndEquals("/GTS_PDFA1")) continue;
      ++pdfa;
      if (!intent.getKey("/Type").isNameAndEquals("/OutputIntent")) return "not /OutputIntent";
      if (!intent.getKey("/OutputConditionIdentifier").isString()) {
        return "no /OutputConditionIdentifier";
      }
      QPDFObjectHandle profile = intent.getKey("/DestOutputProfile");
      if (!profile.isStream()) return "no /DestOutputProfile stream";
      const std::string icc = stream_bytes(profile, qpdf_dl_all);
      // An ICC header is 128 bytes long, so past this test the fixed positions read below all
      // exist.
      if (icc.size() < 128) return "an ICC profile too short";
      const std::string device_class = icc.substr(12, 4);
      const std::string space = icc.substr(16, 4);
      if (device_class != "mntr" && device_class != "prtr") return "device class " + device_class;
      // Colour space signatures are four characters, hence the space after RGB. The number beside
      // each is what the stream's /N has to be, 3 for an RGB profile.
      const std::map<std::string, int> components = {{"RGB ", 3}, {"CMYK", 4}, {"GRAY", 1}};
      if (!components.count(space)) return "colour space " + space;
      // Byte 8 of the header is the profile's major version.
      if (static_cast<unsigned char>(icc[8]) >= 5) return "an ICC profile of version 5 or later";
      if (profile.getDict().getKey("/N").getIntValue() != components.at(space)) {
        return "/N not the profile's components";
      }
    }
    if (pdfa != 1) return std::to_string(pdfa) + " GTS_PDFA1 output intents";
    return "";
  }
  if (id == "6.2.4.3") {
    std::string output_space;
    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    if (intents.isArray()) {
      for (QPDFObjectHandle intent : intents.getArrayAsVector()) {
        QPDFObjectHandle profile = intent.getKey("/DestOutputProfile");
        // Takes the colour space from any output intent that has a profile, whatever its /S; with
        // several, the last one counts. It stays empty when there is none, which the grey test
        // below relies on.
        if (profile.isStream()) output_space = stream_bytes(profile, qpdf_dl_all).substr(16, 4);
      }
    }
    for (const QPDFPageObjectHelper& page : pages) {
      // Expects /Contents to be a single stream, as the writer's pages have it, and not an array
      // of streams.
      const std::string content = stream_bytes(
          const_cast<QPDFPageObjectHelper&>(page).getObjectHandle().getKey("/Contents"),
          qpdf_dl_generalized);
      // The operator must stand alone between white space, so "0 0 1 rg" followed by a line feed
      // matches and a longer word ending in rg does not. Lower case sets the fill colour, upper
      // case the stroke colour.
      const bool rgb = std::regex_search(content, std::regex("(^|\\s)(rg|RG)\\s"));
      const bool grey = std::regex_search(content, std::regex("(^|\\s)(g|G)\\s"));
      // RGB operators need an RGB profile, while grey ones are content with any output intent.
      if (rgb && output_space != "RGB ") return "DeviceRGB without an RGB output intent";
      if (grey && output_space.empty()) return "DeviceGray without an output intent";
    }
    return "";
  }
  if (id == "6.2.5") return any_key({"/TR", "/TR2", "/HTP", "/HalftoneType", "/HalftoneName"});
  if (id == "6.2.10") {
    for (PdfaVisit visit : all_values(pdf)) {
      QPDFObjectHandle dictionary = dictionary_of(visit.object);
      if (!dictionary.isDictionary()) continue;
      // /ExtGState is refused as well, which is stricter than the clause: graphics state
      // dictionaries are where alpha and blend modes are set, so a file using one at all is
      // reported.
      for (const char* key : {"/SMask", "/CA", "/ca", "/BM", "/Group", "/ExtGState"}) {
        if (dictionary.hasKey(key)) return std::string("a dictionary has ") + key;
      }
    }
    return "";
  }
  if (id == "6.3") {
    for (const QPDFPageObjectHelper& page : pages) {
      if (const_cast<QPDFPageObjectHelper&>(page).getObjectHandle().hasKey("/Annots")) {
        return "a page has annotations";
      }
    }
    return "";
  }
  if (id == "6.4") {
    for (const char* key : {"/AcroForm", "/NeedsRendering", "/Perms"}) {
      if (root.hasKey(key)) return std::string("the catalog has ") + key;
    }
    // /ByteRange belongs to signature dictionaries, so looking for it through the whole file finds
    // a signature that the catalog's keys do not reveal.
    return any_key({"/ByteRange"});
  }
  if (id == "6.5") {
    const std::string keys = any_key({"/AA", "/JS", "/OpenAction"});
    if (!keys.empty()) return keys;
    for (PdfaVisit visit : all_values(pdf)) {
      if (visit.object.isName() && visit.object.getName() == "/JavaScript") return "JavaScript";
      // Catches an action written directly in its parent, at any depth, since the walk records the
      // key of direct values.
      if (visit.key == "/A" && (!visit.object.isDictionary() ||
                                !visit.object.getKey("/S").isNameAndEquals("/GoTo"))) {
        return "an action other than GoTo";
      }
    }
    // An action that is an indirect object is visited without its key, so the test above passes
    // over it. Here /A is read from the object holding it, and getKey resolves the reference.
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
      QPDFObjectHandle dictionary = dictionary_of(object);
      if (!dictionary.isDictionary() || !dictionary.hasKey("/A")) continue;
      QPDFObjectHandle action = dictionary.getKey("/A");
      if (!action.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo")) {
        return "an action other than GoTo";
      }
    }
    return "";
  }
  if (id == "6.6.2.1") {
    QPDFObjectHandle metadata = root.getKey("/Metadata");
    if (!metadata.isStream()) return "no metadata stream in the catalog";
    if (!metadata.getDict().getKey("/Type").isNameAndEquals("/Metadata") ||
        !metadata.getDict().getKey("/Subtype").isNameAndEquals("/XML")) {
      return "not /Type /Metadata /Subtype /XML";
    }
    // Nonzero covers both a packet the script refused and the -1 of a file without one.
    if (file.xmp_status != 0) return "the packet does not parse: " + file.xmp_error;
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] == "packet-header" &&
          (line.size() < 2 || line[1].find("bytes=") != std::string::npos ||
           line[1].find("encoding=") != std::string::npos || line[1].empty())) {
        return "the packet header " + (line.size() < 2 ? std::string() : line[1]);
      }
    }
    return "";
  }
  if (id == "6.6.2.3.1") {
    if (file.xmp_status != 0) return "the packet does not parse";
    // Holds the properties that the packet's own extension schemas describe, as URI, space and
    // name. They are collected in a pass of their own first, because a description may come after
    // the property it describes.
    std::set<std::string> described;
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] == "described" && line.size() >= 3) described.insert(line[1] + " " + line[2]);
    }
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] != "property") continue;
      const std::string name = line[1] + " " + line[2];
      if (!predefined_xmp().count(name) && !described.count(name)) {
        return "property " + name + " neither predefined nor described";
      }
    }
    return "";
  }
  if (id == "6.6.2.3.2") {
    if (file.xmp_status != 0) return "the packet does not parse";
    for (const std::vector<std::string>& line : file.xmp) {
      // A schema record has three values after its kind. Both a missing field and an empty one
      // count as incomplete.
      if (line[0] == "schema" && (line.size() != 4 || line[1].empty() || line[2].empty() ||
                                  line[3].empty())) {
        return "a schema without namespaceURI, prefix or schema";
      }
      if (line[0] == "described") {
        if (line.size() != 6) return "a property description cut short";
        // Starts at 2, the property's name, and ends at the sixth field. The name is tested first,
        // so a message about a later field can quote it.
        for (std::size_t i = 2; i < 6; ++i) {
          if (line[i].empty()) return "property " + line[2] + " without one of its fields";
        }
      }
    }
    return "";
  }
  if (id == "6.6.2.3.3") {
    if (file.xmp_status != 0) return "the packet does not parse";
    const std::map<std::string, std::string> required = {
        {"pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/"},
        {"pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#"},
        {"pdfaProperty", "http://www.aiim.org/pdfa/ns/property#"}};
    // Maps each namespace URI to the prefix declared for it, so that a namespace under an
    // unexpected prefix can be told from one never declared.
    std::map<std::string, std::string> declared;  // by URI
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] == "namespace" && line.size() == 3) declared[line[2]] = line[1];
    }
    bool any_schema = false;
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] == "schema") any_schema = true;
      // Records of another length are left to 6.6.2.3.2, which reports them as cut short.
      if (line[0] == "described" && line.size() == 6) {
        if (line[3] != "Text") return "value type " + line[3] + " of " + line[2];
        if (line[4] != "internal" && line[4] != "external") return "category " + line[4];
      }
      // A namespace that was not declared gives an empty prefix from the map, which matches
      // neither name, so its field is reported too.
      if (line[0] == "field" && line.size() == 3 && declared[line[1]] != "pdfaSchema" &&
          declared[line[1]] != "pdfaProperty") {
        return "field " + line[2] + " in namespace " + line[1];
      }
    }
    if (!any_schema) return "no extension schema";
    for (const auto& [prefix, uri] : required) {
      if (declared[uri] != prefix) return uri + " not declared as " + prefix;
    }
    return "";
  }
  if (id == "6.6.3") {
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (file.xmp_status != 0) return "the packet does not parse";
    // Pairs each standard key of the information dictionary with the XMP property that must repeat
    // it.
    const struct {
      const char* key;
      const char* uri;
      const char* name;
    } counterparts[] = {
        {"/Title", "http://purl.org/dc/elements/1.1/", "title"},
        {"/Author", "http://purl.org/dc/elements/1.1/", "creator"},
        {"/Subject", "http://purl.org/dc/elements/1.1/", "description"},
        {"/Keywords", "http://ns.adobe.com/pdf/1.3/", "Keywords"},
        {"/Creator", "http://ns.adobe.com/xap/1.0/", "CreatorTool"},
        {"/Producer", "http://ns.adobe.com/pdf/1.3/", "Producer"},
        {"/CreationDate", "http://ns.adobe.com/xap/1.0/", "CreateDate"},
        {"/ModDate", "http://ns.adobe.com/xap/1.0/", "ModifyDate"},
    };
    for (const auto& c : counterparts) {
      // An entry the file does not have needs no counterpart; the comparison goes from the
      // information dictionary to the packet, not back.
      if (!info.hasKey(c.key)) continue;
      // Converted to UTF-8 so that a title stored as UTF-16 compares equal to the parser's text.
      std::string value = info.getKey(c.key).getUTF8Value();
      // Holds for /CreationDate and /ModDate, whose PDF form has to be rewritten before it can
      // equal the XMP one.
      if (std::string_view(c.key).ends_with("Date")) value = pdf_date_as_xmp(value);
      // The record of dc:creator, a list in XMP, is expected to carry this prefix: an /Author of
      // "a" must be matched by "seq:a".
      if (std::string_view(c.key) == "/Author") value = "seq:" + value;
      bool found = false;
      const std::string xmp = xmp_value(file, c.uri, c.name, &found);
      if (!found) return std::string(c.key) + " \"" + value + "\" has no XMP counterpart";
      if (xmp != value) return std::string(c.key) + " \"" + value + "\" against \"" + xmp + "\"";
    }
    // covreport's own keys: each the same as the property of its name in its own namespace.
    for (const std::string& key : info.getKeys()) {
      // The loop runs over the standard keys too, but compares just those that have a property in
      // this namespace. The name is the key without its slash.
      bool found = false;
      const std::string xmp =
          xmp_value(file, "http://covreport.invalid/ns/provenance/1.0/", key.substr(1), &found);
      if (found && xmp != info.getKey(key).getUTF8Value()) return key + " against " + xmp;
    }
    return "";
  }
  if (id == "6.6.4") {
    bool part = false;
    bool conformance = false;
    const std::string part_value = xmp_value(file, "http://www.aiim.org/pdfa/ns/id/", "part", &part);
    const std::string conformance_value =
        xmp_value(file, "http://www.aiim.org/pdfa/ns/id/", "conformance", &conformance);
    if (!part || part_value != "3") return "pdfaid:part " + part_value;
    if (!conformance || conformance_value != "B") return "pdfaid:conformance " + conformance_value;
    // The values alone are not enough: the identification namespace must also be bound to the
    // prefix pdfaid, whatever prefix the parser resolved them through.
    for (const std::vector<std::string>& line : file.xmp) {
      if (line[0] == "namespace" && line.size() == 3 &&
          line[2] == "http://www.aiim.org/pdfa/ns/id/" && line[1] != "pdfaid") {
        return "the identification's prefix " + line[1];
      }
    }
    return "";
  }
  if (id == "6.8") {
    // Gathers what the /AF arrays refer to, by object and generation number. A file specification
    // is then looked up by its own number, so it has to be an indirect object.
    std::set<QPDFObjGen> associated;
    for (PdfaVisit visit : all_values(pdf)) {
      if (visit.key != "/AF") continue;
      for (QPDFObjectHandle item : visit.object.getArrayAsVector()) {
        associated.insert(item.getObjGen());
      }
    }
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
      // A dictionary with /EF is taken for a file specification; other objects are passed over.
      if (!object.isDictionary() || !object.hasKey("/EF")) continue;
      if (!object.hasKey("/F") || !object.hasKey("/UF")) return "a file without /F or /UF";
      if (!object.getKey("/AFRelationship").isName()) return "a file without /AFRelationship";
      if (!associated.count(object.getObjGen())) return "a file in no /AF";
      // Each key of /EF leads to an embedded file stream, and each of those streams has to carry
      // its type, date and size.
      for (const std::string& key : object.getKey("/EF").getKeys()) {
        QPDFObjectHandle data = object.getKey("/EF").getKey(key);
        QPDFObjectHandle subtype = data.getDict().getKey("/Subtype");
        // QPDF gives the name decoded and with its slash: one written /text#2Fxml reads as
        // /text/xml, and without the first character as text/xml, which fits the type/subtype
        // pattern.
        if (!subtype.isName() ||
            !std::regex_match(subtype.getName().substr(1), std::regex(R"([-\w+.]+/[-\w+.]+)"))) {
          return "an embedded file without a MIME type";
        }
        QPDFObjectHandle params = data.getDict().getKey("/Params");
        if (!params.getKey("/ModDate").isString() || !params.getKey("/Size").isInteger()) {
          return "an embedded file without /Params /ModDate and /Size";
        }
      }
    }
    return "";
  }
  if (id == "6.9") return root.hasKey("/OCProperties") ? "the catalog has /OCProperties" : "";
  if (id == "6.10") {
    QPDFObjectHandle names = root.getKey("/Names");
    if (names.isDictionary() && names.hasKey("/AlternatePresentations")) {
      return "the catalog's names have /AlternatePresentations";
    }
    return any_key({"/PresSteps"});
  }
  if (id == "6.11") return root.hasKey("/Requirements") ? "the catalog has /Requirements" : "";
  // An id without a branch is a failure and not a pass, so a clause listed in pdfa_clauses but not
  // checked here, or an id misspelt, cannot go unnoticed.
  return "no check for clause " + std::string(id);
}
