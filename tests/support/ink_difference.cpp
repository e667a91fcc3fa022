#include "support/ink_difference.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The most two readers' sizes of one page differ by, in pixels, from rounding it up or down.
constexpr int SIZE_ROUNDING = 1;

bool is_ink(const GrayImage& image, int x, int y) { return gray_at(image, x, y) < INK_BELOW; }
bool is_mark(const GrayImage& image, int x, int y) { return gray_at(image, x, y) < MARK_BELOW; }

// The offsets within `radius` of a pixel, itself included.
std::vector<std::pair<int, int>> disc(double radius) {
  std::vector<std::pair<int, int>> offsets;
  const int reach = static_cast<int>(std::floor(radius));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (dx * dx + dy * dy <= radius * radius) offsets.emplace_back(dx, dy);
    }
  }
  return offsets;
}

}  // namespace

bool stray_ink(const GrayImage& drawn, const GrayImage& other, double tolerance, StrayInk* found,
               std::string* err) {
  if (std::abs(drawn.width - other.width) > SIZE_ROUNDING ||
      std::abs(drawn.height - other.height) > SIZE_ROUNDING) {
    *err = "not drawings of one page: " + std::to_string(drawn.width) + " by " +
           std::to_string(drawn.height) + " pixels against " + std::to_string(other.width) +
           " by " + std::to_string(other.height);
    return false;
  }
  if (!(tolerance >= 0)) {
    *err = "a tolerance below 0 pixels: " + std::to_string(tolerance);
    return false;
  }
  const std::vector<std::pair<int, int>> near = disc(tolerance);
  // Ink of `drawn` beyond the edge of `other` has nothing of `other` near it, except within the
  // tolerance of that edge.
  const auto other_draws_near = [&](int x, int y) {
    for (const auto& [dx, dy] : near) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < other.width && ny < other.height && is_mark(other, nx, ny)) {
        return true;
      }
    }
    return false;
  };
  StrayInk ink;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      if (!is_ink(drawn, x, y)) continue;
      ++ink.ink;
      if (!other_draws_near(x, y)) ++ink.stray;
    }
  }
  *found = ink;
  return true;
}

double stray_percent(const StrayInk& ink) {
  return ink.ink == 0 ? 0 : 100.0 * static_cast<double>(ink.stray) / static_cast<double>(ink.ink);
}
