// frmGlimvane's handlers on a window whose controls live in memory: the
// source picture is coloured, so the grey map shows which component it took,
// and Picture3's background is no grey, so the readout shows the order of
// the components.
#include "frm_glimvane.h"
#include "memory_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glimvane {
namespace {

using testing::MemoryCanvas;

constexpr Colour kBackground = 12 + 256 * 34 + 65536 * 56;

// Picture2's pixel (x, y): blue is the demo picture's line pattern (even rows
// 255, odd rows 0), red its inverse and green a ramp along the row.
Colour source_pixel(int x, int y) {
  const int blue = y % 2 == 0 ? 255 : 0;
  return (255 - blue) + 256 * (7 * (x % 32)) + 65536 * blue;
}

class MemoryButton final : public PushButton {
public:
  void on_click(std::function<void()> handler) override { click_ = std::move(handler); }
  void click() const {
    if (click_) click_();
  }

private:
  std::function<void()> click_;
};

class MemoryWindow final : public Window {
public:
  void set_title(std::string_view text) override { title = text; }
  void set_client_size(int, int) override {}

  PushButton& add_push_button(std::string_view name, std::string_view, const Placement&) override {
    buttons.push_back({std::string(name), std::make_unique<MemoryButton>()});
    return *buttons.back().second;
  }

  PictureBox& add_picture_box(std::string_view name, std::string_view picture, const Placement& placement) override {
    const int width = pixels_from_twips(placement.width), height = pixels_from_twips(placement.height);
    auto box = std::make_unique<MemoryCanvas>(width, height, kBackground);
    if (picture == "picture2.bmp")
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          box->draw_pixel(static_cast<float>(x), static_cast<float>(y), source_pixel(x, y));
    box->events.clear();
    pictures.push_back({std::string(name), std::move(box)});
    return *pictures.back().second;
  }

  const MemoryButton& button(const std::string& name) const {
    for (const auto& [n, b] : buttons)
      if (n == name) return *b;
    throw std::invalid_argument(name);
  }

  MemoryCanvas& picture(const std::string& name) const {
    for (const auto& [n, p] : pictures)
      if (n == name) return *p;
    throw std::invalid_argument(name);
  }

  std::string title;
  std::vector<std::pair<std::string, std::unique_ptr<MemoryButton>>> buttons;
  std::vector<std::pair<std::string, std::unique_ptr<MemoryCanvas>>> pictures;
};

std::vector<Colour> pixels_of(const MemoryCanvas& box) {
  std::vector<Colour> pixels;
  for (int y = 0; y < static_cast<int>(box.inner_height()); ++y)
    for (int x = 0; x < static_cast<int>(box.inner_width()); ++x)
      pixels.push_back(box.read_pixel(static_cast<float>(x), static_cast<float>(y)));
  return pixels;
}

// Command1 takes the blue component of every Picture2 pixel, gives Picture3
// Picture2's size and draws the 64 x 64 result: plain lines give 255 on the
// border and (3 x 255) / 9 = 85 inside; red (the inverse) or green would not.
TEST(FrmGlimvane, Command1ScalesTheBlueComponentOfPicture2IntoPicture3) {
  MemoryWindow window;
  const FrmGlimvane form(window);
  MemoryCanvas& picture3 = window.picture("Picture3");
  ASSERT_EQ(picture3.inner_width(), 257.0f);

  window.button("Command1").click();
  ASSERT_EQ(picture3.inner_width(), 256.0f) << "takes Picture2's size";
  ASSERT_EQ(picture3.inner_height(), 256.0f);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool border = x == 0 || y == 0 || x == 63 || y == 63;
      const Colour expected = x >= 64 || y >= 64 ? kBackground : (border ? 255 : 85) * 0x010101;
      ASSERT_EQ(picture3.read_pixel(static_cast<float>(x), static_cast<float>(y)), expected) << x << "," << y;
    }
  EXPECT_EQ(picture3.events.back().kind, MemoryCanvas::Event::kRefresh);
}

TEST(FrmGlimvane, Picture3ReadoutAndCommand2) {
  MemoryWindow window;
  const FrmGlimvane form(window);
  EXPECT_EQ(window.title, "Form1");
  MemoryCanvas& picture3 = window.picture("Picture3");

  picture3.move(256, 256);
  EXPECT_EQ(window.title, " 12 34 56") << "before Command1: the background, red first";

  window.button("Command1").click();
  struct Move {
    float x, y;
    const char* title;
  };
  const Move moves[] = {
      {10, 10, " 85 85 85"},  {0, 0, " 255 255 255"}, {100.5f, 3, " 12 34 56"},
      {-1, 3, "-1 0 0"},      {256, 0, "-1 0 0"},      // Picture3 is 256 pixels wide now
  };
  for (const auto& move : moves) {
    picture3.move(move.x, move.y);
    EXPECT_EQ(window.title, move.title) << move.x << "," << move.y;
  }

  std::vector<std::vector<Colour>> before;
  for (const auto& [name, box] : window.pictures) before.push_back(pixels_of(*box));
  window.button("Command2").click();
  window.picture("Picture2").move(4, 4);
  EXPECT_EQ(window.title, "-1 0 0") << "neither Command2 nor Picture2 changes the title";
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(pixels_of(*window.pictures[i].second), before[i]) << window.pictures[i].first;
}

} // namespace
} // namespace glimvane
