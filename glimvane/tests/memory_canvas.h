// A picture box without a window, for tests of the code that draws: a grid
// of colours in memory that logs each draw and refresh in order.
#pragma once

#include "toolkit.h"

#include <cmath>
#include <vector>

namespace glimvane::testing {

class MemoryCanvas final : public PictureBox {
public:
  struct Event {
    enum Kind { kDraw, kRefresh } kind;
    int x = 0;
    int y = 0;
    Colour colour = 0;
  };

  MemoryCanvas(int width, int height, Colour fill)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

  float inner_width() const override { return static_cast<float>(width_); }
  float inner_height() const override { return static_cast<float>(height_); }
  float outer_width() const override { return static_cast<float>(width_ * kTwipsPerPixel); }
  float outer_height() const override { return static_cast<float>(height_ * kTwipsPerPixel); }
  void set_outer_width(float) override {}
  void set_outer_height(float) override {}

  Colour read_pixel(float x, float y) const override {
    const auto index = index_of(x, y);
    return index < 0 ? kOutsideImage : pixels_[static_cast<std::size_t>(index)];
  }

  void draw_pixel(float x, float y, Colour colour) override {
    events.push_back({Event::kDraw, static_cast<int>(x), static_cast<int>(y), colour});
    const auto index = index_of(x, y);
    if (index >= 0) pixels_[static_cast<std::size_t>(index)] = colour;
  }

  void refresh() override { events.push_back({Event::kRefresh}); }
  void on_mouse_move(MouseMoveHandler) override {}

  // The top-left width x height pixels as rows of grey levels (the blue byte).
  std::vector<std::vector<int>> grey_rows(int width, int height) const {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rows[static_cast<std::size_t>(y)].push_back(
            (read_pixel(static_cast<float>(x), static_cast<float>(y)) >> 16) & 0xFF);
    return rows;
  }

  std::vector<Event> events;

private:
  long index_of(float x, float y) const {
    const double column = std::floor(x), row = std::floor(y);
    if (!(column >= 0 && column < width_ && row >= 0 && row < height_)) return -1;
    return static_cast<long>(row) * width_ + static_cast<long>(column);
  }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

} // namespace glimvane::testing
