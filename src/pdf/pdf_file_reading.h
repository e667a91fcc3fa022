// Reading back the parts of a PDF this program wrote that a check of it needs, from the file's
// bytes and in the layout the writer gives them: the XMP packet, which a metadata stream holds
// uncompressed, the attached file's stream, and which object a byte lies in. Not a reader of
// any PDF: what it does not find where this program puts it, it does not find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/xmp_packet.h"

// The XMP packet, from "<?xpacket begin" to the end of "<?xpacket end=...?>"; false where the
// file holds no packet in the clear.
bool find_xmp_packet(std::string_view pdf, std::string_view* packet);

// The properties of the packet as xmp_packet_text() writes them, one a line
// ("   <prefix:Name>text</prefix:Name>"), their text decoded from XML.
std::vector<XmpProperty> read_xmp_properties(std::string_view packet);

// The attached file's data, inflated, and its /Params /ModDate as the PDF string holds it.
struct FoundEmbeddedFile {
  std::string data;
  std::string modified;
};

// The first /EmbeddedFile stream of the file into *file. *found false where there is none;
// false with a message where there is one that cannot be read (its length or data damaged).
bool find_embedded_file(std::string_view pdf, FoundEmbeddedFile* file, bool* found,
                        std::string* err);

// The number of the indirect object the byte at `offset` lies in: that of the last "N 0 obj"
// that begins a line before it, where its "endobj" does not end before the byte; 0 where the
// byte lies in none (the header, the cross-reference, the trailer).
std::uint32_t object_at_offset(std::string_view pdf, std::size_t offset);
