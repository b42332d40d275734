// A picture box without a window, for tests of the code that draws: a grid
// of colours in memory that logs each draw and refresh in order. Setting its
// outer size resizes the grid (what it held stays at top-left, new area gets
// the fill colour), and move() reports a pointer move to its handler.
#pragma once

#include "toolkit.h"

#include <algorithm>
#include <cmath>
#include <utility>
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
      : width_(width), height_(height), fill_(fill), pixels_(static_cast<std::size_t>(width * height), fill) {}

  float inner_width() const override { return static_cast<float>(width_); }
  float inner_height() const override { return static_cast<float>(height_); }
  float outer_width() const override { return static_cast<float>(width_ * kTwipsPerPixel); }
  float outer_height() const override { return static_cast<float>(height_ * kTwipsPerPixel); }
  void set_outer_width(float twips) override { resize(pixels_from_twips(twips), height_); }
  void set_outer_height(float twips) override { resize(width_, pixels_from_twips(twips)); }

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
  void on_mouse_move(MouseMoveHandler handler) override { mouse_move_ = std::move(handler); }

  // move reports a pointer move to (x, y), no button or shift key held.
  void move(float x, float y) const {
    if (mouse_move_) mouse_move_(0, 0, x, y);
  }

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

  void resize(int width, int height) {
    std::vector<Colour> resized(static_cast<std::size_t>(width * height), fill_);
    for (int y = 0; y < std::min(height, height_); ++y)
      for (int x = 0; x < std::min(width, width_); ++x)
        resized[static_cast<std::size_t>(y * width + x)] = pixels_[static_cast<std::size_t>(y * width_ + x)];
    width_ = width;
    height_ = height;
    pixels_ = std::move(resized);
  }

  int width_;
  int height_;
  Colour fill_;
  std::vector<Colour> pixels_;
  MouseMoveHandler mouse_move_;
};

} // namespace glimvane::testing
