// Pages drawn by PDF readers, read back as grey images: binary PGM ("P5"), which poppler,
// MuPDF and Ghostscript all write. The reader takes exactly the form they write and refuses
// anything else, so that a reader that changes its output fails the test rather than being
// misread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The grey levels of an image, row by row from the top, 0 black to 255 white.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The grey level at column x, row y of the image.
inline std::uint8_t gray_at(const GrayImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

// Reads one binary PGM image of one byte a sample (a maximum grey value of 255) from `bytes`;
// false with the reason in *err when the bytes are anything else, or hold more than one image.
bool read_pgm(std::string_view bytes, GrayImage* image, std::string* err);
