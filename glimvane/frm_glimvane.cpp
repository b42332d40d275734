#include "frm_glimvane.h"

#include "conversions.h"
#include "mod_glimvane.h"
#include "title_readout.h"

namespace glimvane {

namespace {

// The size Command1 scales Picture2's grey map to.
constexpr std::int32_t kScaledWidth = 64;
constexpr std::int32_t kScaledHeight = 64;

// Elements of Command2's scratch arrays.
constexpr std::size_t kScratchLength = 256;

} // namespace

// Positions and sizes in twips: a 626 x 326 pixel client area.
FrmGlimvane::FrmGlimvane(Window& window)
    : window_(window),
      command1_(window.add_push_button("Command1", "Command1", {120, 120, 2055, 495, 0})),
      picture1_(window.add_picture_box("Picture1", "picture1.bmp", {120, 720, 960, 960, 1})),
      picture2_(window.add_picture_box("Picture2", "picture2.bmp", {1200, 720, 3840, 3840, 2})),
      picture3_(window.add_picture_box("Picture3", "", {5160, 720, 3855, 3855, 3})),
      command2_(window.add_push_button("Command2", "Command2", {2280, 120, 1335, 495, 4})) {
  window.set_title("Form1");
  window.set_client_size(9390, 4890);
  command1_.on_click([this] { command1_click(); });
  command2_.on_click([this] { command2_click(); });
  picture3_.on_mouse_move(
      [this](std::int16_t button, std::int16_t shift, float x, float y) { picture3_mouse_move(button, shift, x, y); });
}

// Builds the grey map from the blue component of every pixel of Picture2,
// gives Picture3 Picture2's size and scales the map into it.
void FrmGlimvane::command1_click() {
  const std::int32_t src_width = round_to_int32(picture2_.inner_width()).value();
  const std::int32_t src_height = round_to_int32(picture2_.inner_height()).value();
  picture3_.set_outer_width(picture2_.outer_width());
  picture3_.set_outer_height(picture2_.outer_height());

  std::vector<std::uint8_t> grey_map(static_cast<std::size_t>(src_width) * static_cast<std::size_t>(src_height));
  std::size_t next = 0;
  for (std::int32_t y = 0; y < src_height; ++y) {
    for (std::int32_t x = 0; x < src_width; ++x) {
      std::int16_t red = 0, green = 0, blue = 0;
      GetPixelRGB(picture2_, x, y, red, green, blue);
      grey_map[next] = to_byte(blue).value();
      ++next;
    }
  }
  ScaleGreyMap(picture3_, grey_map, src_width, src_height, kScaledWidth, kScaledHeight);
}

// Allocates a scratch array and hands it to a helper that allocates a second;
// both are discarded, and nothing on screen or in the window changes.
void FrmGlimvane::command2_click() {
  const std::vector<std::int32_t> scratch(kScratchLength);
  allocate_second_scratch(scratch);
}

void FrmGlimvane::allocate_second_scratch(const std::vector<std::int32_t>& scratch) {
  [[maybe_unused]] const std::vector<std::int32_t> second(scratch.size());
}

// Shows the components of the Picture3 pixel under the pointer; the button
// and shift state are not used.
void FrmGlimvane::picture3_mouse_move(std::int16_t, std::int16_t, float x, float y) {
  window_.set_title(title_readout(picture3_.read_pixel(x, y)));
}

} // namespace glimvane
