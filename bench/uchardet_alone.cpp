// The yardstick covreport's run time is held against: libuchardet alone, fed the whole export
// in one call after reading it whole, which is the least any run that must detect the export's
// encoding can do. Prints the encoding uchardet names.
//
// usage: uchardet_alone EXPORT
#include <uchardet/uchardet.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: uchardet_alone EXPORT\n");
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
  uchardet_t detector = uchardet_new();
  if (uchardet_handle_data(detector, bytes.data(), bytes.size()) != 0) {
    std::fprintf(stderr, "uchardet_alone: uchardet failed\n");
    return 1;
  }
  uchardet_data_end(detector);
  std::printf("%s\n", uchardet_get_charset(detector));
  uchardet_delete(detector);
  return 0;
}
