// The yardstick covreport's run time is held against: libuchardet alone on the export, read
// whole first, which is the least any run that must detect the export's encoding can do. Fed
// the whole export in one call by default; with BLOCK_BYTES, in blocks of that size, which
// keeps each block in the cache while uchardet's probers pass over it in turn and can be much
// faster; with `lines`, a line (up to and with its line feed) a call, as covreport's detector
// feeds it. Prints the encoding uchardet names.
//
// usage: uchardet_alone EXPORT [BLOCK_BYTES | lines]
#include <uchardet/uchardet.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: uchardet_alone EXPORT [BLOCK_BYTES | lines]\n");
    return 2;
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(argv[1], error);
  std::ifstream in(argv[1], std::ios::binary);
  std::string bytes(error ? 0 : size, '\0');
  if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "uchardet_alone: cannot read %s\n", argv[1]);
    return 1;
  }
  const bool by_line = argc == 3 && std::string_view(argv[2]) == "lines";
  const std::size_t block = argc == 3 && !by_line ? std::stoul(argv[2]) : bytes.size();
  uchardet_t detector = uchardet_new();
  for (std::size_t start = 0, size = 0; start < bytes.size(); start += size) {
    size = std::min(block, bytes.size() - start);
    if (by_line) {
      const std::size_t feed = bytes.find('\n', start);
      size = feed == std::string::npos ? bytes.size() - start : feed + 1 - start;
    }
    if (uchardet_handle_data(detector, bytes.data() + start, size) != 0) {
      std::fprintf(stderr, "uchardet_alone: uchardet failed\n");
      return 1;
    }
  }
  uchardet_data_end(detector);
  std::printf("%s\n", uchardet_get_charset(detector));
  uchardet_delete(detector);
  return 0;
}
