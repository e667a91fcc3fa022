// Whole-buffer compression of a stream's data as /FlateDecode holds it (a zlib stream), by
// libdeflate: a page's content, an object stream and the cross-reference stream are each one
// buffer in memory, which libdeflate compresses faster than zlib's streaming interface.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

// One compressor, for one thread at a time: its tables are reused from buffer to buffer.
struct Deflater {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor{nullptr,
                                                                                      nullptr};
};

// The level every stream is compressed at (see deflate_data.cpp for the measurements).
extern const int DEFLATE_LEVEL;

// Compresses `data` into *compressed, replacing what it held, making the compressor on its
// first use. False with the reason in *err ("not enough memory" when memory runs out).
bool deflate_data(Deflater* deflater, std::string_view data, std::string* compressed,
                  std::string* err);
