#include "pdf/deflate_data.h"

#include <libdeflate.h>

#include <exception>

#include "base/failure_reason.h"

namespace {

constexpr const char* COMPRESSION_FAILURE = "cannot compress data";

}  // namespace

// Level 1. On the 42,339-page report (every function its own source), pinned to one core:
// level 2 took 1.12 times as long and level 3 1.16 times, for a file 5 % and 7 % smaller
// (100.8 and 98.6 MB against 106.2 MB; level 4 95.6 MB, level 6 91.9 MB and 1.09 times the
// time on two cores). Level 1 is already smaller than zlib's level 1 made it (114.7 MB), and
// the time is what a report of forty thousand pages is waited for.
const int DEFLATE_LEVEL = 1;

bool deflate_data(Deflater* deflater, std::string_view data, std::string* compressed,
                  std::string* err) {
  if (deflater->compressor == nullptr) {
    libdeflate_compressor* made = libdeflate_alloc_compressor(DEFLATE_LEVEL);
    if (made == nullptr) {
      *err = NOT_ENOUGH_MEMORY;
      return false;
    }
    deflater->compressor = {made, libdeflate_free_compressor};
  }
  const std::size_t bound = libdeflate_zlib_compress_bound(deflater->compressor.get(), data.size());
  try {
    compressed->resize(bound);
  } catch (const std::exception& e) {  // std::bad_alloc, or a bound past what a string holds
    *err = failure_reason(e);
    return false;
  }
  const std::size_t size = libdeflate_zlib_compress(
      deflater->compressor.get(), data.data(), data.size(), compressed->data(), compressed->size());
  // The bound always leaves enough space; a size of 0 would mean it did not.
  if (size == 0) {
    *err = COMPRESSION_FAILURE;
    return false;
  }
  compressed->resize(size);
  return true;
}
